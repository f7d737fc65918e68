// linkery-cli guarding the book against careless input: a mistyped --file,
// a read-only data file, texts the code page cannot hold, control
// characters sent to a terminal.
#include "cli/cli.h"
#include "platform/datafilelock.h"
#include "platform/singleinstance.h"
#include "model/collation.h"
#include "platform/codepage.h"
#include "store/datafile.h"
#include "support/clirunner.h"
#include "support/testutil.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

#include <cstring>
#include <thread>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

using testutil::folder;
using testutil::item;

namespace {

using CliRun = testutil::CliOutcome;

// Fixture: a data file with one folder Work holding one item; the collation is fixed to US English
// so output ordering does not depend on the host.
class CliGuards : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        file = dir.filePath("Record.LKB");
        URLBOOK_T book;
        item(folder(book.folders, "Work"), "Qt", "https://qt.test/");
        SaveDataFile(file, book);
    }
    // Restores collation, code page and owner write permission, so settings changed by one test
    // never carry into the next.
    void TearDown() override
    {
        UseSystemCollation();
        platform::setCodePage(QString());
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }

    CliRun run(const QStringList &arguments, bool outIsTerminal = false)
    {
        // Only the last flag varies between tests: whether the CLI should treat its standard
        // output as a terminal.
        return testutil::RunCli(arguments, dir.path() + QLatin1Char('/'), {}, std::nullopt, false, outIsTerminal);
    }

    QTemporaryDir dir;
    QString file;
};

}  // namespace

TEST_F(CliGuards, AMistypedFileIsRefusedUnlessCreateIsGiven)
{
    // The name is misspelled on purpose, so this file never exists.
    const QString missing = dir.filePath("Recrod.LKB");
    // All three commands are refused, including the read-only ls and an export, so a mistyped name
    // cannot go unnoticed.
    for (const QStringList &arguments :
         {QStringList{"mkdir", "/New"}, QStringList{"ls"}, QStringList{"export", "html", dir.filePath("x.html")}}) {
        const CliRun refused = run(arguments + QStringList{"--file", missing});
        EXPECT_EQ(refused.code, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains("no such data file")) << refused.err.toStdString();
    }
    // The refused runs did not create the file.
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(run({"mkdir", "/New", "--file", missing, "--create"}).code, 0);
    URLBOOK_T made;
    ASSERT_TRUE(LoadDataFile(missing, made));
    // The created book holds only the new folder; nothing from the fixture's file was copied into
    // it.
    EXPECT_EQ(testutil::names(made.folders), QStringList{"New"});
}

TEST_F(CliGuards, AReadOnlyDataFileIsNeverWritten)
{
    const QByteArray before = testutil::readAll(file);
    // Read permission only, for everyone, so any write by the CLI would fail at the file system.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const CliRun refused = run({"mkdir", "/New", "--file", file});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("read-only")) << refused.err.toStdString();
    // The file is byte-for-byte unchanged after the refused mkdir.
    EXPECT_EQ(testutil::readAll(file), before);
    // The read-only state blocks writes only; commands that just read still succeed.
    EXPECT_EQ(run({"ls", "--file", file}).code, 0) << "reading goes on";
}

TEST_F(CliGuards, TextsTheCodePageCannotHoldAreRefusedUnlessLossyIsGiven)
{
    const QByteArray before = testutil::readAll(file);
    // The title cannot be held in ISO-8859-1, so the add is refused and the message names the code
    // page.
    const CliRun add = run({"add", "/Work", "中文", "https://zh.test/", "--file", file, "--codepage", "ISO-8859-1"});
    EXPECT_EQ(add.code, 1);
    EXPECT_TRUE(add.err.contains("ISO-8859-1")) << add.err.toStdString();

    const QString html = dir.filePath("b.html");
    testutil::writeAll(html, "<DL><p><DT><A HREF=\"http://a.test/\">Caf\xc3\xa9</A>"
                             "<DT><A HREF=\"http://b.test/\">\xe4\xb8\xad\xe6\x96\x87</A></DL>");
    const CliRun import = run({"import", "html", html, "--file", file, "--codepage", "ISO-8859-1"});
    EXPECT_EQ(import.code, 1);
    // Of the two imported titles only one cannot be held, so the message counts one text and names
    // --lossy as the way through.
    EXPECT_TRUE(import.err.contains("1 texts")) << import.err.toStdString();
    EXPECT_TRUE(import.err.contains("--lossy")) << import.err.toStdString();
    EXPECT_EQ(testutil::readAll(file), before);

    // With --lossy the import is saved as a second folder with both items; the title that fits
    // keeps its form, and the one that cannot be held is stored as question marks.
    const CliRun lossy = run({"import", "html", html, "--lossy", "--file", file, "--codepage", "ISO-8859-1"});
    EXPECT_EQ(lossy.code, 0) << lossy.err.toStdString();
    URLBOOK_T book;
    ASSERT_TRUE(LoadDataFile(file, book));
    ASSERT_EQ(book.folders.size(), 2u);
    EXPECT_EQ(book.folders.back()->items.size(), 2u);
    EXPECT_EQ(book.folders.back()->items.front()->title, "Caf\xe9");
    EXPECT_EQ(book.folders.back()->items.back()->title, "??");
}

