/*
 * Tests ImportFavorites, which walks a folder of .url shortcut files into a bookmark tree returned
 * in an ImportOutcome. ReadShortcutAddress reads the address of one shortcut. The fixture writes
 * files under a temporary root and renders the imported tree with treeText. There is one line per
 * entry, indented two spaces per level, with folders ending in a slash and bookmarks shown as
 * title, address and description.
 */
#include "exchange/favorites.h"

#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using testutil::treeText;

namespace {

class Favorites : public ::testing::Test {
protected:
    void SetUp() override { root = dir.path(); }
    // Makes any missing parent folders first, so a test can name a nested path directly.
    void file(const QString &relative, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(root + '/' + relative).path());
        testutil::writeAll(root + '/' + relative, bytes);
    }
    // Checks that the import ended as Done and keeps the whole outcome for later checks; an
    // outcome without a root renders as an empty string.
    std::string import()
    {
        outcome = ImportFavorites(root);
        EXPECT_EQ(outcome.status, ImportOutcome::Done);
        return outcome.root ? treeText(outcome.root.get()) : std::string();
    }
    QTemporaryDir dir;
    QString root;
    ImportOutcome outcome;
};

TEST_F(Favorites, FoldersAndShortcutsOfAnyLetterCaseIncludingNamesWithFullStops)
{
    file("Example.url", "[InternetShortcut]\r\nURL=https://example.com/\r\n");
    // Section and key names match in any letter case, spaces around the equals sign are dropped
    // and a quoted value is unquoted; the .URL extension is accepted in capitals.
    file("Tech.News/Loud.URL", "[internetshortcut]\r\nurl = \"https://news.example/\" \r\n");
    file("Tech.News/.hidden/h.url", "[InternetShortcut]\nURL=https://hidden.example/\n");
    // A shortcut with no URL key, and bytes that are no shortcut text, still import, with the
    // address about:blank.
    file("Other/NoKey.url", "[InternetShortcut]\r\nIconFile=x.ico\r\n");
    file("Other/Random.url", QByteArray("\x00\xff\xfe[\x01=\n\x80", 9));
    // A .lnk file with shortcut contents and a file named just url are both left out.
    file("Other/link.lnk", "[InternetShortcut]\r\nURL=https://lnk.example/\r\n");
    file("Other/url", "not a shortcut");
    QDir().mkpath(root + "/Empty");

    const std::string tree = import();
    EXPECT_EQ(outcome.root->name, "From Internet Explorer");
    // The walk's order is the file system's; compare each folder's lines.
    for (const char *line : {"Tech.News/\n", "  .hidden/\n", "    h.url | https://hidden.example/ | \n",
                             "  Loud.URL | https://news.example/ | \n", "Other/\n",
                             "  NoKey.url | about:blank | \n", "  Random.url | about:blank | \n", "Empty/\n",
                             "Example.url | https://example.com/ | \n"})
        EXPECT_NE(tree.find(line), std::string::npos) << line << " in\n" << tree;
    EXPECT_EQ(tree.find("lnk"), std::string::npos);
    // Nine lines means nothing beyond the entries listed was imported.
    EXPECT_EQ(std::count(tree.begin(), tree.end(), '\n'), 9);
}

TEST_F(Favorites, LinksBackToAFolderMakeNoCycle)
{
    file("A/B/b.url", "[InternetShortcut]\r\nURL=b\r\n");
    // The links point back to A, to the favorites root, and from the root to A/B, so B can be
    // reached two ways.
    ASSERT_TRUE(QFile::link(root + "/A", root + "/A/B/up"));
    ASSERT_TRUE(QFile::link(root, root + "/A/top"));
    ASSERT_TRUE(QFile::link(root + "/A/B", root + "/B-link"));
    const std::string tree = import();
    // Each folder is walked once, by whichever way the walk meets it first;
    // a second way to it adds nothing.
    const size_t shortcut = tree.find("b.url | b | ");
    ASSERT_NE(shortcut, std::string::npos) << tree;
    EXPECT_EQ(tree.find("b.url", shortcut + 1), std::string::npos) << tree;
    EXPECT_EQ(tree.find("up/"), std::string::npos) << tree;
    EXPECT_EQ(tree.find("top/"), std::string::npos) << tree;
}

