// The finding commands on the real main window: the left side's states, the
// text search and the duplicate search into the results pane, and opening
// and deleting results.
#include "app/frmmain.h"
#include "find/finder.h"
#include "find/resultspane.h"
#include "find/searchpanel.h"
#include "organise/folderviews.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

// gtest finds this global overload by argument-dependent lookup for QString, so a failed EXPECT on
// two QStrings prints each text in quotes as UTF-8 instead of the object's bytes.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using platform::MsgAnswer;
using testutil::FindNodeByPath;
using testutil::action;
using testutil::captions;
using testutil::folder;
using testutil::item;
using testutil::messageTexts;

namespace {

// Each test calls start() first; the helpers then reach the finder's search panel, results pane
// and the window's result tree, all belonging to the one window the fixture builds.
class FinderTest : public testutil::MainWindowFixture {
protected:
    // Work (a1 abc, a2) with Tools (t1 abc) below it, Home (h1 ABC) and
    // Empty; addresses repeat for the duplicate search.
    void start()
    {
        startWith([](URLBOOK_T &book) {
            URLFOLDER_T *work = folder(book.folders, "Work");
            item(work, "a1 abc", "http://www.same.example/", "");
            item(work, "a2", "http://other.example/", "remark abc");
            item(folder(work->folders, "Tools"), "t1", "same.example", "");
            item(folder(book.folders, "Home"), "h1 ABC", "https://SAME.example/", "");
            folder(book.folders, "Empty");
        });
        // The tests check isVisible(), which stays false for every widget of a window never shown.
        window->show();
    }
    Finder &finder() { return window->finder(); }
    SearchPanel *panel() { return finder().searchPanel(); }
    ResultsPane *pane() { return finder().resultsPane(); }
    QTreeWidget *results() { return window->m_lvFind; }

    // Only the text is set before the click, so whatever the check boxes were left at by the test
    // still applies to this search.
    void search(const QString &text)
    {
        panel()->m_edtFind->setText(text);
        panel()->m_btnSearch->click();
    }
    // Reads column c of every top-level row in display order; the tests use 0 for the title, 1 for
    // the address and 2 for the folder path.
    QStringList column(int c)
    {
        QStringList out;
        for (int i = 0; i < results()->topLevelItemCount(); ++i)
            out << results()->topLevelItem(i)->text(c);
        return out;
    }
    // Clearing first makes the given rows the whole selection; an empty list leaves no row
    // selected.
    void selectResults(std::initializer_list<int> rows)
    {
        results()->clearSelection();
        for (int r : rows)
            results()->topLevelItem(r)->setSelected(true);
    }
};

}  // namespace

TEST_F(FinderTest, LeftSideStates)
{
    start();
    QAction *tbnFolder = action(*window, "m_tbnFolder");
    QAction *tbnSearch = action(*window, "m_tbnSearch");
    QAction *muiFolder = action(*window, "m_muiFolder");
    QAction *muiVSearch = action(*window, "m_muiVSearch");
    // Checks that both tool buttons and both view-menu entries agree with what is visible and that
    // the two panels are never shown together, then names the state for comparison.
    auto state = [&] {
        const bool folders = window->m_plFolder->isVisible();
        const bool searching = panel()->isVisible();
        EXPECT_EQ(tbnFolder->isChecked(), folders);
        EXPECT_EQ(muiFolder->isChecked(), folders);
        EXPECT_EQ(tbnSearch->isChecked(), searching);
        EXPECT_EQ(muiVSearch->isChecked(), searching);
        EXPECT_FALSE(folders && searching);
        return folders ? "folders" : searching ? "search" : "none";
    };
    EXPECT_STREQ(state(), "folders");

    // The steps run in order and each toggle depends on the state before it; for example the
    // view-menu search entry goes to "search" from none and from folders, but to "none" when
    // already ticked.
    const struct {
        const char *step;
        std::function<void()> run;
        const char *state;
    } steps[] = {
        {"file menu 查找", [&] { action(*window, "m_muiSearch")->trigger(); }, "search"},
        {"tool button 查找 released", [&] { tbnSearch->trigger(); }, "none"},
        {"view menu 查找 from none", [&] { muiVSearch->trigger(); }, "search"},
        {"view menu 查找 ticked", [&] { muiVSearch->trigger(); }, "none"},
        {"tool button 查找 pressed", [&] { tbnSearch->trigger(); }, "search"},
        {"× on the search panel", [&] { panel()->m_spbClose2->click(); }, "none"},
        {"tool button 文件夹 pressed", [&] { tbnFolder->trigger(); }, "folders"},
        {"view menu 文件夹 ticked", [&] { muiFolder->trigger(); }, "none"},
        {"view menu 文件夹 from none", [&] { muiFolder->trigger(); }, "folders"},
        {"view menu 查找 from folders", [&] { muiVSearch->trigger(); }, "search"},
        {"tool button 文件夹 from search", [&] { tbnFolder->trigger(); }, "folders"},
        {"× on the folder panel", [&] { window->findChild<QToolButton *>("m_spbFolderClose")->click(); }, "none"},
    };
    for (const auto &s : steps) {
        s.run();
        EXPECT_STREQ(state(), s.state) << s.step;
    }

    // The search state puts the focus in the search field.
    window->activateWindow();
    // Entering the search state from the file menu must also move the keyboard focus into the
    // search field.
    action(*window, "m_muiSearch")->trigger();
    EXPECT_EQ(window->focusWidget(), panel()->m_edtFind);
}

