// Process entry: one instance per user. The per-user lock is taken before
// anything else and held for the whole run. A start that finds it held hands
// over to the running instance and ends; the owner listens for such starts
// from the moment it holds the lock, before it reads any file.
#include "app/frmmain.h"
#include "platform/messagebox.h"
#include "platform/qttranslations.h"
#include "platform/singleinstance.h"
#include "platform/termination.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSessionManager>
#include <QThread>

#include <cstdio>

namespace {

// How long a later start waits for the running instance to answer. It
// listens at once, but answers only once its event loop runs.
constexpr int HandOverTimeoutMs = 15000;
constexpr int RetryPauseMs = 100;

enum class HandOver { Delivered, BecameOwner, NoAnswer };

// The lock is held by a living process: bring its window to the front. When
// its owner ends meanwhile, the lock is taken over and this start goes on.
HandOver handOver(platform::SingleInstance &instance)
{
    const QDeadlineTimer deadline(HandOverTimeoutMs);
    for (;;) {
        const int left = int(deadline.remainingTime());
        if (instance.notifyRunningInstance(platform::SingleInstance::RestoreMessage, qMax(left, 1)))
            return HandOver::Delivered;
        if (instance.acquire())
            return HandOver::BecameOwner;
        if (deadline.hasExpired())
            return HandOver::NoAnswer;
        QThread::msleep(RetryPauseMs);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Linkery"));
    QApplication::setApplicationDisplayName(QStringLiteral("Linkery"));
    // The desktop entry the window belongs to, for its icon on the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.linkery.Linkery"));
    // Qt's own buttons and pickers speak the program's language.
    platform::InstallQtTranslations(&app);

    platform::SingleInstance instance;
    if (!instance.acquire()) {
        QApplication::setApplicationDisplayName(QStringLiteral("Destroy Me"));
        switch (handOver(instance)) {
        case HandOver::Delivered:
            std::fprintf(stderr, "Linkery: already running; its window was brought to the front\n");
            return 0;
        case HandOver::NoAnswer:
            // Never a second instance: two would write over each other's book.
            std::fprintf(stderr, "Linkery: another Linkery runs but does not answer (%s)\n",
                         qPrintable(instance.lockFilePath()));
            platform::showError(nullptr, QStringLiteral("Linkery is already running but does not answer. "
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
    // the window is there, it is told the book is not held here.
    instance.setRequestHandler([&mainWindow](const QByteArray &kind, const QByteArray &payload,
                                             const platform::SingleInstance::Reply &reply) {
        if (mainWindow)
            mainWindow->HandleCliRequest(kind, payload, reply);
        else
            reply(QByteArray());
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

        if (window.bookAccepted())
            window.show();
        app.exec();
    } catch (const std::exception &error) {
        qCritical("Linkery stopped: %s", error.what());
    }
    return 0;
}