TEST_F(Favorites, UnreadableFoldersStayEmpty)
{
    file("Locked/x.url", "[InternetShortcut]\r\nURL=x\r\n");
    // With no permissions, ordinary rights cannot list the folder, so it imports empty; rights are
    // restored so the temporary folder can be removed.
    QFile::setPermissions(root + "/Locked", QFileDevice::Permissions());
    if (QDir(root + "/Locked").isReadable())
        GTEST_SKIP() << "running with rights that read any folder";
    EXPECT_EQ(import(), "Locked/\n");
    QFile::setPermissions(root + "/Locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The favorites folder itself must be a folder that can be read: anything
// else is refused with the reason, not imported as an empty folder.
TEST_F(Favorites, AFavoritesFolderThatCannotBeReadIsRefused)
{
    file("plain.url", "[InternetShortcut]\r\nURL=x\r\n");
    QDir().mkdir(root + "/Locked");
    QFile::setPermissions(root + "/Locked", QFileDevice::Permissions());
    // Rights that read any folder would still read Locked, so that case is skipped then.
    const bool rootReadsAll = QDir(root + "/Locked").isReadable();
    const struct {
        QString path;
        const char *reason;
    } cases[] = {
        {root + "/missing", "it does not exist"},
        {root + "/plain.url", "it is not a folder"},
        {"/dev/null", "it is not a folder"},
        {root + "/Locked", "you have no permission to read it"},
    };
    for (const auto &c : cases) {
        if (rootReadsAll && QByteArray(c.reason).startsWith("you have"))
            continue;  // running with rights that read any folder
        const ImportOutcome refused = ImportFavorites(c.path);
        EXPECT_EQ(refused.status, ImportOutcome::Failed) << c.reason;
        EXPECT_FALSE(refused.root);
        EXPECT_EQ(refused.message, QStringLiteral("The folder \"%1\" cannot be read: %2.").arg(c.path, c.reason));
    }
    QFile::setPermissions(root + "/Locked", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(Favorites, NestingEndsAtTheDepthADataFileHolds)
{
    QString path = root;
    // Builds a chain of folders two levels deeper than MaxImportDepth.
    for (int i = 0; i < MaxImportDepth() + 2; ++i) {
        path += "/d";
        ASSERT_TRUE(QDir().mkdir(path));
    }
    import();
    int depth = 0;
    // Following the first subfolder down counts exactly MaxImportDepth levels, and the import
    // still ends as Done but carries a message about the cut.
    for (const URLFOLDER_T *f = outcome.root.get(); !f->folders.empty(); f = f->folders.front())
        ++depth;
    EXPECT_EQ(depth, MaxImportDepth());
    EXPECT_FALSE(outcome.message.isEmpty());
}

TEST_F(Favorites, ShortcutAddress)
{
    const struct {
        QByteArray bytes;
        const char *address;
    } cases[] = {
        {"[InternetShortcut]\r\nURL=https://a/\r\n", "https://a/"},
        {"[Other]\r\nURL=https://wrong/\r\n[InternetShortcut]\r\nIDList=\r\nURL = \"https://b/\"\r\n", "https://b/"},
        {"[InternetShortcut]\r\nURL=\"unbalanced\r\n", "\"unbalanced"},
        {"URL=https://no-section/\r\n", "about:blank"},
        {"", "about:blank"},
    };
    for (const auto &c : cases) {
        file("s.url", c.bytes);
        // s.url is rewritten each round. A URL in another section is ignored, an IDList key before
        // URL does not interfere, and an unbalanced quote is kept as written. A URL outside any
        // section, an empty file and a missing file all give about:blank.
        EXPECT_EQ(ReadShortcutAddress(root + "/s.url"), QString::fromUtf8(c.address)) << c.bytes.constData();
    }
    EXPECT_EQ(ReadShortcutAddress(root + "/missing.url"), "about:blank");
}

}  // namespace
