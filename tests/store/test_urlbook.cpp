/*
 * Checks how a URLBOOK_T's tree of folders and items is released and handed over.
 * FreeFolderContents empties one folder's lists while the caller still deletes the folder itself,
 * FreeAllFolders empties a whole book, and move assignment hands one book's tree to another.
 */
#include "store/urlbook.h"

#include <gtest/gtest.h>

TEST(UrlBook, ReleasingARootFolderFreesEverythingBelowItAndNothingElse)
{
    URLBOOK_T book;
    // The initializers run name, sub-folders, then items; keep holds one item that must survive
    // the release of root.
    auto *keep = new URLFOLDER_T{"keep", {}, {new URLITEM_T{"t", "u", ""}}};
    auto *root = new URLFOLDER_T{"root", {}, {}};
    URLFOLDER_T *level = root;
    // Builds three sub-folders, each inside the one before and each with one item, so the release
    // has to go more than one level deep.
    for (int depth = 0; depth < 3; ++depth) {
        auto *sub = new URLFOLDER_T{"sub", {}, {new URLITEM_T{"t", "u", "r"}}};
        level->folders.push_back(sub);
        level = sub;
    }
    book.folders = {keep, root};

    FreeFolderContents(root);
    EXPECT_TRUE(root->folders.empty());
    EXPECT_TRUE(root->items.empty());
    // FreeFolderContents leaves root itself allocated and still listed, so the test takes it out
    // of the book and deletes it.
    book.folders.remove(root);
    delete root;

    ASSERT_EQ(book.folders.size(), 1u);
    EXPECT_EQ(keep->items.front()->title, "t");  // under ASan, a stray free would show here
}

TEST(UrlBook, MovingABookHandsOverTheTree)
{
    URLBOOK_T a;
    a.password = "d";
    a.folders.push_back(new URLFOLDER_T{"F", {}, {}});
    URLBOOK_T b;
    b.folders.push_back(new URLFOLDER_T{"old", {}, {}});
    b = std::move(a);  // b's old folder is released, not leaked
    EXPECT_EQ(b.password, "d");
    ASSERT_EQ(b.folders.size(), 1u);
    EXPECT_EQ(b.folders.front()->name, "F");
    EXPECT_TRUE(a.folders.empty());
    FreeAllFolders(b);
    EXPECT_TRUE(b.folders.empty());
    // FreeAllFolders clears the folders but leaves the password as it was.
    EXPECT_EQ(b.password, "d");
}
