// search: the items holding a text, as the desktop program finds them.
#include "cli/commands.h"
#include "cli/output.h"

#include "find/search.h"
#include "model/bookpaths.h"

#include <QCoreApplication>
#include <QLocale>

namespace cli {
namespace {

int search(URLBOOK_T &book, const Options &options, Io &io)
{
    const QString text = SearchText(options.args.first());
    if (text.isEmpty())
        throw UsageError(QCoreApplication::translate("cli", "search: the text is empty"));
    SearchFields fields;
    const bool chosen = !options.flags.empty();
    fields.title = !chosen || options.has("--title");
    fields.address = !chosen || options.has("--address");
    fields.remark = !chosen || options.has("--remark");
    const std::vector<ResultRow> rows = SearchItems(SpeltFolderWalk(book), text, fields, QLocale::system());
    PrintResults(io.out, rows, {}, options.json, io.outIsTerminal);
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
        .flags = {"--title", "--address", "--remark"},
        .usage = "search TEXT [--title] [--address] [--remark]",
        .help = QT_TRANSLATE_NOOP("cli", "Finds the items holding TEXT (any case) in the named fields, all three when none is named;\n"
                  "the same hits in the same order as the desktop program's search. Exits with 1 when nothing is found."),
    };
    command.read = search;
    return command;
}

}  // namespace cli
