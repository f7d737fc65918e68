// mkdir: a folder, below an existing one or at the top level.
#include "cli/commands.h"

#include "model/bookedits.h"
#include "model/bookpaths.h"

#include <QCoreApplication>

namespace cli {
namespace {

int mkdir(const EditRequest &request, BookTarget &target, Io &)
{
    // The last separator parts the parent's path from the new name, which
    // is checked as typed (a separator in it is a forbidden character).
    QString path = request.args.first();
    while (path.size() > 1 && (path.endsWith('\\') || path.endsWith('/')))
        path.chop(1);
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    const QString parentPath = cut < 0 ? QString() : path.left(cut);
    const QString typed = cut < 0 ? path : path.mid(cut + 1);
    URLFOLDER_T *parent = PathNames(parentPath).isEmpty() ? nullptr : RequireFolder(target.book(), parentPath);
    FolderEdit edit = AddFolder(target.book(), parent, typed);
    if (!edit)
        throw Failure(edit.message.isEmpty() ? QCoreApplication::translate("cli", "a folder needs a name") : edit.message);
    target.apply(std::move(edit.change));
    return kExitDone;
}

}  // namespace

Command MkdirCommand()
{
    Command command;
    command.shape = {
        .name = "mkdir",
        .minArgs = 1,
        .maxArgs = 1,
        .changes = true,
        .usage = "mkdir FOLDER",
        .help = QT_TRANSLATE_NOOP("cli", "Makes a folder; its parent folder must exist. A path of one name makes a root folder."),
    };
    command.prepare = PlainRequest;
    command.apply = mkdir;
    return command;
}

}  // namespace cli
