#include "app/bookfile.h"

#include "model/bookeditor.h"
#include "platform/datafilelock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "store/frmentry.h"
#include "store/history.h"
#include "store/recovery.h"
#include "store/settings.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace {

void writeToStandardError(const QString &text)
{
    std::fprintf(stderr, "Linkery: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

// What a save did: written, or refused (the file read-only now) or failed
// with the reason; and what another program had put there, kept first.
struct BookFile::SaveOutcome {
    bool ok = false;
    bool readOnly = false;
    QString error;
    QString replacedVersion;
    platform::FileStamp found;    // the file as the save found it
    platform::FileStamp written;  // the file as the save left it
};

struct BookFile::SaveJob {
    quint64 generation = 0;
    SaveOutcome outcome;
    bool handled = false;
};

// Replaces the data file at `path` by `write`, unless it was made read-only;
// a file that is not the one last read or written here (`known`) is kept as
// a version first, whatever its age or date, and is never written over
// without one. Any thread.
void BookFile::saveOver(const QString &path, const platform::FileStamp &known, const std::function<void()> &write,
                        SaveOutcome &outcome)
{
    if (IsReadOnlyDataFile(path)) {
        outcome.readOnly = true;
        outcome.error = tr(
                            "The data file \"%1\" was made read-only, so Linkery no longer saves over it. "
                                        "The changes stay in this window: 另存为... writes them to another file.")
                            .arg(path);
        return;
    }
    outcome.found = platform::StampOf(path);
    if (outcome.found.exists && outcome.found != known && QFileInfo(path).isFile()) {
        QString reason;
        outcome.replacedVersion = KeepVersion(path, &reason);
        if (outcome.replacedVersion.isEmpty()) {
            outcome.error = tr(
                                "Another program replaced the data file \"%1\", and what it wrote could "
                                            "not be kept as a version (%2), so it was not written over.")
                                .arg(path, reason);
            return;
        }
    } else {
        KeepSnapshot(path, false);  // a version not kept never stops the save
    }
    try {
        write();
        outcome.ok = true;
        outcome.written = platform::StampOf(path);
    } catch (const DataFileError &error) {
        outcome.error = error.message();
    }
}

BookFile::BookFile(Settings &settings, QObject *parent) : QObject(parent), m_settings(settings)
{
    passwordAccepted = [this](const std::string &digest) {
        TfrmEntry prompt(digest, owner());
        return prompt.exec() == QDialog::Accepted;
    };
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BookFile::startBackgroundSave);
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &BookFile::startBackgroundSave);
    // A folder that could not be written and can now is the moment to try
    // a failed save again.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &folder) {
        if (!m_failing || !QFileInfo(folder).isWritable())
            return;
        m_watcher.removePath(folder);
        m_retryTimer.start(0);
    });
}

void BookFile::follow(BookEditor &editor)
{
    m_editor = &editor;
    connect(m_editor, &BookEditor::changed, this, &BookFile::scheduleSave);
}

BookFile::~BookFile()
{
    // The window that listens, and the book's owner, may be half gone by
    // now: a save still running is finished without telling anyone or
    // asking the owner anything.
    blockSignals(true);
    m_holdSaves = true;
    if (m_worker.joinable())
        m_worker.join();
    m_job.reset();
}

QWidget *BookFile::owner() const
{
    return messageParent ? messageParent() : nullptr;
}

