// linkery-cli: its commands run as functions over a small book in a
// temporary folder, and as a process where the lock of another process
// matters.
#include "cli/cli.h"
#include "find/search.h"
#include "organise/collation.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "store/datafile.h"
#include "store/md5.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <optional>

using testutil::folder;
using testutil::item;

namespace {

struct Outcome {
    int code;
    QString out;
    QString err;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("Record.LKB"));
        // Folders and items out of display order in the book's lists.
        URLFOLDER_T *work = folder(m_book.folders, "Work");
        URLFOLDER_T *tools = folder(work->folders, "tools");
        folder(work->folders, "Archive");
        item(tools, "Qt docs", "https://doc.qt.io/", "the reference");
        item(work, "zeta", "http://www.example.com/");
        item(work, "Alpha", "https://alpha.test");
        URLFOLDER_T *beta = folder(m_book.folders, "Beta");
        item(beta, "Example again", "https://example.com");
        save();
    }
    void TearDown() override
    {
        UseSystemCollation();
        platform::setCodePage(QString());
    }

    void save() { SaveDataFile(m_file, m_book); }

    Outcome run(QStringList arguments, std::optional<QString> stdinLine = std::nullopt,
                std::optional<QString> typed = std::nullopt)
    {
        arguments << QStringLiteral("--file") << m_file;
        return runBare(arguments, stdinLine, typed);
    }

    Outcome runBare(const QStringList &arguments, std::optional<QString> stdinLine = std::nullopt,
                    std::optional<QString> typed = std::nullopt)
    {
        QString out;
        QString err;
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        cli::Io io{outStream, errStream, m_dir.path() + QLatin1Char('/'), [stdinLine] { return stdinLine; },
                   [typed](const QString &) { return typed; }};
        const int code = cli::Run(arguments, io);
        outStream.flush();
        errStream.flush();
        return {code, out, err};
    }

    URLBOOK_T reload()
    {
        URLBOOK_T book;
        EXPECT_TRUE(LoadDataFile(m_file, book));
        return book;
    }

    QTemporaryDir m_dir;
    QString m_file;
    URLBOOK_T m_book;
};

