// Process entry: one instance per user. The per-user lock is taken before
// anything else and held for the whole run. A start that finds it held hands
// over to the running instance and ends; the owner listens for such starts
// from the moment it holds the lock, before it reads any file. A start with
// a linkery: address (the desktop's handler of them) hands the page over, or
// opens it itself once its window is up.
#include "app/frmmain.h"
#include "app/pagehandover.h"
#include "web/pageaddress.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "platform/singleinstance.h"
#include "platform/termination.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSessionManager>
#include <QThread>

#include <cstdio>
#include <vector>

namespace {

// How long a later start waits for the running instance to answer. It
// listens at once, but answers only once its event loop runs.
constexpr int HandOverTimeoutMs = 15000;
constexpr int RetryPauseMs = 100;

enum class HandOver { Delivered, BecameOwner, NoAnswer };

// The linkery: address among the arguments (Exec=linkery %u); empty for none.
QString pageArgument(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (IsPageAddress(arguments.at(i)))
            return arguments.at(i);
    }
    return QString();
}

// The lock is held by a living process: bring its window to the front, or
// hand it the page (`page`), whose answer lands in `answer`. When its owner
// ends meanwhile, the lock is taken over and this start goes on.
HandOver handOver(platform::SingleInstance &instance, const QString &page, PageAnswer &answer)
{
    const QDeadlineTimer deadline(HandOverTimeoutMs);
    for (;;) {
        const int left = qMax(int(deadline.remainingTime()), 1);
        if (page.isEmpty()) {
            if (instance.notifyRunningInstance(platform::SingleInstance::RestoreMessage, left))
                return HandOver::Delivered;
        } else if (const std::optional<QByteArray> bytes =
                       // Once sent, the page is not sent again: the wait for
                       // its answer outlasts the whole hand-over.
                       instance.sendRequest(PageHandOver::kKind, page.toUtf8(), left, HandOverTimeoutMs)) {
            answer = PageAnswerFromBytes(*bytes);
            return HandOver::Delivered;
        }
        if (instance.acquire())
            return HandOver::BecameOwner;
        if (deadline.hasExpired())
            return HandOver::NoAnswer;
        QThread::msleep(RetryPauseMs);
    }
}

enum class Request { Window, Help, Version };

// What the command line asks for. --help and --version are answered on
// standard output before any window, display, lock or file is touched.
Request requestOf(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h")
            return Request::Help;
        if (argument == "--version")
            return Request::Version;
    }
    return Request::Window;
}

