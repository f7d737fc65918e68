/*
 * Tests the search-results list: SetUp builds a book with three "hit" items in Work, Work\Tools
 * and Home plus a non-matching "keep", searches it for "hit" under the C locale, and shows the
 * rows in a QTreeWidget. The tests check the column texts, the selection helpers' results, and
 * that deleting selected results drops their rows at once but changes the book only when the
 * returned BookChange is applied.
 */
#include "find/resultlist.h"
#include "find/search.h"
#include "support/testutil.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::folder;

namespace {

class ResultList : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetUpResultList(&list);
        URLFOLDER_T *work = folder(book.folders, "Work");
        tools = folder(work->folders, "Tools");
        home = folder(book.folders, "Home");
        // "keep" does not contain "hit", so Work has one hit and one item that must survive every
        // deletion.
        for (const char *title : {"hit one", "keep"})
            work->items.push_back(new URLITEM_T{title, std::string("http://") + title, ""});
        tools->items.push_back(new URLITEM_T{"hit two", "http://two/", ""});
        home->items.push_back(new URLITEM_T{"hit three", "http://three/", ""});
        // Empty SearchFields searches every field; the rows come in folder-walk order, which is
        // the order of the columns checked below.
        ShowResults(&list, SearchItems(BookFolderWalk(book), "hit", {}, QLocale::c()));
    }
    QStringList column(int c) const
    {
        QStringList out;
        for (int i = 0; i < list.topLevelItemCount(); ++i)
            out << list.topLevelItem(i)->text(c);
        return out;
    }
    void select(std::initializer_list<int> rows)
    {
        // Clearing first leaves exactly the listed rows selected, whatever an earlier call chose.
        list.clearSelection();
        for (int r : rows)
            list.topLevelItem(r)->setSelected(true);
    }

    URLBOOK_T book;
    URLFOLDER_T *tools, *home;
    QTreeWidget list;
};

}  // namespace

TEST_F(ResultList, ShowsTitleAddressAndFolderPath)
{
    EXPECT_EQ(column(0), (QStringList{"hit one", "hit two", "hit three"}));
    EXPECT_EQ(column(1), (QStringList{"http://hit one", "http://two/", "http://three/"}));
    EXPECT_EQ(column(2), (QStringList{"\\Work", "\\Work\\Tools", "\\Home"}));
    EXPECT_EQ(list.headerItem()->text(2), "文件夹");

    // With nothing selected the address is a null QString, not an empty one.
    EXPECT_TRUE(FirstSelectedAddress(&list).isNull());
    select({2, 1});
    EXPECT_EQ(FirstSelectedAddress(&list), "http://two/");  // first in display order
    // With two rows selected the text is a count of the selected items, whichever row was pressed.
    EXPECT_EQ(ResultPressStatusText(&list, list.topLevelItem(0)), "2 个项目选择");
    select({0});
    // With one row selected the text is the pressed row's address, even when that row is not the
    // selected one.
    EXPECT_EQ(ResultPressStatusText(&list, list.topLevelItem(2)), "http://three/");
    // Pressing no row gives a null text.
    EXPECT_TRUE(ResultPressStatusText(&list, nullptr).isNull());
}

TEST_F(ResultList, DeletingRemovesItemsFromTheirFoldersAndDropsStaleRows)
{
    // The first hit was deleted in the main window meanwhile.
    URLITEM_T *gone = book.folders.front()->items.front();
    book.folders.front()->items.pop_front();
    delete gone;

    select({0, 1, 2});
    // All three rows are selected, including the row of the freed item; its row is removed as
    // well.
    std::unique_ptr<BookChange> change = DeleteSelectedResults(&list, book);
    ASSERT_TRUE(change);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(tools->items.size(), 1u) << "the book changes when the change is applied";
    change->apply(book);
    EXPECT_TRUE(tools->items.empty());
    EXPECT_TRUE(home->items.empty());
    // Only "keep" is left in Work: the freed hit was already gone, and applying the change did not
    // touch it.
    EXPECT_EQ(book.folders.front()->items.size(), 1u);  // "keep"
}

TEST_F(ResultList, DeletingKeepsTheUnselectedRowsInOrder)
{
    select({1});
    // Deleting the middle row keeps rows 0 and 2 in their display order.
    DeleteSelectedResults(&list, book)->apply(book);
    EXPECT_EQ(column(0), (QStringList{"hit one", "hit three"}));
    EXPECT_TRUE(tools->items.empty());
}
