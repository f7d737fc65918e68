/*
 * Opens, changes and saves the book for the command-line tool while cooperating with a running
 * window of the same user. Both paths go through the data-file lock. A reading command only asks
 * the holding window to save, then reads the file itself. A changing command either holds the lock
 * for the whole read–apply–save sequence, or hands a prepared request over the per-process
 * SingleInstance to the window that holds it. applyAndSave holds back the command's output until
 * the save has gone through, so a failed save never prints success. Backups, kept versions and
 * sync ids follow the save in a fixed order.
 */
#include "cli/bookaccess.h"

#include "model/bookchange.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "platform/singleinstance.h"
#include "store/backup.h"
#include "store/datafile.h"
#include "store/history.h"
#include "store/md5.h"
#include "store/settings.h"
#include "sync/syncids.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QTextStream>

#include <memory>
#include <vector>

namespace cli {
namespace {

// How long a window may take to answer: to be reached at all, and to make
// and save a change (an import of many thousand bookmarks included).
constexpr int kConnectMs = 2000;
// The answer timeout is long because the window applies and saves the whole change before it
// answers.
constexpr int kAnswerMs = 60000;

}  // namespace

FileTarget::FileTarget(URLBOOK_T &book, const QString &path) : m_book(book), m_path(path) {}

FileTarget::~FileTarget() = default;

void FileTarget::apply(std::unique_ptr<BookChange> change)
{
    // A null change is ignored and does not count as a change.
    if (!change)
        return;
    change->apply(m_book);
    // Changes are kept until the target dies, so anything they took out of the book stays alive
    // until after the save.
    m_changes.push_back(std::move(change));
}

void FileTarget::keepCurrentVersion()
{
    KeepSnapshot(m_path, true);
}

// A settings file that cannot be written costs the backup, not the change.
void BackUpDataFile(const QString &path, Io &io)
{
    // Both the Settings construction and MakeBackup sit inside the try, so no SettingsWriteError
    // leaves this function.
    try {
        Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
        const BackupResult backup = MakeBackup(settings, path, true, QDate::currentDate());
        if (backup.status == BackupResult::Failed)
            io.err << kProgram << ": " << backup.message << '\n';
    } catch (const SettingsWriteError &error) {
        io.err << kProgram << ": " << QCoreApplication::translate("cli", "no backup made: %1").arg(error.message()) << '\n';
    }
}

namespace {

platform::SingleInstance &instance()
{
    // Made on first use and shared by every request this process sends.
    static platform::SingleInstance running;
    return running;
}

Failure inUse(const QString &path, const platform::DataFileLock &lock)
{
    // When the lock reports no holder, the parenthesised part is left out of the message.
    const QString holder = lock.holder();
    return Failure(QCoreApplication::translate("cli", "the data file \"%1\" is open in Linkery or another program%2; close it first, "
                                  "or its next save would overwrite this change. Nothing changed.")
                       .arg(path, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder)));
}

// Runs `apply` with its output held back, then `commit`; the held output is
// written only when both went through, so nothing is reported done that was
// not saved.
int applyAndSave(const Command &command, const EditRequest &request, BookTarget &target, Io &io,
                 const std::function<void()> &commit)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The held Io differs from the caller's only in its two streams; stdin, the password prompt
    // and the terminal flag pass straight through.
    Io held{outStream, errStream, io.programFolder, io.readStdinLine, io.askPassword, io.errIsTerminal};
    const int code = command.apply(request, target, held);
    outStream.flush();
    errStream.flush();
    // If commit throws, the lines below never run and the held output is dropped. Output of a
    // command that did not finish is still written, so its errors are seen.
    if (code == kExitDone)
        commit();
    io.out << out;
    io.err << err;
    return code;
}

}  // namespace

