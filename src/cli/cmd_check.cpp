// check: the book's web addresses requested many at a time, the dead and
// the moved ones listed. It only reads the book.
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progressbar.h"

#include "find/linkcheck.h"
#include "find/search.h"
#include "model/bookpaths.h"
#include "store/urlbook.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <optional>

namespace cli {
namespace {

constexpr int kMaxJobs = 64;
constexpr double kMaxTimeout = 3600;

// Writes the same two lines Run prints for a UsageError, with the command fixed to check, and
// returns the usage code instead of throwing.
int usageError(Io &io, const QString &message)
{
    io.err << kProgram << ": " << message << '\n'
           << QCoreApplication::translate("cli", "Try '%1 --help'.").arg(kProgram + QStringLiteral(" check")) << '\n';
    return kExitUsage;
}

// The walk of the folder at `path` and everything below it, or of the whole
// book for a path of no names; none when no folder has that path.
std::optional<FolderWalk> walkOf(const URLBOOK_T &book, const QString &path)
{
    // A path with no names, such as the empty string when FOLDER is left out, walks the whole
    // book.
    if (PathNames(path).isEmpty())
        return SpeltFolderWalk(book);
    const std::optional<FolderAt> start = FindFolder(book, path);
    if (!start)
        return std::nullopt;
    return SpeltFolderWalk(book, &*start);
}

QString stateName(LinkState state)
{
    return state == LinkState::Moved ? QStringLiteral("moved") : QStringLiteral("dead");
}

QString checkHelp()
{
    return QCoreApplication::translate("cli", "Requests every http and https address of the book, or of FOLDER and everything below it, and\n"
        "lists the dead ones (an error answer such as 404, no such host, refused, reset, no answer in\n"
        "time, a redirect loop or too many redirects) and the moved ones (redirected elsewhere: the new\n"
        "address is shown), with their folders. Other addresses (ftp:, file:, mailto:, ...) are not\n"
        "checked. Only the headers of each answer are read. The book is never changed.\n"
        "\n"
        "  --jobs N       addresses asked at the same time, 1 to 64 (default 8; at most 2 per host)\n"
        "  --timeout S    seconds for each address, redirects included (default 10)\n"
        "\n"
        "Columns: dead or moved, title, address, folder, reason or new address. With --json one object\n"
        "per address listed. A summary goes to standard error.\n"
        "When this computer has no network at all, the check stops early and calls no address dead.\n"
        "Exit codes of check: 0 no address is dead (moved ones may be listed), 1 some are dead or the\n"
        "check could not run or finish (the message says which), 2 wrong usage.");
}

int check(URLBOOK_T &book, const Options &arguments, Io &io)
{
    LinkCheckOptions options;
    if (const auto jobs = arguments.values.find(QStringLiteral("--jobs")); jobs != arguments.values.end()) {
        bool ok = false;
        options.jobs = jobs->second.toInt(&ok);
        // toInt fails on text such as "8x" or "2.5". The first bad option returns at once, so
        // --timeout is then not checked.
        if (!ok || options.jobs < 1 || options.jobs > kMaxJobs)
            return usageError(io, QCoreApplication::translate("cli", "--jobs takes a whole number from 1 to %1").arg(kMaxJobs));
    }
    if (const auto timeout = arguments.values.find(QStringLiteral("--timeout"));
        timeout != arguments.values.end()) {
        bool ok = false;
        const double seconds = timeout->second.toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > kMaxTimeout)
            return usageError(io, QCoreApplication::translate("cli", "--timeout takes seconds above 0, up to %1").arg(kMaxTimeout));
        // Seconds become milliseconds with at least 1 ms: 2.5 gives 2500, and 0.0004 rounds to 0
        // and becomes 1.
        options.timeoutMs = std::max(1, qRound(seconds * 1000));
    }
    const QString folder = arguments.args.value(0);
    const std::optional<FolderWalk> walk = walkOf(book, folder);
    // A missing folder is reported here as a plain failure with code 1, not as wrong usage.
    if (!walk) {
        io.err << kProgram << ": " << QCoreApplication::translate("cli", "no folder \"%1\"").arg(folder) << '\n';
        return kExitFailed;
    }

