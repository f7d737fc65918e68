#include "exchange/xbel.h"

#include "exchange/chromium.h"
#include "exchange/firefoxbackup.h"

#include "support/bothways.h"
#include "support/importchecks.h"
#include "support/testutil.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using testutil::folder;
using testutil::item;
using testutil::treeText;
using testutil::writeAll;

namespace {

// A file as KDE writes it: the document's own title and info, metadata in
// other name spaces, separators, an alias, folder descriptions, line feeds
// in a description, entities, a bookmark without href.
const char kKdeFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE xbel>
<xbel xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info" xmlns:kdepriv="http://www.kde.org/kdepriv">
 <title>My bookmarks</title>
 <info>
  <metadata owner="http://freedesktop.org">
   <bookmark:icon name="folder"/>
  </metadata>
 </info>
 <folder folded="no" id="f1">
  <title>Work &amp; Play</title>
  <desc>A folder's description</desc>
  <bookmark href="https://example.org/a?x=1&amp;y=2" id="b1">
   <title>A &lt;first&gt; one</title>
   <info><metadata owner="http://www.kde.org"><kdepriv:visit_count>3</kdepriv:visit_count></metadata></info>
   <desc>line one
line two</desc>
  </bookmark>
  <separator/>
  <folder>
   <title>中文</title>
   <bookmark href="https://例子.example/"><title>例子</title></bookmark>
  </folder>
  <alias ref="b1"/>
  <bookmark><title>No address</title></bookmark>
  <bookmark href="https://example.org/b"><title>Second</title><title>Ignored</title></bookmark>
 </folder>
 <bookmark href="file:///home/me/"><title>At the top</title></bookmark>
 <folder><desc>untitled</desc></folder>
</xbel>
)";

// Wraps the bytes in a read-only QBuffer for ReadXbel. The piece-wise test expects its result to
// equal readXbelDocument's for every case.
ImportOutcome readXbel(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadXbel(buffer, QStringLiteral("root"));
}

// The same wrapping for ReadXbelDocument, whose result serves as the reference in the piece-wise
// tests.
ImportOutcome readXbelDocument(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadXbelDocument(buffer, QStringLiteral("root"));
}

TEST(Xbel, ReadsFoldersBookmarksAndDescriptionsPassingOverTheRest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bookmarks.xbel");
    writeAll(path, kKdeFile);
    ImportOutcome outcome = ImportXbel(path);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.root->name, "From bookmarks.xbel");
    // The document's own title and info, the separator, the alias, the bookmark without href and a
    // second title add nothing to the tree. The untitled folder comes out as "/". The
    // description's line feed comes back as "\r\n". treeText lists a folder's subfolders before
    // its items, which is why 中文 comes first.
    EXPECT_EQ(treeText(outcome.root.get()),
              "Work & Play/\n"
              "  中文/\n"
              "    例子 | https://例子.example/ | \n"
              "  A <first> one | https://example.org/a?x=1&y=2 | line one\r\nline two\n"
              "  Second | https://example.org/b | \n"
              "/\n"
              "At the top | file:///home/me/ | \n");
}

TEST(Xbel, ExportReadsBackIdentical)
{
    URLBOOK_T book;
    // Names with the characters XML escapes, surrounding spaces, an empty item and an empty folder
    // name, all of which must come back exactly.
    URLFOLDER_T *a = folder(book.folders, " A & <B> \"c\" 'd' ");
    URLFOLDER_T *sub = folder(a->folders, "中文文件夹");
    item(sub, "标题 ümlaut 😀", "https://例子.example/路径?q=1&r=<2>", "第一行\r\n第二行 & <three>\r\n\r\n");
    item(a, "  spaces\tand tab  ", "https://x.example/?a=\"1\"&b='2'\t", "]]> <!-- not a comment -->");
    item(a, "", "", "");
    // lone is kept so its remark can be set to the form that comes back. Its title and address
    // keep their line breaks as written.
    URLITEM_T *lone = item(a, "line\r\nbreak in a title", "https://lf.example/\n", "lone\nfeed and lone\rreturn");
    folder(sub->folders, "");
    folder(book.folders, "Second root");

    QTemporaryDir dir;
    const QString path = dir.filePath("out.xbel");
    const ExportResult result = ExportXbel(BookPreorder(book), path);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    const QByteArray bytes = testutil::readAll(path);
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << bytes.left(60).toStdString();
    EXPECT_TRUE(bytes.contains("<!DOCTYPE xbel PUBLIC"));

    ImportOutcome outcome = ImportXbel(path);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    // A remark's line breaks come back in the book's CR LF form.
    lone->remark = "lone\r\nfeed and lone\r\nreturn";
    EXPECT_EQ(treeText(outcome.root->folders), treeText(book.folders));
    // The folders built here are released by FreeAllFolders.
    FreeAllFolders(book);
}

