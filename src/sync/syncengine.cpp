#include "sync/syncengine.h"
#include "sync/serverseal.h"

#include "model/bookchange.h"

#include "platform/atomicfile.h"
#include "sync/floccusxbel.h"
#include "sync/syncids.h"
#include "sync/syncmerge.h"
#include "sync/webdav.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>

#include <chrono>
#include <future>
#include <optional>
#include <utility>

namespace {

// A floccus lock younger than this is honoured.
constexpr qint64 kLockLifeSeconds = 15 * 60;
const QByteArray kLockBody = "<html><body>I am a lock file</body></html>";

QString failed(const QString &reason)
{
    return QCoreApplication::translate("Syncengine", "同步失败：") + reason;
}

}  // namespace

struct SyncEngine::Run {
    SyncJob job;
    bool lockTaken = false;
    QByteArray davLock;  // the server's own lock on the file, when it gave one
    QByteArray etag;     // of the server file as last read
    bool removingLock = false;  // finish() sent the lock's removal
    bool lockAsked = false;     // the lock's PUT went out, its answer not yet in
    QString untrustedFingerprint;  // of the certificate a request refused
    int downloads = 0;
    // The base as it lies beside the data file, read at the first merge.
    bool baseRead = false;
    SyncBaseStamp oldBase;
    std::shared_ptr<const FloccusFile> keptRead;  // the base, read before this sync
    std::shared_ptr<const SyncTree> base;
    SyncMergeResult merged;
    QByteArray mergedBytes;  // the server file of the merged tree
    QByteArray uploadBytes;  // as it goes to the server: sealed when there is a passphrase
    bool uploadNeeded = false;
    quint64 generation = 0;
    std::uint64_t highest = 0;
};

namespace {

// A name for one upload, unlikely ever to be made twice.
QByteArray newUploadToken()
{
    QRandomGenerator *random = QRandomGenerator::system();
    return QByteArray::number(random->generate64(), 36) + QByteArray::number(random->generate64(), 36);
}

// Stands last in the uploads of a file merged from one another program
// wrote: what came before it is not known.
const QByteArray kUnknownUploads = "0";

// Whether `remote` is a later state of `known`: Later when the uploads it
// descends from name the newest one of `known`; Unknown when either names
// none (a file another program wrote last); Broken when they do not name it
// but go back only to such a file, so `known` may or may not lie beyond.
enum class Lineage { Later, NotLater, Broken, Unknown };

Lineage lineage(const FloccusFile &remote, const FloccusFile &known)
{
    if (remote.uploads.isEmpty() || known.uploads.isEmpty() || known.uploads.first() == kUnknownUploads)
        return Lineage::Unknown;
    if (remote.uploads.contains(known.uploads.first()))
        return Lineage::Later;
    return remote.uploads.last() == kUnknownUploads ? Lineage::Broken : Lineage::NotLater;
}

// A server file of unknown lineage is another file than the base when its
// highest id is below the base's (ids are never given out twice), or when
// most bookmarks the two hold under the same id differ in title and address
// alike.
bool looksLikeOtherFile(const SyncTree &base, const SyncTree &remote)
{
    if (remote.highestId() < base.highestId())
        return true;
    std::size_t shared = 0;
    std::size_t different = 0;
    for (const SyncNode &node : base.nodes()) {
        if (node.isFolder() || node.id == kSyncRootId)
            continue;
        const SyncNode *there = remote.find(node.id);
        if (!there || there->isFolder())
            continue;
        ++shared;
        different += there->title != node.title && there->address != node.address;
    }
    return different * 2 > shared;
}

}  // namespace

QByteArrayList ReadKnownServerFiles(const QString &dataFile, bool withPrevious)
{
    QByteArrayList known;
    QStringList paths{SyncBasePath(dataFile)};
    if (withPrevious)
        paths << SyncPreviousBasePath(dataFile);
    for (const QString &path : paths) {
        QFile file(path);
        known << (file.open(QIODevice::ReadOnly) && file.size() <= kMaxSyncFileBytes ? file.readAll() : QByteArray());
    }
    return known;
}

