// linkery-cli add in its forms beyond FOLDER TITLE ADDRESS: without a title
// (fetched from a server on 127.0.0.1, else the address), a linkery:
// address checked as the desktop program checks it, and the clipboard read
// through the desktop's tool (stand-ins on PATH here).
#include "cli/cli.h"
#include "web/pageaddress.h"
#include "model/itemrules.h"
#include "store/datafile.h"
#include "support/clirunner.h"
#include "support/httptestserver.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <map>

using testutil::HttpTestServer;

namespace {

using Outcome = testutil::CliOutcome;

// Fixture: each test gets its own temporary directory holding a data file with one folder Work and
// one item Taken, plus an HTTP server whose recorded requests let a test prove whether anything
// was fetched.
class CliAdd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seeded item lets added() drop exactly one entry, so each test sees only the items
        // its own runs appended.
        m_file = m_dir.filePath(QStringLiteral("Record.LKB"));
        URLBOOK_T book;
        URLFOLDER_T *work = testutil::folder(book.folders, "Work");
        testutil::item(work, "Taken", "http://taken.test/");
        SaveDataFile(m_file, book);
    }

    Outcome run(QStringList arguments)
    {
        // --file goes last on every command line, so each run reads and writes this fixture's
        // file, whatever form of add the test uses.
        arguments << QStringLiteral("--file") << m_file;
        return testutil::RunCli(arguments, m_dir.path() + QLatin1Char('/'));
    }

    // The items of \Work after the first, as "title | address | remark".
    QStringList added()
    {
        URLBOOK_T book;
        EXPECT_TRUE(LoadDataFile(m_file, book));
        QStringList out;
        // Reads folders.front(), so it relies on Work being the book's first folder, which the
        // seeded book guarantees.
        for (const URLITEM_T *item : book.folders.front()->items)
            out << QString::fromStdString(item->title + " | " + item->address + " | " + item->remark);
        // Items keep the order they were added in, so after this the list is in the order of the
        // test's successful runs.
        out.removeFirst();  // Taken
        return out;
    }

    QTemporaryDir m_dir;
    QString m_file;
    HttpTestServer m_server;
};

