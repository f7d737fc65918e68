#pragma once
// linkery-cli's commands, one table: each command is one file that makes
// its entry, and one line in Commands(). A reading command runs on the book
// read from the data file; a changing command first does what needs no book
// (reading an import source, asking a password), then makes its change on
// the book as it is at that moment: the data file's, or the open window's,
// to which the change is handed.

#include "cli/cli.h"
#include "cli/editrequest.h"
#include "cli/options.h"
#include "model/bookpaths.h"

#include <vector>

namespace cli {

struct Command {
    CommandShape shape;
    // Checks the arguments beyond their number (a format name) before
    // anything is read; throws UsageError.
    void (*checkArguments)(const Options &options) = nullptr;
    // A reading command.
    int (*read)(URLBOOK_T &book, const Options &options, Io &io) = nullptr;
    // A changing command: the request for its change. `book` is the book
    // when the command works on the data file alone (for early refusals),
    // null when the open window will make the change. Throws Failure.
    EditRequest (*prepare)(const Options &options, Io &io, const URLBOOK_T *book) = nullptr;
    // ... and the change, made on `target`: messages to `io.err`, results to
    // `io.out`, the exit code returned. Throws Failure.
    int (*apply)(const EditRequest &request, BookTarget &target, Io &io) = nullptr;
    // A command that runs the whole sequence itself (sync: the network
    // between reading and saving).
    int (*run)(const Options &options, Io &io) = nullptr;
};

const std::vector<Command> &Commands();
const Command *FindCommand(const QString &name);

// The entries, each made in its own file.
Command LsCommand();
Command SearchCommand();
Command DupsCommand();
Command CheckCommand();
Command AddCommand();
Command MkdirCommand();
Command RmCommand();
Command MvCommand();
Command ImportCommand();
Command ExportCommand();
Command HistoryCommand();
Command RestoreCommand();
Command SyncCommand();
Command PagesCommand();

// What most changing commands hand on: their arguments and options as given.
EditRequest PlainRequest(const Options &options, Io &io, const URLBOOK_T *book);

// The folder at a path, or Failure "no folder".
URLFOLDER_T *RequireFolder(const URLBOOK_T &book, const QString &path);
// The one folder or the one item a path names; Failure when it names
// nothing, both, or several items (`nothingDone` ends that message).
std::pair<std::optional<FolderAt>, std::optional<ItemAt>> RequireOne(const URLBOOK_T &book, const QString &path,
                                                                     const QString &nothingDone);

}  // namespace cli