std::shared_ptr<const KeptSyncBase> ReadKeptSyncBase(const QString &dataFile)
{
    const QString path = SyncBasePath(dataFile);
    auto kept = std::make_shared<KeptSyncBase>();
    kept->file = platform::StampOf(path);
    QFile file(path);
    if (!kept->file.exists || kept->file.size > kMaxSyncFileBytes || !file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.readAll();
    file.close();
    auto read = std::make_shared<FloccusFile>();
    if (bytes.isEmpty() || platform::StampOf(path) != kept->file || !ReadFloccusXbel(bytes, *read, nullptr))
        return nullptr;
    kept->stamp = StampOfBase(bytes);
    kept->read = std::move(read);
    return kept;
}

SyncBaseStamp StampOfBase(const QByteArray &bytes)
{
    SyncBaseStamp stamp;
    if (!bytes.isEmpty()) {
        stamp.size = bytes.size();
        stamp.digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }
    return stamp;
}

SyncPreparation PrepareSync(const QByteArray *serverFile, QByteArrayList known, const QString &url,
                            URLBOOK_T &book, std::uint64_t highest, bool mergeOtherFile,
                            std::shared_ptr<const FloccusFile> newestRead)
{
    SyncPreparation prepared;
    using KnownFile = std::shared_ptr<const FloccusFile>;
    // A known file of another server file is none. Its bytes go once read.
    auto readKnown = [&url](QByteArray &bytes) {
        auto file = std::make_shared<FloccusFile>();
        const bool read = !bytes.isEmpty() && ReadFloccusXbel(bytes, *file, nullptr) && file->url == url;
        bytes = QByteArray();
        return read ? KnownFile(std::move(file)) : KnownFile();
    };
    // The newest known file is read beside the server file, unless it was
    // read before.
    std::future<KnownFile> first;
    if (!newestRead)
        first = std::async(std::launch::async, [&known, &readKnown] {
            return known.isEmpty() ? KnownFile() : readKnown(known.first());
        });
    FloccusFile remote;
    QString error;
    const bool readable = !serverFile || ReadFloccusXbel(*serverFile, remote, &error);
    KnownFile base = newestRead ? (newestRead->url == url ? newestRead : KnownFile()) : first.get();
    if (!readable) {
        prepared.error = QCoreApplication::translate("Syncengine", "服务器上的文件不是书签文件（%1）。").arg(error);
        return prepared;
    }
    // The base: the newest known file the server file descends from. When
    // its line broke (another program wrote the file in between), the
    // oldest known file past the break stands in: what this machine added
    // since then is its own, never taken for deleted on the server.
    bool other = false;
    bool anyKnown = (base != nullptr);
    KnownFile pastBreak;
    for (qsizetype next = 1;; ++next) {
        if (base) {
            if (!serverFile) {
                other = true;  // the file this book synced with is gone
                break;
            }
            const Lineage line = lineage(remote, *base);
            if (line == Lineage::Later)
                break;
            if (line == Lineage::Unknown) {
                other = looksLikeOtherFile(base->tree, remote.tree);
                break;
            }
            if (line == Lineage::Broken)
                pastBreak = std::move(base);
        }
        if (next >= known.size()) {
            prepared.olderBaseWanted = true;
            base = std::move(pastBreak);
            other = base ? looksLikeOtherFile(base->tree, remote.tree) : anyKnown;
            break;
        }
        base = readKnown(known[next]);
        anyKnown = anyKnown || (base != nullptr);
    }
    if (other) {
        base = nullptr;
        prepared.otherFile = true;
        if (!mergeOtherFile)
            return prepared;
    }
    const SyncTree *baseTree = base ? &base->tree : nullptr;
    highest = std::max({highest, remote.tree.highestId(), baseTree ? baseTree->highestId() : 0});
    highest = AssignMissingIds(book, highest);
    prepared.merged = MergeSyncTrees(baseTree, BookToTree(book, baseTree), remote.tree);
    if (prepared.merged.tooDeep) {
        prepared.error = QCoreApplication::translate("Syncengine", "合并后的文件夹层次太深。");
        return prepared;
    }
    if (!anyKnown && serverFile && !mergeOtherFile && prepared.merged.localBookmarks > 0
        && prepared.merged.remoteBookmarks > 0) {
        prepared.otherFile = prepared.firstSync = true;
        return prepared;
    }
    prepared.highest = std::max(highest, prepared.merged.tree.highestId());
    prepared.uploadNeeded = !serverFile || remote.idsRepaired || !SameServerFile(prepared.merged.tree, remote.tree);
    remote.tree = SyncTree();  // not needed for the file written next
    // The uploads the merged file descends from; an upload names itself
    // first. A server file another program wrote ends the known line.
    QByteArrayList uploads = remote.uploads;
    if (serverFile && uploads.isEmpty())
        uploads << kUnknownUploads;
    if (prepared.uploadNeeded)
        uploads.prepend(newUploadToken());
    if (uploads.size() > kKeptUploads) {
        uploads = uploads.mid(0, kKeptUploads - 1);
        uploads << kUnknownUploads;
    }
    prepared.mergedBytes = FloccusXbelBytes(prepared.merged.tree, QString(), uploads);
    if (base)
        prepared.base = std::shared_ptr<const SyncTree>(base, &base->tree);
    return prepared;
}

QStringList KeepSyncRecords(const QString &dataFile, const QByteArray &mergedBytes, const SyncBaseStamp &oldBase,
                            const QString &url, const URLBOOK_T &book, std::uint64_t highest)
{
    QStringList problems;
    QString error;
    // The base in pieces of the merged file: no second copy of it.
    QByteArray attribute;
    const auto pieces = FloccusBasePieces(mergedBytes, url, attribute);
    qint64 size = 0;
    for (QByteArrayView piece : pieces)
        size += piece.size();
    bool same = size == oldBase.size;
    if (same) {
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (QByteArrayView piece : pieces)
            digest.addData(piece);
        same = digest.result() == oldBase.digest;
    }
    if (!same) {
        // The base before stays one step: a server file that turns out to
        // descend from it, not from this one, is merged against it.
        const QString basePath = SyncBasePath(dataFile);
        const QString previousPath = SyncPreviousBasePath(dataFile);
        if (oldBase.size >= 0 && QFile::exists(basePath)) {
            QFile::remove(previousPath);
            if (!QFile::rename(basePath, previousPath))
                problems << QCoreApplication::translate("Syncengine", "%1 cannot be renamed").arg(basePath);
        }
        if (!platform::WriteFileAtomically(
                basePath,
                [&pieces](QIODevice &device) {
                    for (QByteArrayView piece : pieces) {
                        if (device.write(piece.data(), piece.size()) != piece.size())
                            return false;
                    }
                    return true;
                },
                &error))
            problems << error;
    }
    if (!SaveSyncIds(dataFile, book, highest, &error))
        problems << error;
    return problems;
}

SyncEngine::SyncEngine(QObject *parent) : QObject(parent), m_dav(new WebDavClient(this)) {}

SyncEngine::~SyncEngine() = default;

bool SyncEngine::start(SyncJob job)
{
    if (m_running)
        return false;
    m_running = true;
    m_run = std::make_unique<Run>();
    m_run->job = std::move(job);
    m_dav->setCredentials(m_run->job.user, m_run->job.password);
    m_dav->setTransferTimeout(transferTimeoutMs);
    m_dav->setRequestDeadline(requestDeadlineMs);
    m_dav->setTrustedFingerprint(m_run->job.trustedFingerprint);
    // Everything happens on the event loop, after start() returned.
    QTimer::singleShot(0, this, [this] {
        if (!m_run)
            return;
        const QUrl &url = m_run->job.url;
        if (!url.isValid() || url.host().isEmpty() || url.path().isEmpty() || url.path().endsWith(u'/')) {
            fail(failed(tr("服务器文件的地址不完整（例如 https://服务器/remote.php/dav/files/用户/bookmarks.xbel）。")));
            return;
        }
        const QString scheme = url.scheme().toLower();
        if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && m_run->job.allowInsecure)) {
            fail(failed(scheme == QLatin1String("http")
                            ? tr("地址不是 HTTPS。要使用不加密的服务器，请在同步设置中允许。")
                            : tr("只能用 HTTPS 地址同步。")));
            return;
        }
        if (m_run->job.unchangedSince.isEmpty())
            checkLock();
        else
            checkUnchanged();
    });
    return true;
}

