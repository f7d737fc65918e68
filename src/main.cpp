// Process entry: one instance per user. A second start asks the running
// instance to come to the front and ends; the first creates the main window
// and runs until it closes.
#include "app/frmmain.h"
#include "platform/qttranslations.h"
#include "platform/singleinstance.h"
#include "platform/termination.h"

#include <QApplication>
#include <QSessionManager>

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
        if (instance.notifyRunningInstance(platform::SingleInstance::RestoreMessage))
            return 0;
        // No running window answered: run as a full instance of our own.
    }

    try {
        TfrmMain window;
        QObject::connect(&instance, &platform::SingleInstance::messageReceived, &window, [&window](int message) {
            if (message == platform::SingleInstance::RestoreMessage)
                window.BringMainWindowToFront();
        });
        // Ending the desktop session or a termination signal closes the
        // window as its close box does, so the book is saved.
        platform::TerminationWatcher termination;
        QObject::connect(&termination, &platform::TerminationWatcher::terminationRequested, &window,
                         &TfrmMain::CloseForSessionEnd);
        QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                         [&window](QSessionManager &) { window.CloseForSessionEnd(); });

        if (window.bookAccepted()) {
            window.show();
            instance.listen();
        }
        app.exec();
    } catch (const std::exception &error) {
        qCritical("Linkery stopped: %s", error.what());
    }
    return 0;
}
