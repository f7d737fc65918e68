// sync: the book and its file on a WebDAV server brought to one tree.
#include "cli/bookaccess.h"
#include "cli/commands.h"

#include "model/bookchange.h"
#include "platform/datafilelock.h"
#include "store/datafile.h"
#include "store/history.h"
#include "store/settings.h"
#include "sync/netrc.h"
#include "sync/synccommand.h"
#include "sync/syncpassword.h"
#include "sync/syncsettings.h"
#include "sync/webdav.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextStream>

namespace cli {
namespace {

// How long a sync handed to the window may take.
constexpr int kSyncAnswerMs = 180000;

// The sync's arguments, once checkArguments let them pass: --setup URL
// USER, --insecure, --allow-deletions, --merge-other-file,
// --trust-fingerprint SHA256.
SyncArguments syncArguments(const Options &options)
{
    // URL and user are read only under --setup. checkArguments has already required exactly two
    // arguments with it, so value(0) and value(1) are both present.
    SyncArguments arguments;
    arguments.setup = options.has("--setup");
    if (arguments.setup) {
        arguments.url = options.args.value(0);
        arguments.user = options.args.value(1);
    }
    arguments.insecure = options.has("--insecure");
    arguments.allowDeletions = options.has("--allow-deletions");
    arguments.mergeOtherFile = options.has("--merge-other-file");
    arguments.fingerprint = NormalizedFingerprint(options.value("--trust-fingerprint"));
    arguments.passphraseStdin = options.has("--passphrase-stdin");
    arguments.noPassphrase = options.has("--no-passphrase");
    return arguments;
}

// The server password's line of standard input with --password-stdin: the
// line after the book's own when the book is guarded.
std::optional<QString> stdinPassword(Io &io)
{
    // Without a reader this gives nullopt, which the callers treat as "no line given".
    return io.readStdinLine ? io.readStdinLine() : std::nullopt;
}

void checkArguments(const Options &options)
{
    // --setup and two arguments must come together. --setup with fewer arguments is refused, and
    // so are two arguments without --setup.
    if (options.has("--setup") != (options.args.size() == 2))
        throw UsageError(QCoreApplication::translate("cli", "sync: --setup takes the server file's address and the user"));
    if (options.has("--insecure") && !options.has("--setup"))
        throw UsageError(QCoreApplication::translate("cli", "sync: --insecure goes with --setup"));
    // --no-passphrase needs --setup and cannot be combined with a passphrase read from standard
    // input.
    if (options.has("--no-passphrase") && (!options.has("--setup") || options.has("--passphrase-stdin")))
        throw UsageError(QCoreApplication::translate("cli", "sync: --no-passphrase goes with --setup and without --passphrase-stdin"));
    const QString fingerprint = options.value("--trust-fingerprint");
    // A null value means the flag was absent. A value given that normalizes to empty is refused as
    // malformed.
    if (!fingerprint.isNull() && NormalizedFingerprint(fingerprint).isEmpty())
        throw UsageError(QCoreApplication::translate("cli", "sync: --trust-fingerprint takes the certificate's SHA-256 fingerprint (64 hexadecimal "
                                                            "digits, as the window or openssl x509 -noout -fingerprint -sha256 shows it)"));
}

// While the window holds the book it syncs: the settings are kept here,
// the password where the window finds it, and the window answers.
int syncThroughWindow(const Options &options, const SyncArguments &arguments, Io &io)
{
    // Only the flags go into the request. The setup address and user are written to the settings
    // here instead of crossing to the window.
    EditRequest request;
    request.command = QStringLiteral("sync");
    request.flags = options.flags;
    Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
    // The window holds the book: a guarded book's line is passed over.
    std::optional<QString> given;
    // Standard input lines are taken in order: the book's password when the book is guarded, then
    // the server password, then the passphrase.
    if (options.passwordStdin) {
        URLBOOK_T book;
        try {
            // The book is loaded only to learn whether it has a password. On a load failure it
            // stays as constructed here.
            LoadDataFile(options.dataFile, book);
        } catch (const DataFileError &) {
            // The window has it open: its password is not asked for here.
        }
        // The guarded book's line is read and dropped, so the next line read is the server
        // password.
        if (!book.password.empty())
            stdinPassword(io);
        given = stdinPassword(io);
        // A missing or empty line refuses the sync before anything is written to the settings.
        if (!given || given->isEmpty())
            throw Failure(QCoreApplication::translate("cli", "standard input gave no server password"));
    }
    std::optional<QString> passphrase;
    if (arguments.passphraseStdin) {
        passphrase = stdinPassword(io);
        if (!passphrase || passphrase->isEmpty())
            throw Failure(QCoreApplication::translate("cli", "standard input gave no sync passphrase"));
    }
    try {
        // The fingerprint is stored even without --setup, so the window's sync reads it from the
        // settings.
        if (!arguments.fingerprint.isEmpty())
            WriteSyncFingerprint(settings, arguments.fingerprint);
    } catch (const SettingsWriteError &error) {
        throw Failure(error.message());
    }
    if (arguments.setup) {
        const SyncAddress address = SplitSyncAddress(arguments.url);
        const QString url = address.url;
        // A user given as an argument wins over one split from the address.
        const QString user = arguments.user.isEmpty() ? address.user : arguments.user;
        try {
            WriteSyncSetup(settings, url, user, arguments.insecure, true);
            WriteSyncBook(settings, options.dataFile);
            // The sealing choice is written only when one was made: true with a passphrase, false
            // with --no-passphrase. Otherwise the stored setting is left alone.
            if (passphrase || arguments.noPassphrase)
                WriteSyncSealed(settings, bool(passphrase));
        } catch (const SettingsWriteError &error) {
            throw Failure(error.message());
        }
        // The password comes from standard input first, then from the address, then from a
        // terminal prompt.
        const QString password =
            given ? *given
                  : !address.password.isEmpty()
                        ? address.password
                        : ReadPassword(io, false, QCoreApplication::translate("cli", "Password of %1 at %2: ").arg(user, url), QString(),
                                       QCoreApplication::translate("cli", "no password given"));
        SyncPasswordStore store;
        SyncPasswordResult stored;
        QEventLoop loop;
        bool done = false;
        // The store answers through a callback, and the local event loop waits for it. `done`
        // covers a callback that runs before write returns; without that check, exec would wait
        // with nobody to quit the loop.
        store.write(url, user, password, [&](const SyncPasswordResult &result) {
            stored = result;
            done = true;
            loop.quit();
        });
        if (!done)
            loop.exec();
        // Without a secret store, the window keeps it for its run.
        if (!stored.ok)
            given = password;
        // The passphrase is stored or removed under an owner derived from the user, using the same
        // loop and the `done` flag reset first.
        if (passphrase || arguments.noPassphrase) {
            done = false;
            auto finished = [&](const SyncPasswordResult &) {
                done = true;
                loop.quit();
            };
            if (passphrase)
                store.write(url, SyncPassphraseOwner(user), *passphrase, finished);
            else
                store.remove(url, SyncPassphraseOwner(user), finished);
            if (!done)
                loop.exec();
        }
    }
    // The password is sent to the window only when it came from standard input or could not be
    // kept in the store.
    if (given)
        request.values[QStringLiteral("password")] = *given;
    if (passphrase)
        request.values[QStringLiteral("passphrase")] = *passphrase;
    // When no code comes back the command fails, though any settings and store entries written
    // above stay written.
    const std::optional<int> code = HandToWindow(kSyncRequestKind, options.dataFile, request, io, kSyncAnswerMs);
    if (!code)
        throw Failure(QCoreApplication::translate("cli", "the data file \"%1\" is open in another program; close it first. Nothing "
                                     "changed.")
                          .arg(options.dataFile));
    return *code;
}

int sync(const Options &options, Io &io)
{
    const QString &path = options.dataFile;
    const SyncArguments arguments = syncArguments(options);
    // A read-only file is refused before locking, so nothing is tried on the server.
    if (IsReadOnlyDataFile(path))
        throw Failure(QCoreApplication::translate("cli", "the data file \"%1\" is read-only; nothing changed").arg(path));
    platform::DataFileLock lock(path);
    // Locked means this process syncs the file itself. InUse hands the sync to the window.
    // Unavailable means the lock file cannot be made.
    switch (lock.lock()) {
    case platform::DataFileLock::Result::Locked:
        break;
    case platform::DataFileLock::Result::InUse:
        return syncThroughWindow(options, arguments, io);
    case platform::DataFileLock::Result::Unavailable:
        throw Failure(QCoreApplication::translate("cli", "the data file \"%1\" cannot be locked (%2 cannot be made); nothing changed")
                          .arg(path, lock.lockPath()));
    }
    URLBOOK_T book;
    OpenBook(path, options, io, book);
    Settings settings(io.programFolder + QStringLiteral("Linkery.ini"));
    // The first save backs up the data file, and later saves in the same run make no further
    // backup.
    bool backedUp = false;
    SyncCommandContext context;
    context.settings = &settings;
    context.dataFile = path;
    context.book = &book;
    FileTarget target(book, path);
    // Every change is applied to the file target, and this callback returns true each time without
    // touching its error text.
    context.apply = [&target](std::unique_ptr<BookChange> change, QString *) {
        target.apply(std::move(change));
        return true;
    };
    // A DataFileError from saving becomes false plus its message. The error pointer may be null.
    context.save = [&](QString *error) {
        if (!backedUp) {
            BackUpDataFile(path, io);
            backedUp = true;
        }
        try {
            SaveDataFile(path, book);
            return true;
        } catch (const DataFileError &failure) {
            if (error)
                *error = failure.message();
            return false;
        }
    };
    context.snapshot = [&](QString *error) { return KeepSnapshot(path, true, error); };
    context.askPassword = [&io](const QString &prompt) {
        // A missing prompt or no answer gives an empty string, not nullopt.
        const std::optional<QString> typed = io.askPassword ? io.askPassword(prompt) : std::nullopt;
        return typed.value_or(QString());
    };
    // stdinPassword is set only with --password-stdin, while stdinLine is set whatever the flags.
    // Both read the same stream, one line per call.
    if (options.passwordStdin)
        context.stdinPassword = [&io] { return stdinPassword(io); };
    context.stdinLine = [&io] { return stdinPassword(io); };
    context.netrcPath = DefaultNetrcPath();
    // This lets a SIGINT or SIGTERM stop the sync.
    context.stopOnSignals = true;
    context.out = &io.out;
    context.err = &io.err;
    return RunSyncCommand(arguments, context);
}

}  // namespace

Command SyncCommand()
{
    Command command;
    // There is no minArgs: zero arguments for a plain sync and two with --setup, with
    // checkArguments deciding which is allowed.
    command.shape = {
        .name = "sync",
        .maxArgs = 2,
        .flags = {"--setup", "--insecure", "--allow-deletions", "--merge-other-file", "--passphrase-stdin", "--no-passphrase"},
        .valued = {"--trust-fingerprint"},
        .changes = true,
        .usage = "sync [--setup URL USER [--insecure] [--no-passphrase]] [--passphrase-stdin] [--allow-deletions] "
                 "[--merge-other-file] [--trust-fingerprint SHA256]",
        .help = QT_TRANSLATE_NOOP("cli", "Brings the book and its XBEL file on a WebDAV server (Nextcloud, ownCloud, a NAS, any server\n"
                  "with WebDAV; the file floccus keeps in browsers) to one tree: changes of both sides since the\n"
                  "last sync are combined, nothing is lost in a conflict (the other side's version goes to the\n"
                  "folder \"同步冲突\"), a deletion never beats a change, and the first sync only adds.\n"
                  "  --setup URL USER   the server file's address and the user, kept in Linkery.ini; the password\n"
                  "                     is asked and kept in the desktop's secret store (else for this run only)\n"
                  "  --insecure         with --setup: allow an address without HTTPS (a server at home)\n"
                  "  --allow-deletions  sync even when more than 20 % or 500 bookmarks would be deleted or overwritten\n"
                  "  --merge-other-file sync with a server file that is not the one this book last synced with\n"
                  "                     (made again elsewhere, or replaced): each side's bookmarks are only added\n"
                  "                     to the other's, nothing is deleted\n"
                  "  --passphrase-stdin the sync passphrase from standard input (the line after the password's):\n"
                  "                     with --setup the server file is sealed with it from now on, in the form\n"
                  "                     floccus reads; later syncs take it from the secret store, else ask\n"
                  "  --no-passphrase    with --setup: the server file in the clear again\n"
                  "  --trust-fingerprint SHA256\n"
                  "                     trust the server's own certificate (a home NAS) with this SHA-256\n"
                  "                     fingerprint from now on; kept in Linkery.ini\n"
                  "The password comes from standard input with --password-stdin (after the book's own when the\n"
                  "book is guarded), else from the secret store, else from ~/.netrc (\"machine HOST login USER\n"
                  "password PW\", used only when the file is yours alone), else it is asked on the terminal;\n"
                  "never from Linkery.ini or an argument. Exit codes: 0 synced, 1 not synced (the reason on\n"
                  "standard error; a sync stopped by SIGINT or SIGTERM removes its lock on the server first),\n"
                  "2 wrong usage.\n"
                  "While Linkery has the book open, the window syncs it and linkery-cli prints the outcome."),
    };
    // checkArguments runs before anything is read, so a usage error exits without touching the
    // file, the settings or standard input.
    command.checkArguments = checkArguments;
    command.run = sync;
    return command;
}

}  // namespace cli