void SyncEngine::checkUnchanged()
{
    const QByteArray etag = m_run->job.unchangedSince;
    m_dav->head(
        m_run->job.url,
        [this, etag](const DavReply &reply) {
            if (!m_run)
                return;
            if (reply.status != 304) {
                checkLock();  // changed, or the server does not say: a whole sync
                return;
            }
            SyncOutcome outcome;
            outcome.status = SyncOutcome::Status::Done;
            outcome.text = tr("同步完成，没有更改。");
            outcome.etag = etag;
            finish(outcome);
        },
        etag);
}

void SyncEngine::stop(int lockWaitMs)
{
    if (!m_running)
        return;
    // A lock asked for and not yet answered is most likely made by now; the
    // upload is conditional all the same, so removing it is the lesser harm.
    const bool lockTaken = m_run->lockTaken || m_run->removingLock || m_run->lockAsked;
    const QUrl lock = lockUrl();
    const QUrl file = m_run->job.url;
    const QByteArray davLock = m_run->davLock;
    m_run.reset();
    m_dav->abortAll();
    m_running = false;
    // The server's own lock would expire by itself; freed at once, others
    // need not wait for that.
    if (!davLock.isEmpty())
        m_dav->unlock(file, davLock, [](const DavReply &) {});
    if (lockTaken) {
        // Left behind, the lock would keep every machine out for 15 minutes.
        struct Wait {
            bool ended = false;
            QEventLoop *loop = nullptr;
        };
        auto wait = std::make_shared<Wait>();
        m_dav->remove(
            lock,
            [wait](const DavReply &) {
                wait->ended = true;
                if (wait->loop)
                    wait->loop->quit();
            },
            lockWaitMs > 0 ? std::min(lockWaitMs, kLockRemovalMs) : kLockRemovalMs);
        if (lockWaitMs > 0 && !wait->ended) {
            QEventLoop loop;
            wait->loop = &loop;
            loop.exec();  // the removal's own deadline ends it
            wait->loop = nullptr;
        }
    }
    SyncOutcome outcome;
    outcome.status = SyncOutcome::Status::Stopped;
    outcome.text = tr("同步已停止。");
    outcome.when = QDateTime::currentDateTimeUtc();
    emit finished(outcome);
}