TEST_F(FinderTest, SearchListsHitsWithFolderPaths)
{
    start();
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_EQ(panel()->objectName(), "m_plSearch");
    for (QCheckBox *box : {panel()->m_cbTitle, panel()->m_cbAddress, panel()->m_cbRemark})
        EXPECT_TRUE(box->isChecked());

    // Blank text: nothing at all happens.
    const QString status = window->statusText();
    // Text of only spaces and a tab counts as blank: the pane stays hidden and the status text is
    // left as it was.
    search(" \t ");
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_EQ(window->statusText(), status);

    // "abc" matches regardless of case: h1 ABC and a1 abc by title, a2 only by its remark, and t1
    // not at all; three rows, so the status shows the count 3.
    search("abc");
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_TRUE(action(*window, "m_muiResults")->isChecked());
    EXPECT_EQ(window->statusText(), "找到 3 个");
    EXPECT_FALSE(pane()->m_lblNothing->isVisible());
    EXPECT_EQ(column(0), (QStringList{"h1 ABC", "a1 abc", "a2"}));  // the tree's order: Home before Work
    EXPECT_EQ(column(2), (QStringList{"\\Home", "\\Work", "\\Work"}));
    EXPECT_EQ(column(1)[0], "https://SAME.example/");

    // With the remark box off a2 drops out, and "ABC" in capitals still finds both titles.
    panel()->m_cbRemark->setChecked(false);
    search("ABC");
    EXPECT_EQ(column(0), (QStringList{"h1 ABC", "a1 abc"}));

    // Enter in the search field searches too, and moves the focus to the button.
    panel()->m_cbRemark->setChecked(true);
    focus(panel()->m_edtFind);
    panel()->m_edtFind->setText("t1");
    // Return in the field runs the same search as the button; t1 is found with its nested path
    // "\Work\Tools".
    QTest::keyClick(panel()->m_edtFind, Qt::Key_Return);
    EXPECT_EQ(column(0), QStringList{"t1"});
    EXPECT_EQ(column(2), QStringList{"\\Work\\Tools"});
    EXPECT_EQ(window->focusWidget(), panel()->m_btnSearch);

    // All boxes unticked: the pane is cleared and nothing found.
    for (QCheckBox *box : {panel()->m_cbTitle, panel()->m_cbAddress, panel()->m_cbRemark})
        box->setChecked(false);
    // With no field to look in, the search still runs and clears the pane, showing the "nothing
    // found" label with a count of 0.
    search("abc");
    EXPECT_EQ(results()->topLevelItemCount(), 0);
    EXPECT_EQ(window->statusText(), "找到 0 个");
    EXPECT_TRUE(pane()->m_lblNothing->isVisible());
    EXPECT_EQ(pane()->m_lblNothing->text(), "没有找到");

    // The tick follows the pane; hiding keeps the rows.
    action(*window, "m_muiResults")->trigger();
    EXPECT_FALSE(pane()->isVisible());
    action(*window, "m_muiResults")->trigger();
    EXPECT_TRUE(pane()->isVisible());
    pane()->m_spbClose3->click();
    EXPECT_FALSE(pane()->isVisible());
    EXPECT_FALSE(action(*window, "m_muiResults")->isChecked());
}