TEST_F(CliAdd, WithoutATitleThePagesTitleIsFetchedElseTheAddressServes)
{
    // Only FOLDER and ADDRESS are given, so the title comes from the page; an empty stderr shows
    // the fetch raised no warning.
    const Outcome fetched = run({"add", "/Work", m_server.url("/page/plain"), "--remark", "R"});
    EXPECT_EQ(fetched.code, 0) << fetched.err.toStdString();
    EXPECT_TRUE(fetched.err.isEmpty()) << fetched.err.toStdString();

    // A 404 is not a failure: the run exits 0, warns on stderr with the server's status, and
    // stores the address as the title with an empty remark.
    const Outcome missing = run({"add", "/Work", m_server.url("/missing")});
    EXPECT_EQ(missing.code, 0);
    EXPECT_EQ(missing.err, "linkery-cli: no title fetched from " + m_server.url("/missing")
                               + " (the server answered 404 Not Found); the address is the title\n");
    // Two lines in run order: the fetched title with remark R, then the address repeated as title
    // with nothing after the last separator.
    EXPECT_EQ(added(), (QStringList{"A plain title | " + m_server.url("/page/plain") + " | R",
                                    m_server.url("/missing") + " | " + m_server.url("/missing") + " | "}));

    // A javascript: scheme is refused with exit 1 before any fetch or save, and stderr names the
    // scheme.
    const Outcome refused = run({"add", "/Work", "javascript:alert(1)"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "linkery-cli: only http:, https: and ftp: addresses can be added, not \"javascript:\"; "
                           "nothing changed\n");

    // Given a title, or into a folder that is not there: nothing is fetched.
    const qsizetype asked = m_server.requests().size();
    // With three positional arguments (FOLDER TITLE ADDRESS) the given title is used, so no
    // request is made.
    EXPECT_EQ(run({"add", "/Work", "Given", m_server.url("/page/og")}).code, 0);
    // The folder is checked before any fetch: a missing folder fails with exit 1 and names the
    // path.
    const Outcome noFolder = run({"add", "/Nowhere", m_server.url("/page/og")});
    EXPECT_EQ(noFolder.code, 1);
    EXPECT_EQ(noFolder.err, "linkery-cli: no folder \"/Nowhere\"\n");
    // An unchanged request count proves that neither of the two runs above reached the server.
    EXPECT_EQ(m_server.requests().size(), asked);
}

TEST_F(CliAdd, ALinkeryAddressIsCheckedAsTheDesktopChecksIt)
{
    // The expected message says 255 characters, so a 300-character title must come back as exactly
    // kTitleLimit characters.
    const QString long255 = QString(kTitleLimit, 't');
    // Each case gives the linkery: address, the exit code, the exact stderr, and the line it
    // should append ("title | address | remark").
    const struct {
        const char *what;
        QString address;
        int code;
        QString err;
        QString item;  // what was added, empty for nothing
    } cases[] = {
        {"all three", MakePageAddress("https://example.org/a?b=1", QStringLiteral("中文 page"), "one\ntwo"), 0, "",
         QStringLiteral("中文 page | https://example.org/a?b=1 | one\r\ntwo")},
        {"a title cut", MakePageAddress("https://example.org/long", QString(300, 't')), 0,
         "linkery-cli: The title was longer than 255 characters and was cut.\n",
         long255 + " | https://example.org/long | "},
        {"javascript", "linkery://add?url=javascript%3Aalert(1)&title=x", 1,
         "linkery-cli: only http:, https: and ftp: addresses can be added, not \"javascript:\"; nothing changed\n", ""},
        {"missing url", "linkery://add?title=x", 1,
         "linkery-cli: the linkery: address gives no page address (url=...); nothing changed\n", ""},
        {"unknown action", "linkery://open?url=https://example.org/", 1,
         "linkery-cli: unknown action \"open\" in the linkery: address (only \"add\" is known); nothing changed\n", ""},
        {"double-encoded", "linkery://add?url=https%253A%252F%252Fexample.org%252F&title=x", 1,
         "linkery-cli: \"https%3A%2F%2Fexample.org%2F\" is not a valid web address; nothing changed\n", ""},
    };
    // Here the linkery: address comes before the folder, the reverse of the plain FOLDER ADDRESS
    // form.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A snapshot per case means each check covers only that case; a refused case must leave
        // the list exactly as it was.
        const QStringList before = added();
        const Outcome outcome = run({"add", c.address, "/Work"});
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(added(), c.item.isEmpty() ? before : before + QStringList{c.item});
    }

    // Without a title the page's is fetched; a remark comes once.
    EXPECT_EQ(run({"add", MakePageAddress(m_server.url("/page/gbk")), "/Work", "--remark", "mine"}).code, 0);
    // The linkery: address carries no title, so the page's title is fetched; it carries no remark,
    // so --remark supplies one.
    EXPECT_EQ(added().last(), QStringLiteral("中文标题 | ") + m_server.url("/page/gbk") + " | mine");
    // An address that carries its own remark cannot also take --remark; giving both is a usage
    // error, not a choice between them.
    EXPECT_EQ(run({"add", MakePageAddress("http://x.test/", "X", "its own"), "/Work", "--remark", "mine"}).code,
              cli::kExitUsage);
}

TEST_F(CliAdd, WrongFormsAreUsageErrors)
{
    const QString page = MakePageAddress("http://x.test/", "X");
    // Refused forms: folder alone, folder with a title but no address, a scheme with no host,
    // --clipboard without a folder, --clipboard with an extra argument, and a linkery: address
    // plus a title.
    for (const QStringList &arguments :
         {QStringList{"add", "/Work"}, QStringList{"add", "/Work", "A title"}, QStringList{"add", "/Work", "http://"},
          QStringList{"add", "--clipboard"}, QStringList{"add", "--clipboard", "/Work", "X"},
          QStringList{"add", page, "/Work", "Title"}}) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.code, cli::kExitUsage) << arguments.join(' ').toStdString();
        // Every usage error points the user at add --help.
        EXPECT_TRUE(outcome.err.contains("add --help")) << outcome.err.toStdString();
    }
    // None of these runs added anything.
    EXPECT_EQ(added(), QStringList{});
}

