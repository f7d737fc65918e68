// linkery-cli: its commands run as functions over a small book in a
// temporary folder, and as a process where the lock of another process
// matters.
#include "exchange/bookmarkhtml.h"
#include "exchange/chromium.h"
#include "exchange/exportbook.h"
#include "exchange/favorites.h"
#include "exchange/firefox.h"
#include "exchange/firefoxbackup.h"
#include "exchange/mergefile.h"
#include "exchange/xbel.h"
#include "find/search.h"
#include "model/collation.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "store/datafile.h"
#include "model/itemrules.h"
#include "store/backup.h"
#include "store/md5.h"
#include "store/settings.h"
#include "support/clirunner.h"
#include "support/placesdb.h"
#include "support/testutil.h"
#include "model/bookpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

using testutil::folder;
using testutil::item;

namespace {

using Outcome = testutil::CliOutcome;

// Runs linkery-cli commands against a small book and checks what they print, their exit codes and
// what they leave in the data file. SetUp builds and saves a fresh book in a temporary folder for
// each test. run() adds --file to point at that book, while runBare() passes the arguments exactly
// as given. reload() reads the file back so results can be compared with the book, or with the
// output of the library functions that the commands are expected to match (importers, exporters,
// FindDuplicates). Collation is fixed to US English in SetUp and reset in TearDown, together with
// the code page. Tests guarded by LINKERY_CLI_BINARY start the built program as a separate process
// instead of calling it in-process.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected orders below, such as Alpha before zeta and Archive before tools, depend on
        // collation, so it is fixed here rather than taken from the machine's locale.
        SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // ASSERT stops the test here if no temporary folder could be made, because every path used
        // later lives inside it.
        ASSERT_TRUE(m_dir.isValid());
        // Every run() passes this path with --file, so commands work on this book and never on one
        // beside the program.
        m_file = m_dir.filePath(QStringLiteral("Record.LKB"));
        // Folders and items out of display order in the book's lists.
        URLFOLDER_T *work = folder(m_book.folders, "Work");
        // tools is added before Archive, so listings that put Archive first prove the CLI sorts
        // and does not follow list order.
        URLFOLDER_T *tools = folder(work->folders, "tools");
        folder(work->folders, "Archive");
        item(tools, "Qt docs", "https://doc.qt.io/", "the reference");
        // zeta is added before Alpha for the same reason. Its address contains "example", so
        // search and dups find it together with Beta's item.
        item(work, "zeta", "http://www.example.com/");
        item(work, "Alpha", "https://alpha.test");
        URLFOLDER_T *beta = folder(m_book.folders, "Beta");
        item(beta, "Example again", "https://example.com");
        // Saving makes the file match m_book. Tests that later change m_book, such as setting a
        // password, must call save() again.
        save();
    }
    void TearDown() override
    {
        // Commands run in this process can set the code page (--codepage, CODEPAGE in the settings
        // file). Clearing it keeps one test's code page from affecting the next.
        UseSystemCollation();
        platform::setCodePage(QString());
    }

    void save() { SaveDataFile(m_file, m_book); }

    // `stdinLines`: the lines standard input gives, one per read.
    Outcome run(QStringList arguments, const QStringList &stdinLines = {},
                std::optional<QString> typed = std::nullopt, bool terminal = false)
    {
        // --file goes after the command's own arguments. Tests that need it elsewhere, or not at
        // all, use runBare.
        arguments << QStringLiteral("--file") << m_file;
        return runBare(arguments, stdinLines, typed, terminal);
    }

    // `typed` is the answer a password prompt receives as if typed (nullopt means nothing is
    // typed). `terminal` makes the run behave as if standard error were a terminal, which the
    // progress-bar test switches on and off.
    Outcome runBare(const QStringList &arguments, const QStringList &stdinLines = {},
                    std::optional<QString> typed = std::nullopt, bool terminal = false)
    {
        // The temporary folder, with a trailing separator, is the folder where the settings test
        // places Linkery.ini and Record.LKB and expects the CLI to look for them.
        return testutil::RunCli(arguments, m_dir.path() + QLatin1Char('/'), stdinLines, typed, terminal);
    }

    URLBOOK_T reload()
    {
        URLBOOK_T book;
        // EXPECT rather than ASSERT: a failed load returns an empty book, and the comparisons that
        // follow fail with readable diffs.
        EXPECT_TRUE(LoadDataFile(m_file, book));
        return book;
    }

    // Removed together with the fixture, so each test starts with no leftover files, settings,
    // backups or history.
    QTemporaryDir m_dir;
    QString m_file;
    // Only SetUp and explicit edits change this. Changes made by CLI runs are seen through
    // reload(), not here.
    URLBOOK_T m_book;
};

QStringList lines(const QString &text)
{
    // Empty parts are dropped, so a final newline adds no row and empty output gives an empty
    // list: "a\nb\n" becomes {"a", "b"}.
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Every file below a folder by its relative path, with its contents.
std::map<QString, QByteArray> filesBelow(const QString &folder)
{
    // A std::map keeps entries sorted by relative path, so two trees compare equal whatever order
    // QDirIterator visits them in.
    std::map<QString, QByteArray> files;
    // Hidden files are included, so a dot-file written by one export but not the other still shows
    // up as a difference.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = testutil::readAll(path);
    }
    return files;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Makes any missing parent folders first, such as Favorites/News for Loud.URL.
    QDir().mkpath(QFileInfo(path).absolutePath());
    testutil::writeAll(path, bytes);
}

// One folder holding an item with a remark (the DD line), plus one top-level item, with &amp; in
// both a name and an address. This gives the 1 folder and 2 items that the named import reports.
const QByteArray kBookmarkHtml = "<DL><p><DT><H3>Folder &amp; more</H3><DL><p>"
                                 "<DT><A HREF=\"http://a.test/?x=1&amp;y=2\">A</A><DD>its remark</DL><p>"
                                 "<DT><A HREF=\"http://b.test/\">B</A></DL>";

