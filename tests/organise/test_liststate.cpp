// What the main window shows around the list as it changes: the status
// text, the scroll position, the
// commands that have something to act on, and cut-off texts.
#include "organise/folderviews.h"
#include "organise/frmurl.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::FindNodeByPath;
using testutil::action;
using testutil::folder;
using testutil::item;

namespace {

// Fixture on the real main window, adding a sized, shown and active window and selection of tree
// nodes by their backslash path.
class ListStateTest : public testutil::MainWindowFixture {
protected:
    // Builds the book, shows the window at 700 by 500 and waits up to five seconds, in 20 ms
    // slices, for it to become the active window, since focus and tooltips depend on it; when the
    // deadline passes the test goes on anyway.
    void start(const std::function<void(URLBOOK_T &)> &build)
    {
        startWith(build);
        window->resize(700, 500);
        window->show();
        window->activateWindow();
        QDeadlineTimer deadline(5000);
        while (!window->isActiveWindow() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    void select(const QString &path)
    {
        window->m_tvFolder->setCurrentItem(FindNodeByPath(window->m_tvFolder, path));
    }
};

TEST_F(ListStateTest, StatusTextFollowsAddingAndDeleting)
{
    start([](URLBOOK_T &book) {
        folder(book.folders, "Empty");
        URLFOLDER_T *two = folder(book.folders, "Two");
        item(two, "a");
        item(two, "b");
    });
    select(QStringLiteral("\\Empty"));
    // The empty folder shows the zero count; the new-item command, with its dialog filled and
    // accepted, must raise it to one without reselecting the folder.
    EXPECT_EQ(window->statusText(), ItemCountText(0));
    // The static_cast relies on the next modal being the TfrmURL that m_muiNewURLClick opens; the
    // handler fills both fields and presses OK.
    testutil::onNextModal([](QWidget *modal) {
        auto *dialog = static_cast<TfrmURL *>(modal);
        dialog->m_edtTitle->setText(QStringLiteral("t"));
        dialog->m_edtAddress->setText(QStringLiteral("http://t/"));
        dialog->m_btnOK->click();
    });
    window->organiser().m_muiNewURLClick();
    EXPECT_EQ(window->statusText(), ItemCountText(1));

    select(QStringLiteral("\\Two"));
    QTreeWidget *list = window->m_lvURL;
    list->setFocus();
    list->selectAll();
    EXPECT_EQ(window->statusText(), SelectionCountText(2));
    list->topLevelItem(0)->setSelected(false);
    EXPECT_EQ(window->statusText(), "http://b/");
    list->topLevelItem(0)->setSelected(true);
    // Deleting one of the two selected rows (the other deselected at the
    // question) leaves a true count.
    platform::testing::setNextAnswer(platform::MsgAnswer::Yes);
    // Row 0 stays selected and row 1 is deselected before the delete, so only one row goes; the
    // status must then be the item count of the one row left, not a count of the earlier
    // selection.
    list->topLevelItem(1)->setSelected(false);
    window->organiser().DeleteSelectedRows();
    EXPECT_EQ(testutil::captions(list), QStringList{"b"});
    EXPECT_EQ(window->statusText(), ItemCountText(1));
}

TEST_F(ListStateTest, AnotherFolderStartsAtTheTopOfTheList)
{
    start([](URLBOOK_T &book) {
        URLFOLDER_T *big = folder(book.folders, "Big");
        // 400 rows are enough for the Big list to scroll at this window size.
        for (int i = 0; i < 400; ++i)
            item(big, "row " + std::to_string(1000 + i));
        URLFOLDER_T *small = folder(book.folders, "Small");
        for (int i = 0; i < 24; ++i)
            item(small, "row " + std::to_string(i));
    });
    QScrollBar *bar = window->m_lvURL->verticalScrollBar();
    select(QStringLiteral("\\Big"));
    window->m_lvURL->scrollToBottom();
    // Guards that scrollToBottom really moved the bar; otherwise the zero checks below would prove
    // nothing.
    ASSERT_GT(bar->value(), 0);
    select(QStringLiteral("\\Small"));
    EXPECT_EQ(bar->value(), 0);
    // Coming back to Big also starts at zero, so no position is kept per folder.
    select(QStringLiteral("\\Big"));
    EXPECT_EQ(bar->value(), 0);
}

TEST_F(ListStateTest, CommandsWithNothingToActOnAreDisabled)
{
    // Menu and toolbar names come in pairs; enabled() returns the enabled ones in this array's
    // order, so every expected list must keep that order.
    const char *commands[] = {"m_muiMoveto", "m_tbnMoveto", "m_muiDelete", "m_tbnDelete", "m_muiProp", "m_tbnProp"};
    auto enabled = [&] {
        QStringList out;
        for (const char *name : commands)
            if (action(*window, name)->isEnabled())
                out << QLatin1String(name);
        return out;
    };
    // An empty book has nothing to act on; window.reset() destroys this window before the second
    // start builds a new one.
    start([](URLBOOK_T &) {});
    window->m_tvFolder->setFocus();
    EXPECT_EQ(enabled(), QStringList());
    window.reset();

    start([](URLBOOK_T &book) { item(folder(book.folders, "Work"), "a"); });
    QTreeWidget *tree = window->m_tvFolder;
    QTreeWidget *list = window->m_lvURL;
    tree->setFocus();
    // With the tree focused on the one folder, delete and properties are enabled but the move-to
    // pair is not.
    EXPECT_EQ(enabled(), (QStringList{"m_muiDelete", "m_tbnDelete", "m_muiProp", "m_tbnProp"}));
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
    EXPECT_EQ(enabled(), QStringList()) << "empty space in the tree";

    select(QStringLiteral("\\Work"));
    list->setFocus();
    list->clearSelection();
    EXPECT_EQ(enabled(), QStringList());
    list->topLevelItem(0)->setSelected(true);
    // Focus in the list with a row selected enables all six; the expected list is built from the
    // array itself, so the order matches.
    EXPECT_EQ(enabled(), QStringList(std::begin(commands), std::end(commands)));
}

TEST_F(ListStateTest, TheLastColumnFillsTheWidthAndCutOffTextsShowInATip)
{
    // A title of 200 'w' characters, far wider than its column at either window width.
    const std::string longTitle(200, 'w');
    start([&](URLBOOK_T &book) {
        URLFOLDER_T *work = folder(book.folders, "Work");
        item(work, longTitle);
        item(work, "s");
    });
    QTreeWidget *list = window->m_lvURL;
    QHeaderView *header = list->header();
    // Wide and narrow: the last column fills what the others leave, and no
    // scroll bar comes from the stored width of the last one.
    for (int width : {900, 560}) {
        window->resize(width, 500);
        QCoreApplication::processEvents();
        // Section 2 is the last column; its right edge must meet the viewport's width exactly at
        // both 900 and 560.
        EXPECT_EQ(header->sectionPosition(2) + header->sectionSize(2), list->viewport()->width()) << width;
    }

    // Sends a ToolTip help event at the centre of the row's column-0 cell and returns the shown
    // tip text, or an empty string when no tip is visible.
    auto tipAt = [list](int row) {
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The short one first: a tip once shown fades out only slowly.
    const int longRow = list->topLevelItem(0)->text(0).size() > 1 ? 0 : 1;
    EXPECT_EQ(tipAt(1 - longRow), QString());
    EXPECT_EQ(tipAt(longRow), QString::fromStdString(longTitle));
}

}  // namespace
