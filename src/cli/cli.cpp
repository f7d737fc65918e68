/*
 * Turns one command line into an exit code. It parses the options, answers --help without opening
 * any book, settles the code page and the data file's path, and refuses a missing data file unless
 * --create is given. It then hands the command to its own run function, or to the shared reading
 * or changing path. A UsageError or Failure thrown inside becomes a message on err and exit code
 * 2, or the failure's own code.
 */
#include "cli/cli.h"

#include "cli/bookaccess.h"
#include "cli/commands.h"

#include "platform/datafilelock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace cli {

int Run(const QStringList &arguments, Io &io)
{
    Options options;
    try {
        Parse(arguments, options);
        if (options.help) {
            if (options.command)
                PrintCommandHelp(io.out, *options.command);
            else
                PrintOverview(io.out);
            return kExitDone;
        }
        ApplyCodePage(options, io);
        options.dataFile = DataFilePath(options, io);
        // A mistyped --file never makes a book of its own, nor does a book
        // of Linkery.ini that is gone (deleted, or on a share not mounted).
        if (!options.create && !QFileInfo::exists(options.dataFile)) {
            if (!options.file.isEmpty())
                throw Failure(QCoreApplication::translate("cli", "no such data file \"%1\" (--create starts a new book there)")
                                  .arg(options.dataFile));
            // A missing book gets past here only when it resolves to Record.LKB in the program
            // folder, so a first run there goes on without --create. Any other missing path came
            // from Linkery.ini and fails.
            if (platform::ResolvedDataFile(options.dataFile)
                != platform::ResolvedDataFile(io.programFolder + QStringLiteral("Record.LKB")))
                throw Failure(QCoreApplication::translate(
                                  "cli", "the data file \"%1\" named in %2 is not there: deleted, moved, or on a drive "
                                         "or share that is not mounted now. Nothing changed.")
                                  .arg(options.dataFile, io.programFolder + QStringLiteral("Linkery.ini")));
        }
        const Command &command = *FindCommand(options.command->name);
        if (command.run)
            return command.run(options, io);
        return command.read ? RunReadingCommand(command, options, io) : RunChangingCommand(command, options, io);
    } catch (const UsageError &error) {
        io.err << kProgram << ": " << error.text << '\n';
        // The hint names the command when one was parsed, for example kProgram followed by " add".
        io.err << QCoreApplication::translate("cli", "Try '%1 --help'.")
                      .arg(kProgram + (options.command ? ' ' + options.command->name : QString()))
               << '\n';
        return kExitUsage;
    } catch (const Failure &failure) {
        io.err << kProgram << ": " << failure.text << '\n';
        return failure.code;
    }
}

}  // namespace cli