QString DataFilePath(const Options &options, const Io &io)
{
    // --file is made absolute relative to the current directory.
    if (!options.file.isEmpty())
        return QFileInfo(options.file).absoluteFilePath();
    const QString fallback = io.programFolder + QStringLiteral("Record.LKB");
    const Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
    const QString named = settings.readString(settings_keys::SETTINGS, settings_keys::DATAFILE, fallback);
    // A DATAFILE key that is present but empty also falls back to Record.LKB.
    return named.isEmpty() ? fallback : named;
}

void ApplyCodePage(const Options &options, Io &io)
{
    if (options.codePageGiven) {
        // The error names its cause: checkCodePage tells a known page that would change ASCII
        // apart from an unknown name.
        if (!platform::setCodePage(options.codePage))
            throw UsageError(QCoreApplication::translate("cli", "the code page \"%1\" %2")
                                 .arg(options.codePage,
                                      platform::checkCodePage(options.codePage) == platform::CodePageFit::NotAscii
                                          ? QCoreApplication::translate("cli", "does not keep plain ASCII text as it is")
                                          : QCoreApplication::translate("cli", "is not known")));
        // A given --codepage is final; the settings file is not read at all.
        return;
    }
    const Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
    const QString named = settings.readString(settings_keys::SETTINGS, settings_keys::CODEPAGE, QString());
    // A bad setting is only warned about, unlike a bad option, so the command still runs.
    if (!named.isEmpty() && !platform::setCodePage(named))
        io.err << kProgram << ": "
               << QCoreApplication::translate("cli", "the code page \"%1\" named in %2 cannot be used; the system's "
                                                     "code page is used.")
                      .arg(named, settings.path())
               << '\n';
}

QString ReadPassword(Io &io, bool fromStdin, const QString &prompt, const QString &noStdinLine,
                     const QString &noTerminal)
{
    std::optional<QString> password;
    if (fromStdin) {
        // A missing callback counts the same as no line or no terminal.
        password = io.readStdinLine ? io.readStdinLine() : std::nullopt;
        if (!password)
            throw Failure(noStdinLine);
    } else {
        password = io.askPassword ? io.askPassword(prompt) : std::nullopt;
        if (!password)
            throw Failure(noTerminal);
    }
    return *password;
}

void OpenBook(const QString &path, const Options &options, Io &io, URLBOOK_T &book)
{
    try {
        LoadDataFile(path, book);
    } catch (const DataFileError &error) {
        throw Failure(error.message());
    }
    // An empty stored password means the book is not guarded, so nothing is asked.
    if (book.password.empty())
        return;
    const QString password = ReadPassword(
        io, options.passwordStdin, QCoreApplication::translate("cli", "Password: "),
        QCoreApplication::translate("cli", "the book is guarded by a password, and standard input gave none"),
        QCoreApplication::translate("cli", "the book is guarded by a password: type it on a terminal or give it with --password-stdin"));
    // The typed text is narrowed and digested before it is compared with the stored digest.
    if (PasswordDigest(platform::toNarrow(password)) != book.password)
        throw Failure(QCoreApplication::translate("cli", "wrong password"));
}

std::optional<int> HandToWindow(const QByteArray &kind, const QString &path, const EditRequest &request, Io &io,
                                int answerMs)
{
    bool delivered = false;
    const std::optional<QByteArray> answer =
        instance().sendRequest(kind, HandOverBytes(platform::ResolvedDataFile(path), platform::codePage(), request),
                               kConnectMs, answerMs, &delivered);
    // Delivered but unanswered means the window may have made the change, so the exit code is
    // kExitUnknown rather than a plain failure.
    if (!answer && delivered)
        throw Failure(QCoreApplication::translate("cli", "the window did not answer; the change may or may not have "
                                                         "been made: look with ls"),
                      kExitUnknown);
    const std::optional<EditReply> reply = answer ? ReplyFromBytes(*answer) : std::nullopt;
    // No connection, an unreadable answer or a window holding another file all give no value, so
    // the caller decides what that means.
    if (!reply || reply->status == EditReply::NotThisBook)
        return std::nullopt;
    if (reply->status == EditReply::Busy)
        throw Failure(QCoreApplication::translate("cli", "the book is open in Linkery, which is waiting for an answer in one of its "
                                     "windows; answer it and try again. Nothing changed."));
    // The window's own output and exit code are passed on as if the command had run here.
    io.out << reply->out;
    io.err << reply->err;
    return reply->code;
}