int answerOnTerminal(int argc, char **argv, Request request)
{
    QCoreApplication core(argc, argv);
    InstallChosenLanguage(&core, platform::ProgramFolder() + QStringLiteral("Linkery.ini"));
    QString text;
    if (request == Request::Version) {
        text = QStringLiteral("Linkery %1\n").arg(QStringLiteral(LINKERY_VERSION));
    } else {
        text = QCoreApplication::translate("Main",
                                           "Usage: linkery [--help | --version | linkery://add?url=ADDRESS[&title=TITLE][&remark=REMARK]]\n"
                                           "\n"
                                           "Opens the Linkery window; a Linkery already running is brought to the front.\n"
                                           "A linkery:// address opens the new bookmark dialog filled with its fields.\n"
                                           "\n"
                                           "  -h, --help   show this help and end\n"
                                           "  --version    show the version and end\n"
                                           "\n"
                                           "linkery-cli works on the bookmarks from a terminal (linkery-cli --help).\n");
    }
    std::fputs(text.toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    if (const Request request = requestOf(argc, argv); request != Request::Window)
        return answerOnTerminal(argc, argv, request);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkery"));
    QApplication::setApplicationDisplayName(QStringLiteral("Linkery"));
    // The desktop entry the window belongs to, for its icon on the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.linkery.Linkery"));
    // The program's texts and Qt's own buttons and pickers in the language
    // of the settings or the locale.
    InstallChosenLanguage(&app, platform::ProgramFolder() + QStringLiteral("Linkery.ini"));

    // Pages to open once the window is up: this start's own, and those
    // handed over before then (a password prompt may take a while).
    const QString page = pageArgument(QCoreApplication::arguments());
    std::vector<QByteArray> pagesBeforeWindow;
    if (!page.isEmpty())
        pagesBeforeWindow.push_back(page.toUtf8());

    platform::SingleInstance instance;
    if (!instance.isAvailable()) {
        // Never a shared folder for the lock and the socket: this run goes
        // on without them, and says so once its window is up.
        std::fprintf(stderr, "Linkery: no hand-over: %s\n", qPrintable(instance.why()));
    } else if (!instance.acquire()) {
        QApplication::setApplicationDisplayName(QStringLiteral("Destroy Me"));
        PageAnswer answer;
        switch (handOver(instance, page, answer)) {
        case HandOver::Delivered:
            if (page.isEmpty()) {
                std::fprintf(stderr, "Linkery: already running; its window was brought to the front\n");
                return 0;
            }
            std::fprintf(stderr, "%s\n", PageAnswerLine(answer).toLocal8Bit().constData());
            return answer.status == PageAnswer::kOpened || answer.status == PageAnswer::kQueued ? 0 : 1;
        case HandOver::NoAnswer:
            // Never a second instance: two would write over each other's book.
            std::fprintf(stderr, "Linkery: another Linkery runs but does not answer (%s)\n",
                         qPrintable(instance.lockFilePath()));
            // The box is read by a person: it carries the program's name.
            QApplication::setApplicationDisplayName(QStringLiteral("Linkery"));
            platform::showError(nullptr, QCoreApplication::translate("Main", "Linkery is already running but does not answer. "
                                                        "Wait until it does, or end it, and start Linkery again."));
            return 0;
        case HandOver::BecameOwner:
            QApplication::setApplicationDisplayName(QStringLiteral("Linkery"));
            break;
        }
    }

    QPointer<TfrmMain> mainWindow;
    QObject::connect(&instance, &platform::SingleInstance::messageReceived, &app, [&mainWindow](int message) {
        if (message != platform::SingleInstance::RestoreMessage)
            return;
        if (mainWindow) {
            mainWindow->BringMainWindowToFront();
        } else if (QWidget *modal = QApplication::activeModalWidget()) {
            // Still starting, for example at the password prompt.
            modal->raise();
            modal->activateWindow();
        }
    });
    // linkery-cli hands its changes to the window that holds the book; until
    // the window is there, it is told the book is not held here. A page that
    // comes before the window is kept for it.
    instance.setRequestHandler([&mainWindow, &pagesBeforeWindow](const QByteArray &kind, const QByteArray &payload,
                                                                 const platform::SingleInstance::Reply &reply) {
        if (mainWindow) {
            mainWindow->HandleCliRequest(kind, payload, reply);
        } else if (kind == PageHandOver::kKind) {
            pagesBeforeWindow.push_back(payload);
            PageAnswer queued;
            queued.status = PageAnswer::kQueued;
            reply(PageAnswerBytes(queued));
        } else {
            reply(QByteArray());
        }
    });
    instance.listen();

    try {
        TfrmMain window;
        mainWindow = &window;
        // Ending the desktop session or a termination signal closes the
        // window as its close box does, so the book is saved.
        platform::TerminationWatcher termination;
        QObject::connect(&termination, &platform::TerminationWatcher::terminationRequested, &window,
                         &TfrmMain::CloseForSessionEnd);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager &) { window.CloseForSessionEnd(); });

        if (window.bookAccepted()) {
            window.show();
            if (!instance.isAvailable())
                platform::showWarning(&window, QCoreApplication::translate(
                                                   "Main", "Linkery runs without its hand-over: %1, and it uses no "
                                                           "folder that others can write instead. linkery-cli cannot "
                                                           "reach this window (it refuses to change the open book), "
                                                           "and another start opens a window of its own.")
                                                   .arg(instance.why()));
            for (const QByteArray &waiting : pagesBeforeWindow)
                window.HandleCliRequest(PageHandOver::kKind, waiting, [](const QByteArray &) {});
        }
        pagesBeforeWindow.clear();
        app.exec();
    } catch (const std::exception &error) {
        qCritical("Linkery stopped: %s", error.what());
    }
    return 0;
}
