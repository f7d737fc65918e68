#pragma once
// linkery-cli's command line: what each command takes, parsing it, and the
// usage and help texts. Wrong usage is a UsageError (exit 2); a command that
// cannot be done is a Failure (exit 1, the book unchanged).

#include <QString>
#include <QStringList>

#include <map>
#include <set>

class QTextStream;

namespace cli {

inline const QString kProgram = QStringLiteral("linkery-cli");

struct CommandShape {
    QString name;
    int minArgs = 0;
    int maxArgs = 0;
    QStringList flags;   // options without a value
    QStringList valued;  // options with a value
    bool changes = false;  // changes the book
    QString usage;
    QString help;
};

struct Options {
    const CommandShape *command = nullptr;
    QStringList args;
    std::set<QString> flags;
    std::map<QString, QString> values;
    QString file;
    QString codePage;
    bool codePageGiven = false;
    bool passwordStdin = false;
    bool create = false;
    bool json = false;
    bool help = false;
    QString dataFile;  // the book's data file, absolute

    bool has(const QString &flag) const { return flags.count(flag) > 0; }
    // The value of an option, or a null text when it was not given.
    QString value(const QString &name) const;
};

class UsageError {
public:
    explicit UsageError(QString message) : text(std::move(message)) {}
    QString text;
};

class Failure {
public:
    explicit Failure(QString message, int exitCode = 1) : text(std::move(message)), code(exitCode) {}
    QString text;
    int code;
};

// Parses the arguments (without the program's name) into `options`: the
// common options anywhere, then the command and its own.
void Parse(const QStringList &arguments, Options &options);

struct Command;
// The checks of a command's options and arguments that Parse makes, for
// options that came another way (a request handed to the window).
// UsageError when they do not fit the command.
void CheckArguments(const Command &command, const Options &options);

void PrintOverview(QTextStream &stream);
void PrintCommandHelp(QTextStream &stream, const CommandShape &command);

}  // namespace cli