QUrl SyncEngine::lockUrl() const
{
    QUrl url = m_run->job.url;
    url.setPath(url.path() + QStringLiteral(".lock"));
    return url;
}

void SyncEngine::checkLock()
{
    m_dav->head(lockUrl(), [this](const DavReply &reply) {
        if (!m_run)
            return;
        if (reply.status == 404) {
            takeLock(false);
            return;
        }
        if (reply.status != 200) {
            fail(failureText(reply, false));
            return;
        }
        const QDateTime now = reply.serverDate.isValid() ? reply.serverDate : QDateTime::currentDateTimeUtc();
        if (reply.lastModified.isValid() && reply.lastModified.secsTo(now) >= kLockLifeSeconds) {
            takeLock(true);
            return;
        }
        SyncOutcome outcome;
        outcome.status = SyncOutcome::Status::Locked;
        outcome.text = tr("服务器上的书签文件正由另一个程序同步，稍后再试。");
        finish(outcome);
    });
}

void SyncEngine::takeLock(bool stale)
{
    WebDavClient::Precondition precondition;
    if (!stale)
        precondition.condition = WebDavClient::Condition::IfNoneMatchAny;
    m_run->lockAsked = true;
    m_dav->put(lockUrl(), kLockBody, "text/html", precondition, [this](const DavReply &reply) {
        if (!m_run)
            return;
        m_run->lockAsked = false;
        if (reply.success()) {
            m_run->lockTaken = true;
            lockFile();
        } else if (reply.status == 412 || reply.status == 423) {
            SyncOutcome outcome;
            outcome.status = SyncOutcome::Status::Locked;
            outcome.text = tr("服务器上的书签文件正由另一个程序同步，稍后再试。");
            finish(outcome);
        } else {
            fail(failureText(reply, true));
        }
    });
}

