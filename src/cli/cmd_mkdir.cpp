// mkdir: a folder, below an existing one or at the top level.
#include "cli/commands.h"

#include "model/bookedits.h"
#include "model/bookpaths.h"

#include <QCoreApplication>

namespace cli {
namespace {

int mkdir(const EditRequest &request, BookTarget &target, Io &)
{
    // The last name is the new one, checked as typed (a separator in it,
    // written \\ or \/, is a forbidden character); the names before it lead
    // to its parent.
    QStringList names = PathNames(request.args.first());
    const QString typed = names.isEmpty() ? QString() : names.takeLast();
    URLFOLDER_T *parent = names.isEmpty() ? nullptr : RequireFolder(target.book(), PathText(names));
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
