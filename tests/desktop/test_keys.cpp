// The keys of the main window, pressed in the view that has the focus.
#include "desktop/windowbehaviour.h"
#include "organise/folderviews.h"
#include "store/settings.h"
#include "support/guitestutil.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::folder;
using testutil::item;

namespace {

// Root Work with sub-folder Sub (holding Deep) and items a, b; root Home.
void sample(URLBOOK_T &book)
{
    URLFOLDER_T *work = folder(book.folders, "Work");
    folder(folder(work->folders, "Sub")->folders, "Deep");
    item(work, "a");
    item(work, "b");
    folder(book.folders, "Home");
}

class KeyTest : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first; startWith then loads the sample book into a new main window.
        MainWindowFixture::SetUp();
        startWith(sample);
        window->show();
        // Key events are delivered only to an active window, so activation is confirmed before any
        // key is pressed.
        activate();
        tree = window->m_tvFolder;
        list = window->m_lvURL;
        // With Work selected the list shows its items, and F6 and F7 act on Work.
        tree->setCurrentItem(FindNodeByPath(tree, QStringLiteral("\\Work")));
    }

    // Waits until the window is active again, as after a dialog closed.
    void activate()
    {
        window->activateWindow();
        QDeadlineTimer deadline(5000);
        // Waits up to five seconds, running events in 20 ms slices, for the window system to
        // report the window active.
        while (!window->isActiveWindow() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(window->isActiveWindow());
    }

    void press(QWidget *view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        activate();
        view->setFocus(Qt::MouseFocusReason);
        // Focus can only be taken in an active window, so this also confirms the activation above.
        ASSERT_TRUE(view->hasFocus());
        QTest::keyClick(view, static_cast<Qt::Key>(key), modifiers);
        // Lets queued work started by the key finish before the caller checks the result.
        QCoreApplication::processEvents();
    }

    // The objectName of the modal dialog that the key opens, which is then
    // closed; empty when none opens.
    QString dialogOf(QWidget *view, int key)
    {
        QString name;
        // The hook is armed before the key is pressed, so it catches a dialog opened inside the
        // key's handler. Closing the modal ends its loop and lets press() return.
        QTimer *watch = testutil::onNextModal([&name](QWidget *modal) {
            name = modal->objectName();
            modal->close();
        });
        press(view, key);
        // When no dialog opened, the watch is still pending and would fire on some later dialog,
        // so it is deleted here.
        if (name.isEmpty())
            delete watch;
        return name;
    }

    QTreeWidget *tree = nullptr;
    QTreeWidget *list = nullptr;
};

TEST_F(KeyTest, FunctionKeysCreateInTheSelectedFolderFromEitherView)
{
    for (QWidget *view : {static_cast<QWidget *>(tree), static_cast<QWidget *>(list)}) {
        // F6 opens the item dialog, whose objectName is frmURL.
        EXPECT_EQ(dialogOf(view, Qt::Key_F6), "frmURL");
        const int subFolders = FindNodeByPath(tree, QStringLiteral("\\Work"))->childCount();
        // F7 and F8 are checked by the change in folder counts: F7 adds a sub-folder under Work,
        // F8 adds a root.
        press(view, Qt::Key_F7);
        EXPECT_EQ(FindNodeByPath(tree, QStringLiteral("\\Work"))->childCount(), subFolders + 1);
        const int roots = tree->topLevelItemCount();
        press(view, Qt::Key_F8);
        EXPECT_EQ(tree->topLevelItemCount(), roots + 1);
        // Back to the folder for the next view.
        tree->setCurrentItem(FindNodeByPath(tree, QStringLiteral("\\Work")));
    }
}

TEST_F(KeyTest, CtrlASelectsEveryRowOfTheListFromTreeOrList)
{
    for (QWidget *view : {static_cast<QWidget *>(tree), static_cast<QWidget *>(list)}) {
        // The selection is cleared first, so a selection left from the previous pass cannot
        // satisfy the count.
        list->clearSelection();
        press(view, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list->selectedItems().size(), list->topLevelItemCount());
        // Ctrl+A moves the focus to the list even when it is pressed in the tree.
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(tree->currentItem()->text(0), "Work") << "the tree keeps its folder";
    }
}

TEST_F(KeyTest, EnterExpandsTheTreesFolderOneLevelAndOpensNothingInTheList)
{
    QTreeWidgetItem *work = FindNodeByPath(tree, QStringLiteral("\\Work"));
    // Collapsed first, so any expansion seen afterwards comes from the key.
    work->setExpanded(false);
    press(tree, Qt::Key_Return);
    EXPECT_TRUE(work->isExpanded());
    // child(0) is Sub; Deep beneath it must stay collapsed.
    EXPECT_FALSE(work->child(0)->isExpanded()) << "one level only";

    list->setCurrentItem(list->topLevelItem(1));
    const QString status = window->statusText();
    // Neither Return nor the keypad Enter opens a dialog, shows a message or changes the status
    // text.
    EXPECT_EQ(dialogOf(list, Qt::Key_Return), QString());
    EXPECT_EQ(dialogOf(list, Qt::Key_Enter), QString());
    EXPECT_EQ(testutil::messageTexts(), QStringList());
    EXPECT_EQ(window->statusText(), status);
}

TEST_F(KeyTest, DeleteAsksForTheFocusedViewsSelection)
{
    list->setCurrentItem(list->topLevelItem(1));
    // Answering No means nothing is deleted, so the next press sees the same data.
    platform::testing::setNextAnswer(platform::MsgAnswer::No);
    press(list, Qt::Key_Delete);
    EXPECT_EQ(testutil::messageTexts(), QStringList{"Are you sure to delete the selected item(s) ?"});

    platform::testing::setNextAnswer(platform::MsgAnswer::No);
    press(tree, Qt::Key_Delete);
    // One new question, for the tree's selection.
    EXPECT_EQ(testutil::messageTexts().size(), 1);
    // All four folders remain (Work, Sub, Deep, Home), because the answer was No.
    EXPECT_EQ(NodeCount(tree), 4);
}

}  // namespace
