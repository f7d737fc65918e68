#pragma once
// linkery-cli: the book from the shell. Every command is a function over the
// arguments and the streams, so tests run them without a process; main.cpp
// only wires the real terminal.
//
// Exit codes: 0 done, 1 failed (the book is then unchanged), 2 wrong usage.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

namespace cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;
// A change handed to the window that did not answer: it may or may not
// have been made.
inline constexpr int kExitUnknown = 3;

struct Io {
    QTextStream &out;  // results
    QTextStream &err;  // messages
    // The program folder, where Linkery.ini names the data file.
    QString programFolder;
    // One line of standard input without its line break (--password-stdin);
    // none at its end.
    std::function<std::optional<QString>()> readStdinLine;
    // Asks on the terminal with the echo off; none when there is no terminal.
    std::function<std::optional<QString>(const QString &prompt)> askPassword;
    // Whether `err` is a terminal: long imports and exports then show a
    // progress bar on it.
    bool errIsTerminal = false;
    // Whether `out` is a terminal: control characters of the book's texts
    // are then shown escaped, never sent to it as they are.
    bool outIsTerminal = false;
};

// Runs one command line (without the program's name) and returns the exit
// code.
int Run(const QStringList &arguments, Io &io);

}  // namespace cli