TEST_F(Cli, ListsFoldersAndItemsInTheDesktopOrderWithPathsAndColumns)
{
    // The top level shows only folder rows, as backslash paths with a trailing separator. Beta
    // comes first although Work was added first.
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
    // Widths count terminal columns, not characters: 中文标题 is 4 characters but 8 columns, so it
    // gets 7 spaces to fill the 15 columns that "Example again" (13) plus two spaces sets.
    EXPECT_EQ(lines(run({"ls", "/Beta", "--codepage", "UTF-8"}).out),
              QStringList({"  Example again  https://example.com", "  中文标题       http://zh.test"}));

    // An unknown folder exits 1, prints nothing to standard output and explains the problem on
    // standard error.
    const Outcome missing = run({"ls", "/Nowhere"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains("no folder"));
}

TEST_F(Cli, SearchAndDuplicatesGiveTheHitsOfTheDesktopWalk)
{
    // The tree's order: \Beta before \Work, \Work\Archive before \Work\tools.
    const Outcome found = run({"search", "  EXAMPLE "});
    // The search text is trimmed and matched without regard to case. It finds "example" in both
    // addresses, and each row ends with the item's folder.
    EXPECT_EQ(lines(found.out), QStringList({"Example again  https://example.com      \\Beta",
                                             "zeta           http://www.example.com/  \\Work"}));
    // --title looks only at titles, so zeta, whose match is only in its address, drops out.
    EXPECT_EQ(lines(run({"search", "example", "--title"}).out).size(), 1);
    // --remark matches the remark. Unlike an ls row, the search row in JSON carries no remark
    // field.
    EXPECT_EQ(lines(run({"search", "reference", "--remark", "--json"}).out),
              QStringList({R"({"address":"https://doc.qt.io/","folder":"\\Work\\tools","title":"Qt docs",)"
                           R"("type":"item"})"}));

    // The same rows as the search functions over the sorted walk.
    URLBOOK_T book = reload();
    // The expected rows come from the library over the sorted walk, using the same collation SetUp
    // fixed. The comparison is row by row, by title.
    const std::vector<ResultRow> expected = FindDuplicates(SortedFolderWalk(book), QLocale::system().collation());
    const QStringList dups = lines(run({"dups", "--json"}).out);
    ASSERT_EQ(dups.size(), int(expected.size()));
    // The two example.com addresses form the only pair, so both rows belong to group 1.
    ASSERT_EQ(dups.size(), 2);
    for (int i = 0; i < dups.size(); ++i) {
        EXPECT_TRUE(dups[i].contains(expected[i].titleText())) << dups[i].toStdString();
        EXPECT_TRUE(dups[i].contains(R"("group":1)"));
    }
    EXPECT_EQ(run({"search", "example"}).code, 0);
    EXPECT_EQ(run({"dups"}).code, 0);

    // No hits: exit 1, as grep does, with nothing printed.
    const Outcome none = run({"search", "no such text"});
    EXPECT_EQ(none.code, 1);
    // No hits is not an error: standard error stays empty as well.
    EXPECT_TRUE(none.out.isEmpty() && none.err.isEmpty()) << none.err.toStdString();
    // With one of the pair gone no duplicate is left, so dups also exits 1.
    ASSERT_EQ(run({"rm", "/Beta/Example again"}).code, 0);
    EXPECT_EQ(run({"dups"}).code, 1);
}

TEST_F(Cli, ChangesReachTheDataFile)
{
    // Slash and backslash paths are both accepted, as the FolderPaths test below shows.
    ASSERT_EQ(run({"mkdir", "/Work/New"}).code, 0);
    // A name with no leading separator still reads as a path from the root, so Root2 becomes a
    // top-level folder.
    ASSERT_EQ(run({"mkdir", "Root2"}).code, 0);
    // A slash inside a title is kept, the title's outer spaces are cut, and the remark's LF is
    // stored as CRLF, as checked below.
    ASSERT_EQ(run({"add", "\\Work\\New", " A/B title ", "http://a.test", "--remark", "one\ntwo"}).code, 0);
    ASSERT_EQ(run({"mv", "/Work/tools", "/Beta"}).code, 0);
    ASSERT_EQ(run({"mv", "/Work/zeta", "/Work/New"}).code, 0);
    // Archive is empty, so it goes without -r. /Gone holds g and needs rm -r.
    ASSERT_EQ(run({"rm", "/Work/Archive"}).code, 0);
    ASSERT_EQ(run({"rm", "/Beta/Example again"}).code, 0);
    ASSERT_EQ(run({"mkdir", "/Gone"}).code, 0);
    ASSERT_EQ(run({"add", "/Gone", "g", "http://g.test"}).code, 0);
    ASSERT_EQ(run({"rm", "-r", "/Gone"}).code, 0);

    URLBOOK_T book = reload();
    // Top-level folders stay in the order they were made. Root2 is appended at the end, not sorted
    // in.
    EXPECT_EQ(testutil::names(book.folders), QStringList({"Work", "Beta", "Root2"}));
    URLFOLDER_T *work = book.folders.front();
    EXPECT_EQ(testutil::names(work->folders), QStringList({"New"}));
    URLFOLDER_T *fresh = work->folders.front();
    // The moved zeta is appended after the item added there earlier.
    ASSERT_EQ(fresh->items.size(), 2u);
    EXPECT_EQ(fresh->items.front()->title, "A/B title");  // trimmed as typed in the dialog
    EXPECT_EQ(fresh->items.front()->remark, "one\r\ntwo");
    EXPECT_EQ(fresh->items.back()->title, "zeta");
    // Beta lost its own item and gained tools, with tools' one item.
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
    // Each case pairs the arguments with a fragment of the expected error text. For example, a
    // title of 256 x characters is refused as too long, and an item may not share a name with a
    // folder.
    const struct {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"add", "/Nowhere", "t", "http://t"}, "no folder"},
        {{"add", "/Work", "Archive", "http://t"}, "already holds"},  // a folder's name counts too
        {{"add", "/Work", "   ", "http://t"}, "must not be empty"},
        {{"add", "/Work", QString(256, 'x'), "http://t"}, "too long"},
        {{"mkdir", "/Work/tools"}, "The name has existed"},
        {{"mkdir", "/Work/a*b"}, "Name cannot contain"},
        {{"mkdir", "/Nowhere/x"}, "no folder"},
        {{"rm", "/Work/nothing"}, "no folder or item"},
        {{"rm", "/Work"}, "-r deletes it"},
        {{"mv", "/Work", "/Work/tools"}, "Can not move"},
        {{"mv", "/Work/Alpha", "/Nowhere"}, "no folder"},
        {{"mv", "/Beta", "/"}, "same folder"},
        {{"mv", "/Work/Alpha", "\\"}, "not at the top level"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.code, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.err.contains(c.message)) << outcome.err.toStdString();
    }
    // Compared byte for byte, which shows that no refused command rewrote the file.
    EXPECT_EQ(testutil::readAll(m_file), before);
}

TEST_F(Cli, WrongUsageExitsWithTwoAndHelpWithZero)
{
    // Each case is a usage error rather than a refusal by the book: no command, an unknown command
    // or format, a missing or extra argument, an option with no value or not valid for the
    // command, a blank search, and an unknown code page.
    const QStringList cases[] = {
        {},
        {"frobnicate"},
        {"add", "/Work", "title"},
        {"ls", "/Work", "/Beta"},
        {"ls", "--title"},
        {"add", "/Work", "t", "http://t", "--remark"},
        {"search", "   "},
        {"ls", "--codepage", "no-such-code-page"},
        {"import", "opera", "bookmarks.adr"},
        {"import", "html"},
        {"import", "html", "b.html", "--name"},
        {"export", "pdf", "out"},
        {"export", "html"},
        {"export", "url", "out", "/Work", "/Beta"},
        {"sync", "--insecure"},
        {"sync", "--trust-fingerprint", "12:34"},
    };
    const QByteArray before = testutil::readAll(m_file);
    for (const QStringList &arguments : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.code, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.out.isEmpty());
        EXPECT_TRUE(outcome.err.contains("linkery-cli: ")) << outcome.err.toStdString();
    }
    // --file with no value is also a usage error. runBare avoids a second --file being added.
    EXPECT_EQ(runBare({"ls", "--file"}).code, 2);
    EXPECT_EQ(testutil::readAll(m_file), before);

    // Help needs no book, so runBare is used. It exits 0 and begins with the command's own usage
    // line.
    for (const char *command : {"ls", "search", "dups", "add", "mkdir", "rm", "mv", "import", "export"}) {
        const Outcome help = runBare({command, "--help"});
        EXPECT_EQ(help.code, 0);
        EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: linkery-cli ") + command)) << command;
    }
    EXPECT_TRUE(runBare({"--help"}).out.contains("mkdir FOLDER"));

    // "--" makes what follows plain arguments.
    EXPECT_EQ(runBare({"mkdir", "--file", m_file, "--", "-dash"}).code, 0);
    // After "--", "-dash" is taken as a folder name, not an option, and becomes a top-level
    // folder.
    EXPECT_EQ(testutil::names(reload().folders), QStringList({"Work", "Beta", "-dash"}));
}

