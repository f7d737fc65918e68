// search: the items holding a text, as the desktop program finds them.
#include "cli/commands.h"
#include "cli/output.h"

#include "find/contentsearch.h"
#include "find/search.h"
#include "model/bookpaths.h"
#include "platform/datafilelock.h"
#include "web/pagestore.h"

#include <QJsonObject>

#include <QCoreApplication>
#include <QLocale>

namespace cli {
namespace {

// The items whose page copies hold every word.
int searchContent(URLBOOK_T &book, const Options &options, Io &io)
{
    PageStore store;
    QString error;
    // The page copies sit in a folder derived from the resolved data file. When that folder is
    // missing, the search ends as "nothing found" (kExitFailed) rather than as an error.
    const QString folder = PageStore::FolderFor(platform::ResolvedDataFile(options.dataFile));
    if (!PageStore::Exists(folder))
        return kExitFailed;  // no copy yet: nothing found
    if (!store.open(folder, &error))
        throw Failure(QCoreApplication::translate("cli", "cannot open the page copies: %1").arg(error));
    // The raw argument is passed here, not the SearchText form checked in search. Hits follow the
    // order of the sorted folder walk.
    const std::vector<ContentRow> hits = SearchPageContents(SortedFolderWalk(book), store, options.args.first());
    std::vector<QStringList> rows;
    for (const ContentRow &hit : hits) {
        // With --json each hit is printed at once as its own object carrying a snippet. Otherwise
        // the rows are gathered into one table printed after the loop.
        if (options.json) {
            QJsonObject object = ItemObject(*hit.row.item, hit.row.folderPath);
            object.insert("snippet", hit.snippet);
            PrintJson(io.out, object);
        } else {
            rows.push_back({hit.row.titleText(), hit.row.addressText(), hit.row.folderPath, hit.snippet});
        }
    }
    PrintColumns(io.out, rows, io.outIsTerminal);
    return hits.empty() ? kExitFailed : kExitDone;
}

int search(URLBOOK_T &book, const Options &options, Io &io)
{
    const QString text = SearchText(options.args.first());
    // An empty search text is a usage error, checked before --content is looked at.
    if (text.isEmpty())
        throw UsageError(QCoreApplication::translate("cli", "search: the text is empty"));
    if (options.has("--content"))
        return searchContent(book, options, io);
    SearchFields fields;
    // Naming any field flag limits the search to the fields named. For example, --title alone
    // gives title=true, address=false and remark=false, while no flags give all three.
    const bool chosen = !options.flags.empty();
    fields.title = !chosen || options.has("--title");
    fields.address = !chosen || options.has("--address");
    fields.remark = !chosen || options.has("--remark");
    // The system locale is passed for comparing case.
    const std::vector<ResultRow> rows = SearchItems(SpeltFolderWalk(book), text, fields, QLocale::system());
    PrintResults(io.out, rows, {}, options.json, io.outIsTerminal);
    // Exiting with kExitFailed on no hits lets a script tell "nothing found" apart from success.
    return rows.empty() ? kExitFailed : kExitDone;
}

}  // namespace

Command SearchCommand()
{
    Command command;
    command.shape = {
        .name = "search",
        .minArgs = 1,
        .maxArgs = 1,
        .flags = {"--title", "--address", "--remark", "--content"},
        .usage = "search TEXT [--title] [--address] [--remark] | search --content WORDS",
        .help = QT_TRANSLATE_NOOP("cli", "Finds the items holding TEXT (any case) in the named fields, all three when none is named;\n"
                  "the same hits in the same order as the desktop program's search. Exits with 1 when nothing is found.\n"
                  "With --content: the items whose kept page copy holds every word (two characters or more), with\n"
                  "a few words around the match (see pages)."),
    };
    command.read = search;
    return command;
}

}  // namespace cli
