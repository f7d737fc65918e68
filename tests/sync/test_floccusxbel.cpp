// The server file: read as floccus writes it, written so that floccus and
// Linkery read it back with the same ids.
#include "synctrees.h"

#include "sync/floccusxbel.h"
#include "support/testutil.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using synctest::text;
using synctest::tree;

// The two top-level bookmarks 5 and 7 are expected gathered under FH. highestId() is expected to
// be 9, above every id in the tree, so it is not simply the largest node id.
TEST(FloccusXbel, ReadsAFileAsFloccusWritesIt)
{
    FloccusFile file;
    QString error;
    ASSERT_TRUE(ReadFloccusXbel(testutil::readAll(testutil::fixture("sync/floccus.xbel")), file, &error)) << error.toStdString();
    // Bookmarks at the top stand together in the root items folder, where
    // the first of them stood; no remark is known.
    EXPECT_EQ(text(file.tree), "FH " + RootItemsFolderName() + "\n"
                                   "  B5 Top | https://top.example/\n"
                                   "  B7 Top 2 | https://top2.example/\n"
                                   "F1 Toolbar\n"
                                   "  B2 A & B | https://a.example/?x=1&y=2\n"
                                   "  F3 Nested\n"
                                   "    B4 中文标题 | https://b.example/\n"
                                   "  B6 C | https://c.example/\n");
    // A file as floccus writes it carries no remarks, so bookmark 2's remark is unset rather than
    // empty.
    EXPECT_FALSE(file.remarksCarried);
    EXPECT_FALSE(file.tree.find(2)->remark.has_value());
    EXPECT_FALSE(file.idsRepaired);
    EXPECT_EQ(file.tree.highestId(), 9u);
}

TEST(FloccusXbel, WritesWhatFloccusReadsAndReadsItBackTheSame)
{
    // The tree holds characters XML must escape in a title and an address, non-ASCII titles and a
    // two-line remark, and it names the root items folder "top".
    const SyncTree original = tree("FH top\n  B5 Top | https://top.example/\n"
                                   "F1 Toolbar\n  B2 A & \"B\" <x> | https://a.example/?x=1&y=\"2\" | line 1\\nline 2\n"
                                   "  F3 Nested\n    B4 中文 | https://b.example/\n");
    const QByteArray bytes = FloccusXbelBytes(original);
    // What the extension looks for before it parses.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    // The marker's number, 5, is the highest id in the tree.
    EXPECT_TRUE(bytes.contains("\n<!--- highestId :5: for Floccus bookmark sync browser extension -->\n"));
    EXPECT_TRUE(bytes.contains("<bookmark href=\"https://top.example/\" id=\"5\">"));
    EXPECT_TRUE(bytes.contains("<folder id=\"1\">\n  <title>Toolbar</title>"));

    FloccusFile back;
    QString error;
    ASSERT_TRUE(ReadFloccusXbel(bytes, back, &error)) << error.toStdString();
    EXPECT_TRUE(back.remarksCarried);
    // Read back, the root items folder has RootItemsFolderName() instead of "top"; everything
    // else, the remark included, is as written.
    EXPECT_EQ(text(back.tree), "FH " + RootItemsFolderName() + "\n  B5 Top | https://top.example/\n"
                                   "F1 Toolbar\n  B2 A & \"B\" <x> | https://a.example/?x=1&y=\"2\" | line 1\\nline 2\n"
                                   "  F3 Nested\n    B4 中文 | https://b.example/\n");
    // Writing what was read gives the same bytes again, so one round of writing and reading is
    // stable.
    EXPECT_EQ(FloccusXbelBytes(back.tree), bytes);
}

TEST(FloccusXbel, CarriageReturnsAndControlCharactersStayReadable)
{
    SyncTree t = tree("F1 A\n  B2 x | http://x\n");
    // The carriage return is kept, while the control character 0x01, which XML 1.0 cannot hold,
    // comes back as U+FFFD, whose UTF-8 bytes are EF BF BD.
    t.find(2)->title = "a\rb\x01";
    FloccusFile back;
    ASSERT_TRUE(ReadFloccusXbel(FloccusXbelBytes(t), back, nullptr));
    EXPECT_EQ(back.tree.find(2)->title, "a\rb\xEF\xBF\xBD");
}

