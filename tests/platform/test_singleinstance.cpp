#include "platform/singleinstance.h"
#include "support/testutil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// The lock and the socket live only in a folder of this user's that nobody
// else may enter: a link, or a folder of another user (a fallback folder
// made first by someone else), gives no hand-over and no file anywhere.
TEST_F(SingleInstanceTest, OnlyAPrivateRuntimeFolderIsUsed)
{
    QTemporaryDir dir;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray temp = qgetenv("TMPDIR");
    struct Restore {
        QByteArray runtime, temp;
        ~Restore()
        {
            runtime.isNull() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtime);
            temp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", temp);
        }
    } restore{runtime, temp};
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const QString real = dir.filePath("real");
    ASSERT_TRUE(QDir().mkpath(real));

    // Made by this run (mode 0700), or opened too wide and closed first.
    qunsetenv("XDG_RUNTIME_DIR");
    for (int round = 0; round < 2; ++round) {
        SingleInstance instance(base());
        ASSERT_TRUE(instance.isAvailable()) << instance.why().toStdString();
        const QFileInfo folder(QFileInfo(instance.serverName()).absolutePath());
        EXPECT_EQ(folder.absolutePath(), dir.path());
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(folder.absoluteFilePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ::chmod(QFile::encodeName(folder.absoluteFilePath()).constData(), 0777);
    }

    QStringList refused;
    ASSERT_TRUE(QFile::link(real, dir.filePath("link")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir.filePath("link")));
    refused << "a link";
    if (::getuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(real).constData(), 12345, 12345), 0);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(real));
        refused << "another user's";
    }
    for (const QString &why : refused) {
        if (why == "another user's")
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(real));
        SingleInstance instance(base());
        EXPECT_FALSE(instance.isAvailable()) << why.toStdString();
        EXPECT_FALSE(instance.why().isEmpty());
        EXPECT_FALSE(instance.acquire());
        EXPECT_FALSE(instance.listen());
        bool delivered = true;
        EXPECT_FALSE(instance.sendRequest("edit", "x", 100, 100, &delivered));
        EXPECT_FALSE(delivered);
        EXPECT_TRUE(QDir(real).isEmpty()) << why.toStdString() << ": nothing made there";
    }
}

// A server that runs out of descriptors stays: the connection waiting is
// taken once there are descriptors again, and the socket file is kept.
TEST_F(SingleInstanceTest, AFailedAcceptDoesNotEndTheServer)
{
    SingleInstance running(base());
    QObject::connect(&running, &SingleInstance::messageReceived, [this](int m) { received << m; });
    ASSERT_TRUE(running.listen());
    const int client = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(running.serverName());
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::write(client, "32868\n", 6), 6);

    // UBSan's type check of a member call needs descriptors of its own the
    // first time it meets a type; made once now, it is remembered.
    QSocketNotifier warm(0, QSocketNotifier::Read);
    QSocketNotifier *warmed = &warm;
    warmed->setEnabled(false);

    // Every descriptor taken, as a flood of connections would.
    rlimit limit = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit saved = limit;
    limit.rlim_cur = rlim_t(::dup(0)) + 8;
    ::close(int(limit.rlim_cur) - 8);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> taken;
    for (int fd; (fd = ::dup(0)) >= 0;)
        taken.push_back(fd);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo::exists(running.serverName()));
    EXPECT_TRUE(received.isEmpty());
    for (int fd : taken)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    const QDeadlineTimer deadline(10000);
    while (received.isEmpty() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(5);
    }
    EXPECT_EQ(received, QList<int>{SingleInstance::RestoreMessage});
    char answer[3] = {};
    EXPECT_EQ(::read(client, answer, 3), 3);
    ::close(client);
    SingleInstance second(base());
    EXPECT_TRUE(runBeside([&] { return second.notifyRunningInstance(-1); }));
}

// Requests: one bound of memory for all of them together; a request whose
// sender has gone is never handed on; a sender knows whether its request
// arrived whole when no answer comes.
TEST_F(SingleInstanceTest, RequestsAreBoundedAndHandedOnOnlyWhileTheirSenderWaits)
{
    SingleInstance running(base());
    QList<QByteArray> handled;
    bool answer = true;
    running.setRequestHandler([&](const QByteArray &, const QByteArray &payload, SingleInstance::Reply reply) {
        handled << payload;
        if (answer)
            reply("done");
    });
    ASSERT_TRUE(running.listen());
    SingleInstance client(base());
    bool delivered = false;
    EXPECT_EQ(runBeside([&] { return client.sendRequest("edit", "one", 1000, 5000, &delivered); }), QByteArray("done"));
    EXPECT_TRUE(delivered);

    // Gone before the window got to it (stopped, then resumed).
    {
        QLocalSocket gone;
        gone.connectToServer(running.serverName());
        ASSERT_TRUE(gone.waitForConnected(1000));
        gone.write("REQ edit 4\ntwo!");
        ASSERT_TRUE(gone.waitForBytesWritten(1000));
        gone.abort();
    }
    EXPECT_EQ(runBeside([&] { return client.sendRequest("edit", "three", 1000, 5000); }), QByteArray("done"));
    EXPECT_EQ(handled, (QList<QByteArray>{"one", "three"}));

    // Two large requests on their way: the second finds the bound taken.
    const qint64 large = SingleInstance::kMaxPendingBytes / 2 + 1;
    QLocalSocket first;
    first.connectToServer(running.serverName());
    ASSERT_TRUE(first.waitForConnected(1000));
    first.write("REQ edit " + QByteArray::number(large) + "\nxx");
    first.waitForBytesWritten(1000);
    const QByteArray refused = runBeside([&] {
        QLocalSocket second;
        second.connectToServer(running.serverName());
        if (!second.waitForConnected(1000))
            return QByteArray("not connected");
        second.write("REQ edit " + QByteArray::number(large) + "\nyy");
        second.waitForBytesWritten(1000);
        second.waitForDisconnected(5000);
        return QByteArray(second.state() == QLocalSocket::UnconnectedState ? "closed" : "open");
    });
    EXPECT_EQ(refused, QByteArray("closed"));
    EXPECT_EQ(first.state(), QLocalSocket::ConnectedState);
    first.abort();

    // No answer: the sender knows its request arrived.
    answer = false;
    EXPECT_FALSE(runBeside([&] { return client.sendRequest("edit", "four", 1000, 300, &delivered); }));
    EXPECT_TRUE(delivered);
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