int RunReadingCommand(const Command &command, const Options &options, Io &io)
{
    const QString &path = options.dataFile;
    {
        // An open window writes what it has not yet, so the file is current.
        platform::DataFileLock lock(path);
        // Only a lock held elsewhere triggers the save request; its result is ignored and the file
        // is read either way. A lock taken here is released at the end of the block.
        if (lock.lock() == platform::DataFileLock::Result::InUse)
            instance().sendRequest(kSaveRequestKind, platform::ResolvedDataFile(path).toUtf8(), kConnectMs, kAnswerMs);
    }
    URLBOOK_T book;
    OpenBook(path, options, io, book);
    return command.read(book, options, io);
}

int RunChangingCommand(const Command &command, const Options &options, Io &io)
{
    const QString &path = options.dataFile;
    // The read-only check comes before the lock, so nothing is locked for a command that cannot
    // save.
    if (IsReadOnlyDataFile(path))
        throw Failure(QCoreApplication::translate("cli", "the data file \"%1\" is read-only; nothing changed").arg(path));
    // The lock is held from before the read until after the save, so
    // nobody writes the file in between.
    platform::DataFileLock lock(path);
    switch (lock.lock()) {
    case platform::DataFileLock::Result::Locked: {
        URLBOOK_T book;
        OpenBook(path, options, io, book);
        // A book that syncs keeps its records' ids through the change, as
        // the window does, so a moved or renamed record stays the same
        // record for the next sync.
        const bool syncs = HasSyncRecords(path);
        // highestId is kept so that SaveSyncIds can give ids above it to new records.
        const std::uint64_t highestId = syncs ? LoadSyncIds(path, book) : 0;
        // prepare gets the loaded book here and nullptr on the hand-over path, where no book is
        // read.
        const EditRequest request = command.prepare(options, io, &book);
        FileTarget target(book, path);
        return applyAndSave(command, request, target, io, [&] {
            // A command that made no change leaves the file, its backup and its versions
            // untouched.
            if (!target.changed())
                return;
            BackUpDataFile(path, io);
            // As the window does: the file as it was stays as an earlier
            // version when one is due; a version not kept never stops the save.
            KeepSnapshot(path, false);
            // The backup and the kept version are made from the file before SaveDataFile
            // overwrites it.
            try {
                SaveDataFile(path, book);
            } catch (const DataFileError &error) {
                throw Failure(error.message());
            }
            QString error;
            // A failure to keep the sync ids is only warned about, because the book itself is
            // already saved.
            if (syncs && !SaveSyncIds(path, book, highestId, &error))
                io.err << kProgram << ": "
                       << QCoreApplication::translate("cli", "the sync ids could not be kept (%1); the next sync "
                                                             "matches the book by its texts")
                              .arg(error)
                       << '\n';
        });
    }
    case platform::DataFileLock::Result::InUse: {
        // A guarded book open in the window is not asked for again; its
        // line of standard input is passed over.
        if (options.passwordStdin && io.readStdinLine)
            io.readStdinLine();
        const EditRequest request = command.prepare(options, io, nullptr);
        // A window answered for this book; its exit code is returned.
        if (const std::optional<int> code = HandToWindow(kEditRequestKind, path, request, io, kAnswerMs))
            return *code;
        // No window of this user holds the book, so another program holds the lock and the command
        // refuses.
        throw inUse(path, lock);
    }
    // The lock file cannot be made at all, so nothing is read and the final failure below is
    // thrown.
    case platform::DataFileLock::Result::Unavailable:
        break;
    }
    throw Failure(QCoreApplication::translate("cli", "the data file \"%1\" cannot be locked (%2 cannot be made); nothing changed")
                      .arg(path, lock.lockPath()));
}

}  // namespace cli
