/*
 * Exercises the folder tree and item list helpers against a book of folders and items that each
 * test builds in memory. The fixture pins the collation that CompareText uses, configures one tree
 * widget as the folder tree and one as a three-column item list, and gives small builders that
 * append new folders and items to the book. The tests fill the views from the book and map rows
 * and nodes back to their folders and items. They check orders, lookups by name, folder pointer,
 * path and absolute index, status texts, and pictures chosen by level and selection. The order
 * checks cover list fills, list sorts, tree sorts and tree syncs.
 */
#include "organise/folderviews.h"
#include "organise/images.h"
#include "support/guitestutil.h"

#include <QAbstractItemModel>
#include <QCollator>
#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

using testutil::FindNodeByPath;
using testutil::childTexts;

namespace {

// Views as the main window sets them up, over a book the test builds. The
// collation is pinned to en_US so orders do not depend on the machine.
class FolderViews : public ::testing::Test {
protected:
    // Sets both views up before each test, with the tree in one column and no header. The list
    // gets three captioned columns and extended selection, so the status-text test can select
    // several rows at once. Pinning the collation matters because the expected orders below, such
    // as "a" before "A", depend on it.
    void SetUp() override
    {
        SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        tree.setColumnCount(1);
        tree.setHeaderHidden(true);
        list.setColumnCount(3);
        list.setHeaderLabels({QStringLiteral("标题"), QStringLiteral("网址"), QStringLiteral("备注")});
        list.setRootIsDecorated(false);
        list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    // Puts CompareText back on the system collation so the pinned locale does not carry over to
    // later tests.
    void TearDown() override { UseSystemCollation(); }

    // Creates a folder with the given name and two empty lists, appends it to `in` and returns it.
    // Tests keep the pointer to compare with what NodeFolder or RowFolder give back.
    static URLFOLDER_T *folder(FolderList &in, const char *name)
    {
        auto *created = new URLFOLDER_T{name, {}, {}};
        in.push_back(created);
        return created;
    }
    // Appends a new item to `in` and returns it. Address and remark default to empty strings when
    // a test only cares about the title.
    static URLITEM_T *item(URLFOLDER_T *in, const char *title, const char *address = "",
                           const char *remark = "")
    {
        auto *created = new URLITEM_T{title, address, remark};
        in->items.push_back(created);
        return created;
    }

    URLBOOK_T book;  // declared first: the views go before the book does
    // The folder tree, filled by FillFolderTree; `list` below is the item list that FillItemList
    // fills.
    QTreeWidget tree;
    QTreeWidget list;
};

// Top-level captions of a view in display order, which the tests compare against the expected
// orders.
QStringList captions(const QTreeWidget &view)
{
    return childTexts(view.invisibleRootItem());
}

// A stable sort, so strings that CompareText calls equal keep their input order; a result below
// zero counts as "less".
QStringList sortedByCompareText(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString &a, const QString &b) { return CompareText(a, b) < 0; });
    return texts;
}

// Renders the icon at 16 pixels in one mode and converts it to a fixed format, so two pictures
// compare equal only pixel for pixel.
QImage picture(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// An icon that shows `image` whether selected or not.
QIcon everywhere(const QIcon &image)
{
    // With the same pixmap for Normal and Selected, painting this icon does not depend on
    // selection, which makes it a fixed reference to paint against.
    QIcon icon;
    icon.addPixmap(image.pixmap(16), QIcon::Normal);
    icon.addPixmap(image.pixmap(16), QIcon::Selected);
    return icon;
}

}  // namespace

// ---- Collation ----

