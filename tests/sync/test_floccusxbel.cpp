// The server file: read as floccus writes it, written so that floccus and
// Linkery read it back with the same ids.
#include "synctrees.h"

#include "sync/floccusxbel.h"
#include "support/testutil.h"

#include <QXmlStreamReader>

#include <gtest/gtest.h>

using synctest::text;
using synctest::tree;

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
    EXPECT_FALSE(file.remarksCarried);
    EXPECT_FALSE(file.tree.find(2)->remark.has_value());
    EXPECT_FALSE(file.idsRepaired);
    EXPECT_EQ(file.tree.highestId(), 9u);
}

TEST(FloccusXbel, WritesWhatFloccusReadsAndReadsItBackTheSame)
{
    const SyncTree original = tree("FH top\n  B5 Top | https://top.example/\n"
                                   "F1 Toolbar\n  B2 A & \"B\" <x> | https://a.example/?x=1&y=\"2\" | line 1\\nline 2\n"
                                   "  F3 Nested\n    B4 中文 | https://b.example/\n");
    const QByteArray bytes = FloccusXbelBytes(original);
    // What the extension looks for before it parses.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    EXPECT_TRUE(bytes.contains("\n<!--- highestId :5: for Floccus bookmark sync browser extension -->\n"));
    EXPECT_TRUE(bytes.contains("<bookmark href=\"https://top.example/\" id=\"5\">"));
    EXPECT_TRUE(bytes.contains("<folder id=\"1\">\n  <title>Toolbar</title>"));

    FloccusFile back;
    QString error;
    ASSERT_TRUE(ReadFloccusXbel(bytes, back, &error)) << error.toStdString();
    EXPECT_TRUE(back.remarksCarried);
    EXPECT_EQ(text(back.tree), "FH " + RootItemsFolderName() + "\n  B5 Top | https://top.example/\n"
                                   "F1 Toolbar\n  B2 A & \"B\" <x> | https://a.example/?x=1&y=\"2\" | line 1\\nline 2\n"
                                   "  F3 Nested\n    B4 中文 | https://b.example/\n");
    EXPECT_EQ(FloccusXbelBytes(back.tree), bytes);
}

TEST(FloccusXbel, CarriageReturnsAndControlCharactersStayReadable)
{
    SyncTree t = tree("F1 A\n  B2 x | http://x\n");
    t.find(2)->title = "a\rb\x01";
    FloccusFile back;
    ASSERT_TRUE(ReadFloccusXbel(FloccusXbelBytes(t), back, nullptr));
    EXPECT_EQ(back.tree.find(2)->title, "a\rb\xEF\xBF\xBD");
}

TEST(FloccusXbel, MissingAndRepeatedIdsAreGivenNewOnes)
{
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
        EXPECT_FALSE(ReadFloccusXbel(c.bytes, file, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(FloccusXbel, BaseKeepsTheUrlItBelongsTo)
{
    FloccusFile file;
    ASSERT_TRUE(ReadFloccusXbel(FloccusXbelBytes(tree("F1 A\n"), "https://h/dav/b.xbel?a=1&b=2"), file, nullptr));
    EXPECT_EQ(file.url, "https://h/dav/b.xbel?a=1&b=2");
}
