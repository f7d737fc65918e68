/*
 * Tests TerminationWatcher for SIGTERM, SIGINT and SIGHUP, each test first installing a counting
 * handler so that any signal reaching it instead of the watcher shows up in g_testHandlerCalls.
 * Signals are raised in-process and the Qt event loop is then pumped, because terminationRequested
 * is expected only from there. The tests check that the watcher replaces the handler with
 * SA_RESTART, puts the previous one back when destroyed, and leaves a second watcher inactive
 * while one is active.
 */
#include "platform/termination.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <signal.h>

using platform::TerminationWatcher;

namespace {

// Counts calls to the fixture's own handler; volatile sig_atomic_t is the type a signal handler
// may safely write.
volatile sig_atomic_t g_testHandlerCalls = 0;
void testHandler(int) { g_testHandlerCalls = g_testHandlerCalls + 1; }

// Serves the event loop for a while, or until `done` holds.
template <class Done>
void serveEvents(Done done, int ms = 2000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

// Pumps events for a fixed 100 ms so a late or duplicate emission can arrive before counts are
// checked.
void settle() { serveEvents([] { return false; }, 100); }

sighandler_t currentHandler(int signo, int *flags = nullptr)
{
    // A null new action makes sigaction only report the installed one, changing nothing.
    struct sigaction action = {};
    ::sigaction(signo, nullptr, &action);
    if (flags)
        *flags = action.sa_flags;
    return action.sa_handler;
}

// Installs testHandler for the signal and puts the old action back after.
class TerminationTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        struct sigaction action = {};
        action.sa_handler = testHandler;
        sigemptyset(&action.sa_mask);
        ::sigaction(GetParam(), &action, &saved);
        g_testHandlerCalls = 0;
    }
    void TearDown() override { ::sigaction(GetParam(), &saved, nullptr); }

    // The action in place before SetUp, put back by TearDown so each parameter leaves the process
    // as it found it.
    struct sigaction saved = {};
};

TEST_P(TerminationTest, SignalRequestsTerminationOnTheEventLoop)
{
    TerminationWatcher watcher;
    ASSERT_TRUE(watcher.isActive());
    int requests = 0;
    QObject::connect(&watcher, &TerminationWatcher::terminationRequested, [&] { ++requests; });

    int flags = 0;
    // With SA_RESTART, system calls interrupted by the signal resume instead of failing with
    // EINTR.
    EXPECT_NE(currentHandler(GetParam(), &flags), &testHandler);
    EXPECT_TRUE(flags & SA_RESTART);

    ASSERT_EQ(::raise(GetParam()), 0);
    EXPECT_EQ(requests, 0);  // not from inside the handler
    serveEvents([&] { return requests > 0; });
    settle();
    EXPECT_EQ(requests, 1);
    // Zero here shows the watcher did not also call the handler it replaced.
    EXPECT_EQ(g_testHandlerCalls, 0);

    // A later signal is a later request.
    ASSERT_EQ(::raise(GetParam()), 0);
    serveEvents([&] { return requests > 1; });
    EXPECT_EQ(requests, 2);
}

TEST_P(TerminationTest, PreviousHandlerIsBackAfterTheWatcher)
{
    { TerminationWatcher watcher; }
    EXPECT_EQ(currentHandler(GetParam()), &testHandler);
    ASSERT_EQ(::raise(GetParam()), 0);
    // An unblocked signal raised by this thread is handled before raise returns, so the count is
    // already 1.
    EXPECT_EQ(g_testHandlerCalls, 1);
}

TEST_P(TerminationTest, OnlyOneWatcherAtATime)
{
    int firstRequests = 0;
    int secondRequests = 0;
    auto first = std::make_unique<TerminationWatcher>();
    QObject::connect(first.get(), &TerminationWatcher::terminationRequested, [&] { ++firstRequests; });
    {
        TerminationWatcher second;
        EXPECT_FALSE(second.isActive());
        QObject::connect(&second, &TerminationWatcher::terminationRequested, [&] { ++secondRequests; });
        ASSERT_EQ(::raise(GetParam()), 0);
        serveEvents([&] { return firstRequests > 0; });
    }
    EXPECT_EQ(firstRequests, 1);
    EXPECT_EQ(secondRequests, 0);

    // The inactive one's end left the active one's handler alone.
    ASSERT_EQ(::raise(GetParam()), 0);
    serveEvents([&] { return firstRequests > 1; });
    EXPECT_EQ(firstRequests, 2);
    EXPECT_EQ(g_testHandlerCalls, 0);

    first.reset();
    TerminationWatcher next;
    EXPECT_TRUE(next.isActive());
}

// sigabbrev_np gives names such as TERM, used as the test name suffix.
INSTANTIATE_TEST_SUITE_P(Signals, TerminationTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto &info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