TEST_F(Cli, AGuardedBookOpensOnlyWithItsPassword)
{
    // The book stores only the digest. save() writes the guarded book that the commands below must
    // open.
    m_book.password = PasswordDigest("secret");
    save();
    const QByteArray before = testutil::readAll(m_file);

    // --password-stdin reads the first line of standard input. "Secret" differs from "secret" only
    // in case and is refused.
    const Outcome wrong = run({"mkdir", "/New", "--password-stdin"}, {"Secret"});
    EXPECT_EQ(wrong.code, 1);
    EXPECT_TRUE(wrong.err.contains("wrong password"));
    // A wrong typed answer at the prompt is refused the same way.
    EXPECT_EQ(run({"ls", "/Work"}, {}, QStringLiteral("nope")).code, 1);
    // With neither a prompt answer nor standard input, the error names the option that supplies
    // the password.
    const Outcome none = run({"ls"});  // no terminal, no standard input
    EXPECT_EQ(none.code, 1);
    EXPECT_TRUE(none.err.contains("--password-stdin"));
    EXPECT_EQ(testutil::readAll(m_file), before);

    // The right password opens the book for reading by prompt, and for changing through standard
    // input.
    EXPECT_EQ(run({"ls"}, {}, QStringLiteral("secret")).code, 0);
    ASSERT_EQ(run({"mkdir", "/New", "--password-stdin"}, {"secret"}).code, 0);
    URLBOOK_T book = reload();
    EXPECT_EQ(book.password, PasswordDigest("secret"));  // the guard stays
    EXPECT_EQ(book.folders.size(), 3u);
}

TEST_F(Cli, AnUnreadableDataFileIsLeftAlone)
{
    // Starts like an archive header but holds no book, so loading fails partway through.
    const QByteArray garbage("22 serialization::archive 5 this is no book");
    testutil::writeAll(m_file, garbage);
    const Outcome outcome = run({"mkdir", "/New"});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_FALSE(outcome.err.isEmpty());
    // The unreadable file is neither replaced by a new book nor rewritten.
    EXPECT_EQ(testutil::readAll(m_file), garbage);
}

TEST_F(Cli, TheDataFileAndCodePageComeFromTheSettingsFile)
{
    // DATAFILE names a book elsewhere; CODEPAGE its code page.
    const QString other = m_dir.filePath("elsewhere/Other.LKB");
    // The book lives in a sub-folder, away from the default Record.LKB, so a listing of it proves
    // DATAFILE was followed.
    QDir().mkpath(QFileInfo(other).absolutePath());
    URLBOOK_T book;
    // The name is stored as narrow bytes in that code page. It prints correctly only if
    // CODEPAGE=GBK from the ini file is applied.
    folder(book.folders, "\xC4\xE3\xBA\xC3");  // 你好 in GBK
    SaveDataFile(other, book);
    // The ini file is written with CRLF line endings and a [SETTINGS] section, and placed in the
    // folder RunCli is given.
    testutil::writeAll(m_dir.filePath("Linkery.ini"),
                       QStringLiteral("[SETTINGS]\r\nDATAFILE=%1\r\nCODEPAGE=GBK\r\n").arg(other).toUtf8());
    // runBare: no --file is given, so the data file can only come from the settings.
    const Outcome outcome = runBare({"ls"});
    EXPECT_EQ(outcome.code, 0) << outcome.err.toStdString();
    EXPECT_EQ(lines(outcome.out), QStringList({QStringLiteral("\\你好\\")}));

    // The book named there is gone (a share not mounted): every command is
    // refused with the file named, and no book starts beside the program.
    ASSERT_TRUE(QFile::remove(other));
    // The default Record.LKB is removed too, so falling back to it could not hide the error.
    QFile::remove(m_dir.filePath("Record.LKB"));
    // Reading commands and history are refused as well, not only changes.
    for (const QStringList &arguments : {QStringList{"mkdir", "/New"}, QStringList{"ls"}, QStringList{"history"}}) {
        const Outcome refused = runBare(arguments);
        EXPECT_EQ(refused.code, 1) << arguments.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains(other) && refused.err.contains("is not there")) << refused.err.toStdString();
    }
    // Neither the named file nor a default book beside the program was created by the refused
    // commands.
    EXPECT_FALSE(QFile::exists(other));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("Record.LKB")));
}

TEST_F(Cli, EachFormatImportsItsImportersTreeUnderItsName)
{
    // A favorites folder with one shortcut at its top and one in a sub-folder. The second uses an
    // upper-case extension.
    const QString favorites = m_dir.filePath("Favorites");
    writeFile(favorites + "/Example.url", "[InternetShortcut]\r\nURL=https://example.com/\r\n");
    writeFile(favorites + "/News/Loud.URL", "[InternetShortcut]\r\nURL=https://news.example/\r\n");
    const QString places = m_dir.filePath("places.sqlite");
    {
        // Scoped so the writer is gone before the import reads the places file.
        testutil::PlacesWriter writer(places);
        // One bookmark inside a folder under the toolbar root and one directly in the menu root.
        const long long tools = writer.addFolder(testutil::PlacesWriter::kToolbar, "Tools");
        writer.addBookmark(tools, "Qt", "https://qt.io/");
        writer.addBookmark(testutil::PlacesWriter::kMenu, "Menu item", "https://menu.example/");
    }
    const QString html = m_dir.filePath("bookmarks.html");
    writeFile(html, kBookmarkHtml);
    const QString other = m_dir.filePath("Other.LKB");
    {
        URLBOOK_T book;
        // A folder two levels deep, with an item that has a remark, to check nesting and remarks
        // survive the merge.
        item(folder(folder(book.folders, "Elsewhere")->folders, "Deeper"), "Deep", "http://deep.test", "remark");
        SaveDataFile(other, book);
    }
    const QString chromium = m_dir.filePath("Bookmarks");
    // A bookmark bar with an item and a sub-folder, and an empty Other root.
    writeFile(chromium, R"({"roots":{"bookmark_bar":{"name":"Bar","type":"folder","children":[)"
                        R"({"name":"Qt","type":"url","url":"https://qt.io/"},)"
                        R"({"name":"Tools","type":"folder","children":[{"name":"Gcc","type":"url","url":"https://gcc.gnu.org/"}]}]},)"
                        R"("other":{"name":"Other","type":"folder","children":[]}},"version":1})");
    // The date in this file name appears in the import root's name, as checked at the end.
    const QString backup = m_dir.filePath("bookmarks-2026-12-01_3_abc.json");
    writeFile(backup, R"({"type":"text/x-moz-place-container","root":"placesRoot","children":[)"
                      R"({"type":"text/x-moz-place-container","root":"toolbarFolder","title":"toolbar","children":[)"
                      R"({"type":"text/x-moz-place","title":"Firefox","uri":"https://firefox.example/"}]}]})");
    const QString xbel = m_dir.filePath("marks.xbel");
    writeFile(xbel, "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><folder><title>Kde</title>"
                    "<bookmark href=\"https://kde.org/\"><title>KDE</title><desc>desk</desc></bookmark>"
                    "</folder></xbel>\n");

    // What the import dialog attaches: the importer's own outcome.
    const struct {
        // `importer` runs the library function for the same source, so the CLI result can be
        // checked against it.
        const char *format;
        QString source;
        std::function<ImportOutcome()> importer;
    } cases[] = {
        {"favorites", favorites, [&] { return ImportFavorites(favorites); }},
        {"firefox", places, [&] { return ImportFirefox(places); }},
        {"html", html, [&] { return ImportBookmarkHtml(html); }},
        {"lkb", other,
         [&] {
             URLBOOK_T book;
             EXPECT_TRUE(LoadOtherDataFile(other, book, nullptr));
             return MergeIntoImportRoot(other, book);
         }},
        {"chromium", chromium, [&] { return ImportChromiumBookmarks(chromium); }},
        {"firefox-backup", backup, [&] { return ImportFirefoxBackup(backup); }},
        {"xbel", xbel, [&] { return ImportXbel(xbel); }},
    };
    // Starts with Work and Beta. Each import appends its root, so the list grows by one per case.
    QStringList roots = testutil::names(m_book.folders);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const Outcome outcome = run({"import", c.format, c.source});
        ASSERT_EQ(outcome.code, 0) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.startsWith("Imported ")) << outcome.out.toStdString();
        // The library import runs after the CLI import. Only its tree and root name are compared,
        // not where it would be placed.
        const ImportOutcome expected = c.importer();
        ASSERT_EQ(expected.status, ImportOutcome::Done);
        URLBOOK_T book = reload();
        // A new import root is appended as the last top-level folder.
        const URLFOLDER_T *root = book.folders.back();
        EXPECT_EQ(root->name, expected.root->name);
        EXPECT_EQ(testutil::treeText(root), testutil::treeText(expected.root.get()));
        EXPECT_NE(testutil::treeText(root), "");
        // Folder names are stored as narrow text, so they are converted before being compared with
        // QStrings.
        roots << platform::fromNarrow(root->name);
        EXPECT_EQ(testutil::names(book.folders), roots);
    }
    // mid(2) skips Work and Beta. The other names are the importers' own default root names, one
    // for each format.
    EXPECT_EQ(roots.mid(2), QStringList({FavoritesRootName(), FirefoxRootName(), "From bookmarks.html",
                                         "From Other.LKB", ChromiumRootName(chromium),
                                         "From Firefox backup 2026-12-01", "From marks.xbel"}));
}

