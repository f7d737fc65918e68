// pages: the copies of pages kept beside the data file: making them (save),
// listing them, writing one out (export) and bringing one from a file the
// browser saved (add). The book itself is only read.
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progressbar.h"

#include "find/contentsearch.h"
#include "model/bookpaths.h"
#include "platform/atomicfile.h"
#include "platform/datafilelock.h"
#include "platform/regularfile.h"
#include "store/settings.h"
#include "web/mhtml.h"
#include "web/pagecopier.h"
#include "web/pagestore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTextStream>

namespace cli {
namespace {

// Saved pages larger than this are refused (a copy is at most 20 MB of
// page and resources; a saved file carries them base64-encoded).
constexpr qint64 kMaxSavedFile = 64LL * 1024 * 1024;

// Translates in the "cli" context, like the other commands.
QString tr(const char *text)
{
    return QCoreApplication::translate("cli", text);
}

// The book's copies; a command that only reads them finds none where the
// book has no store yet, and makes none.
bool openStore(PageStore &store, const Options &options, const Io &io, bool create)
{
    // The store folder follows the resolved data file; the page settings from Linkery.ini in the
    // program folder are applied before the store is opened.
    const QString folder = PageStore::FolderFor(platform::ResolvedDataFile(options.dataFile));
    if (!create && !PageStore::Exists(folder))
        return false;
    ApplyPageSettings(store, Settings(io.programFolder + QStringLiteral("Linkery.ini")));
    QString error;
    if (!store.open(folder, &error))
        throw Failure(tr("cannot open the page copies: %1").arg(error));
    return true;
}

// The addresses a target names: the items of a folder (with -r its
// sub-folders too), else the target itself as an address.
QStringList addressesOf(const URLBOOK_T &book, const QString &target, bool recursive)
{
    // A target is first looked up as a folder, so a text that names a folder is never taken as an
    // address.
    if (const std::optional<FolderAt> folder = FindFolder(book, target)) {
        FolderWalk walk = WalkFolder(folder->folder, WalkOrder::Tree, folder->path);
        // Without -r only the walk's first step is kept, so sub-folders are left out.
        if (!recursive)
            walk.resize(1);
        return CopyableAddresses(walk);
    }
    return {target};
}

QString sizeText(qint64 bytes)
{
    // Sizes of 1 MB or more get one decimal, and smaller ones are rounded up to whole KB: 1536
    // bytes gives "2 KB", 3145728 gives "3.0 MB", 0 gives "0 KB".
    if (bytes >= 1024 * 1024)
        return QStringLiteral("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
    return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
}

int save(URLBOOK_T &book, const Options &options, Io &io)
{
    // The target is the second argument; the first is the action.
    const QStringList addresses = addressesOf(book, options.args.value(1), options.has("-r"));
    PageStore store;
    openStore(store, options, io, true);
    PageCopyBatch batch;
    ProgressBar progress(io.err, io.errIsTerminal);
    QEventLoop loop;
    int failed = 0;
    int done = 0;
    std::vector<QStringList> rows;
    // Each finished copy is counted, shown on the progress bar, and kept only when it succeeded
    // and the store took it; the reason is the copy's failure, or else the store's error.
    QObject::connect(&batch, &PageCopyBatch::copied, &loop, [&](const PageCopy &copy) {
        ++done;
        progress.update(done, int(addresses.size()), copy.address);
        QString error;
        const bool kept = copy.ok() && store.add(copy, QStringLiteral("web"), &error) != 0;
        const QString reason = copy.ok() ? error : copy.failure;
        if (!kept)
            ++failed;
        if (options.json) {
            QJsonObject object{{"type", "copy"}, {"address", copy.address}, {"saved", kept}};
            if (kept) {
                object.insert("title", copy.title);
                object.insert("final", copy.finalAddress);
                object.insert("size", copy.html.size());
                object.insert("resources", copy.resources);
                object.insert("missing", copy.resourcesMissing);
            } else {
                object.insert("reason", reason);
            }
            if (copy.status)
                object.insert("status", copy.status);
            PrintJson(io.out, object);
        } else if (kept) {
            rows.push_back({tr("saved"), copy.title, copy.address,
                            tr("%1, %2 resources, %3 left out").arg(sizeText(copy.html.size())).arg(copy.resources).arg(copy.resourcesMissing)});
        } else {
            rows.push_back({tr("failed"), QString(), copy.address, reason});
        }
    });
    // The loop ends when the batch reports that it has finished.
    QObject::connect(&batch, &PageCopyBatch::finished, &loop, &QEventLoop::quit);
    batch.start(addresses);
    // The loop is entered only while the batch still runs; a batch that is already done would not
    // quit it again.
    if (batch.isRunning())
        loop.exec();
    progress.finish();
    PrintColumns(io.out, rows, io.outIsTerminal);
    io.err << kProgram << ": " << tr("%1 of %2 pages saved").arg(addresses.size() - failed).arg(addresses.size()) << '\n';
    // A single page that could not be copied or kept makes the exit code kExitFailed.
    return failed == 0 ? kExitDone : kExitFailed;
}

int list(URLBOOK_T &book, const Options &options, Io &io)
{
    PageStore store;
    openStore(store, options, io, false);
    QStringList addresses;
    // With a target, the sub-folders are always walked; without one, every address in the store is
    // listed in sorted order.
    if (options.args.size() > 1)
        addresses = addressesOf(book, options.args.value(1), true);
    else
        addresses = store.copyCounts().keys(), addresses.sort();
    std::vector<QStringList> rows;
    int count = 0;
    for (const QString &address : addresses) {
        for (const StoredCopy &copy : store.copiesOf(address)) {
            ++count;
            const QString when = copy.taken.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
            if (options.json) {
                PrintJson(io.out, QJsonObject{{"type", "copy"},
                                              {"address", copy.address},
                                              {"final", copy.finalAddress},
                                              {"taken", copy.taken.toString(Qt::ISODate)},
                                              {"status", copy.status},
                                              {"title", copy.title},
                                              {"size", copy.size},
                                              {"hash", QString::fromLatin1(copy.hash.toHex())},
                                              {"origin", copy.origin}});
            } else {
                rows.push_back({when, sizeText(copy.size), QString::number(copy.status), copy.title, copy.address});
            }
        }
    }
    PrintColumns(io.out, rows, io.outIsTerminal);
    // Listing no copy at all exits with kExitFailed, as the help says.
    return count > 0 ? kExitDone : kExitFailed;
}

int exportCopy(const Options &options, Io &io)
{
    PageStore store;
    openStore(store, options, io, false);
    const QString address = options.args.value(1);
    // The first entry from copiesOf is the one exported; no copy of the address is a failure.
    const QVector<StoredCopy> copies = store.copiesOf(address);
    if (copies.isEmpty())
        throw Failure(tr("no copy of \"%1\"").arg(address));
    const QString file = options.args.value(2);
    // An existing file is replaced only with --force.
    if (QFileInfo::exists(file) && !options.has("--force"))
        throw Failure(tr("\"%1\" exists; --force replaces it").arg(file));
    const QByteArray html = store.html(copies.first().id);
    if (html.isEmpty())
        throw Failure(tr("the copy of \"%1\" cannot be read").arg(address));
    QString why;
    // The writer reports failure unless every byte of the copy went out; why receives the reason.
    if (!platform::WriteFileAtomically(file, [&html](QIODevice &out) { return out.write(html) == html.size(); }, &why))
        throw Failure(tr("cannot write \"%1\": %2").arg(file, why));
    if (options.json)
        PrintJson(io.out, QJsonObject{{"type", "export"}, {"address", address}, {"file", file}, {"size", html.size()}});
    return kExitDone;
}

int addCopy(const Options &options, Io &io)
{
    const QString address = options.args.value(1);
    const QString file = options.args.value(2);
    QFile input(file);
    QString why;
    // The file must pass the regular-file check and be no larger than kMaxSavedFile before it is
    // read whole.
    if (!platform::OpenRegularFile(input, kMaxSavedFile, &why))
        throw Failure(tr("cannot read \"%1\": %2").arg(file, why));
    const PageCopy copy = CopyFromSavedFile(address, input.readAll());
    if (!copy.ok())
        throw Failure(tr("\"%1\": %2").arg(file, copy.failure));
    PageStore store;
    // The store is opened, and made when needed, only after the file parsed, so an unreadable file
    // leaves no store behind.
    openStore(store, options, io, true);
    // A name ending in .html or .htm, in any case, is recorded as html; "Page.HTM" gives html, and
    // every other name gives mhtml.
    const QString origin = file.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) ||
                                   file.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
                               ? QStringLiteral("html")
                               : QStringLiteral("mhtml");
    if (!store.add(copy, origin, &why))
        throw Failure(tr("cannot keep the copy: %1").arg(why));
    if (options.json)
        PrintJson(io.out, QJsonObject{{"type", "copy"}, {"address", address}, {"title", copy.title},
                                      {"size", copy.html.size()}, {"resources", copy.resources}});
    else
        io.out << tr("saved") << '\t' << copy.title << '\t' << address << '\n';
    return kExitDone;
}

int pages(URLBOOK_T &book, const Options &options, Io &io)
{
    const QString action = options.args.value(0);
    // The count leaves out the action itself: "pages export A F" gives 2.
    const int given = int(options.args.size()) - 1;
    auto need = [&](int count) {
        if (given != count)
            throw UsageError(tr("pages %1: wrong number of arguments").arg(action));
    };
    if (action == QLatin1String("save")) {
        need(1);
        return save(book, options, io);
    }
    if (action == QLatin1String("list")) {
        // list takes zero or one argument; need(1) is called only when there are more, so it
        // always throws there.
        if (given > 1)
            need(1);
        return list(book, options, io);
    }
    if (action == QLatin1String("export")) {
        need(2);
        return exportCopy(options, io);
    }
    if (action == QLatin1String("add")) {
        need(2);
        return addCopy(options, io);
    }
    // An action outside the four is a usage error that names the valid ones.
    throw UsageError(tr("pages: unknown action \"%1\" (save, list, export, add)").arg(action));
}

}  // namespace

Command PagesCommand()
{
    Command command;
    command.shape = {
        .name = "pages",
        .minArgs = 1,
        .maxArgs = 3,
        .flags = {"-r", "--force"},
        .usage = "pages save FOLDER|ADDRESS [-r] | list [FOLDER|ADDRESS] | export ADDRESS FILE [--force] | add ADDRESS FILE",
        .help = QT_TRANSLATE_NOOP("cli", "Copies of the pages behind the bookmarks, kept beside the data file (FILE.pages/) and never sent\n"
                     "anywhere (sync carries the bookmarks only).\n"
                     "  save     makes a copy of each page of FOLDER (with -r its sub-folders too) or of ADDRESS:\n"
                     "           one self-contained file, its stylesheets, pictures and fonts inside, no script\n"
                     "  list     the copies kept: date, size, status, title, address\n"
                     "  export   the newest copy of ADDRESS as one HTML file that opens without the network\n"
                     "  add      a page the browser saved (.mhtml, or a single-file .html) as a copy of ADDRESS\n"
                     "A page keeps up to 5 copies, a new one when its text changed. save exits with 1 when a page\n"
                     "could not be copied; list when there is no copy."),
    };
    command.read = pages;
    return command;
}

}  // namespace cli
