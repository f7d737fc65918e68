// The data file lock: one holder at a time, another process is refused, a
// dead holder's lock is taken over.
#include "platform/datafilelock.h"
#include "support/testutil.h"

#include <QFile>
#include <QHostInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using platform::DataFileLock;
using Result = platform::DataFileLock::Result;

TEST(DataFileLock, OneHolderAtATimeAndTheLockGoesWithIt)
{
    QTemporaryDir dir;
    const QString dataFile = dir.filePath("Record.LKB");
    DataFileLock first(dataFile);
    EXPECT_EQ(first.lockPath(), dataFile + ".lock");
    ASSERT_EQ(first.lock(), Result::Locked);
    EXPECT_EQ(first.lock(), Result::Locked);  // again: still ours

    // Another process meets it in use.
    const pid_t child = ::fork();
    if (child == 0) {
        DataFileLock other(dataFile);
        ::_exit(other.lock() == Result::InUse && other.holder().contains(QString::number(::getppid())) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process was not refused";

    first.unlock();
    EXPECT_FALSE(QFile::exists(first.lockPath()));
    DataFileLock second(dataFile);
    EXPECT_EQ(second.lock(), Result::Locked);
}

TEST(DataFileLock, ALockLeftByAProcessThatIsGoneIsTakenOver)
{
    QTemporaryDir dir;
    const QString dataFile = dir.filePath("Record.LKB");
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    // QLockFile's format: pid, program, host.
    testutil::writeAll(dataFile + ".lock", QByteArray::number(child) + "\nlinkery\n"
                                               + QHostInfo::localHostName().toUtf8() + "\n");
    DataFileLock lock(dataFile);
    EXPECT_EQ(lock.lock(), Result::Locked);
}
