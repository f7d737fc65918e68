#pragma once
// The open book and its data file, from open to close: the book itself
// (owned here for the whole run; the views and the subsystems get it by
// reference), the lock that keeps
// other programs from writing it, reading it (with the password prompt of a
// guarded book), and saving: a moment after every change, off the window's
// thread, with an earlier version kept in the history first; at close; and
// for an ending that cannot ask, into a recovery file when the data file
// cannot take the book. A data file that exists but could not be read is
// never written over: at close the user is offered another file. A save
// that failed is tried again on a timer, backing off, and as soon as the
// data file's folder changes, until one succeeds. Before a save replaces
// the file it checks that the file is still the one this window read or
// wrote last: one another program put there is kept as a version first, and
// one made read-only is not written over (the changes stay in memory, and
// saveAs takes them to another file).

#include "platform/atomicfile.h"
#include "store/urlbook.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace platform { class DataFileLock; }

class BookEditor;
class QWidget;
class Settings;

class BookFile : public QObject {
    Q_OBJECT

public:
    enum class OpenResult { Opened, Refused, Unreadable, InUse };

    // How long after a change the book is saved, and at the latest after the
    // first change of a burst.
    static constexpr int kSaveDelayMs = 1000;
    static constexpr int kLongestDelayMs = 2000;
    // A failed save is tried again after the first delay, then after twice
    // the last one, at most the longest.
    static constexpr int kFirstRetryMs = 2000;
    static constexpr int kLongestRetryMs = 60000;

    explicit BookFile(Settings &settings, QObject *parent = nullptr);
    // Waits for a save on its way.
    ~BookFile() override;

    // The book, empty until a data file is opened.
    URLBOOK_T &book() { return m_book; }
    // The owner of the book's changes: what it changes is saved, and it is
    // told when the book may not be changed. Called once, before open().
    void follow(BookEditor &editor);

    // Asks for the password of a guarded book: true when it was given right.
    // The window's prompt unless set otherwise.
    std::function<bool(const std::string &digest)> passwordAccepted;
    // The parent of message boxes (none while the window is not shown).
    std::function<QWidget *()> messageParent;

    // Reads the data file at `path` into `loaded`, with its lock taken first
    // (a book open in another program is not even read) and its password
    // asked. Opened: `path` is the data file now, and `loaded` holds its book
    // (an empty one when there is no file yet). Unreadable: the reason was
    // shown; at start-up (no file open yet) `path` becomes the data file,
    // kept untouched. Refused and InUse change nothing here.
    OpenResult open(const QString &path, URLBOOK_T &loaded);

    const QString &path() const { return m_path; }
    // Writes the book to `path`, which becomes the data file (its lock
    // taken): "另存为...", and the way out for a book whose file is
    // read-only or could not be read. False with the reason shown.
    bool saveAs(const QString &path);
    bool isUnreadable() const { return m_unreadable; }
    // The data file may not be written (made read-only by its owner): the
    // book is shown but not changed, and nothing is saved.
    bool isReadOnly() const { return m_readOnly; }
    // The lock is let go; nothing more is written (the book was closed).
    void close();

    // Writes the book now, waiting for a save on its way: at close and
    // before another data file is opened. For an unreadable data file the
    // user is asked where the book of this session goes. False when it
    // could not be written (the reason was shown).
    bool save();
    // The same for an ending that cannot ask: the data file when it can
    // take the book, else a new recovery file; every failure goes to
    // standard error. Always lets the window close.
    void saveUnasked();
    // Whether an ending can no longer wait for an answer.
    void setEndingUnasked() { m_endingUnasked = true; }

    // Writes the book now without asking or showing anything (a sync's
    // save); false with the reason when it could not.
    bool saveQuietly(QString *error);
    // Saves the book off the window's thread as soon as it can (the
    // hand-over of linkery-cli waits for it), then calls `done` with whether
    // every change so far is written, and the reason when not.
    void saveNow(std::function<void(bool saved, const QString &error)> done);
    // Whether every change made is written.
    bool isSaved() const;

signals:
    // The data file was written with every change so far (or up to the
    // change a save began with).
    void saved();
    // A save off the window's thread failed: once, until one succeeds.
    void saveFailed(const QString &message);
    // A save succeeded after one had failed.
    void saveRecovered();
    // The data file had been replaced by another program since this window
    // read or wrote it: what that program wrote is kept as `version`.
    void replacedElsewhere(const QString &version);
    // The data file was made read-only while the book was open: nothing
    // more is written over it.
    void becameReadOnly(const QString &message);

private:
    struct SaveJob;
    struct SaveOutcome;
    static void saveOver(const QString &path, const platform::FileStamp &known, const std::function<void()> &write,
                         SaveOutcome &outcome);
    void takeOutcome(const SaveOutcome &outcome, quint64 generation, bool later);
    void retryLater();
    void stopRetrying();
    void makeReadOnly();
    bool offerAnotherFile(const QString &question);
    void scheduleSave();
    void startBackgroundSave();
    void backgroundSaveDone(std::shared_ptr<SaveJob> job);
    void waitForBackgroundSave();
    void tellWaiting(bool saved, const QString &error);
    bool canSaveUnasked() const;
    // `tellLater`: what asks the user waits for the event loop (a save in
    // the middle of other work, a sync's); at close it is told at once.
    bool writeTo(const QString &path, const platform::FileStamp &known, QString *error, bool tellLater = false);
    QWidget *owner() const;

    URLBOOK_T m_book;  // first: it outlives the save that may be writing it
    BookEditor *m_editor = nullptr;
    Settings &m_settings;
    QString m_path;
    std::unique_ptr<platform::DataFileLock> m_lock;
    bool m_unreadable = false;
    bool m_readOnly = false;
    bool m_closed = false;
    bool m_endingUnasked = false;

    QTimer m_timer;
    qint64 m_burstStart = 0;  // ms since epoch of the first change not yet saved; 0 when none
    quint64 m_savedGeneration = 0;
    std::shared_ptr<SaveJob> m_job;  // the save off the window's thread, while there is one
    std::thread m_worker;
    bool m_holdSaves = false;
    bool m_failing = false;
    std::vector<std::function<void(bool, const QString &)>> m_waiting;
    platform::FileStamp m_known;  // the data file as this window read or wrote it last
    QTimer m_retryTimer;
    int m_retryMs = kFirstRetryMs;
    QFileSystemWatcher m_watcher;  // the data file's folder while saves fail
};