// Two results from Home and Work are deleted together, and the deletion must survive a save and
// reload of the data file.
TEST_F(FinderTest, DeletingTwoResultsFromDifferentFoldersReachesTheFile)
{
    start();
    search("abc");
    ASSERT_EQ(column(0), (QStringList{"h1 ABC", "a1 abc", "a2"}));
    focus(results());
    selectResults({0, 1});

    // The general delete asks its own question; No keeps everything.
    platform::testing::setNextAnswer(MsgAnswer::No);
    action(*window, "m_muiDelete")->trigger();
    EXPECT_EQ(messageTexts(platform::MsgKind::Question), QStringList{"Are you sure to delete the selected item(s) ?"});
    EXPECT_EQ(results()->topLevelItemCount(), 3);

    platform::testing::setNextAnswer(MsgAnswer::Yes);
    // Yes removes h1 from Home and a1 from Work; the item list then shows Home, now empty, hence
    // no captions and the status count 0.
    action(*window, "m_muiDelete")->trigger();
    EXPECT_EQ(column(0), QStringList{"a2"});
    // The list shows the selected folder again (Home, first in the tree).
    EXPECT_TRUE(captions(window->m_lvURL).isEmpty());
    EXPECT_EQ(window->statusText(), "0 个项目");

    // Closing writes the book; loading Record.LKB again and walking its folders in order shows
    // only a2 and t1 left, and Home and Empty add nothing since they hold no items.
    EXPECT_TRUE(window->close());
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(folderPath + "Record.LKB", saved));
    QStringList left;
    for (const FolderStep &step : BookFolderWalk(saved))
        for (const URLITEM_T *i : step.folder->items)
            left << step.path + ":" + QString::fromStdString(i->title);
    EXPECT_EQ(left, (QStringList{"\\Work:a2", "\\Work\\Tools:t1"}));
}

// m_pmuFindPopup() is called directly to run the code that sets the popup entries' enabled state
// for the current selection: opening needs exactly one selected row, deleting at least one.
TEST_F(FinderTest, PopupEntriesKeysAndPressStatus)
{
    start();
    search("abc");
    focus(results());

    selectResults({});
    pane()->m_pmuFindPopup();
    EXPECT_FALSE(pane()->m_pmuiFOpen->isEnabled());
    EXPECT_FALSE(pane()->m_pmuiFDelete->isEnabled());
    selectResults({0, 2});
    pane()->m_pmuFindPopup();
    EXPECT_FALSE(pane()->m_pmuiFOpen->isEnabled());
    EXPECT_TRUE(pane()->m_pmuiFDelete->isEnabled());
    EXPECT_EQ(pane()->m_pmuFind->defaultAction(), pane()->m_pmuiFOpen);

    QSignalSpy opened(&finder(), &Finder::openAddress);
    // With two rows selected Return opens nothing; Ctrl+A then selects all three.
    QTest::keyClick(results(), Qt::Key_Return);  // two rows: nothing
    EXPECT_EQ(opened.count(), 0);
    QTest::keyClick(results(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(results()->selectedItems().size(), 3);

    // A click on one row shows that row's address in the status bar; a Ctrl-click adding a second
    // row shows the selected count instead.
    const QRect second = results()->visualItemRect(results()->topLevelItem(1));
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->statusText(), "http://www.same.example/");
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      results()->visualItemRect(results()->topLevelItem(2)).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(window->statusText(), "2 个项目选择");

    // With a single row, Return, the popup's open entry and a double-click each emit openAddress
    // once, all with a1's address.
    selectResults({1});
    pane()->m_pmuFindPopup();
    EXPECT_TRUE(pane()->m_pmuiFOpen->isEnabled());
    QTest::keyClick(results(), Qt::Key_Return);
    EXPECT_EQ(opened.count(), 1);
    pane()->m_pmuiFOpen->trigger();
    EXPECT_EQ(opened.count(), 2);
    // A double-click: the first click, then the second one as a double-click.
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QTest::mouseDClick(results()->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    ASSERT_EQ(opened.count(), 3);
    for (const QList<QVariant> &call : opened)
        EXPECT_EQ(call.at(0).toString(), "http://www.same.example/");

    // The popup's "删除" asks with its own text; one result it names.
    platform::testing::setNextAnswer(MsgAnswer::No);
    pane()->m_pmuiFDelete->trigger();
    EXPECT_EQ(messageTexts(), QStringList{"确定要删除“a1 abc”吗？"});
    selectResults({0, 1});
    platform::testing::setNextAnswer(MsgAnswer::No);
    // The expected text takes the count from the selection itself, here 2, rather than from a
    // fixed number.
    const int selected = static_cast<int>(results()->selectedItems().size());
    pane()->m_pmuiFDelete->trigger();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("Are you sure to delete the selected %1 item(s) ?").arg(selected)});
}