TEST(Xbel, CharactersXmlCannotHoldAreWrittenAsReplacementCharacters)
{
    URLBOOK_T book;
    URLFOLDER_T *a = folder(book.folders, std::string("bell\x07", 5));
    item(a, std::string("nul\0esc\x1b", 8), "https://a/\x01", "form\x0c" "feed");
    const QByteArray bytes = XbelBytes(BookPreorder(book));
    ImportOutcome outcome = readXbel(bytes);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString() << bytes.toStdString();
    // Each control character, the NUL included, comes back as U+FFFD.
    EXPECT_EQ(treeText(outcome.root.get()),
              "bell\uFFFD/\n"
              "  nul\uFFFDesc\uFFFD | https://a/\uFFFD | form\uFFFDfeed\n");
    FreeAllFolders(book);
}

TEST(Xbel, NestingEndsAtTheDepthADataFileHolds)
{
    // Five folder levels more than a data file may hold, with one bookmark in the innermost
    // folder.
    const int depth = MaxImportDepth() + 5;
    const QByteArray xml = "<xbel>" + QByteArray("<folder><title>f</title>").repeated(depth)
                           + "<bookmark href=\"u\"><title>deep</title></bookmark>"
                           + QByteArray("</folder>").repeated(depth) + "</xbel>";
    ImportOutcome outcome = readXbel(xml);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    // The note says the nesting was cut; DepthCutNote's text is what the check compares.
    EXPECT_EQ(outcome.message, DepthCutNote(true));
    int levels = 0;
    const URLFOLDER_T *f = outcome.root.get();
    while (!f->folders.empty()) {
        f = f->folders.front();
        ++levels;
    }
    // The chain stops at MaxImportDepth, and the bookmark from five levels further down lands in
    // the deepest folder that was kept.
    EXPECT_EQ(levels, MaxImportDepth());
    ASSERT_EQ(f->items.size(), 1u);
    EXPECT_EQ(f->items.front()->title, "deep");
}

TEST(Xbel, BadInputIsRefusedWithItsReasonAndNothingMade)
{
    QByteArray flipped(kKdeFile);
    // Replaces the '<' opening "<title>Work" with byte 0x01, which leaves the file malformed.
    flipped[flipped.indexOf("<title>Work")] = '\x01';
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty", "", "Premature end of document (line 1"},
        {"truncated", QByteArray(kKdeFile).left(700), "line"},
        {"bit-flipped", flipped, "line"},
        {"another document", "<html><body/></html>", "first element is <html>"},
        {"mismatched tags", "<xbel><folder><title>x</folder></title></xbel>", "line 1"},
        {"bad UTF-8", "<xbel><folder><title>\xC3\x28</title></folder></xbel>", "line 1"},
        {"junk after the end", "<xbel></xbel><xbel/>", "line 1"},
        {"undeclared entity", "<xbel><folder><title>&nbsp;</title></folder></xbel>", "line 1"},
        {"entities expanding out of bounds",
         "<!DOCTYPE xbel [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><xbel><folder><title>&e;&e;&e;&e;</title></folder></xbel>",
         "line 1"},
    };
    QTemporaryDir dir;
    testutil::expectEachRefused(cases, dir.filePath("b.xbel"), [](const QString &path) { return ImportXbel(path); });
    EXPECT_TRUE(ImportXbel(dir.filePath("missing.xbel")).message.contains("cannot be read"));

    const QString huge = dir.filePath("huge.xbel");
    // One byte past 1 << 30, that is 1024 MB, which must give the "larger than" refusal.
    testutil::makeSparseFile(huge, (qint64(1) << 30) + 1);
    EXPECT_TRUE(ImportXbel(huge).message.contains("larger than 1024 MB"));

    // An external entity is never fetched: the file it names stays unread.
    const QString secret = dir.filePath("secret.txt");
    writeAll(secret, "SECRET");
    const QString external = dir.filePath("external.xbel");
    writeAll(external, "<!DOCTYPE xbel [<!ENTITY x SYSTEM \"file://" + secret.toUtf8()
                           + "\">]><xbel><folder><title>&x;</title></folder></xbel>");
    const ImportOutcome outcome = ImportXbel(external);
    // Whether this import is refused or succeeds, any tree that was made must not contain the
    // named file's text.
    if (outcome.root) {
        EXPECT_EQ(treeText(outcome.root.get()).find("SECRET"), std::string::npos);
    }
}

