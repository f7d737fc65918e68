// The keys of the folder tree and the item list, pressed in the view that
// has the focus: the organiser's over the views alone, the main window's
// general delete command on the main window.
#include "organise/folderviews.h"
#include "organise/organiser.h"
#include "support/mainwindowfixture.h"
#include "support/subsystemfixture.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::FindNodeByPath;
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

// Presses a key in `view` once the window is active again, as after a
// dialog closed.
void pressKey(QWidget *window, QWidget *view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    testutil::giveFocus(window, view);
    QTest::keyClick(view, static_cast<Qt::Key>(key), modifiers);
    QCoreApplication::processEvents();
}

class KeyTest : public testutil::SubsystemFixture {
protected:
    void SetUp() override
    {
        SubsystemFixture::SetUp();
        organiser = new Organiser(*views, window.get(), new QWidget(window.get()));
        organiser->addCommands(menus);
        startWith(sample);
        tree->setCurrentItem(FindNodeByPath(tree, QStringLiteral("\\Work")));
    }

    void press(QWidget *view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        pressKey(window.get(), view, key, modifiers);
    }

    // The objectName of the modal dialog that the key opens, which is then
    // closed; empty when none opens.
    QString dialogOf(QWidget *view, int key)
    {
        QString name;
        QTimer *watch = testutil::onNextModal([&name](QWidget *modal) {
            name = modal->objectName();
            modal->close();
        });
        press(view, key);
        if (name.isEmpty())
            delete watch;
        return name;
    }

    Organiser *organiser = nullptr;
};

TEST_F(KeyTest, FunctionKeysCreateInTheSelectedFolderFromEitherView)
{
    for (QWidget *view : {static_cast<QWidget *>(tree), static_cast<QWidget *>(list)}) {
        EXPECT_EQ(dialogOf(view, Qt::Key_F6), "frmURL");
        const int subFolders = FindNodeByPath(tree, QStringLiteral("\\Work"))->childCount();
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
        list->clearSelection();
        press(view, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list->selectedItems().size(), list->topLevelItemCount());
        EXPECT_TRUE(list->hasFocus());
        EXPECT_EQ(tree->currentItem()->text(0), "Work") << "the tree keeps its folder";
    }
}

TEST_F(KeyTest, EnterExpandsTheTreesFolderOneLevelAndOpensNothingInTheList)
{
    QTreeWidgetItem *work = FindNodeByPath(tree, QStringLiteral("\\Work"));
    work->setExpanded(false);
    press(tree, Qt::Key_Return);
    EXPECT_TRUE(work->isExpanded());
    EXPECT_FALSE(work->child(0)->isExpanded()) << "one level only";

    list->setCurrentItem(list->topLevelItem(1));
    QString status = QStringLiteral("<none>");
    QObject::connect(organiser, &Organiser::statusTextChanged, [&status](const QString &text) { status = text; });
    EXPECT_EQ(dialogOf(list, Qt::Key_Return), QString());
    EXPECT_EQ(dialogOf(list, Qt::Key_Enter), QString());
    EXPECT_EQ(testutil::messageTexts(), QStringList());
    EXPECT_EQ(status, "<none>");
}

// Delete is the main window's general command, for the view that has the
// focus.
class DeleteKeyTest : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWith(sample);
        window->show();
        tree = window->m_tvFolder;
        list = window->m_lvURL;
        tree->setCurrentItem(FindNodeByPath(tree, QStringLiteral("\\Work")));
    }
    void press(QWidget *view, int key) { pressKey(window.get(), view, key); }

    QTreeWidget *tree = nullptr;
    QTreeWidget *list = nullptr;
};

TEST_F(DeleteKeyTest, DeleteAsksForTheFocusedViewsSelection)
{
    list->setCurrentItem(list->topLevelItem(1));
    platform::testing::setNextAnswer(platform::MsgAnswer::No);
    press(list, Qt::Key_Delete);
    EXPECT_EQ(testutil::messageTexts(), QStringList{"确定要删除“a”吗？"});  // one row is named

    platform::testing::setNextAnswer(platform::MsgAnswer::No);
    press(tree, Qt::Key_Delete);
    EXPECT_EQ(testutil::messageTexts().size(), 1);
    EXPECT_EQ(NodeCount(tree), 4);
}

}  // namespace
