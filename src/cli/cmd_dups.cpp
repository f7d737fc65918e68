// dups: the items whose addresses lead to the same place, group by group.
#include "cli/commands.h"
#include "cli/output.h"

#include "find/search.h"
#include "model/bookpaths.h"

#include <QCollator>
#include <QLocale>

namespace cli {
namespace {

int dups(URLBOOK_T &book, const Options &options, Io &io)
{
    const QLocale locale = QLocale::system().collation();
    const std::vector<ResultRow> rows = FindDuplicates(SpeltFolderWalk(book), locale);
    // Groups stand together; a row starts a new one when its key differs.
    QCollator same(locale);
    same.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<int> groups;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool next = i == 0 || same.compare(DuplicateKey(rows[i].addressText()),
                                                 DuplicateKey(rows[i - 1].addressText())) != 0;
        groups.push_back(i == 0 ? 1 : groups.back() + (next ? 1 : 0));
    }
    PrintResults(io.out, rows, groups, options.json, io.outIsTerminal);
    return rows.empty() ? kExitFailed : kExitDone;
}

}  // namespace

Command DupsCommand()
{
    Command command;
    command.shape = {
        .name = "dups",
        .usage = "dups",
        .help = QT_TRANSLATE_NOOP("cli", "Lists the items whose addresses are the same (ignoring http://, https://, www., a trailing /\n"
                  "and case), group by group. Exits with 1 when there are none."),
    };
    command.read = dups;
    return command;
}

}  // namespace cli
