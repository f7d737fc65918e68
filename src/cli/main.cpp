// linkery-cli: process entry. The terminal's streams and password prompt,
// then the command.
#include "cli/cli.h"
#include "cli/progressbar.h"
#include "platform/atomicfile.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

std::optional<QString> readLine(std::FILE *stream)
{
    std::string line;
    int c;
    bool any = false;
    while ((c = std::fgetc(stream)) != EOF) {
        any = true;
        if (c == '\n')
            break;
        line.push_back(static_cast<char>(c));
    }
    if (!any)
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

// The password typed on the controlling terminal, not echoed.
std::optional<QString> askOnTerminal(const QString &prompt)
{
    std::FILE *tty = std::fopen("/dev/tty", "r+");
    if (!tty)
        return std::nullopt;
    const int fd = fileno(tty);
    termios saved{};
    const bool canHide = ::tcgetattr(fd, &saved) == 0;
    std::fputs(prompt.toLocal8Bit().constData(), tty);
    std::fflush(tty);
    if (canHide) {
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::optional<QString> typed = readLine(tty);
    if (canHide)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    std::fclose(tty);
    return typed;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::DeferTerminationDuringWrites();  // a save under way is finished first
    // The same name as the desktop program: the same program folder.
    QCoreApplication::setApplicationName(QStringLiteral("Linkery"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::Io io{out, err, platform::ProgramFolder(), [] { return readLine(stdin); }, askOnTerminal,
               cli::StandardErrorIsTerminal()};
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int code = cli::Run(arguments, io);
    out.flush();
    err.flush();
    return code;
}
