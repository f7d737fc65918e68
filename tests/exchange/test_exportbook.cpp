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

using testutil::folder;
using testutil::item;

namespace {

TEST(ExportHtml, WritesTheBookmarkLayoutWithEverythingEscaped)
{
    URLBOOK_T book;
    URLFOLDER_T *a = folder(book.folders, "A & B");
    URLFOLDER_T *sub = folder(a->folders, "Sub");
    URLFOLDER_T *deeper = folder(sub->folders, "<Deeper>");
    item(deeper, "d", "https://d/", "");
    item(a, "x/y \"q\"", "https://x/?a=1&b=2", "two\r\nlines");
    folder(book.folders, "Empty");

    const QByteArray html = BookmarkHtmlBytes(BookPreorder(book));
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
    testutil::writeAll(BookmarkHtmlPath(dir.path()), "old");
    ExportResult result = ExportBookmarkHtml(BookPreorder(book), dir.path());
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_TRUE(testutil::readAll(dir.filePath("Linkery_Bookmarks.html")).contains("<A HREF=\"u\">t</A>"));

    const QString missing = dir.filePath("missing");
    result = ExportBookmarkHtml(BookPreorder(book), missing);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith("无法创建文件\"" + missing + "/Linkery_Bookmarks.html\"."))
        << result.message.toStdString();
    EXPECT_GT(result.message.size(), QString("无法创建文件\"" + missing + "/Linkery_Bookmarks.html\".").size());
}

TEST(ExportHtml, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    item(folder(book.folders, "F"), "t", "u");
    testutil::writeAll(BookmarkHtmlPath(dir.path()), "old");
    platform::testing::failAtomicWritesAt(100, ENOSPC);
    const ExportResult html = ExportBookmarkHtml(BookPreorder(book), dir.path());
    const ExportResult shortcuts = ExportShortcutFiles(BookPreorder(book), dir.path());
    platform::testing::failAtomicWritesAt(-1, 0);
    EXPECT_FALSE(html.ok);
    EXPECT_TRUE(html.message.contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << html.message.toStdString();
    EXPECT_EQ(testutil::readAll(BookmarkHtmlPath(dir.path())), "old");
    // A shortcut is shorter than 100 bytes; the file system is not full for it.
    EXPECT_TRUE(shortcuts.ok);
}

TEST(ExportShortcuts, SafeNames)
{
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
    EXPECT_EQ(SafeFileName(QString::fromUtf8("ab中文"), 6), QString::fromUtf8("ab中"));
    EXPECT_EQ(SafeFileName(QString::fromUtf8("a\xF0\x9F\x98\x80"), 4), "a");
}

TEST(ExportShortcuts, WritesTheTreeAndStaysInsideTheDestination)
{
    QTemporaryDir dir;
    URLBOOK_T book;
    URLFOLDER_T *work = folder(book.folders, "Work");
    item(work, "Same", "https://first/");
    item(work, "Same", "https://second/");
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
    EXPECT_EQ(testutil::readAll(w + "Same.url"), "[InternetShortcut]\r\nURL=https://second/\r\nIconIndex=3\r\n");
    EXPECT_EQ(testutil::readAll(w + "a_b.url"), "[InternetShortcut]\r\nURL=https://slash/\r\n");
    EXPECT_EQ(testutil::readAll(w + "_.url"), "[InternetShortcut]\r\nURL=https://empty/\r\n");
    EXPECT_EQ(platform::IniFile(w + "Injected.url").keys("InternetShortcut"), QStringList{"URL"});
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
    testutil::writeAll(dir.filePath("Blocked"), "a file where the folder would go");

    const ExportResult result = ExportShortcutFiles(BookPreorder(book), dir.path());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, "无法写入 " + dir.filePath("Blocked/b.url"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("A/a.url")));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("C")));
}

}  // namespace
