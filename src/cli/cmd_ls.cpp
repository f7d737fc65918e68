// ls: the root folders, or a folder's sub-folders and items.
#include "cli/commands.h"
#include "cli/output.h"

#include "model/bookpaths.h"
#include "model/folderwalk.h"
#include "model/itemrules.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QTextStream>

namespace cli {
namespace {

int ls(URLBOOK_T &book, const Options &options, Io &io)
{
    // Both spellings switch on the walk below the start folder.
    const bool recursive = options.has("-r") || options.has("--recursive");
    std::optional<FolderAt> start;
    // A path that holds no folder names, such as / alone, leaves start empty and lists the top
    // level.
    if (!options.args.isEmpty() && !PathNames(options.args.first()).isEmpty()) {
        start = FindFolder(book, options.args.first());
        if (!start)
            throw Failure(QCoreApplication::translate("cli", "no folder \"%1\"").arg(options.args.first()));
    }
    std::vector<QStringList> rows;
    // JSON objects are printed as soon as they are made, while text rows are collected for one
    // aligned print at the end.
    auto folderRow = [&](const QString &path) {
        if (options.json)
            PrintJson(io.out, QJsonObject{{"type", "folder"}, {"path", path}});
        else
            rows.push_back({PathText(PathNames(path), true)});
    };
    // The items come sorted and, in text, indented two spaces under their folder's row.
    auto itemRows = [&](const URLFOLDER_T *folder, const QString &path) {
        for (const URLITEM_T *item : SortedItems(folder->items)) {
            if (options.json)
                PrintJson(io.out, ItemObject(*item, path));
            else
                rows.push_back({QStringLiteral("  ") + platform::fromNarrow(item->title),
                                platform::fromNarrow(item->address),
                                RemarkOnOneLine(platform::fromNarrow(item->remark))});
        }
    };
    // Without -r only the direct sub-folders are listed, each as a full path built from the start
    // path; items are added only for a named folder, since the top level holds only folders.
    if (!recursive) {
        const FolderList &subs = start ? start->folder->folders : book.folders;
        const QStringList base = start ? PathNames(start->path) : QStringList();
        for (URLFOLDER_T *sub : SortedFolders(subs))
            folderRow(PathText(base + QStringList{platform::fromNarrow(sub->name)}));
        if (start)
            itemRows(start->folder, start->path);
    } else {
        // With -r every folder from the start one (or from the whole book) is listed, each
        // followed right away by its own items.
        for (const FolderStep &step : SpeltFolderWalk(book, start ? &*start : nullptr)) {
            folderRow(step.path);
            itemRows(step.folder, step.path);
        }
    }
    PrintColumns(io.out, rows, io.outIsTerminal);
    return kExitDone;
}

}  // namespace

Command LsCommand()
{
    Command command;
    command.shape = {
        .name = "ls",
        .maxArgs = 1,
        .flags = {"-r", "--recursive"},
        .usage = "ls [FOLDER] [-r]",
        .help = QT_TRANSLATE_NOOP("cli", "Lists the root folders, or a folder's sub-folders and items; with -r every folder below too."),
    };
    command.read = ls;
    return command;
}

}  // namespace cli