// The clipboard is read by the session's tool: stand-ins on PATH print what
// they were given and what the clipboard holds.
class CliClipboard : public CliAdd {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so the data file and server exist before the environment is
        // changed.
        CliAdd::SetUp();
        // The original values are saved before any change so TearDown can put them back.
        for (const char *name : {"PATH", "DISPLAY", "WAYLAND_DISPLAY"})
            m_saved[name] = qgetenv(name);
        m_bin = m_dir.filePath("bin");
        QDir().mkpath(m_bin);
        // PATH holds only the scripts' directory, so no real clipboard program on the machine can
        // be found.
        qputenv("PATH", m_bin.toLocal8Bit());
        // Without WAYLAND_DISPLAY and with DISPLAY set, the session looks like X11 unless a test
        // sets WAYLAND_DISPLAY again.
        qunsetenv("WAYLAND_DISPLAY");
        qputenv("DISPLAY", ":77");
    }
    void TearDown() override
    {
        for (const auto &[name, value] : m_saved) {
            // A null value means the variable was unset at the start, so it is removed rather than
            // set to an empty value.
            if (value.isNull())
                qunsetenv(name.c_str());
            else
                qputenv(name.c_str(), value);
        }
    }

    // A stand-in for `name` that notes its arguments and prints `text` (or
    // `error` with exit status 1).
    void tool(const QString &name, const QByteArray &text, const QByteArray &error = {})
    {
        const QString path = m_bin + "/" + name;
        const QString noted = m_dir.filePath(name + ".args");
        // The script first writes its arguments to NAME.args, which argumentsOf reads back.
        QByteArray script = "#!/bin/sh\nprintf '%s' \"$*\" > '" + noted.toLocal8Bit() + "'\n";
        // printf '%s' prints the text with no newline added; with an error it prints to stderr and
        // exits 1, as a failing clipboard program would.
        script += error.isEmpty() ? "printf '%s' '" + text + "'\n" : "printf '%s\\n' '" + error + "' >&2\nexit 1\n";
        testutil::writeAll(path, script);
        // The owner-execute bit lets the shell find and run the script through PATH.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QString argumentsOf(const QString &name) { return QString::fromUtf8(testutil::readAll(m_dir.filePath(name + ".args"))); }

    std::map<std::string, QByteArray> m_saved;
    QString m_bin;
};

TEST_F(CliClipboard, TheAddressComesFromTheClipboard)
{
    // A web address: its title fetched; X11's tools.
    tool("xclip", "  " + m_server.url("/page/plain").toUtf8() + "\n");
    // The clipboard text has leading spaces and a trailing newline, yet the fetched title is
    // stored, so the text is trimmed before use.
    EXPECT_EQ(run({"add", "--clipboard", "/Work"}).code, 0);
    // xclip is asked for the clipboard selection, not the primary selection.
    EXPECT_EQ(argumentsOf("xclip"), "-selection clipboard -out");
    EXPECT_EQ(added().last(), "A plain title | " + m_server.url("/page/plain") + " | ");

    // A linkery: address through Wayland's tool, preferred in its session.
    tool("wl-paste", MakePageAddress("https://example.org/w", "From Wayland", "sel").toUtf8());
    // Both scripts now exist; with WAYLAND_DISPLAY set, wl-paste is chosen over xclip.
    qputenv("WAYLAND_DISPLAY", "wayland-77");
    EXPECT_EQ(run({"add", "--clipboard", "/Work"}).code, 0);
    EXPECT_EQ(argumentsOf("wl-paste"), "--no-newline");
    // The title and remark come from the linkery: address on the clipboard, so nothing is fetched.
    EXPECT_EQ(added().last(), "From Wayland | https://example.org/w | sel");
}

TEST_F(CliClipboard, AnythingButAPageIsRefusedWithItsReason)
{
    // One snapshot covers all cases, since none of them may add anything.
    const QStringList before = added();
    const struct {
        const char *what;
        std::function<void()> setUp;
        QString err;
    } cases[] = {
        {"a file address", [this] { tool("xclip", "file:///etc/passwd"); },
         "linkery-cli: only http:, https: and ftp: addresses can be added, not \"file:\"; nothing changed\n"},
        {"no text", [this] { tool("xclip", "", "Error: target STRING not available"); },
         "linkery-cli: --clipboard: the clipboard holds no text (xclip: Error: target STRING not available)\n"},
        {"empty", [this] { tool("xclip", ""); },
         "linkery-cli: --clipboard: the clipboard is empty\n"},
        {"no tool", [this] { QFile::remove(m_bin + "/xclip"); },
         "linkery-cli: --clipboard: no program to read the clipboard with; install wl-clipboard (Wayland), xclip "
         "or xsel (X11)\n"},
        {"no session", [] { qunsetenv("DISPLAY"); },
         "linkery-cli: --clipboard: no desktop session whose clipboard could be read (neither WAYLAND_DISPLAY nor "
         "DISPLAY is set)\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        const Outcome outcome = run({"add", "--clipboard", "/Work"});
        // Every refusal exits 1, not with the usage code, because the command line itself is well
        // formed.
        EXPECT_EQ(outcome.code, 1);
        EXPECT_EQ(outcome.err, c.err);
    }
    EXPECT_EQ(added(), before);
}

}  // namespace