// Whatever a source holds, what an import adds stays within the limits of
// typed text, and the import says how many texts it cut.
TEST_F(Cli, EveryImportKeepsTheFieldLimitsOfTypedText)
{
    // Far longer than any field limit, so every field built from it must be cut.
    const std::string longText(100000, 'x');
    // Shadows the file-level writeFile so these sources can be built from std::string and passed
    // on as bytes.
    auto writeFile = [](const QString &path, const std::string &text) {
        ::writeFile(path, QByteArray::fromStdString(text));
    };
    const QString favorites = m_dir.filePath("Favorites");
    writeFile(favorites + "/Long.url", "[InternetShortcut]\r\nURL=https://x/" + longText + "\r\n");
    const QString places = m_dir.filePath("places.sqlite");
    {
        testutil::PlacesWriter writer(places);
        writer.addBookmark(testutil::PlacesWriter::kMenu, longText.c_str(), ("https://x/" + longText).c_str());
    }
    const QString html = m_dir.filePath("long.html");
    writeFile(html, "<DL><p>\n    <DT><A HREF=\"https://x/" + longText + "\">" + longText + "</A>\n    <DD>" + longText
                        + "\n</DL><p>\n");
    const QString other = m_dir.filePath("Long.LKB");
    {
        URLBOOK_T book;
        item(folder(book.folders, longText), longText, longText, longText);
        SaveDataFile(other, book);
    }
    const QString chromium = m_dir.filePath("Bookmarks");
    writeFile(chromium, R"({"roots":{"bookmark_bar":{"name":"Bar","type":"folder","children":[)"
                        R"({"name":")" + longText + R"(","type":"url","url":"https://x/)" + longText + R"("}]}},"version":1})");
    const QString backup = m_dir.filePath("bookmarks-2026-12-01_3_abc.json");
    writeFile(backup, R"({"type":"text/x-moz-place-container","root":"placesRoot","children":[)"
                      R"({"type":"text/x-moz-place-container","root":"toolbarFolder","title":"toolbar","children":[)"
                      R"({"type":"text/x-moz-place","title":")" + longText + R"(","uri":"https://x/)" + longText
                          + R"("}]}]})");
    const QString xbel = m_dir.filePath("long.xbel");
    writeFile(xbel, "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><folder><title>" + longText + "</title>"
                    "<bookmark href=\"https://x/" + longText + "\"><title>" + longText + "</title><desc>" + longText
                    + "</desc></bookmark></folder></xbel>\n");
    // `cut` counts the long fields in each source. html has an address, a title and a remark, so
    // 3. favorites has only its address, since its title comes from the short file name. lkb and
    // xbel also count a long folder name, so 4.
    const struct {
        const char *format;
        QString source;
        int cut;
    } cases[] = {
        {"favorites", favorites, 1}, {"firefox", places, 2}, {"html", html, 3}, {"lkb", other, 4},
        {"chromium", chromium, 2},   {"firefox-backup", backup, 2}, {"xbel", xbel, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const Outcome outcome = run({"import", c.format, c.source});
        ASSERT_EQ(outcome.code, 0) << outcome.err.toStdString();
        // One cut gives "1 text was"; otherwise, for example, "3 texts were".
        EXPECT_TRUE(outcome.err.contains(QStringLiteral("%1 text%2 longer than Linkery keeps")
                                             .arg(c.cut)
                                             .arg(c.cut == 1 ? " was" : "s were")))
            << outcome.err.toStdString();
        URLBOOK_T book = reload();
        // Walks the imported root with a stack, checking every folder and item below it.
        std::vector<const URLFOLDER_T *> pending{book.folders.back()};
        int items = 0;
        while (!pending.empty()) {
            const URLFOLDER_T *f = pending.back();
            pending.pop_back();
            EXPECT_LE(f->name.size(), size_t(kTitleLimit));
            for (const URLITEM_T *i : f->items) {
                ++items;
                EXPECT_LE(i->title.size(), size_t(kTitleLimit));
                // Every source address is longer than the limit, so each is cut to exactly
                // kAddressLimit.
                EXPECT_EQ(i->address.size(), size_t(kAddressLimit));
                EXPECT_LE(i->remark.size(), size_t(kRemarkLimit));
            }
            pending.insert(pending.end(), f->folders.begin(), f->folders.end());
        }
        // Each source holds one bookmark, and the walk must find it.
        EXPECT_EQ(items, 1);
    }
}

