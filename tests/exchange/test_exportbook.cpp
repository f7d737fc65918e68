/*
 * Tests the two exporters and their helpers. BookmarkHtmlBytes renders a book, flattened by
 * BookPreorder, as one HTML bookmark page, and ExportBookmarkHtml writes that page into a folder.
 * ExportShortcutFiles writes one .url file per bookmark into folders that follow the book's
 * folders, naming files through SafeFileName. ExportOntoDataFileRefusal refuses an export onto the
 * book's own data file. Failures come back in an ExportResult whose message names the path and the
 * system's reason. platform::testing::failAtomicWritesAt makes atomic writes fail until it is
 * reset with -1.
 */
#include "exchange/exportbook.h"

#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>

#include <unistd.h>

using testutil::folder;
using testutil::item;

namespace {

TEST(ExportHtml, WritesTheBookmarkLayoutWithEverythingEscaped)
{
    // One book covers the escaping rules and both ends of nesting: a three-level chain, a title
    // with quotes and a slash, an address with an ampersand, a two-line description and an empty
    // folder.
    URLBOOK_T book;
    URLFOLDER_T *a = folder(book.folders, "A & B");
    URLFOLDER_T *sub = folder(a->folders, "Sub");
    URLFOLDER_T *deeper = folder(sub->folders, "<Deeper>");
    // An empty description gives no DD line, as the expected page shows for d.
    item(deeper, "d", "https://d/", "");
    item(a, "x/y \"q\"", "https://x/?a=1&b=2", "two\r\nlines");
    folder(book.folders, "Empty");

    const QByteArray html = BookmarkHtmlBytes(BookPreorder(book));
    // Each level indents by four spaces, and every folder gets its own DL pair, even when empty.
    // The characters &, <, > and " become entities, and CR LF in a description becomes numeric
    // references, so the description stays on one line.
    EXPECT_EQ(html,
              "\xEF\xBB\xBF"
              "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
              "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
              "<TITLE>Bookmarks</TITLE>\r\n"
              "<H1>Bookmarks</H1>\r\n"
              "<DL><p>\r\n"
              "    <DT><H3>A &amp; B</H3>\r\n"
              "    <DL><p>\r\n"
              "        <DT><H3>Sub</H3>\r\n"
              "        <DL><p>\r\n"
              "            <DT><H3>&lt;Deeper&gt;</H3>\r\n"
              "            <DL><p>\r\n"
              "                <DT><A HREF=\"https://d/\">d</A>\r\n"
              "            </DL><p>\r\n"
              "        </DL><p>\r\n"
              "        <DT><A HREF=\"https://x/?a=1&amp;b=2\">x/y &quot;q&quot;</A>\r\n"
              "        <DD>two&#13;&#10;lines\r\n"
              "    </DL><p>\r\n"
              "    <DT><H3>Empty</H3>\r\n"
              "    <DL><p>\r\n"
              "    </DL><p>\r\n"
              "</DL><p>\r\n");

    URLBOOK_T empty;
    EXPECT_TRUE(BookmarkHtmlBytes(BookPreorder(empty)).endsWith("<H1>Bookmarks</H1>\r\n<DL><p>\r\n</DL><p>\r\n"));
}

TEST(ExportHtml, ReplacesTheFileOrSaysWhyNot)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    item(folder(book.folders, "F"), "t", "u");
    // A file already in place must be replaced, not appended to; BookmarkHtmlPath gives the file
    // Linkery_Bookmarks.html inside the folder.
    testutil::writeAll(BookmarkHtmlPath(dir.path()), "old");
    ExportResult result = ExportBookmarkHtml(BookPreorder(book), dir.path());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(testutil::readAll(dir.filePath("Linkery_Bookmarks.html")).contains("<A HREF=\"u\">t</A>"));

    // A destination folder that does not exist makes file creation fail with ENOENT; the message
    // carries the full file path and strerror's text.
    const QString missing = dir.filePath("missing");
    result = ExportBookmarkHtml(BookPreorder(book), missing);
    EXPECT_FALSE(result.ok);
    // The file and the system's reason, each once.
    EXPECT_EQ(result.message, "无法创建文件\"" + missing + "/Linkery_Bookmarks.html\"."
                                  + QString::fromLocal8Bit(std::strerror(ENOENT)));
}