BookFile::OpenResult BookFile::open(const QString &path, URLBOOK_T &loaded)
{
    auto lock = std::make_unique<platform::DataFileLock>(path);
    if (m_lock && m_lock->lockPath() == lock->lockPath())
        lock = std::move(m_lock);
    if (lock->lock() == platform::DataFileLock::Result::InUse) {
        const QString holder = lock->holder();
        platform::showError(owner(),
                            tr("The data file \"%1\" is in use by another Linkery%2, so it is not "
                                           "opened here: neither would see the other's changes.\n"
                                           "Close the other one first.")
                                .arg(path, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder)));
        return OpenResult::InUse;
    }
    const bool startingUp = m_path.isEmpty();
    bool found = false;
    try {
        found = LoadDataFile(path, loaded);
    } catch (const DataFileError &error) {
        platform::showError(owner(), error.message());
        if (startingUp) {
            // The window opens with an empty book; the file is kept as it is.
            m_lock = std::move(lock);
            m_path = path;
            m_unreadable = true;
        }
        return OpenResult::Unreadable;
    }
    if (found && !loaded.password.empty() && !passwordAccepted(loaded.password)) {
        if (!m_lock)
            m_lock = std::move(lock);
        return OpenResult::Refused;
    }
    m_lock = std::move(lock);
    m_path = path;
    m_unreadable = false;
    m_readOnly = found && IsReadOnlyDataFile(path);
    m_editor->setReadOnly(m_readOnly ? tr("The data file \"%1\" is read-only, so its book cannot be "
                                                     "changed here. Nothing changed.")
                                          .arg(path)
                                    : QString());
    m_closed = false;
    m_failing = false;
    stopRetrying();
    m_known = platform::StampOf(path);
    m_savedGeneration = m_editor->generation();
    return OpenResult::Opened;
}

void BookFile::close()
{
    waitForBackgroundSave();
    m_timer.stop();
    stopRetrying();
    m_closed = true;
    m_lock.reset();
    tellWaiting(isSaved(), tr("the book was closed"));
}

bool BookFile::isSaved() const
{
    return m_savedGeneration == m_editor->generation();
}

bool BookFile::canSaveUnasked() const
{
    return !m_closed && !m_unreadable && !m_readOnly && !m_path.isEmpty() && m_lock && m_lock->isLocked();
}

// ---------------------------------------------------------------------------
// Saving a moment after a change

void BookFile::scheduleSave()
{
    if (!canSaveUnasked())
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (m_burstStart == 0)
        m_burstStart = now;
    // A burst of changes waits for its end, but never longer than the
    // longest delay after its first change.
    const qint64 left = m_burstStart + kLongestDelayMs - now;
    m_timer.start(int(std::clamp<qint64>(left, 0, kSaveDelayMs)));
}

void BookFile::startBackgroundSave()
{
    if (m_job || m_holdSaves || !canSaveUnasked())
        return;  // a save on its way starts the next one when it is done
    m_timer.stop();
    m_burstStart = 0;
    if (isSaved()) {
        tellWaiting(true, QString());
        return;
    }
    auto job = std::make_shared<SaveJob>();
    job->generation = m_editor->generation();
    // The text is made here, where the book lives; only the writing goes
    // to another thread.
    QByteArray bytes = DataFileBytes(m_book);
    m_job = job;
    m_worker = std::thread([this, job, bytes = std::move(bytes), path = m_path, known = m_known] {
        saveOver(path, known, [&] { SaveDataFileBytes(path, bytes); }, job->outcome);
        QMetaObject::invokeMethod(this, [this, job] { backgroundSaveDone(job); }, Qt::QueuedConnection);
    });
}

void BookFile::waitForBackgroundSave()
{
    // No new save starts meanwhile: whoever waits writes the book itself.
    m_holdSaves = true;
    while (m_job) {
        if (m_worker.joinable())
            m_worker.join();
        backgroundSaveDone(m_job);
    }
    m_holdSaves = false;
}

void BookFile::tellWaiting(bool saved, const QString &error)
{
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto &done : waiting)
        done(saved, error);
}

void BookFile::backgroundSaveDone(std::shared_ptr<SaveJob> job)  // by value: it resets m_job
{
    if (job->handled)
        return;
    job->handled = true;
    if (m_worker.joinable())
        m_worker.join();
    m_job.reset();
    const SaveOutcome &outcome = job->outcome;
    takeOutcome(outcome, job->generation, true);
    if (isSaved() || !outcome.ok) {
        // Nothing marked saved that was not written: a failure is told to
        // whoever waits, and the timer, the next change or the close tries again.
        tellWaiting(outcome.ok, outcome.error);
    } else if (!m_waiting.empty()) {
        startBackgroundSave();
    } else {
        scheduleSave();
    }
}

