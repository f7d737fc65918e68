// The program as a process: a second start hands over to the first and
// ends, and a termination signal closes the first as its close box would.
#include "support/testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Each run gets its own program folder, temporary and runtime folders, so it
// meets neither a Linkery the developer runs nor another test.
class ProgramRun {
public:
    ProgramRun()
    {
        program = dir.filePath("bin/linkery");
        QDir(dir.path()).mkpath("bin");
        QDir(dir.path()).mkpath("tmp");
        QDir(dir.path()).mkpath("runtime");
        QFile::setPermissions(dir.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner);
        QFile::copy(QStringLiteral(LINKERY_BINARY), program);
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", dir.filePath("tmp"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    }

    void start(QProcess &process)
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, {});
        ASSERT_TRUE(process.waitForStarted(20000));
    }

    bool listening() const
    {
        const QFileInfoList entries = QDir(dir.filePath("runtime")).entryInfoList(QDir::System | QDir::Files);
        for (const QFileInfo &entry : entries)
            if (entry.fileName().startsWith("SingleLinkeryRun") && !entry.fileName().endsWith(".lock"))
                return true;
        return false;
    }

    QString file(const QString &name) const { return dir.filePath("bin/" + name); }

    QTemporaryDir dir;
    QString program;
    QProcessEnvironment env;
};

// Whether the process has its own handler for SIGTERM yet: only then does a
// SIGTERM close the window instead of killing the process.
bool catchesSigterm(const QProcess &process)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
    }
    return false;
}

bool waitUntilSigtermIsCaught(const QProcess &process)
{
    const QDeadlineTimer deadline(60000);
    while (!catchesSigterm(process) && !deadline.hasExpired() && process.state() == QProcess::Running)
        QThread::msleep(50);
    return catchesSigterm(process);
}

}  // namespace

TEST(Process, SecondStartHandsOverAndSigtermSavesTheBook)
{
    ProgramRun run;
    QProcess first;
    run.start(first);
    QDeadlineTimer deadline(60000);
    while (!run.listening() && !deadline.hasExpired() && first.state() == QProcess::Running)
        QThread::msleep(50);
    ASSERT_TRUE(run.listening()) << "the first instance never listened";
    ASSERT_TRUE(waitUntilSigtermIsCaught(first)) << "the first instance never finished its start";
    const QByteArray settingsBefore = testutil::readAll(run.file("Linkery.ini"));

    QProcess second;
    run.start(second);
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(testutil::readAll(run.file("Linkery.ini")), settingsBefore);
    EXPECT_FALSE(QFile::exists(run.file("Record.LKB")));

    first.terminate();  // SIGTERM
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(testutil::readAll(run.file("Record.LKB")), "22 serialization::archive 5 0 0 0  0 0 0 0");
}

// Starts at the same moment become one instance: the others hand over to
// it and end, every round.
TEST(Process, SimultaneousStartsLeaveExactlyOneInstance)
{
    constexpr int Starts = 5;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ProgramRun run;
        QProcess processes[Starts];
        for (QProcess &process : processes) {
            process.setProcessEnvironment(run.env);
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(run.program, {});
        }
        for (QProcess &process : processes)
            ASSERT_TRUE(process.waitForStarted(20000));

        QDeadlineTimer deadline(90000);
        auto running = [&] {
            int n = 0;
            for (QProcess &process : processes)
                n += process.state() != QProcess::NotRunning;
            return n;
        };
        while (running() > 1 && !deadline.hasExpired()) {
            for (QProcess &process : processes)
                process.waitForFinished(50);
        }
        ASSERT_EQ(running(), 1) << "starts that did not hand over";
        for (QProcess &process : processes) {
            if (process.state() == QProcess::NotRunning) {
                EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(process.exitCode(), 0);
            }
        }
        for (QProcess &process : processes) {
            if (process.state() != QProcess::NotRunning) {
                ASSERT_TRUE(waitUntilSigtermIsCaught(process));
                process.terminate();
                EXPECT_TRUE(process.waitForFinished(60000));
            }
        }
        EXPECT_EQ(testutil::readAll(run.file("Record.LKB")), "22 serialization::archive 5 0 0 0  0 0 0 0");
    }
}

// A termination signal when neither the data file nor the settings can be
// written: no box waits, the process ends, and the book is in a new
// recovery file beside the data file.
TEST(Process, SigtermWhenNothingCanBeWrittenEndsAndKeepsTheBook)
{
    ProgramRun run;
    QProcess first;
    run.start(first);
    ASSERT_TRUE(waitUntilSigtermIsCaught(first));
    QDir(run.dir.path()).mkdir("bin/Record.LKB");
    QFile::remove(run.file("Linkery.ini"));
    QDir(run.dir.path()).mkdir("bin/Linkery.ini");

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(60000)) << "the process waits behind a box";
    EXPECT_EQ(first.exitCode(), 0);
    const QStringList recovered = QDir(run.dir.filePath("bin")).entryList({"Record_recovered_*.LKB"});
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_EQ(testutil::readAll(run.file(recovered.front())), "22 serialization::archive 5 0 0 0  0 0 0 0");
}