TEST_F(FolderViews, CompareTextCollatesCaseSensitivelyAndWithoutNumberOrder)
{
    // "a10" and "a2" test number handling: a numeric order would put "a2" first, but here "a10"
    // sorts before it.
    const QStringList words{"b", "B", "a10", "A", "a", "a2"};
    struct Case {
        QLocale locale;
        QStringList expected;
    };
    const Case cases[] = {
        // Lower case before upper case, then letters before case: not code point order.
        {QLocale(QLocale::English, QLocale::UnitedStates), {"a", "A", "a10", "a2", "b", "B"}},
        // The C locale (as under C.UTF-8) collates language-neutrally, not
        // by code point.
        {QLocale::c(), {"a", "A", "a10", "a2", "b", "B"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Each case switches the locale itself; TearDown restores the system collation afterwards.
        SetCollationLocale(c.locale);
        EXPECT_EQ(sortedByCompareText(words), c.expected);
        // Case decides the order but never makes two strings equal: "a" and "A" must not compare
        // as 0.
        EXPECT_NE(CompareText("a", "A"), 0);
        EXPECT_EQ(CompareText("Same", "Same"), 0);
    }
}

TEST_F(FolderViews, CompareTextDefaultsToTheSystemLocaleCollation)
{
    UseSystemCollation();
    // Any language's collation, and the neutral one taken under C or
    // C.UTF-8, puts "a" before "B" (U+0061 after U+0042).
    EXPECT_LT(CompareText("a", "B"), 0);
}

// ---- Item list ----

TEST_F(FolderViews, FillingShowsFolderRowsFirstThenItemRowsEachInCollationOrder)
{
    // Two folders and two items are added out of order. With plain code point order the items
    // would come out "C", "a", so the expected "a", "C" shows that collation is used.
    URLFOLDER_T *shown = folder(book.folders, "shown");
    URLFOLDER_T *b = folder(shown->folders, "b");
    URLFOLDER_T *bigA = folder(shown->folders, "A");
    URLITEM_T *a = item(shown, "a", "http://a.example/", "line one\r\nline two");
    URLITEM_T *bigC = item(shown, "C", "http://c.example/");

    FillItemList(&list, shown);

    EXPECT_EQ(captions(list), (QStringList{"A", "b", "a", "C"}));
    // Four rows give the count text for four.
    EXPECT_EQ(ItemCountText(list.topLevelItemCount()), QStringLiteral("4 个项目"));
    // After a fill, the list must be left with updates enabled.
    EXPECT_TRUE(list.updatesEnabled());

    QTreeWidgetItem *rows[4];
    for (int i = 0; i < 4; ++i)
        rows[i] = list.topLevelItem(i);
    // Each row maps back to the very object it shows. A folder row gives no item and an item row
    // gives no folder.
    EXPECT_EQ(RowFolder(rows[0]), bigA);
    EXPECT_EQ(RowFolder(rows[1]), b);
    EXPECT_EQ(RowItem(rows[2]), a);
    EXPECT_EQ(RowItem(rows[3]), bigC);
    EXPECT_TRUE(IsFolderRow(rows[1]));
    EXPECT_FALSE(IsFolderRow(rows[2]));
    EXPECT_EQ(RowItem(rows[0]), nullptr);
    EXPECT_EQ(RowFolder(rows[2]), nullptr);

    // A folder row shows only its caption; an item row its three fields.
    EXPECT_TRUE(rows[0]->text(1).isEmpty() && rows[0]->text(2).isEmpty());
    EXPECT_EQ(rows[2]->text(1), QStringLiteral("http://a.example/"));
    // The remark's CR LF turns into a single space in the cell, while the book keeps it unchanged.
    EXPECT_EQ(rows[2]->text(2), QStringLiteral("line one line two"));
    EXPECT_EQ(a->remark, "line one\r\nline two");  // shown on one line, kept as it is

    // Equal cache keys mean the row holds the icon ListImage hands out, not merely one that looks
    // the same.
    EXPECT_EQ(rows[0]->icon(0).cacheKey(), ListImage(kFolderRowImage).cacheKey());
    EXPECT_EQ(rows[2]->icon(0).cacheKey(), ListImage(kItemImage).cacheKey());
}

TEST_F(FolderViews, FillingAnEmptyFolderOrNoFolderLeavesAnEmptyList)
{
    URLFOLDER_T *full = folder(book.folders, "full");
    item(full, "x");
    folder(full->folders, "sub");
    URLFOLDER_T *empty = folder(book.folders, "empty");
    // "full" has one item and one subfolder, hence two rows.
    FillItemList(&list, full);
    ASSERT_EQ(list.topLevelItemCount(), 2);

    // A fill replaces what was there, so an empty folder leaves no rows.
    FillItemList(&list, empty);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(ItemCountText(list.topLevelItemCount()), QStringLiteral("0 个项目"));

    FillItemList(&list, full);
    // A null folder also clears the list instead of keeping the last fill.
    FillItemList(&list, nullptr);
    EXPECT_EQ(list.topLevelItemCount(), 0);
}

TEST_F(FolderViews, AddedRowsStayLastUntilSortedAndEditedCaptionsDoNotMove)
{
    URLFOLDER_T *shown = folder(book.folders, "shown");
    folder(shown->folders, "m");
    URLITEM_T *first = item(shown, "same");
    item(shown, "d");
    URLITEM_T *second = item(shown, "same");
    FillItemList(&list, shown);
    // The folder row "m" comes first, then the items in collation order, with the two "same" rows
    // kept in book order.
    ASSERT_EQ(captions(list), (QStringList{"m", "d", "same", "same"}));
    // Equal captions keep the order of the folder's list.
    EXPECT_EQ(RowItem(list.topLevelItem(2)), first);
    EXPECT_EQ(RowItem(list.topLevelItem(3)), second);

    URLITEM_T *added = item(shown, "a");
    // Added rows are appended as they come, even a folder row after the item rows, until the list
    // is sorted.
    AddItemRow(&list, added);
    AddFolderRow(&list, folder(shown->folders, "z"));
    EXPECT_EQ(captions(list), (QStringList{"m", "d", "same", "same", "a", "z"}));

    // Sorting puts folder rows back in front ("m", "z"), then items by caption. The stable order
    // still keeps `first` ahead of `second`.
    SortItemList(&list);
    EXPECT_EQ(captions(list), (QStringList{"m", "z", "a", "d", "same", "same"}));
    EXPECT_EQ(RowItem(list.topLevelItem(4)), first);
    EXPECT_EQ(RowItem(list.topLevelItem(5)), second);

    // A changed caption leaves its row where it is.
    list.topLevelItem(2)->setText(0, QStringLiteral("zzz"));
    // Any pending events are processed first, so a sort triggered by the edit would show up here;
    // the row staying at index 2 shows the list does not re-sort on edit.
    QCoreApplication::processEvents();
    EXPECT_EQ(captions(list), (QStringList{"m", "z", "zzz", "d", "same", "same"}));
}

// The fill sorts on its own, the list's sort through the rows: both give
// one order, the folder's own for equal captions.
TEST_F(FolderViews, FillingSortsAsTheListSortsWhateverTheCaptions)
{
    // The captions mix case, digits, empty strings, a leading space, a control byte, punctuation,
    // escaped non-ASCII bytes and repeats, to push both sorting paths through awkward input.
    const char *const texts[] = {"b", "", "B", "a", "\xc3\xa1", "A", "10", "9", "\xe4\xb8\xad\xe6\x96\x87",
                                 " x", "same", "Same", "same", "\x01", "", "a-b", "ab", "a b", "_z"};
    URLFOLDER_T *shown = folder(book.folders, "shown");
    for (const char *text : texts) {
        // Each text becomes both a folder and an item, so every caption appears once as a folder
        // row and once as an item row.
        folder(shown->folders, text);
        item(shown, text);
    }
    // What each row shows, in the list's order.
    const auto shownInOrder = [](const QTreeWidget &view) {
        std::vector<const void *> objects;
        for (int i = 0; i < view.topLevelItemCount(); ++i) {
            const QTreeWidgetItem *row = view.topLevelItem(i);
            objects.push_back(RowFolder(row) ? static_cast<const void *>(RowFolder(row)) : RowItem(row));
        }
        return objects;
    };
    FillItemList(&list, shown);

    // A second list built by appending rows in book order and then sorting, which is the other
    // path to the same order.
    QTreeWidget other;
    for (URLFOLDER_T *sub : shown->folders)
        AddFolderRow(&other, sub);
    for (URLITEM_T *each : shown->items)
        AddItemRow(&other, each);
    SortItemList(&other);
    EXPECT_EQ(shownInOrder(list), shownInOrder(other));
}

// A row shows the book's address and remark as they are; its caption until
// the next fill or UpdateRowTexts.
TEST_F(FolderViews, RowsShowTheBooksTextsAsUpdated)
{
    URLFOLDER_T *shown = folder(book.folders, "shown");
    URLITEM_T *one = item(shown, "one", "http://one.example/", "first");
    FillItemList(&list, shown);
    QTreeWidgetItem *row = list.topLevelItem(0);
    one->title = "renamed";
    one->address = "http://moved.example/";
    one->remark = "a\r\nb";
    // The row keeps the caption it was filled with; changing the book alone does not touch it.
    EXPECT_EQ(row->text(0), "one");
    // UpdateRowTexts reads the three fields again from each row's item.
    UpdateRowTexts(&list);
    EXPECT_EQ(row->text(0), "renamed");
    EXPECT_EQ(row->text(1), "http://moved.example/");
    EXPECT_EQ(row->text(2), "a b");
    // Checked through the display role and the model as well, so the view itself sees the new
    // texts.
    EXPECT_EQ(row->data(0, Qt::DisplayRole).toString(), "renamed");
    EXPECT_EQ(list.model()->index(0, 1).data().toString(), "http://moved.example/");
}

TEST_F(FolderViews, CompareRowsPutsFolderRowsFirstAndOtherwiseComparesCaptions)
{
    URLFOLDER_T *shown = folder(book.folders, "shown");
    QTreeWidgetItem *folderZ = AddFolderRow(&list, folder(shown->folders, "Z"));
    QTreeWidgetItem *folderA = AddFolderRow(&list, folder(shown->folders, "a"));
    QTreeWidgetItem *itemA = AddItemRow(&list, item(shown, "a"));
    QTreeWidgetItem *itemB = AddItemRow(&list, item(shown, "B"));

    // Folder "Z" still comes before item "a": the kind of row decides before the caption does.
    EXPECT_LT(CompareRows(folderZ, itemA), 0);
    EXPECT_GT(CompareRows(itemA, folderZ), 0);
    EXPECT_LT(CompareRows(folderA, folderZ), 0);
    // "a" before "B" follows collation; in code point order "B" would come first.
    EXPECT_LT(CompareRows(itemA, itemB), 0);
    EXPECT_EQ(CompareRows(folderA, folderA), 0);
}

TEST_F(FolderViews, StatusTextOfAPressFollowsSelectionAndTheRowUnderTheMouse)
{
    URLFOLDER_T *shown = folder(book.folders, "shown");
    folder(shown->folders, "F1");
    folder(shown->folders, "F2");
    item(shown, "i1", "http://one.example/");
    item(shown, "i2", "http://two.example/");
    item(shown, "i3", "http://three.example/");
    FillItemList(&list, shown);
    ASSERT_EQ(captions(list), (QStringList{"F1", "F2", "i1", "i2", "i3"}));

    struct Case {
        const char *what;
        std::vector<int> selected;
        int pressed;  // -1: below the last row
        QString expected;
    };
    // Rules shown by these cases: a press below the last row gives the list's item count whatever
    // is selected. A press on an item row while at most that row is selected gives its address. A
    // press on a folder row, or with several rows selected, gives the selection count.
    const Case cases[] = {
        {"below the last row, none selected", {}, -1, QStringLiteral("5 个项目")},
        {"below the last row, one selected", {4}, -1, QStringLiteral("5 个项目")},
        {"folder row, one selected", {0}, 0, QStringLiteral("1 个项目选择")},
        {"item row, one selected", {2}, 2, QStringLiteral("http://one.example/")},
        {"item row, none selected", {}, 3, QStringLiteral("http://two.example/")},
        {"three selected", {2, 3, 4}, 3, QStringLiteral("3 个项目选择")},
        {"two selected, one a folder", {0, 4}, 0, QStringLiteral("2 个项目选择")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from its own selection, not the one the previous case left.
        list.clearSelection();
        for (int row : c.selected)
            list.topLevelItem(row)->setSelected(true);
        // -1 maps to a null row, which is how a press below the last row is passed.
        const QTreeWidgetItem *pressed = c.pressed < 0 ? nullptr : list.topLevelItem(c.pressed);
        EXPECT_EQ(ListPressStatusText(&list, pressed), c.expected);
    }
    EXPECT_EQ(SelectionCountText(12), QStringLiteral("12 个项目选择"));
}

// ---- Folder tree ----

TEST_F(FolderViews, FillingTheTreeAddsEachFolderDepthFirstInListOrderWithoutSorting)
{
    URLFOLDER_T *z = folder(book.folders, "Z");
    URLFOLDER_T *y = folder(z->folders, "y");
    folder(y->folders, "v");
    URLFOLDER_T *x = folder(z->folders, "x");
    URLFOLDER_T *w = folder(x->folders, "w");
    URLFOLDER_T *a = folder(book.folders, "A");

    int insertions = 0;
    // Counts the model's row insertions during the fill.
    QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, [&] { ++insertions; });
    FillFolderTree(&tree, book);

    QStringList walked;  // depth first, as the absolute index counts
    // Absolute indexes run depth first, each parent before its children: "Z", "y", "v", "x", "w",
    // then "A".
    for (int i = 0; i < NodeCount(&tree); ++i)
        walked << NodeAtAbsoluteIndex(&tree, i)->text(0);
    EXPECT_EQ(walked, (QStringList{"Z", "y", "v", "x", "w", "A"}));
    EXPECT_EQ(insertions, 1);  // the whole tree goes in as one change of the view
    ASSERT_EQ(captions(tree), (QStringList{"Z", "A"}));
    QTreeWidgetItem *zNode = tree.topLevelItem(0);
    ASSERT_EQ(childTexts(zNode), (QStringList{"y", "x"}));
    EXPECT_EQ(NodeFolder(zNode), z);
    EXPECT_EQ(NodeFolder(zNode->child(0)), y);
    EXPECT_EQ(NodeFolder(zNode->child(1)->child(0)), w);
    EXPECT_EQ(NodeFolder(tree.topLevelItem(1)), a);
    // A null node has no folder.
    EXPECT_EQ(NodeFolder(nullptr), nullptr);

    // Pictures by level.
    EXPECT_EQ(zNode->icon(0).cacheKey(), RootFolderIcon().cacheKey());
    // Level alone picks the icon: every node below the top gets the sub-folder icon, at depth two
    // as at depth one.
    EXPECT_EQ(zNode->child(1)->icon(0).cacheKey(), SubFolderIcon().cacheKey());
    EXPECT_EQ(zNode->child(1)->child(0)->icon(0).cacheKey(), SubFolderIcon().cacheKey());

    // A new node stands last among its siblings.
    QTreeWidgetItem *added2 = AddFolderNode(&tree, zNode, folder(z->folders, "a"));
    EXPECT_EQ(childTexts(zNode), (QStringList{"y", "x", "a"}));
    EXPECT_EQ(NodeFolder(added2), z->folders.back());

    // The tree is not cleared first.
    FillFolderTree(&tree, book);
    EXPECT_EQ(captions(tree), (QStringList{"Z", "A", "Z", "A"}));
    // The first fill had six nodes, plus the added "a" makes seven; the second fill reads a book
    // that now contains "a", so 7 + 7 = 14.
    EXPECT_EQ(NodeCount(&tree), 14);  // 7 nodes twice, "a" now in the book too
}

TEST_F(FolderViews, PicturesOfRootsAndSubFoldersDifferAndSubFoldersOpenWhenSelected)
{
    // The three tree pictures must all differ from each other, and the two list pictures must
    // differ too.
    const QImage root = picture(TreeImage(kRootFolderImage));
    const QImage closed = picture(TreeImage(kFolderImage));
    const QImage open = picture(TreeImage(kOpenFolderImage));
    EXPECT_FALSE(root.isNull());
    EXPECT_NE(root, closed);
    EXPECT_NE(closed, open);
    EXPECT_NE(root, open);
    EXPECT_NE(picture(ListImage(kItemImage)), picture(ListImage(kFolderRowImage)));
    EXPECT_TRUE(TreeImage(3).isNull());
    EXPECT_TRUE(ListImage(-1).isNull());

    // The root icon looks the same when selected. The sub-folder icon switches from closed to open
    // in the Selected mode.
    EXPECT_EQ(picture(RootFolderIcon(), QIcon::Normal), root);
    EXPECT_EQ(picture(RootFolderIcon(), QIcon::Selected), root);
    EXPECT_EQ(picture(SubFolderIcon(), QIcon::Normal), closed);
    EXPECT_EQ(picture(SubFolderIcon(), QIcon::Selected), open);
}

TEST_F(FolderViews, TheTreeShowsTheOpenFolderOnlyOnASelectedSubFolder)
{
    URLFOLDER_T *r = folder(book.folders, "root");
    folder(r->folders, "sub");
    FillFolderTree(&tree, book);
    QTreeWidgetItem *rootNode = tree.topLevelItem(0);
    QTreeWidgetItem *subNode = rootNode->child(0);
    // Expanding the root and showing the tree gives the sub node a visible rectangle for grab to
    // paint.
    rootNode->setExpanded(true);
    tree.resize(240, 120);
    tree.show();

    // What the view paints for a node, against the same node carrying
    // exactly one picture.
    auto shown = [&](QTreeWidgetItem *node) {
        return tree.viewport()->grab(tree.visualItemRect(node)).toImage();
    };
    // Temporarily swaps in a one-picture icon, paints, and restores the node's own icon. Only the
    // choice of mode then differs between the two grabs.
    auto shownWith = [&](QTreeWidgetItem *node, const QIcon &image) {
        const QIcon kept = node->icon(0);
        node->setIcon(0, everywhere(image));
        const QImage painted = shown(node);
        node->setIcon(0, kept);
        return painted;
    };

    // Making a node current selects it, which should switch the sub folder to its open picture.
    tree.setCurrentItem(subNode);
    EXPECT_EQ(shown(subNode), shownWith(subNode, TreeImage(kOpenFolderImage)));
    tree.setCurrentItem(rootNode);
    // Once the root is current, the sub folder shows its closed picture again, while the root, now
    // selected, keeps its root picture.
    EXPECT_EQ(shown(subNode), shownWith(subNode, TreeImage(kFolderImage)));
    EXPECT_EQ(shown(rootNode), shownWith(rootNode, TreeImage(kRootFolderImage)));
}

TEST_F(FolderViews, ChildLookupsMatchTheWholeTextExactly)
{
    URLFOLDER_T *work = folder(book.folders, "Work");
    folder(work->folders, "Tools");
    folder(work->folders, "Mail");
    folder(book.folders, "work");
    folder(book.folders, "Home");
    FillFolderTree(&tree, book);
    QTreeWidgetItem *workNode = tree.topLevelItem(0);
    QTreeWidgetItem *lowerWork = tree.topLevelItem(1);
    QTreeWidgetItem *homeNode = tree.topLevelItem(2);
    QTreeWidgetItem *tools = workNode->child(0);

    // A null parent means the top level. The match is exact and case-sensitive, so "Wor" finds
    // nothing.
    EXPECT_EQ(FindChildNode(&tree, nullptr, "Work"), workNode);
    EXPECT_EQ(FindChildNode(&tree, nullptr, "work"), lowerWork);
    EXPECT_EQ(FindChildNode(&tree, nullptr, "Wor"), nullptr);
    // Only the direct children of the given parent are searched, not deeper levels.
    EXPECT_EQ(FindChildNode(&tree, nullptr, "Tools"), nullptr);  // not a top-level node
    EXPECT_EQ(FindChildNode(&tree, workNode, "Mail"), workNode->child(1));
    EXPECT_EQ(FindChildNode(&tree, workNode, "mail"), nullptr);

    EXPECT_TRUE(ChildNameExists(&tree, nullptr, "Home"));
    EXPECT_TRUE(ChildNameExists(&tree, workNode, "Tools"));
    EXPECT_FALSE(ChildNameExists(&tree, homeNode, "Tools"));

    struct Case {
        QTreeWidgetItem *node;
        const char *name;
        bool expected;
    };
    // Siblings are the other children of the node's parent; for a top-level node they are the
    // other top-level nodes.
    const Case siblings[] = {
        {workNode, "Work", false},  // the node itself does not count
        {workNode, "work", true},
        {workNode, "Home", true},
        {workNode, "Tools", false},
        {tools, "Mail", true},
        {tools, "Tools", false},
        {tools, "Home", false},
    };
    for (const Case &c : siblings) {
        SCOPED_TRACE(c.node->text(0).toStdString() + " / " + c.name);
        EXPECT_EQ(SiblingNameExists(&tree, c.node, c.name), c.expected);
    }
}

TEST_F(FolderViews, SiblingsOfOneNameAreToldApartByFolderPointer)
{
    URLFOLDER_T *root = folder(book.folders, "root");
    URLFOLDER_T *first = folder(root->folders, "Dup");
    folder(first->folders, "inner");
    URLFOLDER_T *second = folder(root->folders, "Dup");
    item(root, "an item");
    FillFolderTree(&tree, book);
    QTreeWidgetItem *rootNode = tree.topLevelItem(0);
    QTreeWidgetItem *firstNode = rootNode->child(0);
    QTreeWidgetItem *secondNode = rootNode->child(1);

    // By name, the first in the tree's order stands for both.
    EXPECT_EQ(FindChildNode(&tree, rootNode, "Dup"), firstNode);
    // Moving the second "Dup" to the front makes the name lookup return it, since that lookup
    // takes the first match in the tree's current order.
    rootNode->insertChild(0, rootNode->takeChild(1));
    EXPECT_EQ(FindChildNode(&tree, rootNode, "Dup"), secondNode);

    // Lookup by folder pointer tells the two "Dup" nodes apart. A separate folder with the same
    // name is not found.
    EXPECT_EQ(FindNodeByFolder(&tree, first), firstNode);
    EXPECT_EQ(FindNodeByFolder(&tree, second), secondNode);
    EXPECT_EQ(FindNodeByFolder(&tree, nullptr), nullptr);
    URLFOLDER_T stranger{"Dup", {}, {}};
    EXPECT_EQ(FindNodeByFolder(&tree, &stranger), nullptr);

    FillItemList(&list, root);
    // Two "Dup" folder rows and one item row.
    ASSERT_EQ(list.topLevelItemCount(), 3);
    // Both rows have the caption "Dup", yet each maps to its own node, which a name lookup could
    // not do.
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem *row = list.topLevelItem(i);
        QTreeWidgetItem *node = NodeOfFolderRow(&tree, rootNode, row);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(NodeFolder(node), RowFolder(row));
    }
    EXPECT_EQ(NodeOfFolderRow(&tree, rootNode, list.topLevelItem(2)), nullptr);  // an item row
    EXPECT_EQ(NodeOfFolderRow(&tree, firstNode, list.topLevelItem(0)), nullptr);  // not its parent
}

TEST_F(FolderViews, AncestorPathAndFindNodeByPathTurnNodesIntoPathsAndBack)
{
    URLFOLDER_T *work = folder(book.folders, "Work");
    URLFOLDER_T *inner = folder(work->folders, "B");
    folder(inner->folders, "链接");
    folder(book.folders, "B");
    FillFolderTree(&tree, book);
    QTreeWidgetItem *workNode = tree.topLevelItem(0);
    QTreeWidgetItem *innerB = workNode->child(0);
    QTreeWidgetItem *link = innerB->child(0);
    QTreeWidgetItem *rootB = tree.topLevelItem(1);

    // A top-level node has no ancestors, so its ancestor path is empty. Each ancestor adds a
    // backslash and its caption.
    EXPECT_EQ(AncestorPath(workNode), QString());
    EXPECT_EQ(AncestorPath(innerB), QStringLiteral("\\Work"));
    EXPECT_EQ(AncestorPath(link), QStringLiteral("\\Work\\B"));
    // FolderPath is the ancestor path followed by a backslash and the node's own caption.
    EXPECT_EQ(FolderPath(link), QStringLiteral("\\Work\\B\\链接"));

    struct Case {
        const char *path;
        QTreeWidgetItem *expected;
    };
    const Case cases[] = {
        {"\\Work\\B", innerB},
        {"\\Work\\B\\链接", link},
        {"\\B", rootB},
        {"\\work\\b", nullptr},        // letter case differs
        {"\\Work\\Nope\\B", rootB},    // after a miss the top level is searched again
        {"\\Work\\\\B", rootB},        // an empty part is such a miss
        {"\\Work\\B\\", nullptr},      // so is a trailing backslash
        {"Work", nullptr},             // the part before the first backslash is skipped
        {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FindNodeByPath(&tree, QString::fromUtf8(c.path)), c.expected);
    }
    // Every node's FolderPath leads back to that same node.
    for (QTreeWidgetItem *node : {workNode, innerB, link, rootB})
        EXPECT_EQ(FindNodeByPath(&tree, FolderPath(node)), node);
}

TEST_F(FolderViews, AbsoluteIndexesWalkTheWholeTreeIncludingCollapsedNodes)
{
    URLFOLDER_T *a = folder(book.folders, "A");
    URLFOLDER_T *a1 = folder(a->folders, "a1");
    folder(a1->folders, "a1x");
    folder(a->folders, "a2");
    folder(book.folders, "B");
    URLFOLDER_T *c = folder(book.folders, "C");
    folder(c->folders, "c1");
    FillFolderTree(&tree, book);
    const QStringList order{"A", "a1", "a1x", "a2", "B", "C", "c1"};

    // Indexes and counts must come out the same whether "A" is collapsed or expanded.
    for (bool expandA : {false, true}) {
        SCOPED_TRACE(expandA ? "A expanded" : "all collapsed");
        tree.topLevelItem(0)->setExpanded(expandA);
        ASSERT_EQ(NodeCount(&tree), order.size());
        for (int i = 0; i < order.size(); ++i) {
            QTreeWidgetItem *node = NodeAtAbsoluteIndex(&tree, i);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->text(0), order[i]);
            EXPECT_EQ(NodeAbsoluteIndex(&tree, node), i);
        }
    }
    // Out-of-range indexes give no node. A null node, or one that is not in this tree, gives -1.
    EXPECT_EQ(NodeAtAbsoluteIndex(&tree, order.size()), nullptr);
    EXPECT_EQ(NodeAtAbsoluteIndex(&tree, -1), nullptr);
    EXPECT_EQ(NodeAbsoluteIndex(&tree, nullptr), -1);
    QTreeWidgetItem elsewhere;
    EXPECT_EQ(NodeAbsoluteIndex(&tree, &elsewhere), -1);

    QTreeWidget empty;
    EXPECT_EQ(NodeCount(&empty), 0);
    EXPECT_EQ(NodeAtAbsoluteIndex(&empty, 0), nullptr);
}

