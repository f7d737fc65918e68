// linkery-cli check against a server on 127.0.0.1: what it lists, in which
// order and form, its exit codes and usage errors, and the built program.
#include "store/datafile.h"
#include "support/clirunner.h"
#include "support/httptestserver.h"
#include "support/testutil.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testutil::folder;
using testutil::item;

namespace {

using Outcome = testutil::CliOutcome;

// Empty parts are dropped, so the trailing newline of the last output line adds no element and
// empty output gives an empty list.
QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// SetUp builds a book with \Web (Gone, Home and \Web\Old with Renamed and Loop) and \Fine (Works
// and an ftp Mirror), saves it, then frees the folders, so each check reads only the file.
class CliCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a usable temporary directory there is nowhere to save the book, so the test
        // stops here.
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Record.LKB"));
        URLBOOK_T book;
        // Out of the tree's order in the book's lists: \Web comes last.
        URLFOLDER_T *web = folder(book.folders, "Web");
        URLFOLDER_T *old = folder(web->folders, "Old");
        URLFOLDER_T *fine = folder(book.folders, "Fine");
        // Home and Works both point at /ok, which answers, so they never show up in the listings
        // below; only /missing, /old and /loop/a do.
        item(web, "Gone", url("/missing"));
        item(web, "Home", url("/ok"));
        item(old, "Renamed", url("/old"));
        item(old, "Loop", url("/loop/a"));
        item(fine, "Works", url("/ok"));
        // Mirror's ftp address is not fetched: the summary counts it as skipped, so 6 addresses
        // give 5 checked.
        item(fine, "Mirror", "ftp://127.0.0.1/pub/");
        SaveDataFile(m_file, book);
        FreeAllFolders(book);
    }

    std::string url(const char *path) const { return m_server.url(QString::fromLatin1(path)).toStdString(); }

    Outcome run(QStringList arguments)
    {
        arguments << QStringLiteral("--file") << m_file;
        // A one-second default keeps each run short; a caller that passes its own --timeout keeps
        // that value.
        if (!arguments.contains(QStringLiteral("--timeout")))
            arguments << QStringLiteral("--timeout") << QStringLiteral("1");
        return testutil::RunCli(arguments, m_dir.path() + QLatin1Char('/'));
    }

    testutil::HttpTestServer m_server;
    QTemporaryDir m_dir;
    QString m_file;
};

TEST_F(CliCheck, ListsTheDeadAndMovedInTreeOrderAndChangesNothing)
{
    const QByteArray before = testutil::readAll(m_file);
    // Exit code 1 means at least one address was dead or moved; \Fine below, with nothing wrong,
    // gives 0.
    const Outcome outcome = run({"check"});
    EXPECT_EQ(outcome.code, 1);
    const QString missing = m_server.url("/missing");
    const QString old = m_server.url("/old");
    const QString loop = m_server.url("/loop/a");
    // Columns are padded to their widest entry plus two spaces: state to "moved" (5), title to
    // "Renamed" (7), address to the /missing address, folder to "\Web\Old" (8). For example,
    // "Gone" becomes "Gone" plus five spaces, and "\Web" becomes "\Web" plus six.
    const int width = int(missing.size());
    EXPECT_EQ(lines(outcome.out),
              QStringList({"dead   Gone     " + missing + "  \\Web      404 Not Found",
                           "moved  Renamed  " + old.leftJustified(width) + "  \\Web\\Old  moved permanently to " +
                               m_server.url("/ok"),
                           "dead   Loop     " + loop.leftJustified(width) + "  \\Web\\Old  redirect loop"}));
    // The summary goes to standard error: of 6 addresses, 5 are checked and 2 dead plus 1 moved
    // are listed, while the other two answered.
    EXPECT_EQ(outcome.err, QStringLiteral("linkery-cli: 5 of 6 addresses checked: 2 dead, 1 moved, "
                                          "1 skipped (not http or https).\n"));
    // Comparing the file's bytes before and after shows that check writes nothing back.
    EXPECT_EQ(testutil::readAll(m_file), before);

    // One folder with everything below it; all well is exit 0.
    EXPECT_EQ(lines(run({"check", "/Web/Old"}).out).size(), 2);
    const Outcome fine = run({"check", "\\Fine"});
    EXPECT_EQ(fine.code, 0);
    EXPECT_TRUE(fine.out.isEmpty());
}

