/*
 * Turns SIGTERM, SIGINT and SIGHUP into terminationRequested(). The constructor claims a
 * process-wide ownership flag, makes a non-blocking socket pair, publishes its write end for
 * onSignal and watches the read end with a QSocketNotifier that calls drain(). onSignal only
 * writes one byte, and drain() empties the pair and emits once. The destructor puts back the saved
 * actions before clearing the write end and closing both descriptors, then gives up ownership.
 */
#include "platform/termination.h"

#include <QSocketNotifier>
#include <QtDebug>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int Watched[] = {SIGTERM, SIGINT, SIGHUP};
// The watcher keeps one previous action for each.
static_assert(std::size(Watched) == 3);

// The handler may only touch lock-free atomics.
static_assert(std::atomic<int>::is_always_lock_free);
// The write end the handler sees; while it is -1 (no active watcher) the handler writes nothing.
std::atomic<int> g_writeFd{-1};
std::atomic<bool> g_owned{false};

void onSignal(int)
{
    // errno is saved and put back because write() may change it under the code the signal
    // interrupted.
    const int savedErrno = errno;
    const int fd = g_writeFd.load();
    if (fd >= 0) {
        const char byte = 1;
        // Non-blocking: when the pipe is full a wake-up is pending anyway.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

}  // namespace

TerminationWatcher::TerminationWatcher(QObject *parent)
    : QObject(parent)
{
    bool expected = false;
    // Only the first live watcher gets past here; a later one keeps m_notifier null, so isActive()
    // is false and its destructor does nothing.
    if (!g_owned.compare_exchange_strong(expected, true))
        return;

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0) {
        qWarning("TerminationWatcher: socketpair failed: %s", std::strerror(errno));
        m_fds[0] = m_fds[1] = -1;
        // Ownership is given back on failure so that a later watcher may try again.
        g_owned = false;
        return;
    }
    g_writeFd = m_fds[0];
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatcher::drain);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(Watched); ++i)
        ::sigaction(Watched[i], &action, &m_previous[i]);
}

TerminationWatcher::~TerminationWatcher()
{
    if (!isActive())
        return;
    // Handlers first, so none writes to a closed descriptor.
    for (size_t i = 0; i < std::size(Watched); ++i)
        ::sigaction(Watched[i], &m_previous[i], nullptr);
    g_writeFd = -1;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_fds[0]);
    ::close(m_fds[1]);
    g_owned = false;
}

void TerminationWatcher::drain()
{
    char buffer[64];
    bool any = false;
    for (;;) {
        // Reads until the pair is empty, so any number of queued bytes leads to a single emit.
        const ssize_t n = ::read(m_fds[1], buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;  // empty (EAGAIN) or closed
    }
    if (any)
        emit terminationRequested();
}

}  // namespace platform
