#pragma once
// Turns the signals that ask a process to end (SIGTERM, SIGINT, SIGHUP) into
// a Qt signal on the event loop, so the program can close its main window as
// if by its close box and keep the user's book.
//
// The signal handler only writes a byte to a socket pair; the watcher reads
// it through a QSocketNotifier on the thread that created it and emits
// terminationRequested() there. Handlers are installed with SA_RESTART.
//
// One watcher at a time owns the handlers: a watcher created while another
// is alive stays inactive. Destroying the active watcher puts back the
// handlers that were in place before it.
//
// The end of the desktop session is not a signal and needs the GUI module:
// the GUI code connects QGuiApplication::commitDataRequest itself and saves
// there. This class does not cover it.

#include <QObject>

#include <signal.h>

class QSocketNotifier;

namespace platform {

class TerminationWatcher : public QObject {
    Q_OBJECT
public:
    explicit TerminationWatcher(QObject *parent = nullptr);
    ~TerminationWatcher() override;

    // True when this watcher installed the handlers.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // Once for the signals that arrived since the event loop last ran.
    void terminationRequested();

private:
    void drain();

    int m_fds[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    struct sigaction m_previous[3] = {};
};

}  // namespace platform
