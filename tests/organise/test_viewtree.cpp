// The view tree's own behaviour: the drop target drawn while a drag is over
// it, and renaming by a second click on the name only once no double click or
// key came.
#include "organise/viewtree.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Fixture with three editable top-level nodes A, B and C. A gets one child so that it has an
// expand arrow. The view is shown, active and focused so that synthetic mouse and key events reach
// it.
class ViewTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char *name : {"A", "B", "C"}) {
            auto *node = new QTreeWidgetItem(&view, QStringList(QString::fromLatin1(name)));
            node->setFlags(node->flags() | Qt::ItemIsEditable);
        }
        // Without this child node 0 would draw no arrow, and arrow(0) would hit empty indentation
        // instead.
        new QTreeWidgetItem(node(0), QStringList(QStringLiteral("A child")));
        view.setAcceptDrops(true);
        view.resize(200, 200);
        view.show();
        // Item rectangles used by the helpers are only meaningful once the window is exposed and
        // laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        // Key clicks go to the focused widget of the active window, so the Shift press later
        // reaches the view.
        QApplication::setActiveWindow(&view);
        view.setFocus();
    }

    QTreeWidgetItem *node(int i) { return view.topLevelItem(i); }
    QPoint centre(int i) { return view.visualItemRect(node(i)).center(); }
    // The middle of the node's name, after its expand arrow.
    QPoint name(int i)
    {
        const QRect cell = view.visualRect(view.indexFromItem(node(i)));
        // Half the text's advance from the cell's left, plus 2, lands inside the drawn name. For
        // example, cell left 20 and an advance of 8 for "A" give x = 20 + 4 + 2 = 26, well short
        // of the empty width after the name.
        return {cell.left() + view.fontMetrics().horizontalAdvance(node(i)->text(0)) / 2 + 2, cell.center().y()};
    }
    QPoint arrow(int i)
    {
        const QRect cell = view.visualRect(view.indexFromItem(node(i)));
        // Half an indentation left of the cell is the middle of the branch area. With indentation
        // 20 and cell left 20 this gives x = 10.
        return {cell.left() - view.indentation() / 2, cell.center().y()};
    }
    bool editing()
    {
        // Only a visible line edit counts as renaming, so an editor child that exists but is
        // hidden reads as not editing.
        const QList<QLineEdit *> editors = view.viewport()->findChildren<QLineEdit *>();
        return std::any_of(editors.cbegin(), editors.cend(), [](QLineEdit *e) { return e->isVisible(); });
    }
    void moveOver(int i)
    {
        // Sends the drag move straight to the viewport with the fixture's empty MIME data, so no
        // real drag session is needed.
        QDragMoveEvent move(centre(i), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
    }

    ViewTree view;
    QMimeData data;
};

TEST_F(ViewTreeTest, TheNodeADragWouldDropIntoIsHighlightedUntilTheDragLeaves)
{
    int refused = 1;
    // The callback refuses only node(refused), which is node 1 here. Moving over B must therefore
    // show no target while A and C do.
    view.onDragOver = [&](QDropEvent *event) { return view.itemAtDrop(event) != node(refused); };
    QDragEnterEvent enter(centre(0), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &enter);
    moveOver(0);
    EXPECT_EQ(view.dropTarget(), node(0));
    moveOver(1);  // a node the drag may not go to
    EXPECT_EQ(view.dropTarget(), nullptr);
    moveOver(2);
    EXPECT_EQ(view.dropTarget(), node(2));
    QDragLeaveEvent leave;
    QApplication::sendEvent(view.viewport(), &leave);
    EXPECT_EQ(view.dropTarget(), nullptr);

    // A drop handler is set so the drop is taken; the target must still clear afterwards.
    view.onDrop = [](QDropEvent *) {};
    moveOver(2);
    QDropEvent drop(centre(2), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &drop);
    EXPECT_EQ(view.dropTarget(), nullptr);
}

TEST_F(ViewTreeTest, ASecondClickRenamesOnlyAfterTheDoubleClickInterval)
{
    // Only the key trigger is kept, so built-in click or double-click editing cannot start a
    // rename; only the view's second-click path can.
    view.setEditTriggers(QAbstractItemView::EditKeyPressed);
    view.setEditOnSecondClick(true);
    // A click on a node that was not selected only selects it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name(0));
    ASSERT_EQ(view.currentItem(), node(0));
    EXPECT_FALSE(view.editPending());

    // A quick second click (a double click) and a key press both cancel.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name(0));
    EXPECT_TRUE(view.editPending());
    EXPECT_FALSE(editing());
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, name(0));
    EXPECT_FALSE(view.editPending());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name(0));
    EXPECT_TRUE(view.editPending());
    QTest::keyClick(&view, Qt::Key_Shift);
    EXPECT_FALSE(view.editPending());
    // Waiting past the interval shows the cancelled rename never starts later.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_FALSE(editing());

    // A click with nothing after it renames once the interval has passed.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name(0));
    EXPECT_FALSE(editing());
    // The interval plus 3 s of slack allows for a slow event loop, polling every 20 ms.
    QDeadlineTimer deadline(QApplication::doubleClickInterval() + 3000);
    while (!editing() && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(editing());
}

TEST_F(ViewTreeTest, ASecondClickOnTheArrowOrBesideTheNameOnlyDoesItsOwnWork)
{
    view.setEditTriggers(QAbstractItemView::EditKeyPressed);
    view.setEditOnSecondClick(true);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name(0));
    ASSERT_EQ(view.currentItem(), node(0));
    // Guards that the arrow and name clicks really land at different x positions.
    ASSERT_LT(arrow(0).x(), name(0).x());

    const bool expanded = node(0)->isExpanded();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, arrow(0));
    EXPECT_NE(node(0)->isExpanded(), expanded) << "the arrow opens or closes the folder";
    EXPECT_FALSE(view.editPending()) << "the arrow";
    const QRect row = view.visualItemRect(node(0));
    // Clicks 2 px inside the row's right edge, on node 0's row but past its name.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(row.right() - 2, row.center().y()));
    EXPECT_EQ(view.currentItem(), node(0));
    EXPECT_FALSE(view.editPending()) << "the empty width after the name";
    // Waits past the interval so any rename wrongly scheduled by either click would have appeared.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    EXPECT_FALSE(editing());
}

}  // namespace
