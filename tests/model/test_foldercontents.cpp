/*
 * Checks two read-only walks over a folder. CountContents totals every folder and item below a
 * folder, but not the folder itself, and must handle deep chains. CollectItems appends only the
 * folder's own items, in list order, to a vector the caller already holds. Books are built with
 * testutil::folder plus the local addItem, and are freed by URLBOOK_T.
 */
#include "model/foldercontents.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

namespace {

URLITEM_T *addItem(URLFOLDER_T *folder, const std::string &title)
{
    auto *item = new URLITEM_T{title, "http://" + title, ""};
    folder->items.push_back(item);
    return item;
}

}  // namespace

TEST(FolderContents, CountsEveryFolderAndItemBelowButNotTheFolderItself)
{
    URLBOOK_T book;
    URLFOLDER_T *root = testutil::folder(book.folders, "root");
    addItem(root, "r1");
    addItem(root, "r2");
    URLFOLDER_T *a = testutil::folder(root->folders, "a");
    addItem(a, "a1");
    URLFOLDER_T *a1 = testutil::folder(a->folders, "a1");
    addItem(a1, "x");
    addItem(a1, "y");
    addItem(a1, "z");
    testutil::folder(a->folders, "a2");
    testutil::folder(root->folders, "b");
    URLFOLDER_T *beside = testutil::folder(book.folders, "beside");  // not below root
    addItem(beside, "elsewhere");

    // Below root: folders a, a1, a2 and b make 4. Items r1, r2, a1, x, y and z make 6. beside is a
    // sibling of root and is not counted.
    const FolderCounts all = CountContents(root);
    EXPECT_EQ(all.folders, 4);  // a, a1, a2, b
    EXPECT_EQ(all.items, 6);

    const FolderCounts middle = CountContents(a);
    EXPECT_EQ(middle.folders, 2);
    EXPECT_EQ(middle.items, 4);

    const FolderCounts leaf = CountContents(a1);
    EXPECT_EQ(leaf.folders, 0);
    EXPECT_EQ(leaf.items, 3);
}

TEST(FolderContents, CountsADeepChainWithoutRecursion)
{
    URLBOOK_T book;
    URLFOLDER_T *level = testutil::folder(book.folders, "top");
    // Each pass gives the current folder one item and then one sub-folder. After 1000 passes, top
    // has 1000 folders below it and 1000 items: its own item plus 999 more, because the last f
    // holds none.
    for (int depth = 0; depth < 1000; ++depth) {
        addItem(level, "i");
        level = testutil::folder(level->folders, "f");
    }
    const FolderCounts counts = CountContents(book.folders.front());
    EXPECT_EQ(counts.folders, 1000);
    EXPECT_EQ(counts.items, 1000);
}

TEST(FolderContents, CollectsOnlyTheFoldersOwnItemsInListOrderAfterWhatIsThere)
{
    URLBOOK_T book;
    URLFOLDER_T *folder = testutil::folder(book.folders, "f");
    URLITEM_T *c = addItem(folder, "c");
    URLFOLDER_T *sub = testutil::folder(folder->folders, "sub");
    addItem(sub, "below");
    URLITEM_T *a = addItem(folder, "a");
    URLITEM_T *b = addItem(folder, "b");

    URLITEM_T earlier{"earlier", "", ""};
    std::vector<URLITEM_T *> items{&earlier};
    CollectItems(folder, items);
    // earlier stays first, so items are appended. sub is created between c and a but does not
    // disturb their order, and its item is not collected.
    EXPECT_EQ(items, (std::vector<URLITEM_T *>{&earlier, c, a, b}));

    URLFOLDER_T *onlyFolders = testutil::folder(book.folders, "only folders");
    addItem(testutil::folder(onlyFolders->folders, "inner"), "deeper");
    std::vector<URLITEM_T *> none;
    CollectItems(onlyFolders, none);
    EXPECT_TRUE(none.empty());
}
