#include "platform/singleinstance.h"
#include "support/testutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::SingleInstance;

namespace {

// Runs `work` on another thread while this one serves the event loop, so a
// blocking client can talk to a server living on this thread.
template <class Work>
auto runBeside(Work work)
{
    std::atomic<bool> done{false};
    decltype(work()) result{};
    std::thread worker([&] {
        result = work();
        done = true;
    });
    const QDeadlineTimer deadline(30000);
    while (!done && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    worker.join();
    QCoreApplication::processEvents();
    return result;
}

// A Unix socket bound at `path`; listening or not. The caller closes it.
int boundSocket(const QString &path, bool listening)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = QFile::encodeName(path);
    EXPECT_LT(size_t(bytes.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, bytes.constData(), size_t(bytes.size()));
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0) << path.toStdString();
    if (listening) {
        EXPECT_EQ(::listen(fd, 4), 0);
    }
    return fd;
}

// A process id that no process has: a child that ended and was reaped.
qint64 deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Sends raw bytes and returns whatever the server answers before it closes
// or a second passes.
QByteArray exchange(const QString &serverName, const QList<QByteArray> &chunks)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(2000))
        return "not connected";
    for (const QByteArray &chunk : chunks) {
        socket.write(chunk);
        socket.waitForBytesWritten(2000);
        QThread::msleep(20);
    }
    QByteArray reply;
    while (socket.waitForReadyRead(1000))
        reply += socket.readAll();
    return reply + socket.readAll();
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // Unique per process and test, so parallel runs never meet.
    QString base() const
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QStringLiteral("LkTest%1-%2").arg(QCoreApplication::applicationPid()).arg(QString::fromLatin1(info->name()).remove(QLatin1Char('/')));
    }

    void TearDown() override
    {
        SingleInstance probe(base());
        QFile::remove(probe.lockFilePath());
        QFile::remove(probe.serverName());
    }

    QList<int> received;
};

TEST_F(SingleInstanceTest, NamesCarryBaseNameAndUserId)
{
    SingleInstance instance(base());
    const QString name = base() + QLatin1Char('-') + QString::number(::getuid());
    EXPECT_EQ(QFileInfo(instance.lockFilePath()).fileName(), name + QStringLiteral(".lock"));
    EXPECT_TRUE(instance.serverName().endsWith(name));
    EXPECT_EQ(QFileInfo(instance.lockFilePath()).absolutePath(), QFileInfo(instance.serverName()).absolutePath());
}

TEST_F(SingleInstanceTest, LockIsExclusiveUntilItsHolderGoes)
{
    auto first = std::make_unique<SingleInstance>(base());
    EXPECT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire());
    EXPECT_TRUE(QFileInfo::exists(first->lockFilePath()));

    SingleInstance second(base());
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.isAcquired());

    first.reset();
    EXPECT_FALSE(QFileInfo::exists(second.lockFilePath()));
    EXPECT_TRUE(second.acquire());
}

TEST_F(SingleInstanceTest, LiveHoldersLockNeverGrowsStale)
{
    SingleInstance first(base());
    ASSERT_TRUE(first.acquire());
    QFile lock(first.lockFilePath());
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_TRUE(lock.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
    lock.close();

    SingleInstance second(base());
    EXPECT_FALSE(second.acquire());
}

TEST_F(SingleInstanceTest, LockLeftByDeadProcessIsTakenOver)
{
    SingleInstance instance(base());
    // A lock file in QLockFile's own format, naming a process that is gone.
    QByteArray contents;
    {
        QLockFile model(instance.lockFilePath());
        ASSERT_TRUE(model.tryLock(0));
        contents = testutil::readAll(instance.lockFilePath());
        model.unlock();
    }
    const qsizetype lineEnd = contents.indexOf('\n');
    ASSERT_EQ(contents.left(lineEnd).toLongLong(), QCoreApplication::applicationPid());
    contents.replace(0, lineEnd, QByteArray::number(deadPid()));
    testutil::writeAll(instance.lockFilePath(), contents);

    EXPECT_TRUE(instance.acquire());
    const QByteArray now = testutil::readAll(instance.lockFilePath());
    EXPECT_EQ(now.left(now.indexOf('\n')).toLongLong(), QCoreApplication::applicationPid());
}

TEST_F(SingleInstanceTest, OwnerlessLockFileIsTakenOverOnceNotNew)
{
    // A crash between creating the lock file and writing its owner leaves it
    // empty; a new empty one may be another start writing it right now, and
    // one a live process holds is never taken whatever it reads.
    const struct {
        int ageSecs;
        bool heldByLiveProcess;
        bool taken;
    } cases[] = {{0, false, false}, {60, false, true}, {3 * 86400, false, true}, {60, true, false}};
    for (const auto &c : cases) {
        SingleInstance instance(base());
        QLockFile holder(instance.lockFilePath());
        if (c.heldByLiveProcess) {
            ASSERT_TRUE(holder.tryLock(0));
        }
        QFile file(instance.lockFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSecs), QFileDevice::FileModificationTime));
        file.close();

        EXPECT_EQ(instance.acquire(), c.taken) << c.ageSecs << " " << c.heldByLiveProcess;
        if (!c.taken)
            QFile::remove(instance.lockFilePath());
    }
}