void SyncEngine::lockFile()
{
    // The server's own lock keeps out every program that honours it, where
    // the lock file is only a convention: a server may let two programs
    // take the lock file at once.
    m_dav->lock(m_run->job.url, kLockLifeSeconds, [this](const DavReply &reply) {
        if (!m_run)
            return;
        if (reply.status == 423) {
            SyncOutcome outcome;
            outcome.status = SyncOutcome::Status::Locked;
            outcome.text = tr("服务器上的书签文件正由另一个程序同步，稍后再试。");
            finish(outcome);
            return;
        }
        // No file yet, or a server without locks: the conditional upload
        // and the read-back stand alone.
        if (reply.success() && reply.lockToken.startsWith('<'))
            m_run->davLock = reply.lockToken;
        download();
    });
}

void SyncEngine::download()
{
    ++m_run->downloads;
    m_dav->get(m_run->job.url, [this](const DavReply &reply) {
        if (m_run)
            downloaded(reply);
    });
}

void SyncEngine::downloaded(const DavReply &reply)
{
    if (reply.status == 404 && !reply.cut) {
        if (afterDownload)
            afterDownload();
        if (!m_run)
            return;  // stopped
        mergeAndUpload(QByteArray(), false, QByteArray(), QDateTime());
        return;
    }
    if (!reply.success()) {
        fail(failureText(reply, false));
        return;
    }
    if (reply.weakEtag() && m_run->downloads < maxDownloads) {
        // The file changed within the last second: its ETag cannot be matched
        // yet. Once the second is over a new download brings a strong one.
        QTimer::singleShot(weakEtagWaitMs, this, [this] {
            if (m_run)
                download();
        });
        return;
    }
    if (afterDownload)
        afterDownload();
    if (!m_run)
        return;  // stopped
    m_run->etag = reply.etag;
    QByteArray body = reply.body;
    if (!openServerFile(body))
        return;
    mergeAndUpload(body, true, reply.etag, reply.lastModified);
}

bool SyncEngine::openServerFile(QByteArray &body)
{
    const SyncJob &job = m_run->job;
    if (job.passphrase.isEmpty()) {
        if (serverseal::FormOf(body) == serverseal::Form::Plain)
            return true;
        fail(failed(tr("服务器上的书签文件是加密的，请在“同步…”中填写它的同步口令。")));
        return false;
    }
    QByteArray plain;
    switch (serverseal::Open(body, job.passphrase, job.url.fileName(), plain)) {
    case serverseal::OpenResult::Opened:
        body = std::move(plain);
        return true;
    case serverseal::OpenResult::NotSealed:
        fail(failed(tr("服务器上的书签文件没有加密，而这里设置了同步口令，文件没有被改动。"
                       "要加密它，先在服务器上删除这个文件，再同步一次；否则请去掉同步口令。")));
        return false;
    case serverseal::OpenResult::WrongPassphrase:
        fail(failed(tr("同步口令打不开服务器上的书签文件（口令不对，或者文件被改动过）。")));
        return false;
    case serverseal::OpenResult::Damaged:
        break;
    }
    fail(failed(tr("服务器上的书签文件像是加密的，但已经损坏，无法读取。")));
    return false;
}