// The readers of this folder's newer formats, side by side: progress runs up
// to its whole and a cancel stops them with nothing made.
TEST(NewFormats, ProgressReachesTheWholeAndACancelMakesNothing)
{
    QTemporaryDir dir;
    const QString xbel = dir.filePath("b.xbel");
    writeAll(xbel, kKdeFile);
    const QString chromium = dir.filePath("Bookmarks");
    writeAll(chromium, R"({"roots":{"other":{"children":[{"type":"url","name":"a","url":"https://a/"}]}}})");
    const QString backup = dir.filePath("backup.json");
    writeAll(backup, R"({"type":"text/x-moz-place-container","children":[{"type":"text/x-moz-place-container",)"
                     R"("title":"menu","children":[{"type":"text/x-moz-place","title":"a","uri":"https://a/"}]}]})");
    const struct {
        const char *what;
        // ImportXbel, ImportChromiumBookmarks and ImportFirefoxBackup all share this signature, so
        // one loop can drive all three.
        ImportOutcome (*importer)(const QString &, const ImportControl &);
        QString path;
    } readers[] = {{"XBEL", ImportXbel, xbel}, {"Chromium", ImportChromiumBookmarks, chromium},
                   {"Firefox backup", ImportFirefoxBackup, backup}};
    for (const auto &r : readers) {
        qint64 lastDone = -1, lastTotal = -1;
        bool beyond = false;
        ImportControl control;
        // Records the last done and total reported, and whether done ever went past total.
        control.progress = [&](qint64 done, qint64 total) {
            beyond = beyond || done > total;
            lastDone = done;
            lastTotal = total;
        };
        EXPECT_EQ(r.importer(r.path, control).status, ImportOutcome::Done) << r.what;
        EXPECT_FALSE(beyond) << r.what;
        EXPECT_GT(lastTotal, 0) << r.what;
        EXPECT_EQ(lastDone, lastTotal) << r.what;

        // The cancel is set before the call, so each importer must return Cancelled with no root.
        // The same control is reused, with progress still set.
        std::atomic<bool> cancel{true};
        control.cancel = &cancel;
        const ImportOutcome outcome = r.importer(r.path, control);
        EXPECT_EQ(outcome.status, ImportOutcome::Cancelled) << r.what;
        EXPECT_FALSE(outcome.root) << r.what;
    }
}

// The piece-wise way makes exactly what QXmlStreamReader's way makes, a few
// bytes at a time as well as whole; documents it does not take go that way.
TEST(Xbel, ThePieceWiseWayMakesWhatTheDocumentWayMakes)
{
    URLBOOK_T book;
    URLFOLDER_T *a = folder(book.folders, " A & <B> \"c\" 'd' ");
    item(folder(a->folders, "中文"), "标题 😀\r\n", "https://例子.example/?q=1&r=<2>\t\n", "]]> <!-- x -->\r\n\r\nend");
    item(a, "", "", "");
    // Three levels past the limit, so the "nesting cut" case also exercises the depth cut while
    // reading piece by piece.
    const int deep = MaxImportDepth() + 3;
    const struct {
        const char *what;
        QByteArray xml;
        // Whether ReadXbelPieces takes the document. For false it must return no value, and the
        // document way is used instead.
        bool pieceWise;
    } cases[] = {
        {"as KDE writes it", kKdeFile, true},
        {"as the export writes it", XbelBytes(BookPreorder(book)), true},
        {"line ends, white space, CDATA, comments, elements inside titles",
         "<xbel><folder><title>a\r\nb\rc&#13;d&#x1F600;</title><bookmark href=\" x\ty\r\nz&#10;&apos;\">"
         "<title><![CDATA[<raw> & \r\n]]>t<!-- c --><?pi x?><b>skipped</b>u</title><desc>l1\rl2\nl3</desc>"
         "<title>second</title></bookmark></folder></xbel>",
         true},
        {"a declaration, a public document type, name spaces",
         "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8' standalone='no' ?>\n<!-- c -->\n<?pi?>\n"
         "<!DOCTYPE xbel PUBLIC \"+//IDN x//EN\" 'http://x/y.dtd'>\n"
         "<x:xbel xmlns:x=\"u\" xmlns=\"d\"><x:folder x:a=\"1\" b='2' xml:lang=\"en\"><x:title>n</x:title>"
         "<title>second</title></x:folder><folder/><bookmark href=\"\"/><bookmark/></x:xbel>\n<!-- end -->\n",
         true},
        {"nesting cut",
         "<xbel>" + QByteArray("<folder><title>f</title><bookmark href=\"u\"/>").repeated(deep)
             + QByteArray("</folder>").repeated(deep) + "</xbel>",
         true},
        {"an internal subset", "<!DOCTYPE xbel [<!ENTITY e \"x\">]><xbel><folder><title>&e;</title></folder></xbel>",
         false},
        {"another encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xbel><folder><title>\xe9</title></folder></xbel>",
         false},
        {"an undeclared prefix", "<xbel><p:folder/></xbel>", false},
        {"a prefix bound to XML's name space", "<xbel xmlns:p=\"http://www.w3.org/XML/1998/namespace\"/>", false},
        {"an undeclared entity", "<xbel><folder><title>&nbsp;</title></folder></xbel>", false},
        {"a repeated attribute", "<xbel><bookmark href=\"a\" href=\"b\"/></xbel>", false},
        {"another document", "<html><body/></html>", false},
        {"a processing instruction's target before \"?\" alone", "<xbel><?x?y?><folder><title>t</title></folder></xbel>",
         false},
        {"a system literal holding >", "<!DOCTYPE xbel SYSTEM \"a><xbel>\"><xbel><folder><title>t</title></folder></xbel>",
         false},
        {"junk after the end", "<xbel></xbel><xbel/>", false},
        {"a control character", "<xbel><folder><title>\x01</title></folder></xbel>", false},
    };
    for (const auto &c : cases) {
        const std::string document = testutil::outcomeText(readXbelDocument(c.xml));
        // Steps of 1 and 5 bytes, and 1 << 20 bytes, which delivers each of these documents whole.
        for (const qint64 step : {qint64(1), qint64(5), qint64(1) << 20}) {
            testutil::TrickleInput input(c.xml, step);
            // Passes the total size and an empty control; the root is named "root" to match the
            // reference.
            const std::optional<ImportOutcome> pieces = ReadXbelPieces(input, c.xml.size(), "root", {});
            ASSERT_EQ(pieces.has_value(), c.pieceWise) << c.what << " in steps of " << step;
            if (pieces) {
                EXPECT_EQ(testutil::outcomeText(*pieces), document) << c.what << " in steps of " << step;
            }
        }
        // ReadXbel must give the same outcome as ReadXbelDocument, whichever way the document
        // goes.
        EXPECT_EQ(testutil::outcomeText(readXbel(c.xml)), document) << c.what;
    }
    FreeAllFolders(book);
}

// A file larger than the reader's buffer, its texts across the buffer's ends.
TEST(Xbel, ALargeFileReadsAsTheDocumentWayReadsIt)
{
    URLBOOK_T book;
    for (int i = 0; i < 3000; ++i) {
        // 3000 folders. The title lengths vary with i % 97, and every third item has a two-line
        // remark, so multibyte characters and escaped text fall across many buffer boundaries.
        URLFOLDER_T *f = folder(book.folders, "文件夹 & " + std::to_string(i));
        std::string title;
        for (int k = 0; k < i % 97; ++k)
            title += "标<";
        item(f, title, "https://example.org/" + std::to_string(i) + "?a=1&b=\"2\"", i % 3 ? "" : "line\r\nline");
    }
    const QByteArray xml = XbelBytes(BookPreorder(book));
    FreeAllFolders(book);
    // Above 3 << 18 bytes, that is 768 KiB.
    ASSERT_GT(xml.size(), 3 << 18);
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xbel");
    writeAll(path, xml);
    const ImportOutcome outcome = ImportXbel(path);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The reference root is given the name ImportXbel derives from the file, so the two outcomes
    // can be compared whole.
    EXPECT_EQ(testutil::outcomeText(outcome), testutil::outcomeText(ReadXbelDocument(file, "From big.xbel")));
}

}  // namespace
