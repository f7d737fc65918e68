#pragma once
// One sync of the book with its server file, on the caller's event loop:
//
//   the server's lock file (a floccus lock younger than 15 minutes: wait)
//   -> take the lock -> the server's WebDAV lock on the file where it gives
//      one (held by another: wait) -> download (a weak ETag: wait and download again)
//   -> parse -> ids for new records -> merge against the base
//   -> failsafe (stop and ask before a large deletion)
//   -> upload, conditional on the downloaded ETag (412: download and merge
//      again, a bounded number of times)
//   -> read the file back: only a server that holds what was sent counts
//      the sync done (a server may grant two conditional uploads at once);
//      another file there is merged again
//   -> apply to the book (a history snapshot first, then the plan as one
//      step through the owner's applier) -> keep the base and the ids
//   -> free the lock.
//
// The book changes only after the server took the merged file, so every
// failure before (offline, 401, 403, 404 of the folder, 507, a cut
// connection, a file that is no XBEL, the failsafe) changes neither the
// book nor the server file; a failure after it leaves both as a later sync
// brings them together. The book is only touched inside the engine's
// callbacks on the event loop, never across a wait.

#include "platform/atomicfile.h"
#include "sync/bookplan.h"
#include "sync/syncmerge.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>
#include <optional>

struct FloccusFile;

// A base known by its size and digest, so that its bytes need not be kept.
struct SyncBaseStamp {
    qint64 size = -1;  // -1: there was none
    QByteArray digest;
};

// The base beside a data file, read and kept between the syncs of a window:
// the next sync takes it in place of reading and parsing the file again, as
// long as the file is still the one read (same stamp).
struct KeptSyncBase {
    platform::FileStamp file;  // the base file as it was read
    SyncBaseStamp stamp;
    std::shared_ptr<const FloccusFile> read;
};
using KeptSyncBaseFuture = std::shared_future<std::shared_ptr<const KeptSyncBase>>;

// Reads and parses the base beside `dataFile` as it lies now: null when
// there is none, it cannot be read, or it changed while it was read. Any
// thread.
std::shared_ptr<const KeptSyncBase> ReadKeptSyncBase(const QString &dataFile);

struct SyncJob {
    QUrl url;  // the server file
    QString user;
    QString password;
    // The sync passphrase: the server file is sealed with it (serverseal),
    // and a file in the clear is refused. Empty: the server file is XBEL in
    // the clear, and a sealed one is refused.
    QString passphrase;
    bool allowInsecure = false;   // http:// allowed (the user said so)
    bool allowDeletions = false;  // no failsafe (the user confirmed, or --allow-deletions)
    // A server file that is no later state of the one this book last synced
    // with (made again elsewhere, replaced by a backup) is merged as at a
    // first sync, both sides only added to each other (the user confirmed,
    // or --merge-other-file); otherwise the sync stops and asks.
    bool mergeOtherFile = false;
    // The server file's ETag after the last sync, given only when the book
    // has not changed since: a server that answers the file is still that
    // one ends the sync at once, one request and nothing read or written.
    QByteArray unchangedSince;
    // The server's own certificate the user confirmed by its SHA-256
    // fingerprint (NormalizedFingerprint's form); empty: only certificates
    // an authority vouches for.
    QString trustedFingerprint;

    QString dataFile;  // the side files lie beside it
    URLBOOK_T *book = nullptr;
    // The highest id given out for this book so far (LoadSyncIds).
    std::uint64_t highestId = 0;

    // Makes the plan's changes in the book as one step; required.
    BookChangeApplier apply;
    // Keeps a history snapshot of the book before the plan is applied;
    // false (with the reason) stops the sync before the book changes.
    // May be empty.
    std::function<bool(QString *error)> snapshot;
    // Writes the book to its data file now, after the sync changed it; false
    // (with the reason) keeps the base and the ids as they were, so the next
    // sync brings the server's changes again. The base is never newer than
    // the data file. May be empty (tests).
    std::function<bool(QString *error)> saveBook;
    // A number that changes whenever the book changes (the change owner's
    // count); it spares a second merge when the book did not change during
    // the upload. May be empty.
    std::function<quint64()> bookGeneration;
    // The base as read after the last sync of this book (valid: it may
    // still be read): taken when it is ready and still the base beside the
    // data file. `keepBase`: a sync that ends Done reads the base it leaves
    // for the next one, off the event loop's thread (SyncOutcome::keptBase).
    KeptSyncBaseFuture keptBase;
    bool keepBase = false;
};

struct SyncOutcome {
    enum class Status {
        Done,     // the book and the server file hold the same tree
        Held,     // the failsafe stopped it: ask, then sync with allowDeletions
                  // (otherFile: ask, then sync with mergeOtherFile)
        Locked,   // another program syncs the file: try again later
        Failed,   // nothing was changed (see text)
        Stopped,  // stop() ended it
    };
    Status status = Status::Failed;
    QString text;  // one line for the status bar and standard error
    QDateTime when;
    // The failsafe's figures: bookmarks each side would lose, of how many.
    std::size_t localLost = 0;
    std::size_t localTotal = 0;
    std::size_t remoteLost = 0;
    std::size_t remoteTotal = 0;
    // Held: the server file is not a later state of the one last synced, or,
    // with firstSync, the book's first sync would join two sets of bookmarks
    // (localTotal and remoteTotal say how many).
    bool otherFile = false;
    bool firstSync = false;
    std::size_t localChanges = 0;   // made in the book
    std::size_t remoteChanges = 0;  // sent to the server
    std::size_t conflicts = 0;
    std::uint64_t highestId = 0;    // for the next sync's job
    QByteArray etag;                // Done: the server file's ETag now, when the server gave one
    // Failed because the server's certificate is trusted by no one: its
    // SHA-256 fingerprint, for the user to confirm.
    QString untrustedFingerprint;
    // Done with SyncJob::keepBase: the base beside the data file, being read.
    KeptSyncBaseFuture keptBase;
};