TEST(ExportHtml, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    item(folder(book.folders, "F"), "t", "u");
    testutil::writeAll(BookmarkHtmlPath(dir.path()), "old");
    // Writes fail with ENOSPC once they reach 100 bytes; the page is longer than that. The hook is
    // global, so it is reset before any assertion can end the test early.
    platform::testing::failAtomicWritesAt(100, ENOSPC);
    const ExportResult html = ExportBookmarkHtml(BookPreorder(book), dir.path());
    const ExportResult shortcuts = ExportShortcutFiles(BookPreorder(book), dir.path());
    platform::testing::failAtomicWritesAt(-1, 0);
    EXPECT_FALSE(html.ok);
    EXPECT_TRUE(html.message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << html.message.toStdString();
    // The failed write leaves the old contents untouched.
    EXPECT_EQ(testutil::readAll(BookmarkHtmlPath(dir.path())), "old");
    // A shortcut is shorter than 100 bytes; the file system is not full for it.
    EXPECT_TRUE(shortcuts.ok);
}

TEST(ExportShortcuts, SafeNames)
{
    // Each pair is a title and the file name it must give. Separators, colon, wildcards, quotes,
    // angle brackets, pipe and control characters each become an underscore. An empty name gets an
    // underscore, and so does the first dot of a name that starts with one; Chinese letters pass
    // through.
    const struct {
        const char *name;
        const char *safe;
    } cases[] = {
        {"plain name", "plain name"},
        {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"", "_"},
        {".", "_"},
        {"..", "_."},
        {".hidden", "_hidden"},
        {"tab\there\nnew", "tab_here_new"},
        {"中文", "中文"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
    // Cut to whole characters within the byte limit.
    EXPECT_EQ(SafeFileName(QString(300, QChar(u'x'))).size(), 255);
    // Without a limit the cap is 255 bytes, as 300 one-byte letters cut to 255 show. Here a and b
    // take one byte each and 中 takes three, 5 in all; 文 would make 8 > 6, so it is dropped whole.
    EXPECT_EQ(SafeFileName(QString::fromUtf8("ab中文"), 6), QString::fromUtf8("ab中"));
    // The second character takes four UTF-8 bytes, so 1 + 4 = 5 exceeds the limit of 4; it is not
    // split, and only a remains.
    EXPECT_EQ(SafeFileName(QString::fromUtf8("a\xF0\x9F\x98\x80"), 4), "a");
}

TEST(ExportShortcuts, WritesTheTreeAndStaysInsideTheDestination)
{
    // The book has a repeated title, a slash, an empty title, an address carrying a line break
    // plus a key, and a folder named "..". Work/Same.url already exists with an extra IconIndex
    // key.
    QTemporaryDir dir;
    URLBOOK_T book;
    URLFOLDER_T *work = folder(book.folders, "Work");
    item(work, "Same", "https://first/");
    item(work, "Same", "https://second/");  // its own file
    item(work, "a/b", "https://slash/");
    item(work, "", "https://empty/");
    item(work, "Injected", "https://x/\r\nIconFile=evil.ico");
    item(folder(work->folders, ".."), "up", "https://up/");
    folder(book.folders, "Empty");
    QDir().mkpath(dir.filePath("Work"));
    testutil::writeAll(dir.filePath("Work/Same.url"), "[InternetShortcut]\r\nURL=old\r\nIconIndex=3\r\n");

    const ExportResult result = ExportShortcutFiles(BookPreorder(book), dir.path());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QString w = dir.filePath("Work/");
    // The existing Same.url gets the new URL and keeps its IconIndex line; the second Same goes to
    // a numbered file rather than overwriting the first.
    EXPECT_EQ(testutil::readAll(w + "Same.url"), "[InternetShortcut]\r\nURL=https://first/\r\nIconIndex=3\r\n");
    EXPECT_EQ(testutil::readAll(w + "Same (2).url"), "[InternetShortcut]\r\nURL=https://second/\r\n");
    EXPECT_EQ(testutil::readAll(w + "a_b.url"), "[InternetShortcut]\r\nURL=https://slash/\r\n");
    EXPECT_EQ(testutil::readAll(w + "_.url"), "[InternetShortcut]\r\nURL=https://empty/\r\n");
    // Read back as INI, the file has URL as its only key, so the line break in the address did not
    // start an IconFile entry.
    EXPECT_EQ(platform::IniFile(w + "Injected.url").keys("InternetShortcut"), QStringList{"URL"});
    // The folder ".." becomes "_.", so its bookmark stays inside Work; the last check shows
    // nothing landed in the destination root.
    EXPECT_EQ(testutil::readAll(w + "_./up.url"), "[InternetShortcut]\r\nURL=https://up/\r\n");
    EXPECT_TRUE(QFileInfo(dir.filePath("Empty")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("up.url")));
}

TEST(ExportShortcuts, StopsAtTheFirstFileThatCannotBeWritten)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    item(folder(book.folders, "A"), "a", "https://a/");
    item(folder(book.folders, "Blocked"), "b", "https://b/");
    item(folder(book.folders, "C"), "c", "https://c/");
    // A plain file occupies the path where the folder Blocked must be made, so making it fails
    // with EEXIST.
    testutil::writeAll(dir.filePath("Blocked"), "a file where the folder would go");

    const ExportResult result = ExportShortcutFiles(BookPreorder(book), dir.path());
    EXPECT_FALSE(result.ok);
    // The export stops at Blocked: A's shortcut is already written, C is never made, and items
    // counts only that one shortcut.
    EXPECT_EQ(result.message, "无法写入 " + dir.filePath("Blocked") + ": " + QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("A/a.url")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("C")));
    EXPECT_EQ(result.items, 1);

    // A file that cannot be written names itself and the reason, once.
    QTemporaryDir other;
    URLBOOK_T one;
    item(folder(one.folders, "A"), "a", "https://a/");
    // With the limit at 3 bytes, the first shortcut write fails, and the message names the
    // shortcut file, not its folder.
    platform::testing::failAtomicWritesAt(3, ENOSPC);
    const ExportResult full = ExportShortcutFiles(BookPreorder(one), other.path());
    platform::testing::failAtomicWritesAt(-1, 0);
    EXPECT_EQ(full.message,
              "无法写入 " + other.filePath("A/a.url") + ": " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
}

// Every bookmark gets its own file and every folder its own folder, also
// when their names become the same once made safe (in any letter case, for
// file systems that ignore it); the counts are those written.
TEST(ExportShortcuts, NamesThatBecomeTheSameGetANumber)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    URLFOLDER_T *f = folder(book.folders, "F");
    // Four titles collapse to a_b and are numbered in order, (2) to (4). A_B clashes only when
    // case is ignored and takes (5), keeping its own case. The title a_b (2) finds that name taken
    // by the second file and becomes a_b (2) (2).
    const char *titles[] = {"a/b", "a_b", "a:b", "a?b", "A_B", "a_b (2)", "n"};
    for (const char *title : titles)
        item(f, title, std::string("https://") + title + "/");
    // Both folder names collapse to x_y, so the second becomes x_y (2); each may hold a file of
    // the same name.
    item(folder(f->folders, "x/y"), "in x/y", "https://1/");
    item(folder(f->folders, "x:y"), "in x:y", "https://2/");
    folder(f->folders, "n.url");  // a folder named as the item n's file
    folder(book.folders, "F");    // the same name at the root

    const ExportResult result = ExportShortcutFiles(BookPreorder(book), dir.path());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    // Nine bookmarks: seven in F and one in each x_y folder. Five folders: F, F (2), x_y, x_y (2)
    // and n.url (2).
    EXPECT_EQ(result.items, 9);
    EXPECT_EQ(result.folders, 5);
    const std::map<QString, const char *> expected = {
        {"F/a_b.url", "https://a/b/"},         {"F/a_b (2).url", "https://a_b/"},
        {"F/a_b (3).url", "https://a:b/"},     {"F/a_b (4).url", "https://a?b/"},
        {"F/A_B (5).url", "https://A_B/"},     {"F/a_b (2) (2).url", "https://a_b (2)/"},
        {"F/n.url", "https://n/"},             {"F/x_y/in x_y.url", "https://1/"},
        {"F/x_y (2)/in x_y.url", "https://2/"}};
    for (const auto &[name, address] : expected) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(testutil::readAll(dir.filePath(name)),
                  QByteArray("[InternetShortcut]\r\nURL=") + address + "\r\n");
    }
    // The folder n.url clashes with the shortcut n.url and takes its number after the whole name.
    EXPECT_TRUE(QFileInfo(dir.filePath("F/n.url (2)")).isDir());
    EXPECT_TRUE(QFileInfo(dir.filePath("F (2)")).isDir());
}

