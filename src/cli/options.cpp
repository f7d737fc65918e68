/*
 * Turns the command line into Options in two passes. The first pass takes the common options
 * wherever they stand and keeps every other word in order. The second pass treats the first kept
 * word as the command name, finds it with FindCommand, and sorts the remaining words into that
 * command's flags, valued options and plain arguments. CheckArguments then checks the counts and
 * runs the command's own hook; it can also check Options that were filled some other way. Every
 * error is thrown as a UsageError whose message is translated in the context "cli".
 */
#include "cli/options.h"

#include "cli/commands.h"

#include <QCoreApplication>
#include <QTextStream>

#include <utility>
#include <vector>

namespace cli {
namespace {

// QT_TRANSLATE_NOOP only marks this text for collection. It is translated each time it is printed,
// in PrintOverview and PrintCommandHelp, under the same context "cli".
const char *const kCommonHelp = QT_TRANSLATE_NOOP("cli", 
    "\nOptions of every command:\n"
    "  --file PATH        the data file (default: DATAFILE of Linkery.ini in the program folder);\n"
    "                     one that does not exist is refused\n"
    "  --create           with --file, a data file that does not exist yet is a new, empty book\n"
    "  --codepage NAME    the code page of the book's texts (default: CODEPAGE of Linkery.ini,\n"
    "                     else the locale's)\n"
    "  --password-stdin   read the password of a guarded book from standard input\n"
    "  --json             one JSON object per line instead of columns\n"
    "  -h, --help         this help\n"
    "\nFolders are named by their path: \\Work\\Tools or /Work/Tools. Read from the left, \\\\ in a path\n"
    "is a backslash in a name and \\/ a slash in a name (\\Imported\\a\\/b is the folder \"a/b\" in\n"
    "\"Imported\"); any other \\ or / separates two names, and two separators in a row hold an empty\n"
    "name. Every path printed is written so and names its folder again. An item is its folder's path\n"
    "and its title.\n"
    "While Linkery has the book open, a change is handed to it and made there (it can be undone\n"
    "there); reading commands read what it has saved.\n"
    "Exit codes: 0 done, 1 failed (nothing changed), 2 wrong usage.\n");

}  // namespace

QString Options::value(const QString &name) const
{
    // An option that was absent gives a default-constructed, null QString, so callers can tell it
    // from an option given with an empty value.
    const auto found = values.find(name);
    return found == values.end() ? QString() : found->second;
}

void Parse(const QStringList &arguments, Options &options)
{
    // Each with whether it came after "--" and so is no option.
    std::vector<std::pair<QString, bool>> positional;
    // Set by "--". From then on every word is kept as a plain argument, even one that starts with
    // '-'.
    bool onlyPositional = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        // Takes the next word as the option's value by advancing the loop's own index, so that
        // word is never read as an option. For ["--file", "a.db", "list"], i moves from 0 to 1 and
        // the loop goes on at "list". An option given as the last word throws instead.
        auto value = [&]() -> QString {
            if (i + 1 >= arguments.size())
                throw UsageError(QCoreApplication::translate("cli", "%1 needs a value").arg(arg));
            return arguments.at(++i);
        };
        // A lone "-" counts as a word too. Each entry marked true is a plain argument, and the
        // second pass never takes it as a command option.
        if (onlyPositional || arg == QLatin1String("-") || !arg.startsWith('-')) {
            positional.emplace_back(arg, true);
        } else if (arg == QLatin1String("--")) {
            onlyPositional = true;
        } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.help = true;
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (arg == QLatin1String("--password-stdin")) {
            options.passwordStdin = true;
        } else if (arg == QLatin1String("--create")) {
            options.create = true;
        } else if (arg == QLatin1String("--file")) {
            options.file = value();
        } else if (arg == QLatin1String("--codepage")) {
            options.codePage = value();
            options.codePageGiven = true;
        } else {
            // Command options are checked once the command is known.
            positional.emplace_back(arg, false);
        }
    }
    // With --help and no words left, Parse returns with options.command still null and nothing
    // further checked.
    if (positional.empty()) {
        if (options.help)
            return;
        throw UsageError(QCoreApplication::translate("cli", "no command given"));
    }
    // The first kept word becomes the name whether or not it starts with '-'.
    const QString name = positional.front().first;
    positional.erase(positional.begin());
    const Command *found = FindCommand(name);
    if (!found)
        throw UsageError(QCoreApplication::translate("cli", "unknown command \"%1\"").arg(name));
    // Keeps a pointer into the found Command, not a copy of its shape.
    options.command = &found->shape;
    const CommandShape &command = found->shape;
    for (size_t i = 0; i < positional.size(); ++i) {
        const QString &arg = positional[i].first;
        // Words marked false started with '-'. Each must be one of the command's flags or valued
        // options, or it throws.
        if (positional[i].second) {
            options.args << arg;
        } else if (command.flags.contains(arg)) {
            options.flags.insert(arg);
        } else if (command.valued.contains(arg)) {
            // The value is the next kept word, even a plain one: "cmd --opt v" sets
            // values["--opt"] = "v". A repeated valued option keeps the last value, and a repeated
            // flag collapses in the set.
            if (i + 1 >= positional.size())
                throw UsageError(QCoreApplication::translate("cli", "%1 needs a value").arg(arg));
            options.values[arg] = positional[++i].first;
        } else {
            throw UsageError(QCoreApplication::translate("cli", "%1 does not take the option %2").arg(command.name, arg));
        }
    }
    // With --help the counts and the command's hook are skipped, so "cmd --help" works without the
    // arguments the command needs.
    if (options.help)
        return;
    CheckArguments(*found, options);
}

