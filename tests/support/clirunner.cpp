#include "support/clirunner.h"

#include "cli/cli.h"

#include <QTextStream>

namespace testutil {

CliOutcome RunCli(const QStringList &arguments, const QString &programFolder, QStringList stdinLines,
                  std::optional<QString> typed, bool terminal, bool outIsTerminal)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    auto readLine = [&stdinLines]() -> std::optional<QString> {
        if (stdinLines.isEmpty())
            return std::nullopt;
        return stdinLines.takeFirst();
    };
    cli::Io io{outStream, errStream, programFolder, readLine, [typed](const QString &) { return typed; }, terminal,
                outIsTerminal};
    const int code = cli::Run(arguments, io);
    outStream.flush();
    errStream.flush();
    return {code, out, err};
}

}  // namespace testutil