// The work of a sync between download and upload, without the network:
// the server file and the base read (on two threads at once), ids for the
// book's new records, the book's tree, the merge, and the merged server
// file. The engine's step, and what the benchmark measures.
//
// The base is the newest of the `known` server files (bases, newest
// first: what this machine last knew the server to hold, the one before)
// that the server file descends from, by the upload tokens Linkery writes
// into it. A server file no known one is an earlier state of (another
// machine's upload took the place of this one's, the file was made again
// or replaced) is `otherFile`: merged without a base, only adding, when
// `mergeOtherFile`, else not merged at all.
struct SyncPreparation {
    QString error;  // the server file is no bookmark file, or the merge nests too deep
    std::shared_ptr<const SyncTree> base;  // none: a first sync, or a server file of no known lineage
    bool otherFile = false;
    // otherFile at the first sync of this book: the server file and the book
    // both hold bookmarks, which the sync would join (asked first too).
    bool firstSync = false;
    // No known file was one the server file descends from: a file known
    // from before them might be.
    bool olderBaseWanted = false;
    SyncMergeResult merged;
    QByteArray mergedBytes;  // the server file of the merged tree
    bool uploadNeeded = false;
    std::uint64_t highest = 0;  // the highest id given out
};

// `serverFile` null: there is no server file yet. A known file that is empty,
// unreadable or of another address is passed over. `newestRead`: the newest
// known file, read already (the first of `known` is then not read).
SyncPreparation PrepareSync(const QByteArray *serverFile, QByteArrayList known, const QString &url,
                            URLBOOK_T &book, std::uint64_t highest, bool mergeOtherFile = false,
                            std::shared_ptr<const FloccusFile> newestRead = nullptr);

// The bases kept beside the data file, newest first: the base, and the one
// before when `withPrevious`.
QByteArrayList ReadKnownServerFiles(const QString &dataFile, bool withPrevious = true);

SyncBaseStamp StampOfBase(const QByteArray &bytes);

// After a good sync: the base (the server file as it is now, `mergedBytes`,
// with its address; written only when it differs from the base of
// `oldBase`, which then becomes the base before it) and the book's ids
// beside the data file. Returns what could not be written.
QStringList KeepSyncRecords(const QString &dataFile, const QByteArray &mergedBytes, const SyncBaseStamp &oldBase,
                            const QString &url, const URLBOOK_T &book, std::uint64_t highest);

class WebDavClient;
struct DavReply;

class SyncEngine : public QObject {
    Q_OBJECT

public:
    explicit SyncEngine(QObject *parent = nullptr);
    ~SyncEngine() override;

    // Starts a sync; finished() follows once, later, on the event loop.
    // Refused (false) while one runs.
    bool start(SyncJob job);
    bool running() const { return m_running; }
    // Ends a running sync at once: its requests are cancelled and the lock
    // it took is removed; finished() comes with Stopped. `lockWaitMs` > 0:
    // waits (in a local event loop) for the removal, at most that long; 0:
    // the removal goes out on the event loop while the engine lives.
    void stop(int lockWaitMs = 0);
    // How long the removal of the lock may take at the end of a sync.
    static constexpr int kLockRemovalMs = 5000;

    // For tests: waits and bounds.
    int weakEtagWaitMs = 1100;
    int maxDownloads = 5;
    int transferTimeoutMs = 60000;  // no data moving
    int requestDeadlineMs = 120000;  // one request from start to end
    // For tests: called after each download of the server file, before it
    // is merged, and after each upload, before the file is read back.
    std::function<void()> afterDownload;
    std::function<void()> afterUpload;

signals:
    void finished(const SyncOutcome &outcome);

private:
    void checkUnchanged();
    void checkLock();
    void takeLock(bool stale);
    void lockFile();
    void download();
    void downloaded(const DavReply &reply);
    // The server file's body as XBEL, opened with the passphrase when one is
    // set; false (the sync failed, with the reason) when it cannot be.
    bool openServerFile(QByteArray &body);
    void mergeAndUpload(const QByteArray &bytes, bool exists, const QByteArray &etag, const QDateTime &lastModified);
    void uploaded(const DavReply &reply);
    void readBack(const DavReply &reply);
    void applyLocally();
    void finish(SyncOutcome outcome);
    void fail(const QString &text);
    QString failureText(const DavReply &reply, bool upload);
    QUrl lockUrl() const;

    struct Run;
    std::unique_ptr<Run> m_run;
    WebDavClient *m_dav;
    bool m_running = false;
};

// The status bar's line: "上次同步 HH:mm：<text>".
QString SyncStatusText(const SyncOutcome &outcome);