    LinkChecker checker;
    ProgressBar progress(io.err, io.errIsTerminal);
    // The checker reports progress and its end through signals, so the walk is run inside a local
    // event loop. finished quits the loop, and only after that are the results and counts read.
    QEventLoop loop;
    QObject::connect(&checker, &LinkChecker::progress, &loop,
                     [&progress](int done, int total, const QString &address) { progress.update(done, total, address); });
    QObject::connect(&checker, &LinkChecker::finished, &loop, &QEventLoop::quit);
    checker.start(LinkTargets(*walk), options);
    loop.exec();
    // Ends the bar on err before any result or summary is written.
    progress.finish();

    int dead = 0;
    int moved = 0;
    int skipped = 0;
    std::vector<QStringList> rows;
    // Every result is tallied, but only dead and moved ones are listed. For example, 10 results
    // with 7 alive, 2 skipped and 1 dead give "8 of 10 addresses checked: 1 dead, 0 moved, 2
    // skipped".
    for (const LinkResult &result : checker.results()) {
        if (result.state == LinkState::Skipped)
            ++skipped;
        if (result.state != LinkState::Dead && result.state != LinkState::Moved)
            continue;
        ++(result.state == LinkState::Dead ? dead : moved);
        const QString reason = LinkReasonText(result);
        if (arguments.json) {
            QJsonObject object{{"type", "link"},
                               {"state", stateName(result.state)},
                               {"folder", result.row.folderPath},
                               {"title", result.row.titleText()},
                               {"address", result.row.addressText()},
                               {"reason", reason}};
            // A status of 0 means no HTTP status was received, so the key is left out.
            if (result.status != 0)
                object.insert("status", result.status);
            // The redirect chain and the final address appear only for results that were
            // redirected.
            if (!result.hops.empty()) {
                QJsonArray hops;
                for (const LinkHop &hop : result.hops)
                    hops.append(QJsonObject{{"address", hop.address}, {"status", hop.status}});
                object.insert("redirects", hops);
                object.insert("final", result.finalAddress);
            }
            io.out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
        } else {
            rows.push_back({stateName(result.state), result.row.titleText(), result.row.addressText(),
                            result.row.folderPath, reason});
        }
    }
    PrintColumns(io.out, rows, io.outIsTerminal);
    const int total = checker.total();
    // The results gathered so far have already been printed. The summary is replaced by the
    // offline message, and the exit code is 1 even with no dead address.
    if (checker.offline()) {
        io.err << kProgram << ": "
               << QCoreApplication::translate("cli", "this computer seems to be offline (no network route): the check "
                                                     "stopped, and no address was called dead for it.")
               << '\n';
        return kExitFailed;
    }
    io.err << kProgram << ": "
           << QCoreApplication::translate("cli", "%1 of %2 addresses checked: %3 dead, %4 moved")
                  .arg(total - skipped)
                  .arg(total)
                  .arg(dead)
                  .arg(moved);
    if (skipped > 0)
        io.err << QCoreApplication::translate("cli", ", %1 skipped (not http or https)").arg(skipped);
    io.err << ".\n";
    // This only warns: the exit code still follows the count of dead addresses.
    if (LooksOffline(checker.results()))
        io.err << kProgram << ": "
               << QCoreApplication::translate("cli", "no server answered at all; the network may be down, so these "
                                                     "addresses may not be dead.")
               << '\n';
    return dead > 0 ? kExitFailed : kExitDone;
}

}  // namespace

Command CheckCommand()
{
    Command command;
    command.shape = {
        .name = "check",
        .maxArgs = 1,
        .valued = {"--jobs", "--timeout"},
        .usage = "check [FOLDER] [--jobs N] [--timeout S]",
        .help = checkHelp(),
    };
    command.read = check;
    return command;
}

}  // namespace cli
