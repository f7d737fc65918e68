// linkery-cli: process entry. The terminal's streams and password prompt,
// then the command.
#include "cli/cli.h"
#include "cli/progressbar.h"
#include "platform/atomicfile.h"
#include "platform/programfolder.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <iostream>
#include <string>

#include <csignal>
#include <iterator>

#include <signal.h>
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

// While the echo is off for a password: the terminal's settings to put
// back when a signal ends the program at the prompt.
int g_promptTerminal = -1;
termios g_promptSaved{};
constexpr int kPromptSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction g_previous[std::size(kPromptSignals)];

void restoreEchoAndGoOn(int signal)
{
    if (g_promptTerminal >= 0)
        ::tcsetattr(g_promptTerminal, TCSANOW, &g_promptSaved);
    for (size_t i = 0; i < std::size(kPromptSignals); ++i)
        if (kPromptSignals[i] == signal)
            ::sigaction(signal, &g_previous[i], nullptr);
    ::raise(signal);
}

// The echo comes back however the prompt ends: typed, or ended by a signal.
class QuietPrompt {
public:
    QuietPrompt(int fd, const termios &saved)
    {
        g_promptSaved = saved;
        g_promptTerminal = fd;
        struct sigaction restore = {};
        restore.sa_handler = restoreEchoAndGoOn;
        sigemptyset(&restore.sa_mask);
        for (size_t i = 0; i < std::size(kPromptSignals); ++i)
            ::sigaction(kPromptSignals[i], &restore, &g_previous[i]);
    }
    ~QuietPrompt()
    {
        for (size_t i = 0; i < std::size(kPromptSignals); ++i)
            ::sigaction(kPromptSignals[i], &g_previous[i], nullptr);
        g_promptTerminal = -1;
    }
    QuietPrompt(const QuietPrompt &) = delete;
    QuietPrompt &operator=(const QuietPrompt &) = delete;
};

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
    std::optional<QString> typed;
    if (canHide) {
        const QuietPrompt guard(fd, saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
        typed = readLine(tty);
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    } else {
        typed = readLine(tty);
    }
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
    // Messages, help and usage in the language the window speaks.
    InstallChosenLanguage(&app, platform::ProgramFolder() + QStringLiteral("Linkery.ini"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    cli::Io io{out, err, platform::ProgramFolder(), [] { return readLine(stdin); }, askOnTerminal,
               cli::StandardErrorIsTerminal(), ::isatty(STDOUT_FILENO) == 1};
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int code = cli::Run(arguments, io);
    out.flush();
    err.flush();
    return code;
}