TEST_F(Cli, TheImportRootTakesNameAndIsNeverThereTwice)
{
    const QString html = m_dir.filePath("b.html");
    writeFile(html, kBookmarkHtml);
    ASSERT_EQ(run({"import", "html", html}).code, 0);
    // A snapshot after the first import. None of the refused imports may change it.
    const QByteArray once = testutil::readAll(m_file);
    // The default root name again, a --name that clashes with the top-level Work, a name
    // containing a separator, and a blank name.
    const struct {
        QStringList arguments;
        const char *message;
    } refused[] = {
        {{"import", "html", html}, "\"From b.html\" exists already"},
        {{"import", "html", html, "--name", "Work"}, "exists already"},
        {{"import", "html", html, "--name", "a/b"}, "Name cannot contain"},
        {{"import", "html", html, "--name", "  "}, "needs a name"},
    };
    for (const auto &c : refused) {
        const Outcome outcome = run(c.arguments);
        EXPECT_EQ(outcome.code, 1);
        EXPECT_TRUE(outcome.err.contains(c.message)) << outcome.err.toStdString();
    }
    EXPECT_EQ(testutil::readAll(m_file), once);

    // --name is trimmed to "Second". The JSON reports the counts of kBookmarkHtml: 1 folder and 2
    // items.
    const Outcome named = run({"import", "html", html, "--name", " Second ", "--json"});
    ASSERT_EQ(named.code, 0);
    EXPECT_EQ(lines(named.out), QStringList({R"({"folders":1,"items":2,"path":"\\Second","type":"import"})"}));
    EXPECT_EQ(testutil::names(reload().folders), QStringList({"Work", "Beta", "From b.html", "Second"}));

    // A bookmark file with nothing bookmarked comes in as an empty root,
    // and says so.
    const QString none = m_dir.filePath("none.html");
    // A valid bookmark file whose only list is empty.
    writeFile(none, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<H1>Bookmarks</H1>\n<DL><p>\n</DL><p>\n");
    const Outcome empty = run({"import", "html", none});
    ASSERT_EQ(empty.code, 0) << empty.err.toStdString();
    // Exit 0 with a warning on standard error: the empty root is still added.
    EXPECT_TRUE(empty.err.contains("holds no bookmark")) << empty.err.toStdString();
    const URLBOOK_T after = reload();
    EXPECT_EQ(testutil::names(after.folders).back(), "From none.html");
    EXPECT_TRUE(after.folders.back()->folders.empty() && after.folders.back()->items.empty());
}

TEST_F(Cli, AFailedImportChangesNothing)
{
    const QString html = m_dir.filePath("b.html");
    writeFile(html, kBookmarkHtml);
    const QString guarded = m_dir.filePath("Guarded.LKB");
    {
        URLBOOK_T book;
        // The source has its own password, independent of the book's.
        book.password = PasswordDigest("inner");
        item(folder(book.folders, "Kept"), "K", "http://k.test");
        SaveDataFile(guarded, book);
    }
    writeFile(m_dir.filePath("Broken.LKB"), "22 serialization::archive 5 no book");
    // Valid JSON that is not a bookmark HTML file.
    writeFile(m_dir.filePath("given.json"), "{\"roots\": {}}");
    writeFile(m_dir.filePath("empty.html"), "");
    writeFile(m_dir.filePath("notes.txt"), "some text\n");
    const QByteArray before = testutil::readAll(m_file);
    // `stdinLines` and `typed` feed the password sources. The guarded cases show that the source
    // password is not guessed. A missing password names --source-password-stdin, "Inner" fails by
    // case, and "inner " fails by its trailing space, so the line is not trimmed. With
    // --source-password-stdin, an answer typed at the prompt is ignored when standard input is
    // empty.
    const struct {
        QStringList arguments;
        QStringList stdinLines;
        std::optional<QString> typed;
        const char *message;
    } cases[] = {
        {{"import", "html", m_dir.filePath("missing.html")}, {}, {}, "does not exist"},
        {{"import", "html", m_dir.path()}, {}, {}, "it is a folder"},
        {{"import", "html", "/dev/null"}, {}, {}, "it is not a regular file"},
        {{"import", "html", m_dir.filePath("given.json")}, {}, {}, "given.json\" is not a bookmark HTML file"},
        {{"import", "html", m_dir.filePath("empty.html")}, {}, {}, "empty.html\" is not a bookmark HTML file"},
        {{"import", "html", m_dir.filePath("notes.txt")}, {}, {}, "notes.txt\" is not a bookmark HTML file"},
        {{"import", "xbel", m_dir.filePath("notes.txt")}, {}, {}, "not a readable XBEL file"},
        {{"import", "chromium", m_dir.filePath("notes.txt")}, {}, {}, "not a Chromium bookmark file"},
        {{"import", "xbel", m_dir.path()}, {}, {}, "it is a folder"},
        {{"import", "firefox", m_dir.path()}, {}, {}, "it is a folder"},
        {{"import", "lkb", m_dir.path()}, {}, {}, "it is a folder"},
        {{"import", "lkb", "/dev/null"}, {}, {}, "it is not a regular file"},
        {{"import", "favorites", html}, {}, {}, "it is not a folder"},
        {{"import", "firefox", html}, {}, {}, "Nothing changed"},
        {{"import", "lkb", m_file}, {}, {}, "the book's own data file"},
        {{"import", "lkb", m_dir.filePath("Broken.LKB")}, {}, {}, "Broken.LKB\" cannot be read: it is damaged near byte 28"},
        {{"import", "lkb", guarded}, {}, {}, "--source-password-stdin"},
        {{"import", "lkb", guarded}, {}, QStringLiteral("Inner"), "wrong password"},
        {{"import", "lkb", guarded, "--source-password-stdin"}, {"inner "}, {}, "wrong password"},
        {{"import", "lkb", guarded, "--source-password-stdin"}, {}, QStringLiteral("inner"), "standard input gave none"},
    };
    for (const auto &c : cases) {
        const Outcome outcome = run(c.arguments, c.stdinLines, c.typed);
        EXPECT_EQ(outcome.code, 1) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.err.contains(c.message)) << outcome.err.toStdString();
        // A failed import also prints nothing to standard output.
        EXPECT_TRUE(outcome.out.isEmpty());
    }
    // Compared byte for byte after all cases, so no failure saved anything.
    EXPECT_EQ(testutil::readAll(m_file), before);

    // The right password, typed or on standard input after the book's own.
    ASSERT_EQ(run({"import", "lkb", guarded}, {}, QStringLiteral("inner")).code, 0);
    // Overwriting the file from m_book discards the import just made and guards the book itself
    // with "outer".
    m_book.password = PasswordDigest("outer");
    save();
    // Both passwords come from standard input in this order: the first line opens the book, the
    // second opens the source.
    const Outcome both = run({"import", "lkb", guarded, "--name", "Again", "--password-stdin",
                              "--source-password-stdin"},
                             {"outer", "inner"});
    ASSERT_EQ(both.code, 0) << both.err.toStdString();
    URLBOOK_T book = reload();
    EXPECT_EQ(book.password, PasswordDigest("outer"));
    // Only Again follows Work and Beta, because save() above dropped the earlier import.
    EXPECT_EQ(testutil::names(book.folders), QStringList({"Work", "Beta", "Again"}));
    // The tree text is title | address | remark. K has no remark.
    EXPECT_EQ(testutil::treeText(book.folders.back()), "Kept/\n  K | http://k.test | \n");
}