TEST_F(SingleInstanceTest, NotifyFailsWhenNobodyListens)
{
    SingleInstance instance(base());
    EXPECT_FALSE(instance.notifyRunningInstance(SingleInstance::RestoreMessage));

    // A socket left behind with nobody on it.
    ::close(boundSocket(instance.serverName(), false));
    ASSERT_TRUE(QFileInfo::exists(instance.serverName()));
    EXPECT_FALSE(instance.notifyRunningInstance(SingleInstance::RestoreMessage));
}

TEST_F(SingleInstanceTest, NotifyFailsWhenListenerNeverAnswers)
{
    SingleInstance instance(base());
    const int fd = boundSocket(instance.serverName(), true);
    EXPECT_FALSE(instance.notifyRunningInstance(SingleInstance::RestoreMessage, 300));
    ::close(fd);
}

TEST_F(SingleInstanceTest, ListenerReceivesEachNotification)
{
    SingleInstance running(base());
    QObject::connect(&running, &SingleInstance::messageReceived, [this](int m) { received << m; });
    ASSERT_TRUE(running.acquire());
    ASSERT_TRUE(running.listen());
    EXPECT_TRUE(running.isListening());
    EXPECT_TRUE(running.listen());

    SingleInstance second(base());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(runBeside([&] { return second.notifyRunningInstance(SingleInstance::RestoreMessage); }));
    EXPECT_EQ(received, QList<int>{SingleInstance::RestoreMessage});

    // A second listener under the same name is refused and leaves the
    // first one reachable.
    EXPECT_FALSE(second.listen());
    EXPECT_TRUE(runBeside([&] { return second.notifyRunningInstance(-7); }));
    EXPECT_EQ(received, (QList<int>{SingleInstance::RestoreMessage, -7}));
}

TEST_F(SingleInstanceTest, ListenerGoneWithItsInstance)
{
    auto running = std::make_unique<SingleInstance>(base());
    ASSERT_TRUE(running->listen());
    running.reset();

    SingleInstance next(base());
    EXPECT_FALSE(next.notifyRunningInstance(SingleInstance::RestoreMessage));
    EXPECT_TRUE(next.listen());
}

struct Leftover {
    const char *name;
    void (*make)(const QString &path);
};

void PrintTo(const Leftover &leftover, std::ostream *out) { *out << leftover.name; }

class StaleSocketTest : public SingleInstanceTest, public ::testing::WithParamInterface<Leftover> {};

TEST_P(StaleSocketTest, DoesNotStopListen)
{
    SingleInstance running(base());
    QObject::connect(&running, &SingleInstance::messageReceived, [this](int m) { received << m; });
    GetParam().make(running.serverName());
    ASSERT_TRUE(QFileInfo::exists(running.serverName()));

    ASSERT_TRUE(running.listen());
    SingleInstance second(base());
    EXPECT_TRUE(runBeside([&] { return second.notifyRunningInstance(SingleInstance::RestoreMessage); }));
    EXPECT_EQ(received, QList<int>{SingleInstance::RestoreMessage});
}

INSTANTIATE_TEST_SUITE_P(
    Leftovers, StaleSocketTest,
    ::testing::Values(Leftover{"SocketOfCrashedServer", [](const QString &path) { ::close(boundSocket(path, true)); }},
                      Leftover{"UnboundSocketFile", [](const QString &path) { ::close(boundSocket(path, false)); }},
                      Leftover{"RegularFile", [](const QString &path) { testutil::writeAll(path, "junk"); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SingleInstanceTest, MalformedInputIsIgnored)
{
    SingleInstance running(base());
    QObject::connect(&running, &SingleInstance::messageReceived, [this](int m) { received << m; });
    ASSERT_TRUE(running.listen());
    const QString name = running.serverName();

    const QList<QList<QByteArray>> garbage = {
        {},
        {"hello\n"},
        {"\n"},
        {"12 34\n"},
        {"32868\r\n"},
        {"99999999999999999999\n"},
        {"123"},  // no line end before the close
        {QByteArray(1 << 20, 'x')},
        {QByteArray("1\0", 2) + "\n"},
    };
    for (const auto &chunks : garbage) {
        const QByteArray reply = runBeside([&] { return exchange(name, chunks); });
        EXPECT_NE(reply, "ok\n") << chunks.value(0).left(20).toStdString();
    }
    EXPECT_TRUE(received.isEmpty());

    // Still serving; a line may come in pieces, and what follows it is not
    // a second message.
    const QByteArray reply = runBeside([&] { return exchange(name, {"328", "68\n7\n"}); });
    EXPECT_EQ(reply, "ok\n");
    EXPECT_EQ(received, QList<int>{32868});
}

}  // namespace