void SyncEngine::mergeAndUpload(const QByteArray &bytes, bool exists, const QByteArray &etag,
                                const QDateTime &lastModified)
{
    Run &run = *m_run;
    SyncJob &job = run.job;
    // The base before the last is read only when the server file does not
    // descend from the last (another machine's upload took this one's place).
    const QString url = job.url.toString(QUrl::RemovePassword);
    const std::uint64_t highest = std::max(job.highestId, run.highest);
    if (!run.baseRead) {
        run.baseRead = true;
        // The base read after the last sync, while it is still the one
        // beside the data file, is neither read nor stamped again.
        using namespace std::chrono_literals;
        if (job.keptBase.valid() && job.keptBase.wait_for(0s) == std::future_status::ready) {
            const std::shared_ptr<const KeptSyncBase> kept = job.keptBase.get();
            if (kept && kept->file == platform::StampOf(SyncBasePath(job.dataFile))) {
                run.oldBase = kept->stamp;
                run.keptRead = kept->read;
            }
        }
    }
    QByteArrayList known = run.keptRead ? QByteArrayList{QByteArray()} : ReadKnownServerFiles(job.dataFile, false);
    if (!run.keptRead)
        run.oldBase = StampOfBase(known.first());
    SyncPreparation prepared =
        PrepareSync(exists ? &bytes : nullptr, std::move(known), url, *job.book, highest, false, run.keptRead);
    const bool previous = QFile::exists(SyncPreviousBasePath(job.dataFile));
    if (prepared.error.isEmpty()
        && ((prepared.olderBaseWanted && previous) || (prepared.otherFile && (previous || job.mergeOtherFile)))) {
        QByteArrayList all = ReadKnownServerFiles(job.dataFile, previous);
        if (run.keptRead)
            all.first() = QByteArray();
        prepared = PrepareSync(exists ? &bytes : nullptr, std::move(all), url, *job.book, highest,
                               job.mergeOtherFile, run.keptRead);
    }
    known.clear();
    if (!prepared.error.isEmpty()) {
        fail(failed(prepared.error));
        return;
    }
    if (prepared.otherFile && !job.mergeOtherFile) {
        SyncOutcome outcome;
        outcome.status = SyncOutcome::Status::Held;
        outcome.otherFile = true;
        outcome.firstSync = prepared.firstSync;
        outcome.localTotal = prepared.merged.localBookmarks;
        outcome.remoteTotal = prepared.merged.remoteBookmarks;
        outcome.text = prepared.firstSync
                           ? tr("同步已暂停：服务器上的书签文件已有 %1 个书签，这本书签有 %2 个。"
                                "确认后两边的书签会互相补充，不会删除。")
                                 .arg(prepared.merged.remoteBookmarks)
                                 .arg(prepared.merged.localBookmarks)
                       : exists ? tr("同步已暂停：服务器上的书签文件不是这本书签上次同步的那个（在别处重新建立或被替换了）。"
                                   "确认后才会同步，两边的书签只会互相补充，不会删除。")
                              : tr("同步已暂停：这本书签上次同步的服务器文件不见了。"
                                   "确认后才会用这本书签重新建立它。");
        finish(outcome);
        return;
    }
    run.base = std::move(prepared.base);
    run.merged = std::move(prepared.merged);
    run.mergedBytes = std::move(prepared.mergedBytes);
    run.uploadNeeded = prepared.uploadNeeded;
    run.highest = prepared.highest;
    run.generation = job.bookGeneration ? job.bookGeneration() : 0;
    SyncMergeResult &m = run.merged;
    // What a side loses or has overwritten counts alike.
    const std::size_t localLost = m.localLost + m.localReplaced;
    const std::size_t remoteLost = m.remoteLost + m.remoteReplaced;
    const bool localTooMany = LosesTooMany(localLost, m.localBookmarks);
    const bool remoteTooMany = LosesTooMany(remoteLost, m.remoteBookmarks);
    if (!job.allowDeletions && (localTooMany || remoteTooMany)) {
        SyncOutcome outcome;
        outcome.status = SyncOutcome::Status::Held;
        outcome.localLost = localLost;
        outcome.localTotal = m.localBookmarks;
        outcome.remoteLost = remoteLost;
        outcome.remoteTotal = m.remoteBookmarks;
        QStringList sides;
        if (localTooMany)
            sides << tr("本机的书签 %1 个（共 %2 个）").arg(localLost).arg(m.localBookmarks);
        if (remoteTooMany)
            sides << tr("服务器上的书签 %1 个（共 %2 个）").arg(remoteLost).arg(m.remoteBookmarks);
        outcome.text = tr("同步已暂停：这次同步会删除或改写%1。确认后才会同步。").arg(sides.join(tr("和")));
        finish(outcome);
        return;
    }
    RekeyBook(*job.book, m.localRekeys);
    if (!run.uploadNeeded) {
        applyLocally();
        return;
    }
    run.uploadBytes = job.passphrase.isEmpty() ? run.mergedBytes : serverseal::Seal(run.mergedBytes, job.passphrase);
    if (run.uploadBytes.isEmpty()) {
        fail(failed(tr("无法用同步口令加密书签文件。")));
        return;
    }
    WebDavClient::Precondition precondition;
    if (!exists) {
        precondition.condition = WebDavClient::Condition::IfNoneMatchAny;
    } else if (!etag.isEmpty()) {
        precondition.condition = WebDavClient::Condition::IfMatch;
        precondition.etag = etag;
    } else if (lastModified.isValid()) {
        precondition.condition = WebDavClient::Condition::IfUnmodifiedSince;
        precondition.since = lastModified;
    }
    precondition.lockToken = run.davLock;
    m_dav->put(job.url, run.uploadBytes, "application/xml", precondition, [this](const DavReply &reply) {
        if (m_run)
            uploaded(reply);
    });
}

