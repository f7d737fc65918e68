// The program as a process: a second start hands over to the first and
// ends, and a termination signal closes the first as its close box would.
#include "platform/codepage.h"
#include "store/datafile.h"
#include "store/md5.h"
#include "support/testutil.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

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

    void start(QProcess &process, const QStringList &arguments = {})
    {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForStarted(20000));
    }

    // A later start to its end: its exit code and its lines on standard
    // error that speak of Linkery (the platform may add its own).
    std::pair<int, QStringList> runLater(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        if (!process.waitForFinished(60000))
            return {-1, {}};
        QStringList said;
        for (const QString &line : QString::fromUtf8(process.readAllStandardError()).split('\n'))
            if (line.startsWith("Linkery"))
                said << line;
        return {process.exitCode(), said};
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

// --help and --version print and end, with no display, no lock and no file
// of the program folder touched.
TEST(Process, HelpAndVersionPrintAndEnd)
{
    ProgramRun run;
    run.env.remove("QT_QPA_PLATFORM");
    run.env.remove("DISPLAY");
    run.env.remove("WAYLAND_DISPLAY");
    run.env.insert("LANGUAGE", "en");
    const struct {
        const char *argument;
        const char *starts;
    } cases[] = {
        {"--help", "Usage: linkery "},
        {"-h", "Usage: linkery "},
        {"--version", "Linkery "},
    };
    for (const auto &c : cases) {
        QProcess process;
        process.setProcessEnvironment(run.env);
        process.start(run.program, {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(process.waitForFinished(60000)) << c.argument;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.argument;
        EXPECT_EQ(process.exitCode(), 0) << c.argument;
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        EXPECT_TRUE(out.startsWith(QLatin1String(c.starts))) << c.argument << ": " << out.toStdString();
        EXPECT_FALSE(run.listening()) << c.argument;
        EXPECT_FALSE(QFile::exists(run.file("Record.LKB"))) << c.argument;
    }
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

namespace {

// The running program, ready for what linkery-cli hands it, with
// linkery-cli beside it so both use one program folder.
class RunningProgram : public ProgramRun {
public:
    RunningProgram()
    {
        cli = dir.filePath("bin/linkery-cli");
        QFile::copy(QStringLiteral(LINKERY_CLI_BINARY), cli);
    }
    ~RunningProgram()
    {
        if (window.state() != QProcess::NotRunning) {
            window.kill();
            window.waitForFinished(20000);
        }
    }

    // Starts the program over `book` and waits until its window is up.
    void startOver(const std::function<void(URLBOOK_T &)> &book, const QStringList &arguments = {})
    {
        URLBOOK_T start;
        book(start);
        SaveDataFile(file("Record.LKB"), start);
        ProgramRun::start(window, arguments);
        ASSERT_TRUE(waitUntilSigtermIsCaught(window));
    }

    void startCli(QProcess &process, const QStringList &arguments)
    {
        process.setProcessEnvironment(env);
        process.start(cli, arguments);
    }

    // Runs linkery-cli to its end: its exit code and what it wrote.
    std::pair<int, QString> runCli(const QStringList &arguments)
    {
        QProcess process;
        startCli(process, arguments);
        if (!process.waitForFinished(90000))
            return {-1, QStringLiteral("did not end")};
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())};
    }

    std::string bookText()
    {
        URLBOOK_T book;
        LoadDataFile(file("Record.LKB"), book);
        return testutil::treeText(book.folders);
    }

    QString cli;
    QProcess window;
};

}  // namespace

// Each kind of change linkery-cli hands to the open window is made there and
// written at once: a SIGKILL right after the command ended loses nothing.
TEST(Process, ChangesHandedToTheWindowSurviveAKill)
{
    const QByteArray html = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
                            "<DT><A HREF=\"http://imported.test/\">Imported</A>\n</DL><p>\n";
    const struct {
        QStringList arguments;
        const char *expected;  // the book afterwards
    } cases[] = {
        {{"mkdir", "/Work/New"}, "Work/\n  Tools/\n  New/\n  Qt | http://qt.test/ | \n"},
        {{"add", "/Work", "Mail", "http://mail.test/"},
         "Work/\n  Tools/\n  Qt | http://qt.test/ | \n  Mail | http://mail.test/ | \n"},
        {{"add", "linkery://add?url=http%3A%2F%2Flinked.test%2F&title=Linked", "/Work"},
         "Work/\n  Tools/\n  Qt | http://qt.test/ | \n  Linked | http://linked.test/ | \n"},
        {{"rm", "/Work/Qt"}, "Work/\n  Tools/\n"},
        {{"mv", "/Work/Qt", "/Work/Tools"}, "Work/\n  Tools/\n    Qt | http://qt.test/ | \n"},
        {{"import", "html", "IMPORT"},
         "Work/\n  Tools/\n  Qt | http://qt.test/ | \nFrom b.html/\n  Imported | http://imported.test/ | \n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        RunningProgram run;
        testutil::writeAll(run.dir.filePath("b.html"), html);
        run.startOver([](URLBOOK_T &book) {
            URLFOLDER_T *work = testutil::folder(book.folders, "Work");
            testutil::folder(work->folders, "Tools");
            testutil::item(work, "Qt", "http://qt.test/");
        });
        QStringList arguments = c.arguments;
        arguments.replaceInStrings("IMPORT", run.dir.filePath("b.html"));
        const auto [code, said] = run.runCli(arguments);
        EXPECT_EQ(code, 0) << said.toStdString();
        run.window.kill();
        ASSERT_TRUE(run.window.waitForFinished(20000));
        EXPECT_EQ(run.bookText(), c.expected);
    }
}

// Twenty commands at once while the window holds the book: every one is
// made, none lost, none refused.
TEST(Process, TwentyAddsAtOnceAllLand)
{
    RunningProgram run;
    run.startOver([](URLBOOK_T &book) { testutil::folder(book.folders, "Inbox"); });
    constexpr int Count = 20;
    QProcess adds[Count];
    for (int i = 0; i < Count; ++i)
        run.startCli(adds[i], {"add", "/Inbox", QStringLiteral("page %1").arg(i), QStringLiteral("http://p%1.test/").arg(i)});
    for (QProcess &add : adds) {
        ASSERT_TRUE(add.waitForFinished(120000));
        EXPECT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();
    }
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(run.file("Record.LKB"), saved));
    ASSERT_EQ(saved.folders.size(), 1u);
    EXPECT_EQ(saved.folders.front()->items.size(), size_t(Count));

    // The window's book holds them too: it writes them again at its close.
    ASSERT_TRUE(waitUntilSigtermIsCaught(run.window));
    run.window.terminate();
    ASSERT_TRUE(run.window.waitForFinished(60000));
    URLBOOK_T closed;
    ASSERT_TRUE(LoadDataFile(run.file("Record.LKB"), closed));
    EXPECT_EQ(closed.folders.front()->items.size(), size_t(Count));
}

// The book is known by its file: reached through a link to it or to its
// folder, a change still goes to the window that holds it, never behind
// its back.
TEST(Process, ABookReachedThroughALinkIsTheWindowsBook)
{
    RunningProgram run;
    run.startOver([](URLBOOK_T &book) { testutil::folder(book.folders, "Work"); });
    ASSERT_TRUE(QFile::link(run.file("Record.LKB"), run.dir.filePath("linked.LKB")));
    ASSERT_TRUE(QFile::link(run.dir.filePath("bin"), run.dir.filePath("linkedbin")));
    const auto [viaFile, saidFile] = run.runCli({"--file", run.dir.filePath("linked.LKB"), "mkdir", "/ByFileLink"});
    EXPECT_EQ(viaFile, 0) << saidFile.toStdString();
    const auto [viaFolder, saidFolder] =
        run.runCli({"--file", run.dir.filePath("linkedbin/Record.LKB"), "mkdir", "/ByFolderLink"});
    EXPECT_EQ(viaFolder, 0) << saidFolder.toStdString();
    // The window wrote both, and writes both again at its close.
    run.window.terminate();
    ASSERT_TRUE(run.window.waitForFinished(60000));
    EXPECT_EQ(run.bookText(), "Work/\nByFileLink/\nByFolderLink/\n");
}

// A later start with a linkery: address (the desktop's handler of them)
// hands the page to the running window, which opens 新网址 filled with it
// and answers what it shows; a refused address is answered with its reason;
// while a dialog waits for the user, a page is answered busy. Nothing is
// added without 确定.
TEST(Process, ALaterStartHandsItsPageToTheWindow)
{
    RunningProgram run;
    run.startOver([](URLBOOK_T &book) { testutil::folder(book.folders, "Work"); });
    const std::string before = run.bookText();

    const auto [code, said] =
        run.runLater({"linkery://add?url=https%3A%2F%2Fexample.org%2Fa&title=A%20page&remark=picked"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(said, QStringList{"Linkery: already running; the page was handed over: 新网址 opened there for "
                                "\"A page\" <https://example.org/a> in \\Work, waiting for 确定"});

    const auto [refusedCode, refused] = run.runLater({"linkery://add?url=javascript%3Aalert(1)"});
    EXPECT_EQ(refusedCode, 1);
    EXPECT_EQ(refused, QStringList{"Linkery: already running; the page was handed over and refused: only http:, "
                                   "https: and ftp: addresses can be added, not \"javascript:\""});

    const auto [busyCode, busy] = run.runLater({"linkery://add?url=https%3A%2F%2Fexample.org%2Fb"});
    EXPECT_EQ(busyCode, 1);
    EXPECT_EQ(busy, QStringList{"Linkery: already running; it is waiting for an answer in one of its windows and "
                                "did not take the page; answer it and try again"});

    run.window.kill();
    ASSERT_TRUE(run.window.waitForFinished(20000));
    EXPECT_EQ(run.bookText(), before);
}

// The first start with a linkery: address opens the page itself once its
// window is up: a later page finds that dialog waiting for the user.
TEST(Process, AFirstStartWithAPageOpensItOnceItsWindowIsUp)
{
    RunningProgram run;
    run.startOver([](URLBOOK_T &book) { testutil::folder(book.folders, "Work"); },
                  {"linkery://add?url=https%3A%2F%2Fexample.org%2Ffirst"});
    const std::string before = run.bookText();
    const auto [code, said] = run.runLater({"linkery://add?url=https%3A%2F%2Fexample.org%2Fsecond"});
    EXPECT_EQ(code, 1);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains("waiting for an answer")) << said.front().toStdString();
    run.window.kill();
    ASSERT_TRUE(run.window.waitForFinished(20000));
    EXPECT_EQ(run.bookText(), before);
}

// A page that comes while the first start still asks for a guarded book's
// password is taken and kept until the window is up.
TEST(Process, APageDuringThePasswordPromptWaitsForTheWindow)
{
    RunningProgram run;
    URLBOOK_T guarded;
    testutil::folder(guarded.folders, "Work");
    guarded.password = PasswordDigest(platform::toNarrow(QStringLiteral("secret")));
    SaveDataFile(run.file("Record.LKB"), guarded);
    run.start(run.window);
    const QDeadlineTimer deadline(60000);
    while (!run.listening() && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(run.listening());
    const auto [code, said] = run.runLater({"linkery://add?url=https%3A%2F%2Fexample.org%2F"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(said, QStringList{"Linkery: already running; the page was handed over: 新网址 opens there once its "
                                "window is up"});
}
