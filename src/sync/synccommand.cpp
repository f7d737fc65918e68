#include "sync/synccommand.h"

#include "store/settings.h"
#include "sync/syncengine.h"
#include "sync/syncids.h"
#include "sync/syncpassword.h"
#include "sync/syncsettings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTextStream>

namespace {

const char *const kUsage =
    "usage: linkery-cli sync [--setup URL USER [--insecure]] [--allow-deletions] [--merge-other-file]";

// Runs `start` and waits in a local event loop for the result it hands to
// `done`.
template <class Result, class Start>
Result waitFor(Start &&start)
{
    Result result;
    QEventLoop loop;
    bool finished = false;
    start([&](const Result &r) {
        result = r;
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return result;
}

}  // namespace

QString SyncHeldHint(const SyncOutcome &outcome)
{
    if (outcome.status != SyncOutcome::Status::Held)
        return QString();
    return QStringLiteral("linkery-cli: ")
           + (outcome.otherFile ? QCoreApplication::translate("cli", "run again with --merge-other-file to add the bookmarks "
                                                                     "of each side to the other (nothing is deleted)")
                                : QCoreApplication::translate("cli", "run again with --allow-deletions to sync anyway"))
           + QLatin1Char('\n');
}

int RunSyncCommand(const QStringList &arguments, const SyncCommandContext &context)
{
    QTextStream &out = *context.out;
    QTextStream &err = *context.err;
    bool setup = false;
    bool insecure = false;
    bool allowDeletions = false;
    bool mergeOtherFile = false;
    QString url, user;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--setup") && i + 2 < arguments.size() && !setup) {
            setup = true;
            url = arguments[++i];
            user = arguments[++i];
        } else if (a == QLatin1String("--insecure")) {
            insecure = true;
        } else if (a == QLatin1String("--allow-deletions")) {
            allowDeletions = true;
        } else if (a == QLatin1String("--merge-other-file")) {
            mergeOtherFile = true;
        } else {
            err << kUsage << Qt::endl;
            return 2;
        }
    }
    if (insecure && !setup) {
        err << kUsage << Qt::endl;
        return 2;
    }
    SyncPasswordStore passwords;
    QString password;
    if (setup) {
        try {
            WriteSyncSetup(*context.settings, url, user, insecure, true);
            WriteSyncBook(*context.settings, context.dataFile);
        } catch (const SettingsWriteError &e) {
            err << e.message() << Qt::endl;
            return 1;
        }
        password = context.askPassword ? context.askPassword(QCoreApplication::translate("Synccommand", "Password of %1 at %2: ").arg(user, url)) : QString();
        if (password.isEmpty()) {
            err << "linkery-cli: " << QCoreApplication::translate("cli", "no password given") << Qt::endl;
            return 1;
        }
        const SyncPasswordResult stored = waitFor<SyncPasswordResult>(
            [&](auto done) { passwords.write(url, user, password, done); });
        if (!stored.ok)
            err << "linkery-cli: "
            << QCoreApplication::translate("cli", "no secret store keeps the password (%1); it serves this run only").arg(stored.error)
            << Qt::endl;
    }
    const SyncSettings settings = ReadSyncSettings(*context.settings);
    if (settings.url.isEmpty()) {
        err << "linkery-cli: " << QCoreApplication::translate("cli", "sync is not set up: linkery-cli sync --setup URL USER") << Qt::endl;
        return 1;
    }
    if (!SyncIsForBook(*context.settings, context.dataFile)) {
        err << "linkery-cli: "
            << QCoreApplication::translate("cli", "sync is set up for the data file \"%1\", not for \"%2\"; to sync this "
                                                  "one instead: linkery-cli --file \"%2\" sync --setup URL USER")
                   .arg(SyncBook(*context.settings), context.dataFile)
            << Qt::endl;
        return 1;
    }
    if (!setup) {
        const SyncPasswordResult found = waitFor<SyncPasswordResult>(
            [&](auto done) { passwords.read(settings.url, settings.user, done); });
        password = found.password;
        if (!found.ok) {
            password = context.askPassword ? context.askPassword(
                           QCoreApplication::translate("Synccommand", "Password of %1 at %2: ").arg(settings.user, settings.url))
                                           : QString();
            if (password.isEmpty()) {
                err << "linkery-cli: " << QCoreApplication::translate("cli", "no password given") << Qt::endl;
                return 1;
            }
            if (found.storeAnswered)
                waitFor<SyncPasswordResult>([&](auto done) { passwords.write(settings.url, settings.user, password, done); });
            else
                SyncPasswordStore::keepForRun(settings.url, settings.user, password);
        }
    }

    SyncJob job = SyncJobFor(settings, password, allowDeletions, context.dataFile, context.book);
    job.mergeOtherFile = mergeOtherFile;
    job.highestId = LoadSyncIds(context.dataFile, *context.book);
    job.apply = [&context](BookChangePlan &plan, QString *) {
        ApplyBookChanges(*context.book, plan);
        return true;
    };
    job.snapshot = context.snapshot;
    job.saveBook = context.save;
    job.bookGeneration = [] { return quint64(0); };  // nothing else changes the book here
    SyncEngine engine;
    const SyncOutcome outcome = waitFor<SyncOutcome>([&](auto done) {
        QObject::connect(&engine, &SyncEngine::finished, &engine, done);
        engine.start(job);
    });
    try {
        WriteSyncOutcome(*context.settings, outcome.when, outcome.text);
    } catch (const SettingsWriteError &) {
        // The outcome is told below either way.
    }
    if (outcome.status == SyncOutcome::Status::Done) {
        out << outcome.text << Qt::endl;
        return 0;
    }
    err << "linkery-cli: " << outcome.text << Qt::endl;
    err << SyncHeldHint(outcome);
    return 1;
}
