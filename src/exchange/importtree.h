#pragma once
// What every importer shares: the detached folder tree it fills, the way it
// reports progress and learns of a cancel, and the outcome it hands back.
//
// An importer runs without touching the book, so it may run on any thread:
// it fills a folder of its own (the import root folder) and returns it.
// Attaching that folder to the book is a separate step, on the thread that
// owns the book.

#include "store/urlbook.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

// A folder with everything below it that belongs to no book yet. It frees
// the whole tree when destroyed, unless the tree was handed on.
class DetachedFolder {
public:
    // No folder.
    DetachedFolder() : m_folder(nullptr) {}
    // A new, empty folder with the name.
    explicit DetachedFolder(std::string name);
    ~DetachedFolder();
    DetachedFolder(DetachedFolder &&other) noexcept;
    DetachedFolder &operator=(DetachedFolder &&other) noexcept;
    DetachedFolder(const DetachedFolder &) = delete;
    DetachedFolder &operator=(const DetachedFolder &) = delete;

    explicit operator bool() const { return m_folder != nullptr; }
    URLFOLDER_T *get() const { return m_folder; }
    URLFOLDER_T *operator->() const { return m_folder; }
    // Hands the folder and everything below it to the caller.
    URLFOLDER_T *release();

private:
    URLFOLDER_T *m_folder;
};

// How an importer reports its progress and learns that the user cancelled.
// Both members may be empty. The progress callback is called on the
// importer's thread with the work done so far out of the whole (any unit;
// done never exceeds total).
struct ImportControl {
    std::function<void(qint64 done, qint64 total)> progress;
    const std::atomic<bool> *cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void report(qint64 done, qint64 total) const
    {
        if (progress)
            progress(done, total);
    }
};

// Reports progress in steps of at least a hundredth of the whole, so a
// caller on another thread is not flooded.
class ProgressThrottle {
public:
    explicit ProgressThrottle(const ImportControl &control) : m_control(control) {}
    void report(qint64 done, qint64 total);

private:
    const ImportControl &m_control;
    qint64 m_lastStep = -1;
};

struct ImportOutcome {
    enum Status { Done, Failed, Cancelled };
    Status status = Done;
    // Done: the filled import root folder. Otherwise empty.
    DetachedFolder root;
    // Failed: why, in plain words. Done: a note for the user (for example
    // that nesting was cut), usually empty.
    QString message;
    // Done: how many texts lost characters the book's code page cannot hold
    // (they became '?'); whoever attaches the root asks first.
    int lossyTexts = 0;

    static ImportOutcome failed(const QString &message);
    static ImportOutcome cancelled();
};

// How deep folders may nest below the import root folder: the import root
// stands at the book's root level, and a data file holds no deeper nesting
// than kMaxFolderDepth.
int MaxImportDepth();

// The note shown when an import met deeper nesting than that;
// `itemsMovedUp` says whether the bookmarks of the folders left out went into
// the deepest folder above them.
QString DepthCutNote(bool itemsMovedUp);

// The one step every import passes through before it reaches the book (the
// import dialog and linkery-cli apply it to what an importer handed back):
// the texts of a Done outcome's tree are cut to the limits of typed text,
// titles and folder names to kTitleLimit characters, addresses to
// kAddressLimit, remarks to kRemarkLimit (a line break counting as the CR LF
// it is stored as), never inside a character; when any was cut, the outcome's
// message says how many. Other outcomes are left as they are.
void ApplyFieldLimits(ImportOutcome &outcome);

// Runs an importer the way every import runs: the texts that lose
// characters to the code page counted, the field limits applied.
ImportOutcome RunImporter(const std::function<ImportOutcome()> &importer);

// "N texts hold characters that the code page X cannot keep; they would be
// stored with '?' in their place."
QString LossyTextsNote(int count);

// The name of the import root folder for a file: "From " and the file's
// name with extension, without its directory.
QString ImportRootNameForFile(const QString &path);

// "The file "<path>" cannot be read: <reason>." with the path as the system
// writes it.
QString CannotReadMessage(const QString &path, const QString &reason);

// "The file "<path>" is not a <format>: nothing in it is of that format."
// for a source that holds nothing an importer reads.
QString NotOfFormatMessage(const QString &path, const QString &format);

// Opens an import source file for reading: refused (false, with
// CannotReadMessage in `error`) when it is a folder or no regular file, cannot
// be opened, or is larger than `maxBytes`. Nothing waits: a FIFO is refused
// before it is opened for good.
bool OpenImportFile(QFile &file, qint64 maxBytes, QString *error);

// Text that arrives as wide text, in the book's narrow code page. A text
// with characters the code page cannot hold (they become '?') is counted
// for the thread's import.
std::string NarrowText(const QString &text);
// How many texts lost characters that way on this thread since the last
// call; the count starts again at 0.
int TakeLossyTextCount();
// UTF-8 bytes in the book's narrow code page; malformed sequences become
// replacement characters. `utf8CodePage` says whether the code page in use
// is UTF-8 (platform::isUtf8CodePage), in which case valid bytes are copied.
std::string NarrowFromUtf8(std::string_view utf8, bool utf8CodePage);