void SyncEngine::uploaded(const DavReply &reply)
{
    if (reply.success()) {
        // A server may grant two uploads on the same condition: only the
        // file read back tells whether this one stayed.
        if (afterUpload)
            afterUpload();
        if (!m_run)
            return;  // stopped
        m_dav->get(m_run->job.url, [this](const DavReply &back) {
            if (m_run)
                readBack(back);
        });
        return;
    }
    if (reply.status == 412) {
        // Another program wrote the file since it was downloaded: merge with
        // the newer one.
        if (m_run->downloads < maxDownloads) {
            download();
            return;
        }
        fail(failed(tr("服务器上的文件一直在被修改，稍后再试。")));
        return;
    }
    fail(failureText(reply, true));
}

void SyncEngine::readBack(const DavReply &reply)
{
    Run &run = *m_run;
    if (reply.success() && reply.body == run.uploadBytes) {
        run.etag = reply.etag;
        applyLocally();
        return;
    }
    if (!reply.success() && reply.status != 404) {
        fail(failureText(reply, false));
        return;
    }
    // Another program wrote the file right after this upload: what it holds
    // is merged again, against the same base. The book has not taken this
    // upload's merge yet, so the upload is no base of the book's side; a
    // file descending from it holds what it carried of the book already.
    if (run.downloads >= maxDownloads) {
        fail(failed(tr("服务器上的文件一直在被修改，稍后再试。")));
        return;
    }
    ++run.downloads;
    downloaded(reply);
}

void SyncEngine::applyLocally()
{
    Run &run = *m_run;
    SyncJob &job = run.job;
    const SyncTree *base = run.base.get();
    // The server holds the merged tree now. Changes made to the book while
    // it was being sent are merged in as local changes.
    const SyncTree *target = &run.merged.tree;
    SyncMergeResult again;
    if (!job.bookGeneration || job.bookGeneration() != run.generation) {
        run.highest = AssignMissingIds(*job.book, run.highest);
        again = MergeSyncTrees(base, BookToTree(*job.book, base), run.merged.tree);
        RekeyBook(*job.book, again.localRekeys);
        target = &again.tree;
    }
    std::unique_ptr<BookChange> change = PlanBookChanges(*job.book, *target);
    if (!change->isEmpty()) {
        QString error;
        if (job.snapshot && !job.snapshot(&error)) {
            fail(failed(tr("无法保存历史版本（%1）。").arg(error)));
            return;
        }
        if (!job.apply(std::move(change), &error)) {
            fail(failed(error));
            return;
        }
        if (job.saveBook && !job.saveBook(&error)) {
            fail(failed(tr("无法保存数据文件（%1）。").arg(error)));
            return;
        }
    }
    SyncOutcome outcome;
    outcome.status = SyncOutcome::Status::Done;
    outcome.localChanges = run.merged.localChanges;
    outcome.remoteChanges = run.uploadNeeded ? run.merged.remoteChanges : 0;
    outcome.conflicts = run.merged.conflicts;
    outcome.highestId = std::max(run.highest, target->highestId());
    outcome.etag = run.etag;
    const QStringList problems = KeepSyncRecords(job.dataFile, run.mergedBytes, run.oldBase,
                                                 job.url.toString(QUrl::RemovePassword), *job.book, outcome.highestId);
    if (outcome.localChanges == 0 && outcome.remoteChanges == 0)
        outcome.text = tr("同步完成，没有更改。");
    else
        outcome.text = tr("同步完成：本机 %1 处更改，服务器 %2 处更改。")
                           .arg(outcome.localChanges)
                           .arg(outcome.remoteChanges);
    if (outcome.conflicts)
        outcome.text += tr("%n 处冲突，服务器的版本放在“%1”中。", nullptr, outcome.conflicts)
                            .arg(QString::fromStdString(ConflictFolderName()));
    if (!problems.isEmpty())
        outcome.text += tr("无法写入同步记录：%1").arg(problems.join(QStringLiteral("; ")));
    else if (job.keepBase)
        outcome.keptBase = std::async(std::launch::async, ReadKeptSyncBase, job.dataFile).share();
    finish(outcome);
}