// What a save did, on the window's thread: the file now known, the
// generation written, then whatever the user must hear of it. `later`: what
// asks the user waits for the event loop, so that no box opens while a save
// off the window's thread is being wound up.
void BookFile::takeOutcome(const SaveOutcome &outcome, quint64 generation, bool later)
{
    if (!outcome.replacedVersion.isEmpty())
        m_known = outcome.found;  // kept: not a second time at the next try
    std::function<void()> tell;
    if (outcome.ok) {
        m_known = outcome.written;
        m_savedGeneration = qMax(m_savedGeneration, generation);
        stopRetrying();
        if (m_failing)
            emit saveRecovered();
        m_failing = false;
        emit saved();
    } else if (outcome.readOnly) {
        makeReadOnly();
        tell = [this, message = outcome.error] { emit becameReadOnly(message); };
    } else {
        if (!m_failing)
            emit saveFailed(outcome.error);
        m_failing = true;
        retryLater();
    }
    if (!outcome.replacedVersion.isEmpty())
        tell = [this, tell, version = outcome.replacedVersion] {
            if (tell)
                tell();
            emit replacedElsewhere(version);
        };
    if (tell && later)
        QMetaObject::invokeMethod(this, tell, Qt::QueuedConnection);
    else if (tell)
        tell();
}

