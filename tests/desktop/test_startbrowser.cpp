/*
 * Tests StartBrowser, which starts a program with an address as its argument. A script in a
 * temporary folder records how many arguments it got and its first one, then touches a done file.
 * The tests check that addresses with spaces, quotes, shell syntax, leading dashes, non-ASCII text
 * or nothing at all arrive as exactly one unchanged argument, and that programs which cannot be
 * started make StartBrowser return false.
 */
#include "desktop/startbrowser.h"
#include "support/testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A stand-in browser: a script that records how many arguments it got and
// the first one, byte for byte, then marks that it is done.
class StandInBrowser : public ::testing::Test {
protected:
    void SetUp() override
    {
        script = dir.filePath("browser.sh");
        // The script changes to its own folder, so count, arg and done land in the temporary
        // folder whatever the working directory. $# is the argument count.
        testutil::writeAll(script, QByteArray("#!/bin/sh\n"
                                              "cd \"$(dirname \"$0\")\"\n"
                                              "printf '%s' \"$#\" > count\n"
                                              "printf '%s' \"$1\" > arg\n"
                                              "touch done\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Waits for the script to finish; false after ten seconds.
    bool waitDone()
    {
        QDeadlineTimer deadline(10000);
        // done is written last, so once it exists count and arg are complete.
        while (!QFile::exists(dir.filePath("done"))) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(10);
        }
        return true;
    }

    QTemporaryDir dir;
    QString script;
};

}  // namespace

TEST_F(StandInBrowser, AddressArrivesAsTheOneArgumentUnchanged)
{
    // This file appears only if some part of an address was run as a shell command, so it must
    // never exist.
    const QString marker = dir.filePath("pwned");
    const QString addresses[] = {
        "http://example.com/a b c",
        "http://example.com/?q=\"quoted\" 'single'",
        "http://x;touch " + marker,
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "-e http://example.com",
        "--help",
        "a && touch " + marker + " | cat > " + marker,
        "http://例子.中国/路径?查询=值",
        "",
    };
    for (const QString &address : addresses) {
        // done is removed before each start, so waitDone waits for this run and not the previous
        // one.
        QFile::remove(dir.filePath("done"));
        ASSERT_TRUE(StartBrowser(script, address)) << address.toStdString();
        ASSERT_TRUE(waitDone()) << address.toStdString();
        // The count is "1" for every address, including the empty one, so an empty address is
        // still passed as one argument.
        EXPECT_EQ(testutil::readAll(dir.filePath("count")), "1") << address.toStdString();
        EXPECT_EQ(QString::fromUtf8(testutil::readAll(dir.filePath("arg"))), address);
    }
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(StandInBrowser, FailedStartsAreReported)
{
    const QString plain = dir.filePath("plain.txt");
    testutil::writeAll(plain, "not a program");
    const QString noInterpreter = dir.filePath("broken.sh");
    testutil::writeAll(noInterpreter, "#!/no/such/interpreter\n");
    QFile::setPermissions(noInterpreter, QFile::ReadOwner | QFile::ExeOwner);

    // These cases cover an empty name, a missing file, a non-executable file, a folder, a missing
    // interpreter and a name not on PATH. Each must return false, including the interpreter case,
    // where only the start itself fails.
    const QString programs[] = {
        "",
        dir.filePath("missing"),
        plain,             // not executable
        dir.path(),        // a folder
        noInterpreter,     // executable, but the system cannot start it
        "no-such-program-on-path-linkery",
    };
    for (const QString &program : programs)
        EXPECT_FALSE(StartBrowser(program, "http://example.com")) << program.toStdString();
}
