/*
 * Runs one sync from the command line. RunSyncCommand may first write a new setup, then checks
 * that sync is set up for this data file, gathers the server password and sync passphrase from
 * standard input, the secret store, the netrc file or a terminal prompt, and starts a SyncEngine.
 * It waits for the engine's outcome, then records and prints it. waitFor turns each asynchronous
 * call (store reads and writes, and the sync itself) into a blocking one by spinning a local event
 * loop. The result is 0 only when the sync ends as Done, and 1 for every refusal or failure.
 */
#include "sync/synccommand.h"

#include "platform/termination.h"
#include "store/settings.h"
#include "sync/netrc.h"
#include "sync/syncengine.h"
#include "sync/syncids.h"
#include "sync/syncpassword.h"
#include "sync/syncsettings.h"
#include "sync/webdav.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextStream>
#include <QUrl>

#include <memory>

namespace {

// Runs `start` and waits in a local event loop for the result it hands to
// `done`.
template <class Result, class Start>
Result waitFor(Start &&start)
{
    Result result;
    QEventLoop loop;
    bool finished = false;
    // The callback captures locals by reference, so done must not run after waitFor has returned.
    start([&](const Result &r) {
        result = r;
        finished = true;
        loop.quit();
    });
    // done may already have run inside start; a quit() before exec() would be lost and the wait
    // would never end, so the loop is entered only while the result is still pending.
    if (!finished)
        loop.exec();
    return result;
}

}  // namespace

QString SyncHeldHint(const SyncOutcome &outcome)
{
    // Only a held outcome gets a hint: the one about merging when otherFile is set, else the one
    // about allowing deletions.
    if (outcome.status != SyncOutcome::Status::Held)
        return QString();
    return QStringLiteral("linkery-cli: ")
           + (outcome.otherFile ? QCoreApplication::translate("cli", "run again with --merge-other-file to add the bookmarks "
                                                                     "of each side to the other (nothing is deleted)")
                                : QCoreApplication::translate("cli", "run again with --allow-deletions to sync anyway"))
           + QLatin1Char('\n');
}

