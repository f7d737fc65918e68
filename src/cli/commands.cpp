/*
 * Keeps the registry of linkery-cli's commands and finds one by name. The table is built once, on
 * first use, so the pointers FindCommand returns stay valid for the whole run. PlainRequest copies
 * the parsed options into a request unchanged.
 */
#include "cli/commands.h"

#include "platform/codepage.h"

namespace cli {

const std::vector<Command> &Commands()
{
    // A static local, so each entry function runs only once. The order here is the order in which
    // FindCommand tries names.
    static const std::vector<Command> table = {
        LsCommand(),  SearchCommand(), DupsCommand(), CheckCommand(), AddCommand(),
        MkdirCommand(), RmCommand(),   MvCommand(),   ImportCommand(), ExportCommand(), HistoryCommand(),
        RestoreCommand(), SyncCommand(), PagesCommand(),
    };
    return table;
}

const Command *FindCommand(const QString &name)
{
    for (const Command &command : Commands())
        if (command.shape.name == name)
            return &command;
    return nullptr;
}

EditRequest PlainRequest(const Options &options, Io &, const URLBOOK_T *)
{
    EditRequest request;
    request.command = options.command->name;
    request.args = options.args;
    request.values = options.values;
    request.flags = options.flags;
    request.json = options.json;
    return request;
}

}  // namespace cli