TEST_F(Cli, ExportWritesTheExportersFilesInTheFolderTreesOrder)
{
    // Shortcut files: the folder is made; the files are those of the export.
    const QString urls = m_dir.filePath("out/urls");
    // urls and its parent "out" do not exist yet. The url export creates them.
    const Outcome shortcuts = run({"export", "url", urls});
    ASSERT_EQ(shortcuts.code, 0) << shortcuts.err.toStdString();
    QTemporaryDir reference;
    // m_book still matches the file here, so exporting it directly gives the reference files.
    ASSERT_TRUE(ExportShortcutFiles(BookPreorder(m_book), reference.path()).ok);
    EXPECT_EQ(filesBelow(urls), filesBelow(reference.path()));
    // One shortcut file per item: the book holds 4 items.
    EXPECT_EQ(filesBelow(urls).size(), 4u);
    // The 4 folders are Beta, Work, Archive and tools.
    EXPECT_TRUE(shortcuts.out.startsWith("Exported 4 items in 4 folders")) << shortcuts.out.toStdString();

    // HTML into a folder takes the export dialog's file name; any other
    // path is the file itself. The same bytes either way.
    const QString folderDest = m_dir.filePath("html");
    // folderDest is an existing folder, so the file name comes from BookmarkHtmlPath(folderDest).
    QDir().mkpath(folderDest);
    ASSERT_EQ(run({"export", "html", folderDest}).code, 0);
    ASSERT_EQ(run({"export", "html", m_dir.filePath("mine.htm")}).code, 0);
    const QByteArray written = testutil::readAll(BookmarkHtmlPath(folderDest));
    EXPECT_EQ(testutil::readAll(m_dir.filePath("mine.htm")), written);

    // An existing file is replaced only with --force.
    const Outcome again = run({"export", "html", m_dir.filePath("mine.htm")});
    // Without --force an existing destination is refused, and its bytes stay as they were.
    EXPECT_EQ(again.code, 1);
    EXPECT_TRUE(again.err.contains("mine.htm\" exists already")) << again.err.toStdString();
    EXPECT_EQ(testutil::readAll(m_dir.filePath("mine.htm")), written);
    // --force replaces the file in folderDest.
    ASSERT_EQ(run({"export", "html", folderDest, "--force"}).code, 0);

    // Read back: the whole book, its folders in the tree's order.
    DetachedFolder back("back");
    // Parses the written HTML into a detached folder that is not part of any book.
    ASSERT_TRUE(ReadBookmarkHtml(written, back.get()));
    // Beta before Work: the tree's sorted order, not the order in the file.
    EXPECT_EQ(testutil::names(back->folders), QStringList({"Beta", "Work"}));
    EXPECT_EQ(testutil::names(back->folders.back()->folders), QStringList({"Archive", "tools"}));
    // Beta was created second, so it is m_book's last top-level folder.
    EXPECT_EQ(testutil::treeText(back->folders.front()), testutil::treeText(m_book.folders.back()));

    // One folder with everything below it.
    ASSERT_EQ(run({"export", "html", m_dir.filePath("part.html"), "/Work/tools"}).code, 0);
    // The export of /Work/tools roots the HTML at tools itself, holding only its one item.
    DetachedFolder part("part");
    ASSERT_TRUE(ReadBookmarkHtml(testutil::readAll(m_dir.filePath("part.html")), part.get()));
    EXPECT_EQ(testutil::treeText(part.get()), "tools/\n  Qt docs | https://doc.qt.io/ | the reference\n");

    // XBEL the same way, and it reads back as the book.
    ASSERT_EQ(run({"export", "xbel", folderDest}).code, 0);
    // As with HTML, a folder destination and a file path give the same bytes.
    ASSERT_EQ(run({"export", "xbel", m_dir.filePath("mine.xbel")}).code, 0);
    EXPECT_EQ(testutil::readAll(m_dir.filePath("mine.xbel")), testutil::readAll(XbelPath(folderDest)));
    QFile xbelFile(XbelPath(folderDest));
    ASSERT_TRUE(xbelFile.open(QIODevice::ReadOnly));
    // Reads the XBEL back under the root name "back", so its tree can be compared with the HTML
    // read-back.
    const ImportOutcome xbelBack = ReadXbel(xbelFile, "back");
    ASSERT_EQ(xbelBack.status, ImportOutcome::Done) << xbelBack.message.toStdString();
    EXPECT_EQ(testutil::treeText(xbelBack.root.get()), testutil::treeText(back.get()));

    // Unlike the url export, an html file's missing parent folders are not created. The export
    // fails, and the message names the file.
    const Outcome nowhere = run({"export", "html", m_dir.filePath("no/such/folder/x.html")});
    EXPECT_EQ(nowhere.code, 1);
    EXPECT_TRUE(nowhere.err.contains("x.html")) << nowhere.err.toStdString();
    // An unknown folder to export is refused with exit 1.
    EXPECT_EQ(run({"export", "url", urls, "/Nowhere"}).code, 1);

    // Onto the book's own data file, however spelled: refused, the book
    // stays.
    const QByteArray book = testutil::readAll(m_file);
    // Spelled as html/../Record.LKB, so the check must resolve the path rather than compare the
    // text.
    const QString spelled = m_dir.filePath("html/../") + QFileInfo(m_file).fileName();
    for (const char *format : {"html", "xbel"}) {
        const Outcome own = run({"export", format, spelled});
        EXPECT_EQ(own.code, 1);
        EXPECT_TRUE(own.err.contains("is the book's own data file")) << own.err.toStdString();
    }
    // The book file is untouched after both refused exports.
    EXPECT_EQ(testutil::readAll(m_file), book);
}

TEST_F(Cli, AProgressBarIsDrawnOnATerminalOnly)
{
    const QString html = m_dir.filePath("b.html");
    writeFile(html, kBookmarkHtml);
    const QString out = m_dir.filePath("out.html");
    // The same commands are run first without a terminal, then with one.
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal);
        // Different names per round, because a second import under the default name would be
        // refused as existing already.
        const Outcome imported = run({"import", "html", html, "--name", terminal ? "T" : "P"}, {}, {}, terminal);
        const Outcome exported = run({"export", "url", m_dir.filePath("urls")}, {}, {}, terminal);
        for (const Outcome &outcome : {imported, exported}) {
            EXPECT_EQ(outcome.code, 0);
            if (terminal) {
                // Drawn in place and wiped: carriage returns, no line break.
                EXPECT_TRUE(outcome.err.startsWith('\r') && outcome.err.endsWith('\r')) << outcome.err.toStdString();
                EXPECT_FALSE(outcome.err.contains('\n'));
                EXPECT_TRUE(outcome.err.contains("100%"));
            } else {
                EXPECT_TRUE(outcome.err.isEmpty()) << outcome.err.toStdString();
            }
            // Whatever the mode, the progress bar never reaches standard output.
            EXPECT_FALSE(outcome.out.contains('\r'));
        }
    }
}

TEST_F(Cli, AFolderMovesToTheTopLevel)
{
    // A folder moved to the top level with "/" as the destination.
    ASSERT_EQ(run({"mv", "/Work/tools", "/"}).code, 0);
    ASSERT_EQ(run({"mkdir", "/Beta/Work"}).code, 0);
    // Moving /Beta/Work to the top (written "\\") clashes with the existing top-level Work.
    const Outcome clash = run({"mv", "/Beta/Work", "\\"});
    EXPECT_EQ(clash.code, 1);
    EXPECT_TRUE(clash.err.contains("The name has existed")) << clash.err.toStdString();
    URLBOOK_T book = reload();
    // tools is appended after the existing top-level folders.
    EXPECT_EQ(testutil::names(book.folders), QStringList({"Work", "Beta", "tools"}));
    // Work keeps only Archive.
    EXPECT_EQ(testutil::names(book.folders.front()->folders), QStringList({"Archive"}));
    // tools still holds its one item after the move.
    EXPECT_EQ(book.folders.back()->items.size(), 1u);
}