int RunSyncCommand(const SyncArguments &arguments, const SyncCommandContext &context)
{
    QTextStream &out = *context.out;
    QTextStream &err = *context.err;
    const bool setup = arguments.setup;
    const bool insecure = arguments.insecure;
    const bool allowDeletions = arguments.allowDeletions;
    const bool mergeOtherFile = arguments.mergeOtherFile;
    const QString &fingerprint = arguments.fingerprint;
    QString url = arguments.url;
    QString user = arguments.user;
    auto noPassword = [&err] {
        err << "linkery-cli: "
            << QCoreApplication::translate("cli", "no password given (type it on a terminal, give it with --password-stdin or in ~/.netrc)")
            << Qt::endl;
        return 1;
    };
    // The password given for this sync: standard input first.
    std::optional<QString> given;
    // Standard input is read only when the caller supplied a reader; once it is asked, an empty
    // answer ends the run instead of falling back to other sources.
    if (context.stdinPassword) {
        given = context.stdinPassword();
        if (!given || given->isEmpty()) {
            err << "linkery-cli: " << QCoreApplication::translate("cli", "standard input gave no server password") << Qt::endl;
            return 1;
        }
    }
    std::optional<QString> givenPassphrase;
    // Asking for the passphrase on standard input without a line reader also ends the run.
    if (arguments.passphraseStdin) {
        givenPassphrase = context.stdinLine ? context.stdinLine() : std::nullopt;
        if (!givenPassphrase || givenPassphrase->isEmpty()) {
            err << "linkery-cli: " << QCoreApplication::translate("cli", "standard input gave no sync passphrase") << Qt::endl;
            return 1;
        }
    }
    // An empty netrcPath turns the file off; a refused file is warned about and then treated as
    // holding no password.
    auto fromNetrc = [&](const QString &address, const QString &name) -> std::optional<QString> {
        if (context.netrcPath.isEmpty())
            return std::nullopt;
        const NetrcLookup lookup = NetrcPassword(context.netrcPath, QUrl(address).host(), name);
        if (!lookup.refused.isEmpty())
            err << "linkery-cli: " << lookup.refused << Qt::endl;
        return lookup.password;
    };
    // Without a prompt function the typed password is empty, and the run then ends through
    // noPassword.
    auto typed = [&](const QString &address, const QString &name) {
        return context.askPassword
                   ? context.askPassword(QCoreApplication::translate("Synccommand", "Password of %1 at %2: ").arg(name, address))
                   : QString();
    };
    auto noStoreWarning = [&err] {
        err << "linkery-cli: "
            << QCoreApplication::translate("cli", "no secret store answers (neither the Secret Service nor KWallet): the password serves this run "
                       "only; a script gives it with --password-stdin or in ~/.netrc")
            << Qt::endl;
    };

    // A plain HTTP address without --insecure is refused before anything is
    // written or a password asked.
    auto refusedPlainHttp = [&err](const QString &address, bool allowed) {
        if (allowed || QUrl(address).scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0)
            return false;
        err << "linkery-cli: "
            << QCoreApplication::translate("cli", "the server file's address is not HTTPS; to sync with a server without encryption, set it up "
                       "with --setup URL USER --insecure")
            << Qt::endl;
        return true;
    };

    SyncPasswordStore passwords;
    QString password;
    // Setup writes the settings first, then looks for the password in this order: standard input,
    // the address itself, the netrc file, a prompt.
    if (setup) {
        const SyncAddress address = SplitSyncAddress(url);
        url = address.url;
        if (refusedPlainHttp(url, insecure))
            return 1;
        if (user.isEmpty())
            user = address.user;
        try {
            // true turns sync on; the book, fingerprint and sealing are written with it, so a
            // failed write stops the run before any password is sought.
            WriteSyncSetup(*context.settings, url, user, insecure, true);
            WriteSyncBook(*context.settings, context.dataFile);
            if (!fingerprint.isEmpty())
                WriteSyncFingerprint(*context.settings, fingerprint);
            // Sealing changes only when a passphrase was given (on) or noPassphrase was asked for
            // (off); otherwise the stored choice stays.
            if (givenPassphrase || arguments.noPassphrase)
                WriteSyncSealed(*context.settings, bool(givenPassphrase));
        } catch (const SettingsWriteError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
        // The netrc file is read only when neither standard input nor the address has a password,
        // so netrc stays empty when either does.
        const std::optional<QString> netrc = given || !address.password.isEmpty() ? std::nullopt : fromNetrc(url, user);
        password = given ? *given : !address.password.isEmpty() ? address.password : netrc ? *netrc : typed(url, user);
        if (password.isEmpty())
            return noPassword();
        // A password from the netrc file is not copied into the secret store, only held for this
        // run.
        if (netrc) {
            SyncPasswordStore::keepForRun(url, user, password);  // ~/.netrc keeps it already
        } else {
            const SyncPasswordResult stored = waitFor<SyncPasswordResult>(
                [&](auto done) { passwords.write(url, user, password, done); });
            // Warnings are given only for a password from the address or a prompt; one from
            // standard input is expected to be given again on each run.
            if (!stored.ok && !stored.storeAnswered && !given)
                noStoreWarning();
            else if (!stored.ok && !given)
                err << "linkery-cli: " << QCoreApplication::translate("cli", "the secret store did not keep the password (%1); it serves this run only").arg(stored.error)
                    << Qt::endl;
        }
        const QString owner = SyncPassphraseOwner(user);
        if (givenPassphrase) {
            const SyncPasswordResult stored = waitFor<SyncPasswordResult>(
                [&](auto done) { passwords.write(url, owner, *givenPassphrase, done); });
            if (!stored.ok)
                err << "linkery-cli: "
                    << QCoreApplication::translate("cli", "the secret store did not keep the sync passphrase; it serves this "
                                                          "run only (give it with --passphrase-stdin next time)")
                    << Qt::endl;
        } else if (arguments.noPassphrase) {
            // The result is not checked: there may be no passphrase to remove.
            waitFor<SyncPasswordResult>([&](auto done) { passwords.remove(url, owner, done); });
        }
    } else if (!fingerprint.isEmpty()) {
        try {
            WriteSyncFingerprint(*context.settings, fingerprint);
        } catch (const SettingsWriteError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
    }
    const SyncSettings settings = ReadSyncSettings(*context.settings);
    if (settings.url.isEmpty()) {
        err << "linkery-cli: " << QCoreApplication::translate("cli", "sync is not set up: linkery-cli sync --setup URL USER") << Qt::endl;
        return 1;
    }
    // Two messages: sync never set up for any book, or set up for another one; both name the
    // command that sets it up for this file.
    if (!SyncIsForBook(*context.settings, context.dataFile)) {
        const QString book = SyncBook(*context.settings);
        err << "linkery-cli: "
            << (book.isEmpty()
                    ? QCoreApplication::translate("cli", "sync is not set up for the data file \"%1\" yet: linkery-cli "
                                                         "--file \"%1\" sync --setup URL USER")
                          .arg(context.dataFile)
                    : QCoreApplication::translate("cli", "sync is set up for the data file \"%1\", not for \"%2\"; to sync "
                                                         "this one instead: linkery-cli --file \"%2\" sync --setup URL USER")
                          .arg(book, context.dataFile))
            << Qt::endl;
        return 1;
    }
    if (!settings.addressPassword.isEmpty()) {
        // An earlier version kept it in the address: it goes from there.
        try {
            // Rewriting the setup with the same values drops the password from the stored address;
            // settings still holds it for the lookup below.
            WriteSyncSetup(*context.settings, settings.url, settings.user, settings.allowInsecure, settings.enabled);
        } catch (const SettingsWriteError &) {
            // Read without it all the same; the next setup writes it anew.
        }
    }
    // Checked again on the stored settings, which covers runs without setup.
    if (refusedPlainHttp(settings.url, settings.allowInsecure))
        return 1;
    // On setup the password was found above; otherwise the order is standard input, the store, the
    // netrc file, the password once kept in the address, then a prompt.
    if (!setup) {
        if (given) {
            password = *given;
        } else {
            const SyncPasswordResult found = waitFor<SyncPasswordResult>(
                [&](auto done) { passwords.read(settings.url, settings.user, done); });
            password = found.password;
            if (!found.ok) {
                const std::optional<QString> netrc = fromNetrc(settings.url, settings.user);
                // Only a freshly typed password is offered to the store, and only when the store
                // answered; any other is kept for this run so later steps find it.
                const bool askedNow = !netrc && settings.addressPassword.isEmpty();
                password = netrc ? *netrc : !settings.addressPassword.isEmpty() ? settings.addressPassword
                                                                                 : typed(settings.url, settings.user);
                if (password.isEmpty())
                    return noPassword();
                if (askedNow && found.storeAnswered)
                    waitFor<SyncPasswordResult>([&](auto done) { passwords.write(settings.url, settings.user, password, done); });
                else
                    SyncPasswordStore::keepForRun(settings.url, settings.user, password);
            }
        }
    }

    QString passphrase;
    // A sealed setup takes the passphrase from standard input, then from the store, then from a
    // prompt; a prompted passphrase is kept for this run only.
    if (settings.sealed) {
        const QString owner = SyncPassphraseOwner(settings.user);
        if (givenPassphrase) {
            passphrase = *givenPassphrase;
        } else {
            const SyncPasswordResult found =
                waitFor<SyncPasswordResult>([&](auto done) { passwords.read(settings.url, owner, done); });
            passphrase = found.ok ? found.password
                         : context.askPassword
                             ? context.askPassword(
                                   QCoreApplication::translate("cli", "Sync passphrase of %1: ").arg(settings.url))
                             : QString();
            if (!found.ok && !passphrase.isEmpty())
                SyncPasswordStore::keepForRun(settings.url, owner, passphrase);
        }
        if (passphrase.isEmpty()) {
            err << "linkery-cli: "
                << QCoreApplication::translate("cli", "no sync passphrase given (type it on a terminal or give it with "
                                                      "--passphrase-stdin)")
                << Qt::endl;
            return 1;
        }
    } else if (givenPassphrase) {
        err << "linkery-cli: "
            << QCoreApplication::translate("cli", "the sync is set up without a passphrase; to seal the server file "
                                                  "with one: linkery-cli sync --setup URL USER --passphrase-stdin")
            << Qt::endl;
        return 1;
    }

    // The job carries everything gathered above; the callbacks come from the caller's context.
    SyncJob job = SyncJobFor(settings, password, allowDeletions, context.dataFile, context.book);
    job.passphrase = passphrase;
    job.mergeOtherFile = mergeOtherFile;
    job.highestId = LoadSyncIds(context.dataFile, *context.book);
    job.apply = context.apply;
    job.snapshot = context.snapshot;
    job.saveBook = context.save;
    job.bookGeneration = [] { return quint64(0); };  // nothing else changes the book here
    // The data file untouched since the last good sync: the server is only
    // asked whether its file changed.
    job.unchangedSince = UnchangedSyncEtag(context.dataFile);
    SyncEngine engine;
    std::unique_ptr<platform::TerminationWatcher> watcher;
    // On a termination request the engine is told to stop, with kLockRemovalMs as its limit.
    if (context.stopOnSignals) {
        watcher = std::make_unique<platform::TerminationWatcher>();
        QObject::connect(watcher.get(), &platform::TerminationWatcher::terminationRequested, &engine,
                         [&engine] { engine.stop(SyncEngine::kLockRemovalMs); });
    }
    const SyncOutcome outcome = waitFor<SyncOutcome>([&](auto done) {
        // Connected before start, so a finished signal emitted at once is not missed; with the
        // engine as context, done runs only while the engine lives.
        QObject::connect(&engine, &SyncEngine::finished, &engine, done);
        engine.start(job);
    });
    // The watcher goes before the outcome is recorded.
    watcher.reset();
    // Only a Done sync leaves its etag; any other outcome stores an empty one in its place.
    KeepSyncEtag(context.dataFile, outcome.status == SyncOutcome::Status::Done ? outcome.etag : QByteArray());
    try {
        WriteSyncOutcome(*context.settings, outcome.when, outcome.text);
    } catch (const SettingsWriteError &) {
        // The outcome is told below either way.
    }
    // Success goes to standard output with exit code 0; everything else goes to standard error
    // with exit code 1.
    if (outcome.status == SyncOutcome::Status::Done) {
        out << outcome.text << Qt::endl;
        return 0;
    }
    err << "linkery-cli: " << outcome.text << Qt::endl;
    err << SyncHeldHint(outcome);
    // An untrusted certificate gets its fingerprint printed, together with the flag that trusts
    // it.
    if (!outcome.untrustedFingerprint.isEmpty())
        err << "linkery-cli: "
            << QCoreApplication::translate("cli", "if the server has a certificate of its own, compare this fingerprint with the one the server "
                       "shows and, when they are the same, run again with --trust-fingerprint %1")
                   .arg(outcome.untrustedFingerprint)
            << Qt::endl;
    return 1;
}