TEST_F(CliGuards, ControlCharactersReachATerminalEscaped)
{
    URLBOOK_T book;
    // Both the title and the address hold escape sequences that a terminal would act on.
    item(folder(book.folders, "Work"), "evil\x1b]0;owned\x07title", "https://e.test/\x1b[2J");
    SaveDataFile(file, book);
    const CliRun terminal = run({"ls", "/Work", "--file", file}, true);
    EXPECT_FALSE(terminal.out.contains(QChar(0x1b)));
    // On a terminal each control character is written as a visible \xNN escape.
    EXPECT_TRUE(terminal.out.contains("evil\\x1b]0;owned\\x07title")) << terminal.out.toStdString();
    const CliRun piped = run({"ls", "/Work", "--file", file});
    EXPECT_TRUE(piped.out.contains(QChar(0x1b))) << "a pipe gets the texts as they are";
    const CliRun json = run({"search", "evil", "--json", "--file", file}, true);
    EXPECT_TRUE(json.out.contains("\\u001b")) << "JSON stays exact";
}

// A change handed to a window that took it whole and never answered (the
// window was ended after making it): linkery-cli cannot know, says so, and
// exits with a code of its own, never "nothing changed".
TEST_F(CliGuards, AWindowThatTookTheChangeAndDiedLeavesTheOutcomeOpen)
{
    // Holding the data file's lock sends the change to the window instead of writing the file
    // directly.
    const testutil::LockHolder holder(file);
    ASSERT_TRUE(holder.held());

    // The window: reads the whole request, then is gone without a word.
    const QByteArray socketPath = QFile::encodeName(platform::SingleInstance().serverName());
    ::unlink(socketPath.constData());
    // The socket takes the single-instance server name; the stale path is unlinked first so bind
    // does not fail.
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zero-initialising the address leaves sun_path NUL-terminated after the copied path.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 4), 0);
    std::thread window([server] {
        // Accepts the CLI's single connection.
        const int client = ::accept(server, nullptr, nullptr);
        QByteArray got;
        char buffer[4096];
        qint64 wanted = -1;
        // Reads until the declared length has arrived or the peer closes; after the first newline
        // the third space-separated field of the header line gives the body length. Example:
        // header "a b 10\n" ends at index 6, so wanted = 6 + 1 + 10 = 17.
        for (ssize_t n; (wanted < 0 || got.size() < wanted) && (n = ::read(client, buffer, sizeof buffer)) > 0;) {
            got.append(buffer, int(n));
            const qsizetype end = got.indexOf('\n');
            if (wanted < 0 && end >= 0)
                wanted = end + 1 + got.left(end).split(' ').value(2).toLongLong();
        }
        ::close(client);
    });
    const CliRun outcome = run({"mkdir", "/New", "--file", file});
    // The thread is joined before the socket is closed, so accept never runs on a closed
    // descriptor.
    window.join();
    ::close(server);
    ::unlink(socketPath.constData());
    // The outcome is unknown, so the exit code is neither success nor the ordinary failure code.
    EXPECT_EQ(outcome.code, cli::kExitUnknown);
    EXPECT_TRUE(outcome.err.contains("may or may not have been made")) << outcome.err.toStdString();
    // The message must not claim that nothing changed, because the window may have made the
    // change.
    EXPECT_FALSE(outcome.err.contains("Nothing changed")) << outcome.err.toStdString();
}