QStringList lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST_F(Cli, ListsFoldersAndItemsInTheDesktopOrderWithPathsAndColumns)
{
    EXPECT_EQ(lines(run({"ls"}).out), QStringList({"\\Beta\\", "\\Work\\"}));

    // A folder: its sub-folders, then its items by title, columns aligned.
    EXPECT_EQ(lines(run({"ls", "/Work"}).out),
              QStringList({"\\Work\\Archive\\", "\\Work\\tools\\", "  Alpha  https://alpha.test",
                           "  zeta   http://www.example.com/"}));

    const Outcome all = run({"ls", "-r"});
    EXPECT_EQ(all.code, 0);
    EXPECT_EQ(lines(all.out),
              QStringList({"\\Beta\\", "  Example again  https://example.com", "\\Work\\",
                           "  Alpha          https://alpha.test", "  zeta           http://www.example.com/",
                           "\\Work\\Archive\\", "\\Work\\tools\\",
                           "  Qt docs        https://doc.qt.io/       the reference"}));

    // Below one folder, in JSON, one object per line.
    EXPECT_EQ(lines(run({"ls", "\\Work\\tools", "-r", "--json"}).out),
              QStringList({R"({"path":"\\Work\\tools","type":"folder"})",
                           R"({"address":"https://doc.qt.io/","folder":"\\Work\\tools","remark":"the reference",)"
                           R"("title":"Qt docs","type":"item"})"}));

    // Chinese characters take two columns of a terminal each.
    ASSERT_EQ(run({"add", "/Beta", "中文标题", "http://zh.test", "--codepage", "UTF-8"}).code, 0);
    EXPECT_EQ(lines(run({"ls", "/Beta", "--codepage", "UTF-8"}).out),
              QStringList({"  Example again  https://example.com", "  中文标题       http://zh.test"}));

    const Outcome missing = run({"ls", "/Nowhere"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains("no folder"));
}

TEST_F(Cli, SearchAndDuplicatesGiveTheHitsOfTheDesktopWalk)
{
    // The tree's order: \Beta before \Work, \Work\Archive before \Work\tools.
    const Outcome found = run({"search", "  EXAMPLE "});
    EXPECT_EQ(lines(found.out), QStringList({"Example again  https://example.com      \\Beta",
                                             "zeta           http://www.example.com/  \\Work"}));
    EXPECT_EQ(lines(run({"search", "example", "--title"}).out).size(), 1);
    EXPECT_EQ(lines(run({"search", "reference", "--remark", "--json"}).out),
              QStringList({R"({"address":"https://doc.qt.io/","folder":"\\Work\\tools","title":"Qt docs",)"
                           R"("type":"item"})"}));

    // The same rows as the search functions over the sorted walk.
    URLBOOK_T book = reload();
    const std::vector<ResultRow> expected = FindDuplicates(SortedFolderWalk(book), QLocale::system().collation());
    const QStringList dups = lines(run({"dups", "--json"}).out);
    ASSERT_EQ(dups.size(), int(expected.size()));
    ASSERT_EQ(dups.size(), 2);
    for (int i = 0; i < dups.size(); ++i) {
        EXPECT_TRUE(dups[i].contains(expected[i].titleText())) << dups[i].toStdString();
        EXPECT_TRUE(dups[i].contains(R"("group":1)"));
    }
}

TEST_F(Cli, ChangesReachTheDataFile)
{
    ASSERT_EQ(run({"mkdir", "/Work/New"}).code, 0);
    ASSERT_EQ(run({"mkdir", "Root2"}).code, 0);
    ASSERT_EQ(run({"add", "\\Work\\New", " A/B title ", "http://a.test", "--remark", "one\ntwo"}).code, 0);
    ASSERT_EQ(run({"mv", "/Work/tools", "/Beta"}).code, 0);
    ASSERT_EQ(run({"mv", "/Work/zeta", "/Work/New"}).code, 0);
    ASSERT_EQ(run({"rm", "/Work/Archive"}).code, 0);
    ASSERT_EQ(run({"rm", "/Beta/Example again"}).code, 0);

    URLBOOK_T book = reload();
    EXPECT_EQ(testutil::names(book.folders), QStringList({"Work", "Beta", "Root2"}));
    URLFOLDER_T *work = book.folders.front();
    EXPECT_EQ(testutil::names(work->folders), QStringList({"New"}));
    URLFOLDER_T *fresh = work->folders.front();
    ASSERT_EQ(fresh->items.size(), 2u);
    EXPECT_EQ(fresh->items.front()->title, "A/B title");  // trimmed as typed in the dialog
    EXPECT_EQ(fresh->items.front()->remark, "one\r\ntwo");
    EXPECT_EQ(fresh->items.back()->title, "zeta");
    URLFOLDER_T *beta = *std::next(book.folders.begin());
    EXPECT_TRUE(beta->items.empty());
    EXPECT_EQ(testutil::names(beta->folders), QStringList({"tools"}));
    EXPECT_EQ(beta->folders.front()->items.size(), 1u);
    // No lock is left behind.
    EXPECT_FALSE(QFile::exists(m_file + ".lock"));
}

TEST_F(Cli, RefusedChangesLeaveTheFileAsItWas)
{
    const QByteArray before = testutil::readAll(m_file);
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"add", "/Nowhere", "t", "http://t"}, "no folder"},
        {{"add", "/Work", "Archive", "http://t"}, "already holds"},  // a folder's name counts too
        {{"add", "/Work", "   ", "http://t"}, "must not be empty"},
        {{"add", "/Work", QString(256, 'x'), "http://t"}, "too long"},
        {{"mkdir", "/Work/tools"}, "exists already"},
        {{"mkdir", "/Work/a*b"}, "Name cannot contain"},
        {{"mkdir", "/Nowhere/x"}, "no folder"},
        {{"rm", "/Work/nothing"}, "no folder or item"},
        {{"mv", "/Work", "/Work/tools"}, "Can not move"},
        {{"mv", "/Work/Alpha", "/Nowhere"}, "no folder"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.code, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.err.contains(c.message)) << outcome.err.toStdString();
    }
    EXPECT_EQ(testutil::readAll(m_file), before);
}