// Every title the program keeps exports, whatever its length in bytes: the
// names stay within the 255 bytes a name may have, and long titles that are
// the same once cut still get files of their own.
TEST(ExportShortcuts, TitlesOfEveryLengthExport)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    // A folder name of 255 one-byte letters is the most a name may hold, so it is kept uncut.
    URLFOLDER_T *f = folder(book.folders, std::string(255, 'D'));
    const QString chinese82 = QString(82, QChar(0x4E2D));
    const QString chinese85 = QString(85, QChar(0x6587));
    // Each name also needs the four bytes of .url. 244 a make 248 bytes, 250 b make 254 and 251 c
    // make 255, so all stay whole, while 255 d must be cut. 82 three-byte characters make 246 + 4
    // = 250 and stay whole; 85 of them take 255 bytes and must be cut.
    const std::string titles[] = {std::string(244, 'a'), std::string(250, 'b'), std::string(251, 'c'),
                                  std::string(255, 'd'), std::string(255, 'd'), chinese82.toStdString(),
                                  chinese85.toStdString(), chinese85.toStdString()};
    for (const std::string &title : titles)
        item(f, title, "https://x/");
    const ExportResult result = ExportShortcutFiles(BookPreorder(book), dir.path());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.items, 8);
    const QStringList files = QDir(dir.filePath(QString(255, u'D'))).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 8);
    for (const QString &name : files)
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
    EXPECT_TRUE(files.contains(QString(244, u'a') + ".url"));
    EXPECT_TRUE(files.contains(chinese82 + ".url"));
    // The second 255-d title also needs room for " (2)": 247 + 4 + 4 = 255 bytes.
    EXPECT_TRUE(files.contains(QString(247, u'd') + " (2).url"));
}

