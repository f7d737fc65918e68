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
