// mv: a folder or an item into another folder, or a folder to the top.
#include "cli/commands.h"

#include "model/bookedits.h"
#include "model/bookpaths.h"

#include <QCoreApplication>

namespace cli {
namespace {

int mv(const EditRequest &request, BookTarget &target, Io &)
{
    const URLBOOK_T &book = target.book();
    const QString source = request.args.at(0);
    const QString destinationPath = request.args.at(1);
    // "/" or "\" alone: the top level, where only folders stand.
    const bool toTop = IsTopLevelPath(destinationPath);
    // The destination is looked up before the source, so a missing destination fails first;
    // nullptr stands for the top level.
    URLFOLDER_T *destination = toTop ? nullptr : RequireFolder(book, destinationPath);
    // RequireOne gives exactly one of the two: the folder or the item that the source path names.
    const auto [folder, item] = RequireOne(book, source, QCoreApplication::translate("cli", "nothing moved"));
    if (folder) {
        // A folder is moved together with its parent; the edit refuses moves the model does not
        // allow, and its message becomes the failure.
        Edit edit = MoveFolder(book, folder->parent, folder->folder, destination);
        if (!edit)
            throw Failure(edit.message);
        target.apply(std::move(edit.change));
        return kExitDone;
    }
    if (toTop)
        throw Failure(QCoreApplication::translate("cli", "an item stands in a folder, not at the top level; nothing moved"));
    // An item moves as a single row, from its holding folder into the destination.
    RowsMove move = MoveRows(book, item->holder.folder, {}, {item->item}, destination,
                             RowWalk::GoOnAfterRefusal);
    target.apply(std::move(move.change));
    return kExitDone;
}

}  // namespace

Command MvCommand()
{
    Command command;
    command.shape = {
        .name = "mv",
        .minArgs = 2,
        .maxArgs = 2,
        .changes = true,
        .usage = "mv SOURCE DEST-FOLDER",
        .help = QT_TRANSLATE_NOOP("cli", "Moves a folder or an item into another folder; a folder moved to / (or \\) becomes a root folder."),
    };
    command.prepare = PlainRequest;
    command.apply = mv;
    return command;
}

}  // namespace cli