TEST_F(FolderViews, SortingOneLevelLeavesDeeperLevelsSelectionAndExpansionAlone)
{
    URLFOLDER_T *b = folder(book.folders, "b");
    URLFOLDER_T *z = folder(b->folders, "z");
    folder(z->folders, "q");
    folder(z->folders, "p");
    folder(b->folders, "y");
    folder(book.folders, "a");
    folder(book.folders, "C");
    FillFolderTree(&tree, book);
    QTreeWidgetItem *bNode = tree.topLevelItem(0);
    QTreeWidgetItem *zNode = bNode->child(0);
    QTreeWidgetItem *pNode = zNode->child(1);
    bNode->setExpanded(true);
    zNode->setExpanded(true);
    tree.setCurrentItem(pNode);

    auto expectStatesKept = [&] {
        EXPECT_EQ(tree.currentItem(), pNode);
        EXPECT_EQ(tree.selectedItems(), QList<QTreeWidgetItem *>{pNode});
        EXPECT_TRUE(bNode->isExpanded());
        EXPECT_TRUE(zNode->isExpanded());
    };

    // A null node sorts only the top level; "a", "b", "C" is collation order, and the levels below
    // keep their build order.
    SortTreeLevel(&tree, nullptr);
    EXPECT_EQ(captions(tree), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(childTexts(bNode), (QStringList{"z", "y"}));
    EXPECT_EQ(childTexts(zNode), (QStringList{"q", "p"}));
    // The current item, the selection and the expansion all survive the sort.
    expectStatesKept();

    SortTreeLevel(&tree, bNode);
    EXPECT_EQ(childTexts(bNode), (QStringList{"y", "z"}));
    EXPECT_EQ(childTexts(zNode), (QStringList{"q", "p"}));
    expectStatesKept();

    // A renamed node goes back into text order when its level is sorted.
    tree.topLevelItem(0)->setText(0, QStringLiteral("d"));
    SortTreeLevel(&tree, nullptr);
    EXPECT_EQ(captions(tree), (QStringList{"b", "C", "d"}));
    expectStatesKept();
}

// Folders coming in (an import, an undone deletion) open the folder that
// gained them, not themselves; what was open or closed stays so.
TEST_F(FolderViews, FollowingTheBookKeepsWhatWasExpanded)
{
    URLFOLDER_T *a = folder(book.folders, "A");
    URLFOLDER_T *a1 = folder(a->folders, "A1");
    folder(folder(book.folders, "B")->folders, "B1");
    FillFolderTree(&tree, book);
    FindChildNode(&tree, nullptr, "A")->setExpanded(true);
    tree.setCurrentItem(FindChildNode(&tree, nullptr, "B"));

    URLFOLDER_T *imported = folder(book.folders, "Imported");
    folder(folder(imported->folders, "Sub")->folders, "Deep");
    folder(folder(a1->folders, "New")->folders, "Inside");
    // "A1" gained "New" here, and the top level gained "Imported". Afterwards only "A1" is newly
    // expanded, while the new folders and "B" stay collapsed and "B" stays current.
    SyncFolderTree(&tree, book, {nullptr, a1});

    // Looks a node up by path; a missing node is reported as a failure and counts as not expanded.
    auto expanded = [this](const char *path) {
        const QTreeWidgetItem *node = FindNodeByPath(&tree, QString::fromLatin1(path));
        EXPECT_NE(node, nullptr) << path;
        return node && node->isExpanded();
    };
    EXPECT_TRUE(expanded("\\A"));
    EXPECT_TRUE(expanded("\\A\\A1")) << "it shows the new folder";
    EXPECT_FALSE(expanded("\\A\\A1\\New"));
    EXPECT_FALSE(expanded("\\B"));
    EXPECT_FALSE(expanded("\\Imported"));
    EXPECT_FALSE(expanded("\\Imported\\Sub"));
    EXPECT_EQ(tree.currentItem()->text(0), "B");
}

TEST_F(FolderViews, SortingTheWholeTreeSortsEveryLevel)
{
    URLFOLDER_T *b = folder(book.folders, "b");
    URLFOLDER_T *z = folder(b->folders, "z");
    URLFOLDER_T *q1 = folder(z->folders, "q");
    folder(z->folders, "P");
    folder(z->folders, "p");
    URLFOLDER_T *q2 = folder(z->folders, "q");
    folder(b->folders, "Y");
    folder(book.folders, "B");
    folder(book.folders, "a");
    FillFolderTree(&tree, book);
    QTreeWidgetItem *zNode = tree.topLevelItem(0)->child(0);
    tree.setCurrentItem(zNode);

    SortWholeTree(&tree);
    EXPECT_EQ(captions(tree), (QStringList{"a", "b", "B"}));
    QTreeWidgetItem *bNode = FindChildNode(&tree, nullptr, "b");
    EXPECT_EQ(childTexts(bNode), (QStringList{"Y", "z"}));
    // Lower case comes before upper case ("p", "P"), and the two "q" folders keep their book
    // order.
    EXPECT_EQ(childTexts(zNode), (QStringList{"p", "P", "q", "q"}));
    EXPECT_EQ(NodeFolder(zNode->child(2)), q1);  // names alike keep their order
    EXPECT_EQ(NodeFolder(zNode->child(3)), q2);
    EXPECT_EQ(tree.currentItem(), zNode);

    // A sorted fill leaves the same tree, node for node.
    QTreeWidget sortedTree;
    // A fill with the third argument set must give the same folders and icons at every index as a
    // fill followed by SortWholeTree.
    FillFolderTree(&sortedTree, book, true);
    ASSERT_EQ(NodeCount(&sortedTree), NodeCount(&tree));
    for (int i = 0; i < NodeCount(&tree); ++i) {
        EXPECT_EQ(NodeFolder(NodeAtAbsoluteIndex(&sortedTree, i)), NodeFolder(NodeAtAbsoluteIndex(&tree, i)));
        EXPECT_EQ(NodeAtAbsoluteIndex(&sortedTree, i)->icon(0).cacheKey(),
                  NodeAtAbsoluteIndex(&tree, i)->icon(0).cacheKey());
    }
}

TEST_F(FolderViews, ABookNestedAThousandLevelsDeepFillsAndIsWalked)
{
    const int depth = 1000;
    URLFOLDER_T *level = folder(book.folders, "f0");
    // Each level gets an item and the next folder, so the deepest folder has neither and the tree
    // has exactly 1000 nodes.
    for (int i = 1; i < depth; ++i) {
        item(level, "i");
        level = folder(level->folders, QByteArray::number(i).prepend('f').constData());
    }
    URLFOLDER_T *deepest = level;

    FillFolderTree(&tree, book);
    SortWholeTree(&tree);
    ASSERT_EQ(NodeCount(&tree), depth);
    QTreeWidgetItem *deepestNode = NodeAtAbsoluteIndex(&tree, depth - 1);
    ASSERT_NE(deepestNode, nullptr);
    EXPECT_EQ(NodeFolder(deepestNode), deepest);
    EXPECT_EQ(NodeAbsoluteIndex(&tree, deepestNode), depth - 1);
    EXPECT_EQ(FindNodeByFolder(&tree, deepest), deepestNode);
    // One backslash per ancestor: 999 for the deepest node.
    EXPECT_EQ(AncestorPath(deepestNode).count(QLatin1Char('\\')), depth - 1);
    EXPECT_EQ(FindNodeByPath(&tree, FolderPath(deepestNode)), deepestNode);

    // Selecting the deepest node opens every level above it in the view.
    tree.show();
    tree.setCurrentItem(deepestNode);
    tree.scrollToItem(deepestNode);
    QCoreApplication::processEvents();
    EXPECT_TRUE(deepestNode->parent()->isExpanded());
    // The deepest node's parent holds one item and the deepest folder, hence two rows.
    FillItemList(&list, NodeFolder(deepestNode->parent()));
    EXPECT_EQ(list.topLevelItemCount(), 2);

    // Clearing the widget empties the node count as well.
    tree.clear();
    EXPECT_EQ(NodeCount(&tree), 0);
}