QString SyncEngine::failureText(const DavReply &reply, bool upload)
{
    if (m_run)
        m_run->untrustedFingerprint = reply.untrustedFingerprint;
    if (reply.timedOut)
        return failed(tr("服务器没有在时限内答完（超时），已放弃。"));
    if (reply.tooLarge)
        return failed(tr("服务器上的文件大于 %1 MB，不能同步。").arg(kMaxSyncFileBytes >> 20));
    if (!reply.untrustedFingerprint.isEmpty())
        return failed(tr("服务器的证书不受信任（SHA-256 指纹 %1）。").arg(reply.untrustedFingerprint));
    if (reply.cut)
        return failed(tr("与服务器的连接中断了。"));
    switch (reply.status) {
    case 0:
        if (reply.error == QNetworkReply::OperationCanceledError || reply.error == QNetworkReply::TimeoutError)
            return failed(tr("服务器没有及时回答。"));
        return failed(tr("无法连接服务器（%1）。").arg(reply.errorText));
    case 401: return failed(tr("服务器不接受用户名或密码（401）。"));
    case 403: return failed(tr("服务器不允许访问这个文件（403）。"));
    case 404:
    case 409:
        return upload ? failed(tr("服务器上没有这个文件夹（%1）。").arg(reply.status))
                      : failed(tr("服务器上没有这个地址（%1）。").arg(reply.status));
    case 507: return failed(tr("服务器空间不足（507）。"));
    default: break;
    }
    if (reply.status >= 300 && reply.status < 400)
        return failed(tr("服务器把地址转到了 %1（%2）。").arg(reply.location).arg(reply.status));
    return failed(tr("服务器回答 %1。").arg(reply.status));
}

void SyncEngine::fail(const QString &text)
{
    SyncOutcome outcome;
    outcome.status = SyncOutcome::Status::Failed;
    outcome.text = text;
    finish(outcome);
}

void SyncEngine::finish(SyncOutcome outcome)
{
    outcome.when = QDateTime::currentDateTimeUtc();
    if (outcome.status == SyncOutcome::Status::Failed)
        outcome.untrustedFingerprint = m_run->untrustedFingerprint;
    if (outcome.highestId == 0)
        outcome.highestId = std::max(m_run->highest, m_run->job.highestId);
    auto end = [this, outcome] {
        m_run.reset();
        m_running = false;
        emit finished(outcome);
    };
    const QByteArray davLock = std::exchange(m_run->davLock, QByteArray());
    if (!davLock.isEmpty()) {
        m_dav->unlock(m_run->job.url, davLock, [this, outcome](const DavReply &) {
            if (m_run)
                finish(outcome);
        });
        return;
    }
    if (!m_run->lockTaken) {
        end();
        return;
    }
    m_run->lockTaken = false;
    m_run->removingLock = true;
    m_dav->remove(
        lockUrl(),
        [this, end](const DavReply &) {
            if (m_run)
                end();
        },
        kLockRemovalMs);
}

QString SyncStatusText(const SyncOutcome &outcome)
{
    return QCoreApplication::translate("Syncengine", "上次同步 %1：%2").arg(outcome.when.toLocalTime().toString(QStringLiteral("HH:mm")), outcome.text);
}