TEST_F(FinderTest, StaleRowsAndReplacedBooks)
{
    start();
    search("abc");
    ASSERT_EQ(column(0), (QStringList{"h1 ABC", "a1 abc", "a2"}));

    // a1 is deleted in the main window, and Home with h1 too.
    auto node = [this](const QString &path) { return FindNodeByPath(window->m_tvFolder, path); };
    window->m_tvFolder->setCurrentItem(node("\\Work"));
    focus(window->m_lvURL);
    for (int i = 0; i < window->m_lvURL->topLevelItemCount(); ++i)
        window->m_lvURL->topLevelItem(i)->setSelected(window->m_lvURL->topLevelItem(i)->text(0) == "a1 abc");
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    action(*window, "m_muiDelete")->trigger();
    window->m_tvFolder->setCurrentItem(node("\\Home"));
    focus(window->m_tvFolder);
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    action(*window, "m_muiDelete")->trigger();
    ASSERT_EQ(testutil::treeTexts(window->m_tvFolder), (QStringList{"Empty", "Work", "Tools"}));
    URLFOLDER_T *work = NodeFolder(node("\\Work"));
    ASSERT_EQ(work->items.size(), 1u);
    messageTexts();

    // Opening a stale row opens the address it shows.
    // (the address goes to the spy alone: no browser of this machine starts)
    QObject::disconnect(&finder(), &Finder::openAddress, nullptr, nullptr);
    QSignalSpy opened(&finder(), &Finder::openAddress);
    selectResults({0});
    // Row 0 is h1, whose folder is gone; the row's own address is still emitted.
    finder().OpenResult();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), "https://SAME.example/");

    // Deleting all three drops the stale rows and deletes only a2.
    focus(results());
    // All three rows go from the pane, but only a2 was still in the book, so Work ends empty while
    // t1 in Tools is untouched.
    selectResults({0, 1, 2});
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    pane()->m_pmuiFDelete->trigger();
    EXPECT_EQ(results()->topLevelItemCount(), 0);
    ASSERT_EQ(work->items.size(), 0u);
    EXPECT_EQ(work->folders.front()->items.size(), 1u);  // t1

    // Another data file: the rows of the old book go.
    search("t1");
    ASSERT_EQ(results()->topLevelItemCount(), 1);
    // After switching to another data file the rows of the old book are removed from the pane.
    ASSERT_TRUE(window->SwitchDataFile(folderPath + "Other.LKB"));
    EXPECT_EQ(results()->topLevelItemCount(), 0);
}

TEST_F(FinderTest, AResultLeadsToItsFolderAndItsProperties)
{
    start();
    action(*window, "m_muiSearch")->trigger();
    search("t1");
    selectResults({0});
    // Going to a result shows the folder panel, selects the result's folder in the tree and
    // selects its item in the list.
    pane()->m_pmuiFGoTo->trigger();
    EXPECT_TRUE(window->m_plFolder->isVisible());
    EXPECT_EQ(window->views().tree()->currentItem()->text(0), "Tools");
    ASSERT_NE(window->views().list()->currentItem(), nullptr);
    EXPECT_EQ(window->views().list()->currentItem()->text(0), "t1");
    EXPECT_TRUE(window->views().list()->currentItem()->isSelected());

    // "属性" opens the item's own dialog.
    search("h1");
    selectResults({0});
    QString opened;
    // The hook receives the next modal dialog, records its class and rejects it so the test does
    // not block.
    testutil::onNextModal([&](QWidget *dialog) {
        opened = dialog->metaObject()->className();
        static_cast<QDialog *>(dialog)->reject();
    });
    pane()->m_pmuiFProperties->trigger();
    EXPECT_EQ(opened, "TfrmURL");
    EXPECT_EQ(window->views().tree()->currentItem()->text(0), "Home");

    // An item gone since the search: said so, nothing selected.
    window->views().tree()->setCurrentItem(FindNodeByPath(window->views().tree(), "\\Home"));
    focus(window->views().list());
    window->views().list()->topLevelItem(0)->setSelected(true);
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    action(*window, "m_muiDelete")->trigger();
    ASSERT_EQ(window->views().list()->topLevelItemCount(), 0);
    selectResults({0});
    window->views().tree()->setCurrentItem(FindNodeByPath(window->views().tree(), "\\Work"));
    pane()->m_pmuiFGoTo->trigger();
    EXPECT_EQ(window->statusText(), "这一项已不在书中");
    EXPECT_EQ(window->views().tree()->currentItem()->text(0), "Work");
}

TEST_F(FinderTest, DuplicateSearchListsTheGroups)
{
    start();
    // The pane is hidden first to show that the duplicate command shows it and ticks the results
    // entry.
    pane()->hide();
    action(*window, "m_muiSearchDup")->trigger();
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_TRUE(action(*window, "m_muiResults")->isChecked());
    EXPECT_EQ(window->statusText(), "找到 3 个");
    // http://www.same.example/, same.example and https://SAME.example/ share
    // a key; the group's rows follow the tree's order.
    EXPECT_EQ(column(0), (QStringList{"h1 ABC", "a1 abc", "t1"}));
    EXPECT_EQ(column(2), (QStringList{"\\Home", "\\Work", "\\Work\\Tools"}));

    // The results entry hides the pane again after a duplicate search as after a text search.
    action(*window, "m_muiResults")->trigger();
    EXPECT_FALSE(pane()->isVisible());
}