void BookFile::retryLater()
{
    if (m_closed || m_endingUnasked)
        return;
    // Watched only while it cannot be written: a save that fails in a
    // writable folder (a full disk) changes the folder itself.
    const QString folder = QFileInfo(platform::ResolvedDataFile(m_path)).absolutePath();
    if (!QFileInfo(folder).isWritable() && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    m_retryTimer.start(m_retryMs);
    m_retryMs = std::min(m_retryMs * 2, kLongestRetryMs);
}

void BookFile::stopRetrying()
{
    m_retryTimer.stop();
    m_retryMs = kFirstRetryMs;
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
}

// The file became read-only under the open book: the book is no longer
// changed here, and what it holds that is not saved stays in memory.
void BookFile::makeReadOnly()
{
    stopRetrying();
    m_timer.stop();
    m_readOnly = true;
    m_editor->setReadOnly(tr("The data file \"%1\" is read-only, so its book cannot be "
                            "changed here. Nothing changed.")
                             .arg(m_path));
}

void BookFile::saveNow(std::function<void(bool, const QString &)> done)
{
    if (!canSaveUnasked()) {
        done(false, m_unreadable ? tr("the data file \"%1\" could not be read, so nothing is written "
                                                  "to it")
                                       .arg(m_path)
                                 : tr("the book is not open"));
        return;
    }
    if (isSaved() && !m_job) {
        done(true, QString());
        return;
    }
    m_waiting.push_back(std::move(done));
    startBackgroundSave();
}

// ---------------------------------------------------------------------------
// Saving at close

bool BookFile::writeTo(const QString &path, const platform::FileStamp &known, QString *error, bool tellLater)
{
    const quint64 generation = m_editor->generation();
    SaveOutcome outcome;
    saveOver(path, known, [&] { SaveDataFile(path, m_book); }, outcome);
    if (path == m_path) {
        takeOutcome(outcome, generation, tellLater);
    } else if (outcome.ok) {
        m_savedGeneration = generation;
        emit saved();
    }
    if (!outcome.ok) {
        *error = outcome.error;
        return false;
    }
    if (isSaved())
        tellWaiting(true, QString());
    return true;
}

bool BookFile::saveQuietly(QString *error)
{
    waitForBackgroundSave();
    if (!canSaveUnasked()) {
        if (error)
            *error = tr("the data file \"%1\" cannot be written now").arg(m_path);
        return false;
    }
    QString reason;
    if (writeTo(m_path, m_known, &reason, true))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool BookFile::save()
{
    waitForBackgroundSave();
    if (m_closed || (m_readOnly && isSaved()))
        return true;  // a read-only book was not changed here
    if (m_endingUnasked) {
        saveUnasked();
        return true;
    }
    QString error;
    if (!m_unreadable && !m_readOnly) {
        if (writeTo(m_path, m_known, &error))
            return true;
        if (!m_readOnly) {
            platform::showError(owner(), error);
            if (m_endingUnasked)  // the box was ended by the ending
                saveUnasked();
            return m_endingUnasked;
        }
    }
    // A data file that could not be read, or that was made read-only, is
    // never written over: what the user made in this run is offered a new file.
    if (m_unreadable && m_book.folders.empty() && m_book.password.empty())
        return true;
    return offerAnotherFile(
        m_unreadable ? tr("The data file \"%1\" could not be read, so Linkery has left it untouched.\n"
                          "Save the bookmarks of this session to another file?\n"
                          "(No discards them.)")
                           .arg(m_path)
                     : tr("The data file \"%1\" is read-only, so the changes of this session are not in it.\n"
                          "Save the bookmarks to another file?\n"
                          "(No discards the changes.)")
                           .arg(m_path));
}

bool BookFile::offerAnotherFile(const QString &question)
{
    const bool keep = platform::askYesNo(owner(), question, platform::MsgKind::Warning);
    if (m_endingUnasked) {  // the question was ended, not answered
        saveUnasked();
        return true;
    }
    if (!keep)
        return true;
    platform::FileRequest request;
    request.mode = platform::FileMode::Save;
    request.caption = tr("保存数据文件");
    request.directory = QFileInfo(m_path).absolutePath();
    request.filter = tr("Linkery 文件 (*.lkb *.LKB)");
    request.defaultSuffix = QStringLiteral("LKB");
    const QString chosen = platform::chooseFile(owner(), request);
    if (m_endingUnasked) {
        saveUnasked();
        return true;
    }
    return !chosen.isEmpty() && saveAs(chosen);
}

bool BookFile::saveAs(const QString &path)
{
    waitForBackgroundSave();
    auto lock = std::make_unique<platform::DataFileLock>(path);
    const bool same = m_lock && m_lock->lockPath() == lock->lockPath();
    if (same) {
        lock = std::move(m_lock);
    } else if (lock->lock() == platform::DataFileLock::Result::InUse) {
        platform::showError(owner(), tr("The data file \"%1\" is in use by another Linkery%2, so it is not "
                                        "written here.")
                                         .arg(path, lock->holder().isEmpty() ? QString()
                                                                             : QStringLiteral(" (%1)").arg(lock->holder())));
        return false;
    }
    QString error;
    if (IsReadOnlyDataFile(path) || !writeTo(path, platform::StampOf(path), &error)) {
        if (same)
            m_lock = std::move(lock);
        platform::showError(owner(), error.isEmpty() ? tr("The data file \"%1\" is read-only.").arg(path) : error);
        return false;
    }
    m_lock = std::move(lock);
    m_path = path;
    m_known = platform::StampOf(path);
    m_unreadable = false;
    m_readOnly = false;
    m_failing = false;
    stopRetrying();
    m_editor->setReadOnly(QString());
    return true;
}

void BookFile::saveUnasked()
{
    waitForBackgroundSave();
    if (m_closed || (m_readOnly && isSaved()))
        return;
    if (!m_unreadable && !m_readOnly) {
        QString error;
        if (writeTo(m_path, m_known, &error))
            return;
        writeToStandardError(error);
    }
    if (m_readOnly && isSaved()) {
        return;  // made read-only just now, with everything written before
    } else if (m_unreadable && m_book.folders.empty() && m_book.password.empty()) {
        return;  // nothing was made in this run
    }
    QString error;
    const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    const QString recovered = SaveRecoveryFile(m_path, m_book, {fallback}, &error);
    if (recovered.isEmpty()) {
        writeToStandardError(tr("the bookmarks of this session could not be saved anywhere:\n") + error);
        return;
    }
    writeToStandardError(tr("the bookmarks of this session were saved to %1").arg(recovered));
    try {
        m_settings.writeString(settings_keys::SETTINGS, settings_keys::RECOVERYFILE, recovered);
    } catch (const SettingsWriteError &failure) {
        writeToStandardError(failure.message() + QStringLiteral(" (") + failure.reason() + QLatin1Char(')'));
    }
}