TEST_F(CliCheck, JsonGivesOneObjectPerListedAddress)
{
    // With --jobs 1 the addresses are checked one at a time; the objects still come in tree order,
    // Renamed before Loop.
    const Outcome outcome = run({"check", "/Web/Old", "--json", "--jobs", "1"});
    EXPECT_EQ(outcome.code, 1);
    const QStringList objects = lines(outcome.out);
    ASSERT_EQ(objects.size(), 2);
    const QJsonObject moved = QJsonDocument::fromJson(objects[0].toUtf8()).object();
    EXPECT_EQ(moved.value("state").toString(), QStringLiteral("moved"));
    EXPECT_EQ(moved.value("folder").toString(), QStringLiteral("\\Web\\Old"));
    EXPECT_EQ(moved.value("title").toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(moved.value("final").toString(), m_server.url("/ok"));
    EXPECT_EQ(moved.value("status").toInt(), 200);
    // The moved record keeps its redirect chain: the first hop answered 301, and the final address
    // /ok answered 200.
    EXPECT_EQ(moved.value("redirects").toArray().at(0).toObject().value("status").toInt(), 301);
    const QJsonObject dead = QJsonDocument::fromJson(objects[1].toUtf8()).object();
    EXPECT_EQ(dead.value("state").toString(), QStringLiteral("dead"));
    EXPECT_EQ(dead.value("reason").toString(), QStringLiteral("redirect loop"));
}

TEST_F(CliCheck, WrongArgumentsAreUsageErrors)
{
    // Each of these must be a usage error: jobs of zero, 65 or no number, a timeout of zero,
    // negative or no number, two folders, an option with no value, and an option check does not
    // take.
    const QStringList wrong[] = {
        {"check", "--jobs", "0"},     {"check", "--jobs", "many"}, {"check", "--jobs", "65"},
        {"check", "--timeout", "0"},  {"check", "--timeout", "-2"}, {"check", "--timeout", "soon"},
        {"check", "/Web", "/Fine"},   {"check", "--jobs"},          {"check", "--recursive"},
    };
    for (const QStringList &arguments : wrong) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.code, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_TRUE(outcome.err.contains("check --help")) << outcome.err.toStdString();
    }
    // A folder that does not exist is not a usage error: the exit code is 1 and the message quotes
    // the path as given.
    const Outcome nowhere = run({"check", "/Nowhere"});
    EXPECT_EQ(nowhere.code, 1);
    EXPECT_TRUE(nowhere.err.contains("no folder \"/Nowhere\""));
    // --help prints to standard output with exit 0 and names the --timeout S option.
    const Outcome help = run({"check", "--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--timeout S")) << help.out.toStdString();
}

#ifdef LINKERY_CLI_BINARY
// The built program runs the check in its own event loop; this test keeps
// its own running (the server is in it) while waiting for the process.
TEST_F(CliCheck, TheBuiltProgramChecks)
{
    QProcess process;
    QSignalSpy finished(&process, &QProcess::finished);
    process.start(QStringLiteral(LINKERY_CLI_BINARY),
                  {"check", "/Web", "--json", "--timeout", "2", "--file", m_file});
    // The wait allows up to 20000 ms; /Web and everything below it give three JSON lines: Gone,
    // Renamed and Loop.
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(lines(QString::fromUtf8(process.readAllStandardOutput())).size(), 3);
    EXPECT_TRUE(process.readAllStandardError().contains("2 dead, 1 moved"));
}

// With no network at all (a network namespace of its own, with nothing in
// it): the check stops at the first address and calls none dead.
TEST_F(CliCheck, WithNoNetworkAtAllNothingIsCalledDead)
{
    QProcess probe;
    // unshare -rn making a user and network namespace of its own is tried first with a command
    // that does nothing; if that fails, the test is skipped rather than failed.
    probe.start(QStringLiteral("unshare"), {"-rn", "true"});
    if (!probe.waitForFinished(20000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        GTEST_SKIP() << "no network namespace can be made here";
    URLBOOK_T book;
    URLFOLDER_T *web = folder(book.folders, "Web");
    // Host names and literal IPv4 and IPv6 addresses alike; inside the empty namespace none of
    // them can be reached, and each item is titled with its own address.
    for (const char *address : {"http://example.com/", "https://www.debian.org/", "http://192.0.2.1/",
                                "http://[2001:db8::1]/", "http://example.org/a"})
        item(web, address, address);
    SaveDataFile(m_file, book);
    FreeAllFolders(book);

    QProcess process;
    // Jobs are limited to 1 with a 20 s timeout per address, within a 60 s wait; the test expects
    // exit 1, nothing on standard output, and an offline notice with no dead count.
    process.start(QStringLiteral("unshare"), {"-rn", QStringLiteral(LINKERY_CLI_BINARY), "check", "--jobs", "1",
                                              "--timeout", "20", "--file", m_file});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), QString());
    const QString said = QString::fromUtf8(process.readAllStandardError());
    EXPECT_TRUE(said.contains("seems to be offline")) << said.toStdString();
    EXPECT_FALSE(said.contains("dead,")) << said.toStdString();
}
#endif

}  // namespace