// Paths read back to the names they were written from, and typed ones
// read as the help says.
TEST(FolderPaths, EveryListOfNamesIsWrittenAsAPathThatReadsBackToIt)
{
    // Names that contain or consist of separators, the backslash escape, spaces, a drive-like
    // text, or nothing at all. Every pair must survive PathText then PathNames.
    const QString tricky[] = {"Work", "a\\b", "x/y", "", "\\lead", "trail\\", "/", "\\\\", "a\\/b", " spaced ", "C:"};
    for (const QString &first : tricky)
        for (const QString &second : tricky)
            for (const bool asFolder : {false, true}) {
                const QStringList names{first, second};
                // asFolder picks the folder-row form, which ends with a separator, as in ls
                // output.
                const QString path = PathText(names, asFolder);
                EXPECT_EQ(PathNames(path), names) << path.toStdString();
                // A folder row goes on with a name to name the folder below.
                if (asFolder)
                    EXPECT_EQ(PathNames(path + "sub"), names + QStringList{"sub"}) << path.toStdString();
            }
    // No names is the root, written as a single backslash.
    EXPECT_EQ(PathText({}), "\\");
    // How typed paths read. Slash and backslash both separate names. A leading or trailing
    // separator adds nothing. A doubled backslash is a literal backslash, so \Work\a\\b gives
    // "a\b". A backslash before a slash keeps the slash in the name. Two separators in a row make
    // an empty name, so "//" gives {""}. Spaces and "C:" are kept.
    const struct {
        const char *typed;
        QStringList names;
    } typed[] = {
        {"\\Work\\Tools", {"Work", "Tools"}}, {"/Work/Tools/", {"Work", "Tools"}}, {"Work", {"Work"}},
        {"\\Work\\a\\\\b", {"Work", "a\\b"}}, {"/Work/a\\/b", {"Work", "a/b"}},  {"\\\\\\x", {"\\", "x"}},
        {"/Work//x", {"Work", "", "x"}},     {"\\", {}},                         {"/", {}},
        {"", {}},                             {"//", {""}},                       {"\\C:\\ x ", {"C:", " x "}},
    };
    for (const auto &c : typed)
        EXPECT_EQ(PathNames(QString::fromUtf8(c.typed)), c.names) << c.typed;
}

// Names imports keep that nobody could type in Linkery: each folder is
// reached by the path ls prints for it, through every command that takes a
// path, and paths are printed in that form everywhere.
TEST_F(Cli, EveryFolderNameIsReachedByThePathLsPrints)
{
    // QString(40, 'L') is a long name. The others are names that typing in Linkery could not
    // produce.
    const QString names[] = {"a\\b", "x/y", "C: drive", QString(40, 'L'), "  spaced  ", "", "\\lead", "trail\\", "/", "a\\/b"};
    URLFOLDER_T *imported = folder(m_book.folders, "Imported");
    for (const QString &name : names)
        item(folder(imported->folders, name.toStdString()), "inside", "ftp://inside.test/");
    save();

    const QStringList rows = lines(run({"ls", "/Imported"}).out);
    // One row per sub-folder: all ten names, including the empty one.
    ASSERT_EQ(rows.size(), std::size(names));
    std::vector<QString> jsonPaths;
    for (const QString &line : lines(run({"ls", "/Imported", "--json"}).out))
        jsonPaths.push_back(QJsonDocument::fromJson(line.toUtf8()).object().value("path").toString());
    QStringList searched;
    for (const QString &line : lines(run({"search", "inside", "--json"}).out))
        searched << QJsonDocument::fromJson(line.toUtf8()).object().value("folder").toString();
    // Each sub-folder holds one "inside" item, so search gives one row per folder, and its folder
    // field must match the ls JSON path.
    EXPECT_EQ(searched.size(), rows.size());

    const QString exported = m_dir.filePath("one.html");
    for (int i = 0; i < rows.size(); ++i) {
        const QString row = rows[i];  // the folder's path and a separator
        SCOPED_TRACE(row.toStdString());
        const QString json = jsonPaths.at(size_t(i));
        EXPECT_TRUE(searched.contains(json));
        for (const QString &path : {row, json})
            EXPECT_EQ(lines(run({"ls", path}).out), QStringList({"  inside  ftp://inside.test/"}));
        // The JSON path form works as a folder argument as well as the printed row form.
        EXPECT_EQ(run({"add", json, "added", "ftp://added.test/"}).code, 0);
        // The row ends with a separator, so appending a name names a child, as the FolderPaths
        // test checks.
        EXPECT_EQ(run({"mkdir", row + "sub"}).code, 0);
        EXPECT_EQ(run({"mv", row + "added", row + "sub"}).code, 0);
        EXPECT_EQ(run({"export", "html", exported, row, "--force"}).code, 0);
        EXPECT_TRUE(testutil::readAll(exported).contains("added.test"));
        EXPECT_EQ(run({"check", json}).code, 0);
        // sub is moved to the top and removed there, so the next round's sub can move to the top
        // without clashing.
        EXPECT_EQ(run({"mv", row + "sub", "/"}).code, 0);
        EXPECT_EQ(run({"rm", "-r", "/sub"}).code, 0);
        // With sub moved away and inside removed, the folder is empty, so the rm below works
        // without -r.
        EXPECT_EQ(run({"rm", row + "inside"}).code, 0);
        const Outcome gone = run({"rm", json});
        EXPECT_EQ(gone.code, 0) << gone.err.toStdString();
    }
    // Every tricky folder was removed through its own path.
    EXPECT_TRUE(reload().folders.back()->folders.empty());
}

TEST_F(Cli, AChangeLeavesTheDesktopsBackupOfTheFileBeforeIt)
{
    using namespace settings_keys;
    const QDate today = QDate::currentDate();
    // The same Linkery.ini the CLI reads from the temporary folder, so dates written here steer
    // its backups.
    Settings settings(m_dir.filePath("Linkery.ini"));
    // The first change only stamps the date, as the desktop's first run.
    ASSERT_EQ(run({"mkdir", "/One"}).code, 0);
    // The first change only stamps today's date. No backup file appears.
    EXPECT_FALSE(QFile::exists(BackupPath(m_file)));
    EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today);

    // Ten days on, the file as it was before the change is kept.
    settings.writeDate(IMPRINT, LASTDATE, today.addDays(-10));
    // The bytes before the second change, which the backup must equal.
    const QByteArray before = testutil::readAll(m_file);
    ASSERT_EQ(run({"mkdir", "/Two"}).code, 0);
    // With the stamp 10 days old, the change first copies the old file to the backup path.
    EXPECT_EQ(testutil::readAll(BackupPath(m_file)), before);
    // The stamp is moved to today, so further changes today make no backup.
    EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today);

    // Reading or a refused change makes none.
    settings.writeDate(IMPRINT, LASTDATE, today.addDays(-10));
    QFile::remove(BackupPath(m_file));
    // A read and a refused change leave no backup, even though one is due. /Two exists already, so
    // the mkdir is refused.
    EXPECT_EQ(run({"ls"}).code, 0);
    EXPECT_EQ(run({"mkdir", "/Two"}).code, 1);
    EXPECT_FALSE(QFile::exists(BackupPath(m_file)));

    // A backup that cannot be made is told; the change goes ahead and the
    // backup stays due.
    QDir().mkdir(BackupPath(m_file));
    // A folder now stands at the backup path, so the copy cannot be made.
    const auto failed = run({"mkdir", "/Three"});
    EXPECT_EQ(failed.code, 0);
    EXPECT_TRUE(failed.err.contains(QStringLiteral("The backup copy \"%1\" was not made").arg(BackupPath(m_file))))
        << failed.err.toStdString();
    // The stamp stays at the old date, so the next change tries the backup again.
    EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today.addDays(-10));
}

