// rm: a folder with everything in it, or one item.
#include "cli/commands.h"

#include "model/bookedits.h"
#include "model/bookpaths.h"

#include <QCoreApplication>

namespace cli {

// The one folder or the one item a path names: refused when it names
// nothing, both a folder and an item, or several items. `what` ends the
// message ("nothing deleted").
std::pair<std::optional<FolderAt>, std::optional<ItemAt>> RequireOne(const URLBOOK_T &book, const QString &path,
                                                                     const QString &nothingDone)
{
    // Both lookups run before any refusal, so a path that matches a folder and an item is refused
    // rather than resolved to either one.
    const std::optional<FolderAt> folder = FindFolder(book, path);
    const std::vector<ItemAt> items = FindItems(book, path);
    if (folder && !items.empty())
        throw Failure(QStringLiteral("\"%1\" names both a folder and an item; %2").arg(path, nothingDone));
    // This comes after the both-case check, so a path naming a folder and two items reports
    // "both". Two items with the same folder path and title give "names 2 items".
    if (items.size() > 1)
        throw Failure(QStringLiteral("\"%1\" names %2 items; %3").arg(path).arg(items.size()).arg(nothingDone));
    if (!folder && items.empty())
        throw Failure(QCoreApplication::translate("cli", "no folder or item \"%1\"").arg(path));
    // At most one of the pair is set: the folder, or the single item found.
    return {folder, items.empty() ? std::nullopt : std::optional<ItemAt>(items.front())};
}

namespace {

int rm(const EditRequest &request, BookTarget &target, Io &)
{
    const auto [folder, item] = RequireOne(target.book(), request.args.first(), QCoreApplication::translate("cli", "nothing deleted"));
    // An empty folder (no subfolders and no items) is deleted without -r. Any content needs the
    // flag, and an item never does.
    if (folder && !request.has(QStringLiteral("-r"))
        && !(folder->folder->folders.empty() && folder->folder->items.empty()))
        throw Failure(QCoreApplication::translate("linkery-cli",
                                                  "\"%1\" is a folder that holds something; -r deletes it with "
                                                  "everything in it. Nothing deleted")
                          .arg(request.args.first()));
    // A folder is removed from its parent, and an item from the folder holding it. Each becomes
    // one change applied to the target, which is the data file's book or the window's.
    if (folder)
        target.apply(DeleteContents(folder->parent, {folder->folder}, {}).change);
    else
        target.apply(DeleteContents(item->holder.folder, {}, {item->item}).change);
    return kExitDone;
}

}  // namespace

Command RmCommand()
{
    Command command;
    command.shape = {
        .name = "rm",
        .minArgs = 1,
        .maxArgs = 1,
        .flags = {"-r"},
        .changes = true,
        .usage = "rm [-r] FOLDER-OR-ITEM",
        .help = QT_TRANSLATE_NOOP("cli", "Deletes a folder with everything in it, or one item named by its folder path and title\n"
                  "(\\Work\\Tools\\Some title). A folder that holds anything needs -r."),
    };
    // PlainRequest passes the flags on unchanged, so rm reads -r from the request.
    command.prepare = PlainRequest;
    command.apply = rm;
    return command;
}

}  // namespace cli