void CheckArguments(const Command &found, const Options &options)
{
    const CommandShape &command = found.shape;
    for (const QString &flag : options.flags)
        if (!command.flags.contains(flag))
            throw UsageError(QCoreApplication::translate("cli", "%1 does not take the option %2").arg(command.name, flag));
    // The checks run in a fixed order: unknown flags, then unknown valued options, then the
    // argument counts, and last the command's own checkArguments. That hook is called only when it
    // is set.
    for (const auto &[option, value] : options.values)
        if (!command.valued.contains(option))
            throw UsageError(QCoreApplication::translate("cli", "%1 does not take the option %2").arg(command.name, option));
    // Both bounds are inclusive. With the defaults of 0 and 0, any argument at all is too many.
    if (options.args.size() < command.minArgs)
        throw UsageError(QCoreApplication::translate("cli", "%1: missing arguments").arg(command.name));
    if (options.args.size() > command.maxArgs)
        throw UsageError(QCoreApplication::translate("cli", "%1: too many arguments").arg(command.name));
    if (found.checkArguments)
        found.checkArguments(options);
}

void PrintOverview(QTextStream &stream)
{
    stream << QCoreApplication::translate("cli", "Usage: %1 COMMAND [ARGUMENTS] [OPTIONS]").arg(kProgram) << '\n'
           << QCoreApplication::translate("cli", "The Linkery book from the shell.") << "\n\n"
           << QCoreApplication::translate("cli", "Commands:") << '\n';
    // Lists the commands in the order Commands() returns them, one usage line each.
    for (const Command &command : Commands())
        stream << "  " << command.shape.usage << '\n';
    stream << "\n" << QCoreApplication::translate("cli", "%1 COMMAND --help tells more of each.").arg(kProgram)
           << QCoreApplication::translate("cli", kCommonHelp);
}

void PrintCommandHelp(QTextStream &stream, const CommandShape &command)
{
    // The help text is handed to translate as UTF-8 bytes, so its translation is looked up by the
    // source text itself in the context "cli".
    stream << QCoreApplication::translate("cli", "Usage: %1 %2").arg(kProgram, command.usage) << "\n\n"
           << QCoreApplication::translate("cli", command.help.toUtf8().constData()) << '\n'
           << QCoreApplication::translate("cli", kCommonHelp);
}

}  // namespace cli