TEST_F(Cli, AChangeKeepsTheFileAsItWasAndRestorePutsItBack)
{
    // The bytes before any change, which restore must give back.
    const QByteArray original = testutil::readAll(m_file);
    ASSERT_EQ(run({"mkdir", "/New"}).code, 0);
    ASSERT_EQ(run({"mkdir", "/Newer"}).code, 0);
    // The first change of the day keeps a version; the next, minutes later, none.
    const Outcome listed = run({"history"});
    ASSERT_EQ(listed.code, 0);
    // Only the first change of the day made a version.
    ASSERT_EQ(lines(listed.out).size(), 1) << listed.out.toStdString();
    // That version is the book before /New: Work, tools, Archive and Beta are its 4 folders, and
    // its 4 items are Qt docs, zeta, Alpha and Example again.
    EXPECT_TRUE(listed.out.contains("4 folders  4 items")) << listed.out.toStdString();

    const Outcome restored = run({"restore", "1"});
    ASSERT_EQ(restored.code, 0) << restored.err.toStdString();
    // Restore gives back the exact bytes, not only an equal tree.
    EXPECT_EQ(testutil::readAll(m_file), original);
    // The book as it was before the restore is a version of its own.
    ASSERT_EQ(lines(run({"history"}).out).size(), 2);
    // Number 1 now names the version the restore made, so restoring it brings back Work, Beta, New
    // and Newer.
    ASSERT_EQ(run({"restore", "1"}).code, 0);
    EXPECT_EQ(reload().folders.size(), 4u) << "Work, Beta, New and Newer are back";
    // A number with no version is refused with exit 1.
    EXPECT_EQ(run({"restore", "9"}).code, 1);
}

// A book kept in a synced folder through a link, of the file or of its
// folder: its versions are the book as it was, and restore brings it back.
TEST_F(Cli, HistoryOfALinkedBookRestoresAnOlderBook)
{
    const QByteArray original = testutil::readAll(m_file);
    // The real file sits in sync. The book is reached only through a link to it.
    const QString real = m_dir.filePath(QStringLiteral("sync/Record.LKB"));
    ASSERT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("sync"))));
    const struct {
        const char *why;
        QString link;
        QString target;
    } cases[] = {
        {"a linked data file", m_dir.filePath(QStringLiteral("Linked.LKB")), real},
        {"a linked folder", m_dir.filePath(QStringLiteral("books/Record.LKB")), m_dir.filePath(QStringLiteral("sync"))},
    };
    for (const auto &c : cases) {
        // Clears the versions kept beside the real file, so each case starts with none.
        QDir(m_dir.filePath(QStringLiteral("sync/Record.LKB.history"))).removeRecursively();
        // Each case starts from the original bytes.
        testutil::writeAll(real, original);
        // For a file link the link is the data file path itself. For a folder link it is the
        // folder "books", pointing at sync.
        const QString linkName = c.target == real ? c.link : QFileInfo(c.link).absolutePath();
        // Removes any link left by an earlier run, so QFile::link can succeed.
        QFile::remove(linkName);
        ASSERT_TRUE(QFile::link(c.target, linkName)) << c.why;
        // Every command gets the link path as --file, never the real path.
        auto onLink = [&](const QStringList &arguments) { return runBare(arguments + QStringList{"--file", c.link}); };
        ASSERT_EQ(onLink({"mkdir", "/New"}).code, 0) << c.why;
        ASSERT_EQ(onLink({"mkdir", "/Newer"}).code, 0) << c.why;
        const Outcome listed = onLink({"history"});
        EXPECT_TRUE(listed.out.contains("4 folders  4 items")) << c.why << listed.out.toStdString();
        const Outcome restored = onLink({"restore", "1"});
        ASSERT_EQ(restored.code, 0) << c.why << restored.err.toStdString();
        // The restore wrote through the link to the real file.
        EXPECT_EQ(testutil::readAll(real), original) << c.why;
        // The link path must still be a symbolic link, not replaced by a regular file.
        EXPECT_TRUE(QFileInfo(c.link).isSymLink() || QFileInfo(linkName).isSymLink()) << c.why << ": the link stays";
    }
}

#ifdef LINKERY_CLI_MANPAGE
// The manual page speaks of every command and every format the help lists.
TEST_F(Cli, TheManualPageNamesEveryCommandAndFormat)
{
    // The manual page file whose path is defined by LINKERY_CLI_MANPAGE.
    const QString page = QString::fromUtf8(testutil::readAll(QStringLiteral(LINKERY_CLI_MANPAGE)));
    // The names standing first on the help's two-blank indented lines that
    // are no options.
    auto listed = [this](const QStringList &arguments) {
        QStringList names;
        // Two spaces then a lower-case name. Option lines start with "-", so they do not match.
        static const QRegularExpression entry(QStringLiteral("^  ([a-z][a-z0-9-]*)"));
        for (const QString &line : lines(runBare(arguments).out)) {
            const QRegularExpressionMatch match = entry.match(line);
            if (match.hasMatch())
                names << match.captured(1);
        }
        return names;
    };
    const QStringList commands = listed({"--help"});
    const QStringList formats = listed({"import", "--help"}) + listed({"export", "--help"});
    EXPECT_TRUE(commands.contains("import") && commands.contains("mv")) << commands.join(' ').toStdString();
    EXPECT_TRUE(formats.contains("favorites") && formats.contains("url")) << formats.join(' ').toStdString();
    for (const QString &name : commands + formats) {
        // In bold: ".B name", ".BR name", ".BI name" or "\fBname".
        const QString roff = QRegularExpression::escape(QString(name).replace("-", "\\-"));
        // \b stops a name from matching only as the start of a longer word.
        const QRegularExpression bold(QStringLiteral("(^\\.B[IR]? |\\\\fB)%1\\b").arg(roff),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(page.contains(bold)) << name.toStdString();
    }
}
#endif

#ifdef LINKERY_CLI_BINARY
// The lock held by another process (the desktop program while it has the
// book open): a change is refused and the file kept; reading goes on.
TEST_F(Cli, AChangeIsRefusedWhileAnotherProgramHoldsTheLock)
{
    // The lock is taken in this process, so the binary started below sees it as another program's
    // lock.
    platform::DataFileLock held(m_file);
    // Locked must be the result, otherwise the refusals below would test nothing.
    ASSERT_EQ(held.lock(), platform::DataFileLock::Result::Locked);
    const QByteArray before = testutil::readAll(m_file);

    // Starts the real binary with --file. Standard output and error are read after it exits.
    auto runBinary = [this](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(LINKERY_CLI_BINARY), arguments + QStringList{"--file", m_file});
        // The wait is capped at 30 seconds so a hung process fails the test instead of stalling
        // it.
        EXPECT_TRUE(process.waitForFinished(30000));
        return Outcome{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                       QString::fromUtf8(process.readAllStandardError())};
    };
    // rm /Work would otherwise fail for lacking -r. The lock message showing instead means the
    // lock is checked before the command's own checks.
    for (const QStringList &change : {QStringList{"mkdir", "/New"}, QStringList{"rm", "/Work"}}) {
        const Outcome refused = runBinary(change);
        EXPECT_EQ(refused.code, 1);
        EXPECT_TRUE(refused.err.contains("is open in Linkery")) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }
    EXPECT_EQ(testutil::readAll(m_file), before);

    // Reading ignores the lock. JSON gives one line per top-level folder: Beta and Work.
    const Outcome read = runBinary({"ls", "--json"});
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(lines(read.out).size(), 2);

    held.unlock();
    // After unlock, the same change succeeds.
    EXPECT_EQ(runBinary({"mkdir", "/New"}).code, 0);
    // A usage error in the process also exits 2.
    EXPECT_EQ(runBinary({"bogus"}).code, 2);

    // Standard error is a pipe here: no progress bar.
    const Outcome exported = runBinary({"export", "url", m_dir.filePath("urls")});
    // Exit 0 with empty standard error: no progress bar and no warning.
    EXPECT_EQ(exported.code, 0);
    EXPECT_TRUE(exported.err.isEmpty()) << exported.err.toStdString();
}
#endif

}  // namespace