// Nothing is written through a symbolic link found inside the destination:
// a linked shortcut file, a linked folder or a link to nowhere stops the
// export with the path named, and what they point to stays as it was.
TEST(ExportShortcuts, NothingIsWrittenThroughALinkInTheDestination)
{
    // Each case puts a link inside the destination that points outside it: where a shortcut, the
    // Work folder or its Sub folder would go, or at nothing.
    const struct {
        const char *what;
        const char *link;     // inside the destination
        const char *target;   // outside it
        bool targetIsFolder;
    } cases[] = {
        {"a linked shortcut", "Work/Case.url", "outside.txt", false},
        {"a linked folder", "Work", "outside", true},
        {"a link to nowhere", "Work/Case.url", "nowhere.txt", false},
        {"a linked sub-folder", "Work/Sub", "outside", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString destination = dir.filePath("export");
        QDir().mkpath(destination + "/Work");
        QDir().mkpath(dir.filePath("outside"));
        testutil::writeAll(dir.filePath("outside.txt"), "precious\n");
        const QString link = destination + "/" + c.link;
        // For the linked Work folder, the empty folder made above must go so the link can take its
        // place; in the other cases rmdir finds no folder and does nothing.
        QDir().rmdir(link);
        ASSERT_TRUE(QFile::link(dir.filePath(c.target), link));

        URLBOOK_T book;
        URLFOLDER_T *work = folder(book.folders, "Work");
        item(work, "Case", "https://case/");
        item(folder(work->folders, "Sub"), "inner", "https://inner/");
        const ExportResult result = ExportShortcutFiles(BookPreorder(book), destination);
        EXPECT_FALSE(result.ok);
        // Every case fails with the same text, naming the link's own path rather than its target.
        EXPECT_EQ(result.message, "无法写入 " + link + ": it is a symbolic link, and an export writes nothing "
                                                      "through links");
        EXPECT_EQ(testutil::readAll(dir.filePath("outside.txt")), "precious\n");
        EXPECT_EQ(QDir(dir.filePath("outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("nowhere.txt")));
    }
}

// An export onto the book's own data file is refused, however the path is
// spelled.
TEST(ExportFile, TheBooksOwnDataFileIsRefused)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("Record.LKB");
    testutil::writeAll(data, "the book");
    // The data file is reached by its own path, a symbolic link, a hard link to the same file and
    // a path through sub/..; all are refused. Another existing file and a path not yet made are
    // not.
    ASSERT_TRUE(QFile::link(data, dir.filePath("link.html")));
    ASSERT_TRUE(::link(QFile::encodeName(data).constData(), QFile::encodeName(dir.filePath("hard.html")).constData()) == 0);
    QDir().mkdir(dir.filePath("sub"));
    testutil::writeAll(dir.filePath("other.html"), "x");
    const struct {
        QString destination;
        bool refused;
    } cases[] = {
        {data, true},
        {dir.filePath("sub/../Record.LKB"), true},
        {dir.filePath("link.html"), true},
        {dir.filePath("hard.html"), true},
        {dir.filePath("other.html"), false},
        {dir.filePath("new.html"), false},
    };
    for (const auto &c : cases) {
        const QString refusal = ExportOntoDataFileRefusal(c.destination, data);
        // An empty string lets the export go ahead; a refusal quotes the destination as it was
        // spelled.
        EXPECT_EQ(!refusal.isEmpty(), c.refused) << c.destination.toStdString();
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(c.destination)) << refusal.toStdString();
        }
    }
    EXPECT_EQ(testutil::readAll(data), "the book");
}

}  // namespace
