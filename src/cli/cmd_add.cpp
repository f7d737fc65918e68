// add: a URL item into a folder.
#include "cli/commands.h"

#include "organise/bookedits.h"
#include "organise/bookpaths.h"

namespace cli {

URLFOLDER_T *RequireFolder(const URLBOOK_T &book, const QString &path)
{
    const std::optional<FolderAt> found = FindFolder(book, path);
    if (!found)
        throw Failure(QStringLiteral("no folder \"%1\"").arg(path));
    return found->folder;
}

namespace {

int add(const EditRequest &request, BookTarget &target, Io &)
{
    URLFOLDER_T *folder = RequireFolder(target.book(), request.args.at(0));
    ItemEdit edit = AddItem(folder, {request.args.at(1), request.args.at(2), request.value("--remark")});
    if (!edit)
        throw Failure(ItemFaultMessage(edit.fault, ItemWording::CommandLine));
    target.apply(std::move(edit.change));
    return kExitDone;
}

}  // namespace

Command AddCommand()
{
    Command command;
    command.spec = {"add", 3, 3, {}, {"--remark"}, true, "add FOLDER TITLE ADDRESS [--remark TEXT]",
                    "Adds a URL item to a folder. Its title must not be taken in that folder."};
    command.prepare = PlainRequest;
    command.apply = add;
    return command;
}

}  // namespace cli