TEST(FloccusXbel, MissingAndRepeatedIdsAreGivenNewOnes)
{
    // The folder has no id, b repeats the id 2, and c's id is not a number. The first 2 is kept;
    // the others get new ids above the marker's 3, in document order: the folder 4, b 5, c 6.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xbel version=\"1.0\">"
                             "<!--- highestId :3: for Floccus bookmark sync browser extension -->"
                             "<folder><title>A</title><bookmark href=\"http://a\" id=\"2\"><title>a</title></bookmark>"
                             "<bookmark href=\"http://b\" id=\"2\"><title>b</title></bookmark>"
                             "<bookmark href=\"http://c\" id=\"x\"><title>c</title></bookmark></folder></xbel>";
    FloccusFile file;
    ASSERT_TRUE(ReadFloccusXbel(bytes, file, nullptr));
    EXPECT_TRUE(file.idsRepaired);
    EXPECT_EQ(text(file.tree), "F4 A\n  B2 a | http://a\n  B5 b | http://b\n  B6 c | http://c\n");
}

TEST(FloccusXbel, RefusesWhatIsNoXbel)
{
    // 1001 folders nested one inside another, each with its own id, to go past the nesting the
    // reader accepts.
    std::string deep = "<xbel>";
    for (int i = 0; i < 1001; ++i)
        deep += "<folder id=\"" + std::to_string(i + 1) + "\">";
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"HTML", "<!DOCTYPE html><html><body>Login</body></html>"},
        {"not XML", "{\"ciphertext\": \"abc\"}"},
        {"cut", "<?xml version=\"1.0\"?><xbel><folder id=\"1\"><title>A</ti"},
        {"nested too deep", QByteArray::fromStdString(deep)},
    };
    for (const auto &c : cases) {
        FloccusFile file;
        QString error;
        // Every case must fail, and it must say why in error.
        EXPECT_FALSE(ReadFloccusXbel(c.bytes, file, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(FloccusXbel, BaseKeepsTheUrlItBelongsTo)
{
    // A URL with a query, an ampersand and quotes, all characters XML must escape.
    const QString url = "https://h/dav/b.xbel?a=1&b=\"2\"";
    const QByteArray base = FloccusXbelBytes(tree("F1 A\n"), url);
    // Adding the URL to bytes written without one gives the same bytes as writing with it; reading
    // such a base gives the URL back in file.url.
    EXPECT_EQ(FloccusBaseBytes(FloccusXbelBytes(tree("F1 A\n")), url), base);
    FloccusFile file;
    ASSERT_TRUE(ReadFloccusXbel(base, file, nullptr));
    EXPECT_EQ(file.url, url);
}

TEST(FloccusXbel, QuickReaderReadsAsTheFullReaderDoes)
{
    // Shared start for several cases: an XML declaration and the opening xbel element.
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n";
    const struct {
        const char *name;
        QByteArray bytes;
        // quick: whether QuickReaderTakes accepts the bytes. The cases it declines are still
        // compared with the stream reader below.
        bool quick;
    } cases[] = {
        {"floccus", testutil::readAll(testutil::fixture("sync/floccus.xbel")), true},
        {"written here", FloccusXbelBytes(tree("FH t\n  B5 Top | https://t/?a=1&b=2\nF1 A & \"B\"\n  B2 x <y> | http://x | l1\\nl2\\n\n"
                                               "  F3 中文\n    B4 ]]x | http://z\n")),
         true},
        {"references, quotes, tabs in attributes",
         head + "<folder id='1'><title>a&#x4e2d;&#20013;&apos;&quot;</title>"
                "<bookmark id=\"2\" href=\"http://a?x=1&amp;y=&#10;2\tz\"><title>t</title><desc/></bookmark></folder></xbel>",
         true},
        {"comments and instructions inside", head + "<!-- c --><?pi x?><folder id=\"1\"><!--- highestId :70: x --><title>a<!-- in -->b</title>"
                                                    "<bookmark href=\"h\" id=\"2\"><!-- c --><title>t<x>skipped</x>u</title></bookmark>"
                                                    "</folder></xbel><!-- after -->",
         true},
        {"unknown and empty elements", head + "<separator/><info><metadata owner=\"other\"/></info><folder id=\"1\"><title/><alias ref=\"x\"/>"
                                              "<x><y><folder id=\"9\"><title>hidden</title></folder></y></x></folder></xbel>",
         true},
        {"doctype, no declaration", "<!DOCTYPE xbel PUBLIC \"x\" \"y\">\n<xbel><folder><title>no id</title></folder></xbel>", true},
        {"carriage returns", head + "<folder id=\"1\">\r\n<title>a\r\nb</title></folder></xbel>", true},
        {"CDATA", head + "<folder id=\"1\"><title><![CDATA[a<b]]></title></folder></xbel>", true},
        {"other encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xbel><folder><title>\xE9</title></folder></xbel>", false},
        {"internal subset", "<!DOCTYPE xbel [<!ENTITY e \"x\">]><xbel><folder><title>&e;</title></folder></xbel>", false},
        {"mismatched tags", head + "<folder id=\"1\"><title>a</folder></title></xbel>", false},
        {"duplicate attribute", head + "<folder id=\"1\" id=\"2\"><title>a</title></folder></xbel>", false},
        {"]]> in text", head + "<folder id=\"1\"><title>a]]>b</title></folder></xbel>", false},
        {"unknown entity", head + "<folder id=\"1\"><title>&nbsp;</title></folder></xbel>", false},
        {"text after the end", head + "</xbel>junk", false},
        {"not closed", head + "<folder id=\"1\">", false},
        {"invalid UTF-8", head + "<folder id=\"1\"><title>\xC3\x28</title></folder></xbel>", false},
        {"malformed declaration", "<?xml version=\"1.\"0 encoding=\"UTF-8\"?>\n<xbel><folder id=\"1\"/></xbel>", false},
        {"space before the declaration", " <?xml version=\"1.0\"?><xbel/>", false},
        {"namespace prefix", head + "<x:folder id=\"1\"/></xbel>", false},
        {"doctype literal holding >", "<!DOCTYPE xbel SYSTEM \"a><xbel>\"><xbel><folder id=\"1\"/></xbel>", false},
        {"doctype with a system id", "<!DOCTYPE xbel SYSTEM \"http://x/xbel.dtd\"><xbel><folder id=\"1\"/></xbel>", true},
        {"doctype without a name", "<!DOCTYPE><xbel/>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // For every case, taken or not, ReadFloccusXbel's result and error text must match
        // ReadWithStreamReader's.
        EXPECT_EQ(floccus_testing::QuickReaderTakes(c.bytes), c.quick);
        FloccusFile quick, full;
        QString quickError, fullError;
        const bool quickOk = ReadFloccusXbel(c.bytes, quick, &quickError);
        const bool fullOk = floccus_testing::ReadWithStreamReader(c.bytes, full, &fullError);
        ASSERT_EQ(quickOk, fullOk);
        EXPECT_EQ(quickError, fullError);
        // When reading fails, only the outcome and the message are compared.
        if (!fullOk)
            continue;
        EXPECT_EQ(text(quick.tree), text(full.tree));
        EXPECT_EQ(quick.tree.highestId(), full.tree.highestId());
        EXPECT_EQ(quick.remarksCarried, full.remarksCarried);
        EXPECT_EQ(quick.idsRepaired, full.idsRepaired);
        EXPECT_EQ(quick.url, full.url);
        // Remarks are compared node by node, because text() writes neither an unset nor an empty
        // remark and would hide the difference.
        for (const SyncNode &node : full.tree.nodes())
            EXPECT_EQ(quick.tree.find(node.id)->remark, node.remark) << node.id;
    }
}

TEST(FloccusXbel, SameServerFileIsSameBytes)
{
    // B5 has no third field, so, parsed with remarks true, it has a known empty remark; B2 has the
    // remark "note".
    const std::string base = "FH t\n  B5 Top | https://t\nF1 A\n  B2 x | http://x | note\n  F3 C\n";
    const struct {
        const char *name;
        std::string other;
        // remarks says how the other tree is parsed. With false, a bookmark without a third field
        // has no known remark: in "an empty remark unknown" that is B5 only, in "a remark unknown"
        // both B5 and B2.
        bool remarks;
    } cases[] = {
        {"same", base, true},
        {"a remark unknown", "FH t\n  B5 Top | https://t\nF1 A\n  B2 x | http://x\n  F3 C\n", false},
        {"an empty remark unknown", "FH t\n  B5 Top | https://t\nF1 A\n  B2 x | http://x | note\n  F3 C\n", false},
        {"the root items folder renamed", "FH other\n  B5 Top | https://t\nF1 A\n  B2 x | http://x | note\n  F3 C\n", true},
        {"a title", "FH t\n  B5 Top | https://t\nF1 A\n  B2 y | http://x | note\n  F3 C\n", true},
        {"an order", "FH t\n  B5 Top | https://t\nF1 A\n  F3 C\n  B2 x | http://x | note\n", true},
        {"a level", "FH t\n  B5 Top | https://t\nF1 A\n  F3 C\n    B2 x | http://x | note\n", true},
    };
    const SyncTree a = tree(base);
    for (const auto &c : cases) {
        const SyncTree b = tree(c.other, c.remarks);
        // Each case checks only that SameServerFile agrees with comparing the written bytes,
        // whichever way that comparison comes out.
        EXPECT_EQ(SameServerFile(a, b), FloccusXbelBytes(a) == FloccusXbelBytes(b)) << c.name;
    }
}
