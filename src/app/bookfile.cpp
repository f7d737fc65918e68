#include "app/bookfile.h"

#include "organise/bookeditor.h"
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

struct BookFile::SaveJob {
    quint64 generation = 0;
    bool ok = false;
    QString error;
    bool handled = false;
};

BookFile::BookFile(URLBOOK_T &book, BookEditor &editor, Settings &settings, QObject *parent)
    : QObject(parent), m_book(book), m_editor(editor), m_settings(settings)
{
    passwordAccepted = [this](const std::string &digest) {
        TfrmEntry prompt(digest, owner());
        return prompt.exec() == QDialog::Accepted;
    };
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &BookFile::startBackgroundSave);
    connect(&m_editor, &BookEditor::changed, this, &BookFile::scheduleSave);
}

BookFile::~BookFile()
{
    // The window that listens may be half gone by now: a save still
    // running is finished without telling anyone.
    blockSignals(true);
    waitForBackgroundSave();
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
    m_editor.setReadOnly(m_readOnly ? tr("The data file \"%1\" is read-only, so its book cannot be "
                                                     "changed here. Nothing changed.")
                                          .arg(path)
                                    : QString());
    m_closed = false;
    m_failing = false;
    m_savedGeneration = m_editor.generation();
    return OpenResult::Opened;
}

void BookFile::close()
{
    waitForBackgroundSave();
    m_timer.stop();
    m_closed = true;
    m_lock.reset();
    tellWaiting(isSaved(), tr("the book was closed"));
}

bool BookFile::isSaved() const
{
    return m_savedGeneration == m_editor.generation();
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
    job->generation = m_editor.generation();
    // The text is made here, where the book lives; only the writing goes
    // to another thread.
    QByteArray bytes = DataFileBytes(m_book);
    m_job = job;
    m_worker = std::thread([this, job, bytes = std::move(bytes), path = m_path] {
        QString snapshotError;
        KeepSnapshot(path, false, &snapshotError);  // a version not kept never stops the save
        try {
            SaveDataFileBytes(path, bytes);
            job->ok = true;
        } catch (const DataFileError &error) {
            job->error = error.message();
        }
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
    if (job->ok) {
        m_savedGeneration = qMax(m_savedGeneration, job->generation);
        if (m_failing)
            emit saveRecovered();
        m_failing = false;
        emit saved();
    } else if (!m_failing) {
        m_failing = true;
        emit saveFailed(job->error);
    }
    if (isSaved() || !job->ok) {
        // Nothing marked saved that was not written: a failure is told to
        // whoever waits, and the next change or the close tries again.
        tellWaiting(job->ok, job->error);
    } else if (!m_waiting.empty()) {
        startBackgroundSave();
    } else {
        scheduleSave();
    }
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

bool BookFile::writeTo(const QString &path, QString *error)
{
    const quint64 generation = m_editor.generation();
    KeepSnapshot(path, false);
    try {
        SaveDataFile(path, m_book);
    } catch (const DataFileError &failure) {
        *error = failure.message();
        return false;
    }
    m_savedGeneration = generation;
    if (m_failing)
        emit saveRecovered();
    m_failing = false;
    emit saved();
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
    if (writeTo(m_path, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool BookFile::save()
{
    waitForBackgroundSave();
    if (m_closed || m_readOnly)
        return true;  // a read-only book was never changed
    if (m_endingUnasked) {
        saveUnasked();
        return true;
    }
    QString error;
    if (!m_unreadable) {
        if (writeTo(m_path, &error))
            return true;
        platform::showError(owner(), error);
        if (m_endingUnasked)  // the box was ended by the ending
            saveUnasked();
        return m_endingUnasked;
    }
    // A data file that could not be read is never written over: what the
    // user made in this run is offered a new file.
    if (m_book.folders.empty() && m_book.password.empty())
        return true;
    const QString question = tr("The data file \"%1\" could not be read, so Linkery has left it untouched.\n"
                                            "Save the bookmarks of this session to another file?\n"
                                            "(No discards them.)")
                                 .arg(m_path);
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
    if (chosen.isEmpty())
        return false;
    if (!writeTo(chosen, &error)) {
        platform::showError(owner(), error);
        return false;
    }
    m_path = chosen;
    m_unreadable = false;
    m_lock = std::make_unique<platform::DataFileLock>(chosen);
    m_lock->lock();
    return true;
}

void BookFile::saveUnasked()
{
    waitForBackgroundSave();
    if (m_closed || m_readOnly)
        return;
    if (!m_unreadable) {
        QString error;
        if (writeTo(m_path, &error))
            return;
        writeToStandardError(error);
    } else if (m_book.folders.empty() && m_book.password.empty()) {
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