TEST_F(Cli, WrongUsageExitsWithTwoAndHelpWithZero)
{
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"add", "/Work", "title"},
        {"ls", "/Work", "/Beta"},
        {"ls", "--title"},
        {"add", "/Work", "t", "http://t", "--remark"},
        {"search", "   "},
        {"ls", "--codepage", "no-such-code-page"},
    };
    const QByteArray before = testutil::readAll(m_file);
    for (const QStringList &arguments : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.code, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_TRUE(outcome.err.contains("linkery-cli: ")) << outcome.err.toStdString();
    }
    EXPECT_EQ(runBare({"ls", "--file"}).code, 2);
    EXPECT_EQ(testutil::readAll(m_file), before);

    for (const char *command : {"ls", "search", "dups", "add", "mkdir", "rm", "mv"}) {
        const Outcome help = runBare({command, "--help"});
        EXPECT_EQ(help.code, 0);
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: linkery-cli ") + command)) << command;
    }
    EXPECT_TRUE(runBare({"--help"}).out.contains("mkdir FOLDER"));

    // "--" makes what follows plain arguments.
    EXPECT_EQ(runBare({"mkdir", "--file", m_file, "--", "-dash"}).code, 0);
    EXPECT_EQ(testutil::names(reload().folders), QStringList({"Work", "Beta", "-dash"}));
}

TEST_F(Cli, AGuardedBookOpensOnlyWithItsPassword)
{
    m_book.password = PasswordDigest("secret");
    save();
    const QByteArray before = testutil::readAll(m_file);

    const Outcome wrong = run({"mkdir", "/New", "--password-stdin"}, QStringLiteral("Secret"));
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains("wrong password"));
    EXPECT_EQ(run({"ls", "/Work"}, std::nullopt, QStringLiteral("nope")).code, 1);
    const Outcome none = run({"ls"});  // no terminal, no standard input
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains("--password-stdin"));
    EXPECT_EQ(testutil::readAll(m_file), before);

    EXPECT_EQ(run({"ls"}, std::nullopt, QStringLiteral("secret")).code, 0);
    ASSERT_EQ(run({"mkdir", "/New", "--password-stdin"}, QStringLiteral("secret")).code, 0);
    URLBOOK_T book = reload();
    EXPECT_EQ(book.password, PasswordDigest("secret"));  // the guard stays
    EXPECT_EQ(book.folders.size(), 3u);
}

TEST_F(Cli, AnUnreadableDataFileIsLeftAlone)
{
    const QByteArray garbage("22 serialization::archive 5 this is no book");
    testutil::writeAll(m_file, garbage);
    const Outcome outcome = run({"mkdir", "/New"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_FALSE(outcome.err.isEmpty());
    EXPECT_EQ(testutil::readAll(m_file), garbage);
}

TEST_F(Cli, TheDataFileAndCodePageComeFromTheSettingsFile)
{
    // DATAFILE names a book elsewhere; CODEPAGE its code page.
    const QString other = m_dir.filePath("elsewhere/Other.LKB");
    QDir().mkpath(QFileInfo(other).absolutePath());
    URLBOOK_T book;
    folder(book.folders, "\xC4\xE3\xBA\xC3");  // 你好 in GBK
    SaveDataFile(other, book);
    testutil::writeAll(m_dir.filePath("Linkery.ini"),
                       QStringLiteral("[SETTINGS]\r\nDATAFILE=%1\r\nCODEPAGE=GBK\r\n").arg(other).toUtf8());
    const Outcome outcome = runBare({"ls"});
    EXPECT_EQ(outcome.code, 0) << outcome.err.toStdString();
    EXPECT_EQ(lines(outcome.out), QStringList({QStringLiteral("\\你好\\")}));
}

#ifdef LINKERY_CLI_BINARY
// The lock held by another process (the desktop program while it has the
// book open): a change is refused and the file kept; reading goes on.
TEST_F(Cli, AChangeIsRefusedWhileAnotherProgramHoldsTheLock)
{
    platform::DataFileLock held(m_file);
    ASSERT_EQ(held.lock(), platform::DataFileLock::Result::Locked);
    const QByteArray before = testutil::readAll(m_file);

    auto runBinary = [this](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(LINKERY_CLI_BINARY), arguments + QStringList{"--file", m_file});
        EXPECT_TRUE(process.waitForFinished(30000));
        return Outcome{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                       QString::fromUtf8(process.readAllStandardError())};
    };
    for (const QStringList &change : {QStringList{"mkdir", "/New"}, QStringList{"rm", "/Work"}}) {
        const Outcome refused = runBinary(change);
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains("is open in Linkery")) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }
    EXPECT_EQ(testutil::readAll(m_file), before);

    const Outcome read = runBinary({"ls", "--json"});
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(lines(read.out).size(), 2);

    held.unlock();
    EXPECT_EQ(runBinary({"mkdir", "/New"}).code, 0);
    EXPECT_EQ(runBinary({"bogus"}).code, 2);
}
#endif

}  // namespace
