#pragma once
// linkery-cli's commands run as a function, as its process entry runs them,
// with standard input, the terminal and both output streams stood in for.

#include <QString>
#include <QStringList>

#include <optional>

namespace testutil {

struct CliOutcome {
    int code;
    QString out;
    QString err;
};

// Runs one command line in `programFolder` (where Linkery.ini is looked
// for). Standard input gives `stdinLines`, one per read, then nothing; a
// password asked on the terminal is answered with `typed` (none: there is no
// terminal); `terminal` says whether standard error is one, `outIsTerminal`
// whether standard output is.
CliOutcome RunCli(const QStringList &arguments, const QString &programFolder, QStringList stdinLines = {},
                  std::optional<QString> typed = std::nullopt, bool terminal = false, bool outIsTerminal = false);

}  // namespace testutil
