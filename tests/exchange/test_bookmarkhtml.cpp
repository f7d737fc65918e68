#include "exchange/bookmarkhtml.h"
#include "exchange/exportbook.h"

#include "support/testutil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using testutil::folder;
using testutil::item;
using testutil::treeText;

namespace {

std::string read(const QByteArray &html, bool *depthCut = nullptr)
{
    DetachedFolder root(std::string("root"));
    EXPECT_TRUE(ReadBookmarkHtml(html, root.get(), {}, depthCut));
    return treeText(root.get());
}

// A file as Firefox writes it: attributes, an icon, a folder whose items
// follow its sub-folder, descriptions, a separator, "&amp;" in addresses, a
// place: query, and a last line without a line break.
const char kFirefoxExport[] =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<!-- This is an automatically generated file.\n"
    "     It will be read and overwritten.\n"
    "     DO NOT EDIT! -->\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\"\n"
    "      content=\"default-src 'self'; script-src 'none'; img-src data: *; object-src 'none'\"></meta>\n"
    "<TITLE>Bookmarks</TITLE>\n"
    "<H1>Bookmarks Menu</H1>\n"
    "\n"
    "<DL><p>\n"
    "    <DT><A HREF=\"place:parent=toolbar_____&amp;sort=12\" ADD_DATE=\"1\">Recent Tags</A>\n"
    "    <DT><H3 ADD_DATE=\"1700000000\" LAST_MODIFIED=\"1700000001\">Mozilla Firefox</H3>\n"
    "    <DL><p>\n"
    "        <DT><H3>Sub &amp; more</H3>\n"
    "        <DL><p>\n"
    "            <DT><A HREF=\"https://a.example/?x=1&amp;y=2\" ICON=\"data:image/png;base64,AAA=\">A &lt;b&gt; &#x4E2D;&#25991;</A>\n"
    "            <DD>First line\n"
    "second line &amp; more\n"
    "        </DL><p>\n"
    "        <HR>\n"
    "        <DT><A HREF=\"https://b.example/\" TAGS=\"t\">B</A>\n"
    "    </DL><p>\n"
    "    <DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">Toolbar</H3>\n"
    "    <DD>A folder's description is not a remark\n"
    "    <DL><p>\n"
    "    </DL><p>\n"
    "    <DT><A HREF=\"Place:kept\">Capitalised place</A>\n"
    "</DL><p>";

const char kFirefoxTree[] =
    "Mozilla Firefox/\n"
    "  Sub & more/\n"
    "    A <b> 中文 | https://a.example/?x=1&y=2 | First line\r\nsecond line & more\n"
    "  B | https://b.example/ | \n"
    "Toolbar/\n"
    "Capitalised place | Place:kept | \n";

TEST(BookmarkHtml, ReadsFirefoxExportWithNestingFromListsAndEntitiesDecoded)
{
    EXPECT_EQ(read(kFirefoxExport), kFirefoxTree);
}

TEST(BookmarkHtml, LayoutAndLetterCaseOfTagsPlayNoPart)
{
    QByteArray oneLine(kFirefoxExport);
    oneLine.replace("\n    ", "").replace("\n        ", "").replace("\n", "");
    // The remark lost its line break with the layout; all else is the same.
    std::string expected = kFirefoxTree;
    expected.replace(expected.find("First line\r\nsecond"), 18, "First linesecond");
    EXPECT_EQ(read(oneLine), expected);

    const QByteArray lower = QByteArray(kFirefoxExport)
                                 .replace("<DT>", "<dt>")
                                 .replace("<DL>", "<dl>")
                                 .replace("</DL>", "</dl>")
                                 .replace("<H3", "<h3")
                                 .replace("</H3>", "</h3>")
                                 .replace("<A HREF", "<a href")
                                 .replace("</A>", "</a>")
                                 .replace("<DD>", "<Dd>");
    EXPECT_EQ(read(lower), kFirefoxTree);
}

TEST(BookmarkHtml, BookmarksGoIntoTheListTheyStandIn)
{
    // Bookmarks before any folder go into the import root; a folder without
    // a list is empty and what follows it stays outside; a bookmark after a
    // nested list goes into the enclosing folder; an extra </DL> changes
    // nothing; a missing one leaves the rest inside.
    const QByteArray html =
        "<DT><A HREF=\"u0\">zero</A>\n"
        "<DL><p><DT><H3>A</H3><DL><p>"
        "  <DT><H3>B</H3><DL><p><DT><A HREF=\"u1\">one</A></DL><p>"
        "  <DT><A HREF=\"u2\">two</A>"
        "</DL><p>"
        "<DT><H3>Empty</H3>"
        "<DT><A HREF=\"u3\">three</A>"
        "</DL></DL></DL>"
        "<DT><H3>Open</H3><DL><DT><A HREF=\"u4\">four</A>";
    EXPECT_EQ(read(html),
              "A/\n"
              "  B/\n"
              "    one | u1 | \n"
              "  two | u2 | \n"
              "Empty/\n"
              "Open/\n"
              "  four | u4 | \n"
              "zero | u0 | \n"
              "three | u3 | \n");
}

TEST(BookmarkHtml, CharacterReferences)
{
    const struct {
        const char *text;
        const char *decoded;
    } cases[] = {
        {"a&amp;b&lt;&gt;&quot;&apos;", "a&b<>\"'"},
        {"&#65;&#x42;&#X43;&#0067;", "ABCC"},
        {"&nbsp;&copy;&eacute;&Eacute;", "\xC2\xA0\xC2\xA9\xC3\xA9\xC3\x89"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#0;&#xD800;&#x110000;&#99999999999999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"&amp &unknown; &; &#; &#x; & &#65", "&amp &unknown; &; &#; &#x; & &#65"},
        {"&AMP;", "&AMP;"},  // names are case-sensitive
        {"trailing &", "trailing &"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeHtmlText(c.text), c.decoded) << c.text;
}

TEST(BookmarkHtml, ExportReadsBackIdentical)
{
    URLBOOK_T book;
    URLFOLDER_T *work = folder(book.folders, "Work & <play>");
    URLFOLDER_T *tools = folder(work->folders, "Tools \"quoted\"");
    item(tools, "a/b:c*?|", "https://x.example/?a=1&b=\"2\"<3>", "line 1\r\nline 2");
    item(tools, "  blanks kept  ", "", "");
    folder(tools->folders, "");
    item(work, "中文 title", "https://中文.example/", "");
    item(work, "same", "u", "");
    item(work, "same", "u", "");
    folder(book.folders, "Empty");
    URLFOLDER_T *deep = folder(book.folders, "d0");
    for (int i = 1; i < 20; ++i)
        deep = folder(deep->folders, "d" + std::to_string(i));
    item(deep, "deepest", "https://deep.example/", "a remark ending in a line break\r\n");

    const QByteArray html = BookmarkHtmlBytes(BookPreorder(book));
    DetachedFolder root(std::string("root"));
    ASSERT_TRUE(ReadBookmarkHtml(html, root.get()));
    EXPECT_EQ(treeText(root.get()), treeText(book.folders));
}

TEST(BookmarkHtml, EncodingsAndBrokenText)
{
    const QByteArray body = "<DL><DT><A HREF=\"u\">Caf\xC3\xA9 \xE4\xB8\xAD</A></DL>";
    EXPECT_EQ(read("\xEF\xBB\xBF" + body), "Café 中 | u | \n");

    const QString text = QString::fromUtf8(body);
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    for (const QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    EXPECT_EQ(read(le), "Café 中 | u | \n");
    EXPECT_EQ(read(be), "Café 中 | u | \n");
    EXPECT_EQ(read(le.left(le.size() - 1)), "Café 中 | u | \n");  // an odd byte at the end

    // Malformed UTF-8 becomes replacement characters.
    EXPECT_EQ(read("<DT><A HREF=\"u\xFF\">x\xC3</A>"), "x\xEF\xBF\xBD | u\xEF\xBF\xBD | \n");
}

TEST(BookmarkHtml, MalformedMarkupNeitherCrashesNorLosesWhatCanBeRead)
{
    const struct {
        const char *html;
        const char *tree;
    } cases[] = {
        {"<DT><A NAME=\"anchor\">no address</A><DT><A HREF=\"u\">kept</A>", "kept | u | \n"},
        {"<DT><A HREF=\"unended>title</A><DT><A HREF=u2>next</A>", "title | unended | \nnext | u2 | \n"},
        {"<DT><A HREF=unquoted ADD_DATE=1>t</A>", "t | unquoted | \n"},
        {"<DT><A HREF='single'>t</A>", "t | single | \n"},
        {"<DT><A HREF>no value</A><DT><A HREF=>empty</A>", "no value |  | \nempty |  | \n"},
        {"<DT><A HREF=\"u\">no end", "no end | u | \n"},
        {"<DT><H3>no end", "no end/\n"},
        {"<DT><A HREF=\"u\">a < b &amp c</A>", "a < b &amp c | u | \n"},
        {"<DT><A HREF=\"u\">t", "t | u | \n"},
        {"<DT><A HREF=\"u\"", ""},
        {"<", ""},
        {"<!-- <DT><A HREF=\"hidden\">x</A> -->", ""},
        {"<!-- unended comment <DT><A HREF=\"u\">x</A>", ""},
        {"<DT><A HREF=\"u\">\n   spread\n   over lines\n</A>", "spread over lines | u | \n"},
        {"<DT><A HREF=\"u\">t</A><DD>one<DD>two", "t | u | one\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(c.html), c.tree) << c.html;
}

TEST(BookmarkHtml, NestingEndsAtTheDepthADataFileHolds)
{
    // 100 000 lists inside each other, no folder: no recursion, one level.
    QByteArray lists = QByteArray("<DL>").repeated(100000) + "<DT><A HREF=\"u\">in</A>";
    bool cut = false;
    EXPECT_EQ(read(lists, &cut), "in | u | \n");
    EXPECT_FALSE(cut);

    // Folders deeper than the limit are not made; their bookmarks go into
    // the deepest folder made.
    const int depth = MaxImportDepth() + 5;
    QByteArray folders = QByteArray("<DT><H3>f</H3><DL>").repeated(depth) + "<DT><A HREF=\"u\">deep</A>"
                         + QByteArray("</DL>").repeated(depth) + "<DT><A HREF=\"v\">top</A>";
    DetachedFolder root(std::string("root"));
    ASSERT_TRUE(ReadBookmarkHtml(folders, root.get(), {}, &cut));
    EXPECT_TRUE(cut);
    int levels = 0;
    const URLFOLDER_T *f = root.get();
    while (!f->folders.empty()) {
        f = f->folders.front();
        ++levels;
    }
    EXPECT_EQ(levels, MaxImportDepth());
    ASSERT_EQ(f->items.size(), 1u);
    EXPECT_EQ(f->items.front()->title, "deep");
    ASSERT_EQ(root->items.size(), 1u);
    EXPECT_EQ(root->items.front()->title, "top");
}

TEST(BookmarkHtml, RandomBytesAndHugeLinesAreSafe)
{
    QRandomGenerator random(42);
    const char pieces[][12] = {"<DT>", "<DL>", "</DL>", "<H3>", "</H3>", "<A HREF=", "\"", "'", "</A>",
                               "<DD>", "&amp;", "&#x", ">", "<", "<!--", "-->", "x", "\n"};
    for (int round = 0; round < 200; ++round) {
        QByteArray html;
        const int count = random.bounded(400);
        for (int i = 0; i < count; ++i) {
            if (random.bounded(4) == 0)
                html.append(char(random.bounded(256)));
            else
                html.append(pieces[random.bounded(int(sizeof pieces / sizeof pieces[0]))]);
        }
        DetachedFolder root(std::string("root"));
        ASSERT_TRUE(ReadBookmarkHtml(html, root.get()));
    }
    // A line of 50 MB: an address, and an attribute value left unended.
    const QByteArray x(50 << 20, 'x');
    DetachedFolder root(std::string("root"));
    ASSERT_TRUE(ReadBookmarkHtml("<DT><A HREF=\"" + x + "\">t</A>", root.get()));
    ASSERT_EQ(root->items.size(), 1u);
    EXPECT_EQ(root->items.front()->address.size(), x.size());
    ASSERT_TRUE(ReadBookmarkHtml("<DT><A HREF=\"" + x, root.get()));
    EXPECT_EQ(root->items.size(), 1u);
}

TEST(BookmarkHtml, AFileReadInPiecesGivesWhatItGivesReadWhole)
{
    // A file of several pieces, its markup of every kind and length cut at
    // the pieces' ends somewhere: comments, long attributes, references,
    // multi-byte characters, remarks and nesting.
    QByteArray html = "\xEF\xBB\xBF<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n<DL><p>\r\n";
    for (int i = 0; html.size() < (5 << 20); ++i) {
        html += "<DT><H3 ADD_DATE=\"" + QByteArray::number(i) + "\">F&amp;" + QByteArray::number(i) + "</H3><DL><p>\r\n";
        html += "<!-- " + QByteArray(i % 977, '-') + " -->";
        html += "<DT><A HREF=\"https://x/" + QByteArray(i % 1499, 'a') + "?&amp;" + QByteArray::number(i)
                + "\" ICON=\"data:" + QByteArray(i % 4093, 'b') + "\">中文 &#x4E2D; " + QByteArray::number(i) + "</A>\r\n";
        html += "<DD>remark\r\nline " + QByteArray::number(i) + "\r\n";
        if (i % 3 == 0)
            html += "</DL><p>\r\n";
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("big.html");
    testutil::writeAll(path, html);
    const ImportOutcome pieces = ImportBookmarkHtml(path);
    ASSERT_EQ(pieces.status, ImportOutcome::Done);
    DetachedFolder whole(std::string("whole"));
    ASSERT_TRUE(ReadBookmarkHtml(html, whole.get()));
    EXPECT_GT(whole->folders.size(), 0u);
    EXPECT_TRUE(treeText(pieces.root.get()) == treeText(whole.get()));

    // A file that is one unended attribute of several pieces.
    testutil::writeAll(path, "<DT><A HREF=\"" + QByteArray(3 << 20, 'x'));
    const ImportOutcome unended = ImportBookmarkHtml(path);
    ASSERT_EQ(unended.status, ImportOutcome::Done);
    EXPECT_TRUE(unended.root->items.empty());
}

TEST(BookmarkHtml, ImportFileNamesTheRootAndReportsUnreadableFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bookmarks.html");
    testutil::writeAll(path, kFirefoxExport);
    std::atomic<bool> cancel{false};
    qint64 lastDone = -1, lastTotal = 0;
    ImportControl control;
    control.cancel = &cancel;
    control.progress = [&](qint64 done, qint64 total) {
        EXPECT_GE(done, lastDone);
        lastDone = done;
        lastTotal = total;
    };
    ImportOutcome outcome = ImportBookmarkHtml(path, control);
    ASSERT_EQ(outcome.status, ImportOutcome::Done);
    EXPECT_EQ(outcome.root->name, "From bookmarks.html");
    EXPECT_EQ(treeText(outcome.root.get()), kFirefoxTree);
    EXPECT_EQ(lastDone, lastTotal);

    cancel = true;
    EXPECT_EQ(ImportBookmarkHtml(path, control).status, ImportOutcome::Cancelled);

    const ImportOutcome missing = ImportBookmarkHtml(dir.filePath("gone.html"));
    EXPECT_EQ(missing.status, ImportOutcome::Failed);
    EXPECT_FALSE(missing.root);
    EXPECT_TRUE(missing.message.contains("gone.html")) << missing.message.toStdString();
    EXPECT_EQ(ImportBookmarkHtml(dir.path()).status, ImportOutcome::Failed);
}

TEST(BookmarkHtml, AFileWithoutBookmarkMarkupIsRefusedAnEmptyBookmarkFileIsNot)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("given.html");
    const QByteArray refused[] = {
        "",
        "{\"roots\": {\"bookmark_bar\": {\"children\": []}}}",
        "just some text\nhttps://example.org/ <not a tag>\n",
        "\xFF\xFEh\0i\0",
        "<html><body><p>a page</p></body></html>",
    };
    for (const QByteArray &bytes : refused) {
        testutil::writeAll(path, bytes);
        const ImportOutcome outcome = ImportBookmarkHtml(path);
        EXPECT_EQ(outcome.status, ImportOutcome::Failed) << bytes.toStdString();
        EXPECT_FALSE(outcome.root);
        EXPECT_TRUE(outcome.message.contains("given.html") && outcome.message.contains("bookmark HTML"))
            << outcome.message.toStdString();
    }
    // A bookmark file as a browser writes it with nothing bookmarked.
    testutil::writeAll(path, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n"
                             "<H1>Bookmarks</H1>\n<DL><p>\n</DL><p>\n");
    const ImportOutcome empty = ImportBookmarkHtml(path);
    ASSERT_EQ(empty.status, ImportOutcome::Done);
    EXPECT_TRUE(empty.root->items.empty() && empty.root->folders.empty());
}

}  // namespace
