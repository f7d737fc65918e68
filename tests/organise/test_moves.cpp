// Moving folders and items in the real main window: the accept rules of the
// four drag paths, the drops, the move-to dialog and what reaches the data
// file. Handlers are called directly, as a real drag offscreen is not
// practical; after every move the tree must mirror the book.
#include "app/frmmain.h"
#include "organise/folderviews.h"
#include "organise/frmmoveto.h"
#include "organise/images.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using testutil::FindNodeByPath;
using testutil::captions;
using testutil::onNextModal;
using testutil::childTexts;
using testutil::folder;
using testutil::item;
using testutil::messageTexts;
using testutil::names;
using testutil::treeTexts;

namespace {

// Item titles in list order, for comparing a folder's items with an expected sequence.
QStringList titles(const ItemList &items)
{
    QStringList out;
    for (const URLITEM_T *i : items)
        out << QString::fromStdString(i->title);
    return out;
}

// The tree mirrors the book: every node's children are exactly its folder's
// sub-folders (the top level the root folders), texts are the names, and
// every node has the pictures of its level.
::testing::AssertionResult treeMatchesBook(TfrmMain &window)
{
    // Pairs a tree node with the folder list that its children must mirror.
    struct Level {
        QTreeWidgetItem *node;
        const FolderList *folders;
    };
    // Depth-first walk on an explicit stack, starting at the invisible root against the book's
    // root folders.
    std::vector<Level> pending{{window.m_tvFolder->invisibleRootItem(), &window.GetBook().folders}};
    while (!pending.empty()) {
        const Level level = pending.back();
        pending.pop_back();
        // Compared as multisets of pointers: the tree is sorted while the book keeps its own order
        // (the tests below expect the book's "m", "z", "A" under the tree's "A", "m", "z"), and
        // same-named siblings stay apart because pointers differ.
        std::multiset<const URLFOLDER_T *> inTree;
        for (int i = 0; i < level.node->childCount(); ++i) {
            QTreeWidgetItem *child = level.node->child(i);
            URLFOLDER_T *f = NodeFolder(child);
            // A node whose NodeFolder is null fails at once.
            if (!f)
                return ::testing::AssertionFailure() << "node without folder: " << child->text(0).toStdString();
            // The folder's narrow name is converted through platform::fromNarrow before it is
            // compared with the node text.
            if (child->text(0) != platform::fromNarrow(f->name))
                return ::testing::AssertionFailure() << "node text " << child->text(0).toStdString();
            // A node without a parent is top-level and must carry the root picture; any deeper
            // node must carry the sub-folder picture, compared by cache key.
            const QIcon expected = child->parent() ? SubFolderIcon() : RootFolderIcon();
            if (child->icon(0).cacheKey() != expected.cacheKey())
                return ::testing::AssertionFailure() << "pictures of " << child->text(0).toStdString();
            inTree.insert(f);
            // Each child is checked later against its own folder's sub-folders.
            pending.push_back({child, &f->folders});
        }
        const std::multiset<const URLFOLDER_T *> inBook(level.folders->cbegin(), level.folders->cend());
        // Fails on an extra node, a missing node or a count that differs for a duplicated pointer.
        if (inTree != inBook)
            return ::testing::AssertionFailure() << "children of " << level.node->text(0).toStdString()
                                                 << " differ from the book";
    }
    return ::testing::AssertionSuccess();
}

// Addresses nodes by backslash path and rows by caption, and drives the organiser's drag, drop and
// move-to handlers directly.
class MovesTest : public testutil::MainWindowFixture {
protected:
    void open(const std::function<void(URLBOOK_T &)> &build) { startWith(build); }

    // Closes the window (which saves the book) and opens it again.
    void reopen()
    {
        // Closing saves the book; the new TfrmMain over the same folderPath loads it back, and the
        // assignment destroys the old window.
        window->close();
        window = std::make_unique<TfrmMain>(folderPath);
    }

    QTreeWidgetItem *node(const QString &path) const
    {
        QTreeWidgetItem *found = FindNodeByPath(window->m_tvFolder, path);
        // EXPECT_NE only records a failure, so a missing path still returns null, which folderAt
        // then passes to NodeFolder.
        EXPECT_NE(found, nullptr) << path.toStdString();
        return found;
    }
    URLFOLDER_T *folderAt(const QString &path) const { return NodeFolder(node(path)); }

    void select(const QString &path) const { window->m_tvFolder->setCurrentItem(node(path)); }

    // Returns the first row whose column-0 text matches; with duplicate captions the later rows
    // cannot be reached this way (rowOf serves for those).
    QTreeWidgetItem *row(const QString &caption) const
    {
        for (int i = 0; i < window->m_lvURL->topLevelItemCount(); ++i)
            if (window->m_lvURL->topLevelItem(i)->text(0) == caption)
                return window->m_lvURL->topLevelItem(i);
        ADD_FAILURE() << "no row " << caption.toStdString();
        return nullptr;
    }
    // Finds a row by its folder pointer, which tells apart sibling folders of one name.
    QTreeWidgetItem *rowOf(const URLFOLDER_T *f) const
    {
        for (int i = 0; i < window->m_lvURL->topLevelItemCount(); ++i)
            if (RowFolder(window->m_lvURL->topLevelItem(i)) == f)
                return window->m_lvURL->topLevelItem(i);
        ADD_FAILURE() << "no row for " << f->name;
        return nullptr;
    }
    // A new sub-folder in the book and the tree, as creating one does; the
    // list shows the parent's contents again.
    void addFolder(const QString &parentPath, const std::string &name) const
    {
        QTreeWidgetItem *parent = node(parentPath);
        URLFOLDER_T *added = folder(NodeFolder(parent)->folders, name);
        {
            // The blocker keeps the tree quiet while the node is added; the list is then refreshed
            // explicitly through m_tvFolderChange on the parent.
            const QSignalBlocker quiet(window->m_tvFolder);
            AddFolderNode(window->m_tvFolder, parent, added);
        }
        window->organiser().m_tvFolderChange(parent);
    }
    // Clears first, so the selection is exactly the given captions; a missing caption records a
    // failure and is skipped.
    void selectRows(const QStringList &rows) const
    {
        window->m_lvURL->clearSelection();
        for (const QString &caption : rows)
            if (QTreeWidgetItem *found = row(caption))
                found->setSelected(true);
    }

    // The window must be active before keyboard focus can land in the list; the assert matters
    // because move-to does nothing unless the list has the focus.
    void focusList() const
    {
        window->show();
        window->activateWindow();
        QDeadlineTimer deadline(5000);
        while (!window->isActiveWindow() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        window->m_lvURL->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->m_lvURL->hasFocus());
    }

    // Opens the move-to dialog through the command with the list focused,
    // runs `inDialog` in it and, unless it closed the dialog, presses "确定".
    void moveTo(const std::function<void(TfrmMoveTo &)> &inDialog)
    {
        // The watch is armed before the command; when no dialog opened it is deleted so it cannot
        // fire on a later modal. An ASSERT_NE failing inside the lambda returns only from the
        // lambda.
        focusList();
        bool opened = false;
        QTimer *watch = onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmMoveTo *>(modal);
            ASSERT_NE(dialog, nullptr);
            opened = true;
            inDialog(*dialog);
            // inDialog may already have closed the dialog with Cancel or reject; OK is pressed
            // only when it is still showing.
            if (dialog->isVisible())
                dialog->m_btnOK->click();
        });
        window->organiser().m_muiMovetoClick();
        EXPECT_TRUE(opened);
        if (!opened)
            delete watch;
    }

    // Chooses the copy of the main tree's node at `path` in the dialog.
    void choose(TfrmMoveTo &dialog, const QString &path) const
    {
        // The dialog's tree holds copies; MainNodeOf maps each copy back to its main node, found
        // here by a linear preorder search.
        QTreeWidgetItem *target = node(path);
        for (QTreeWidgetItemIterator it(dialog.m_tvFolder); *it; ++it)
            if (TfrmMoveTo::MainNodeOf(*it) == target) {
                dialog.m_tvFolder->setCurrentItem(*it);
                return;
            }
        ADD_FAILURE() << "no copy of " << path.toStdString();
    }

    // These widgets are the drag sources passed to the handlers; a nullptr source is used below
    // for a drag from another program.
    QWidget *tree() const { return window->m_tvFolder; }
    QWidget *list() const { return window->m_lvURL; }

};

// Root A holds B (holding C) and D and the items i1 and i2; root E is empty.
void smallBook(URLBOOK_T &book)
{
    URLFOLDER_T *a = folder(book.folders, "A");
    URLFOLDER_T *b = folder(a->folders, "B");
    folder(b->folders, "C");
    folder(a->folders, "D");
    item(a, "i1");
    item(a, "i2");
    folder(book.folders, "E");
}

}  // namespace

// Folder A is the source, with folder row B and item row i1 being dragged.
TEST_F(MovesTest, AcceptRulesOfTheFourPaths)
{
    open(smallBook);
    select("\\A");
    selectRows({"B", "i1"});
    QTreeWidgetItem *none = nullptr;

    // List rows over the tree: any node but the source folder.
    EXPECT_FALSE(window->organiser().m_tvFolderDragOver(list(), none));
    EXPECT_FALSE(window->organiser().m_tvFolderDragOver(list(), node("\\A")));
    // Drag-over rules out only the source folder, so node B is accepted even though B is one of
    // the dragged rows; such rows are refused one by one at the drop.
    EXPECT_TRUE(window->organiser().m_tvFolderDragOver(list(), node("\\A\\B")));
    EXPECT_TRUE(window->organiser().m_tvFolderDragOver(list(), node("\\A\\B\\C")));
    EXPECT_TRUE(window->organiser().m_tvFolderDragOver(list(), node("\\E")));

    // List rows over the list: an unselected folder row only.
    EXPECT_TRUE(window->organiser().m_lvURLDragOver(list(), row("D")));
    // B is one of the selected rows and i2 is an item, so neither can take the drop.
    EXPECT_FALSE(window->organiser().m_lvURLDragOver(list(), row("B")));
    EXPECT_FALSE(window->organiser().m_lvURLDragOver(list(), row("i2")));
    EXPECT_FALSE(window->organiser().m_lvURLDragOver(list(), none));

    // Everything else is refused: a node over the list, rows over the head,
    // a drag from another program.
    EXPECT_FALSE(window->organiser().m_lvURLDragOver(tree(), row("D")));
    EXPECT_FALSE(window->organiser().m_plFolderHeadDragOver(list()));
    EXPECT_FALSE(window->organiser().m_tvFolderDragOver(nullptr, node("\\E")));

    // A node over the tree: not itself, its parent or below it.
    select("\\A\\B");
    // With B as the dragged node: B itself, its parent A and its child C are refused; sibling D
    // and the other root E accept.
    const struct {
        const char *target;
        bool accepted;
    } nodeCases[] = {{"\\A\\B", false}, {"\\A", false}, {"\\A\\B\\C", false}, {"\\A\\D", true}, {"\\E", true}};
    for (const auto &c : nodeCases)
        EXPECT_EQ(window->organiser().m_tvFolderDragOver(tree(), node(c.target)), c.accepted) << c.target;
    EXPECT_FALSE(window->organiser().m_tvFolderDragOver(tree(), none));

    // A node over the panel head: a sub-folder only.
    EXPECT_TRUE(window->organiser().m_plFolderHeadDragOver(tree()));
    select("\\A");
    EXPECT_FALSE(window->organiser().m_plFolderHeadDragOver(tree()));
    EXPECT_TRUE(window->organiser().m_tvFolderDragOver(tree(), node("\\E")));
    // None of the over-checks may raise an error message.
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
}

TEST_F(MovesTest, PanelHeadTurnsSkyBlueWhileANodeIsOverIt)
{
    open(smallBook);
    const QColor normal = window->m_plFolderHead->palette().color(QPalette::Button);
    // The sky colour is RGB 166, 202, 240; the assert makes sure the normal colour differs, or the
    // checks below would prove nothing.
    const QColor sky(166, 202, 240);
    ASSERT_NE(normal, sky);
    auto headColour = [this] { return window->m_plFolderHead->palette().color(QPalette::Button); };

    // A root folder is refused, but the head still shows the node is over it.
    select("\\A");
    // The refusal does not stop the highlight; only m_plFolderHeadDragLeave gives the normal
    // colour back.
    EXPECT_FALSE(window->organiser().m_plFolderHeadDragOver(tree()));
    EXPECT_EQ(headColour(), sky);
    window->organiser().m_plFolderHeadDragLeave();
    EXPECT_EQ(headColour(), normal);

    // List rows leave it as it is.
    EXPECT_FALSE(window->organiser().m_plFolderHeadDragOver(list()));
    EXPECT_EQ(headColour(), normal);

    // A drop gives the colour back too.
    select("\\A\\B");
    EXPECT_TRUE(window->organiser().m_plFolderHeadDragOver(tree()));
    // The drop restores the colour, and the head still accepts drops afterwards.
    window->organiser().m_plFolderHeadDragDrop(tree());
    EXPECT_EQ(headColour(), normal);
    EXPECT_TRUE(window->m_plFolderHead->acceptDrops());
}

TEST_F(MovesTest, RefusedPositionsMoveNothingWhenDropped)
{
    open(smallBook);
    // The "/" marker prefixes root entries, as the sorted-head test below shows with "/b" and
    // "/d".
    const QStringList before = treeTexts(window->m_tvFolder, "/");

    // No path moves a folder into itself or below it, nor a root onto the head.
    select("\\A\\B");
    // B onto its own child C, onto itself and onto no node; then root A onto the head; then rows B
    // and i1 onto folder row B, onto item row i2 and onto their own source A.
    window->organiser().m_tvFolderDragDrop(tree(), node("\\A\\B\\C"));
    window->organiser().m_tvFolderDragDrop(tree(), node("\\A\\B"));
    window->organiser().m_tvFolderDragDrop(tree(), nullptr);
    select("\\A");
    window->organiser().m_plFolderHeadDragDrop(tree());
    selectRows({"B", "i1"});
    window->organiser().m_lvURLDragDrop(list(), row("B"));
    window->organiser().m_lvURLDragDrop(list(), row("i2"));
    window->organiser().m_tvFolderDragDrop(list(), node("\\A"));

    EXPECT_EQ(treeTexts(window->m_tvFolder, "/"), before);
    // A's items are still i1 then i2, so no refused drop moved an item either.
    EXPECT_EQ(titles(folderAt("\\A")->items), (QStringList{"i1", "i2"}));
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
    EXPECT_TRUE(treeMatchesBook(*window));
}

TEST_F(MovesTest, ListRowsToANodeWithAClashingFolder)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *src = folder(book.folders, "Src");
        folder(src->folders, "Same");
        item(src, "x");
        item(src, "y");
        item(src, "keep");
        URLFOLDER_T *dst = folder(book.folders, "Dst");
        folder(dst->folders, "Same");
        item(dst, "old");
    });
    select("\\Src");
    // Kept so the check below can prove that Dst still holds only its own Same and no second one.
    URLFOLDER_T *dstSame = folderAt("\\Dst\\Same");
    selectRows({"Same", "x", "y"});

    // Same clashes with Dst's Same and stays in Src, yet x and y still move and are appended after
    // old; Src stays the selected node.
    window->organiser().m_tvFolderDragDrop(list(), node("\\Dst"));

    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"The name has existed, can not move!"});
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"Same", "keep"}));
    EXPECT_EQ(titles(folderAt("\\Dst")->items), (QStringList{"old", "x", "y"}));
    EXPECT_EQ(folderAt("\\Dst")->folders, FolderList{dstSame});
    EXPECT_EQ(window->views().selectedNode(), node("\\Src"));
    EXPECT_TRUE(treeMatchesBook(*window));
}

TEST_F(MovesTest, FolderRowOntoItselfOrBelowItIsRefusedAndTheOtherRowsMove)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *src = folder(book.folders, "Src");
        URLFOLDER_T *f = folder(src->folders, "F");
        folder(f->folders, "G");
        folder(src->folders, "H");
        item(src, "i");
    });
    select("\\Src");

    selectRows({"F", "i"});
    // F onto its own node: F is refused, but item i still moves into F, leaving folder rows F and
    // H.
    window->organiser().m_tvFolderDragDrop(list(), node("\\Src\\F"));
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"Can not move 'F', same folder!"});
    EXPECT_EQ(titles(folderAt("\\Src\\F")->items), QStringList{"i"});
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"F", "H"}));

    selectRows({"F", "H"});
    // F onto G, which is below F, is refused; H still moves into G, and G's node is shown
    // expanded.
    window->organiser().m_tvFolderDragDrop(list(), node("\\Src\\F\\G"));
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"Can not move to this folder!"});
    EXPECT_EQ(names(folderAt("\\Src\\F\\G")->folders), QStringList{"H"});
    EXPECT_EQ(names(folderAt("\\Src")->folders), QStringList{"F"});
    EXPECT_EQ(captions(window->m_lvURL), QStringList{"F"});
    EXPECT_TRUE(node("\\Src\\F\\G")->isExpanded());
    EXPECT_TRUE(treeMatchesBook(*window));
}

TEST_F(MovesTest, DropWithinTheListStopsAtTheFirstClash)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *src = folder(book.folders, "Src");
        folder(src->folders, "A");
        folder(src->folders, "B");
        URLFOLDER_T *t = folder(src->folders, "T");
        folder(t->folders, "B");
        item(src, "i");
    });
    select("\\Src");

    // The first dragged folder clashes: nothing moves, the list is refilled.
    selectRows({"B", "i"});
    // The walk stops at the first row, so item i never moves; refilling the list also drops the
    // selection.
    window->organiser().m_lvURLDragDrop(list(), row("T"));
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"The name has existed, can not move!"});
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"A", "B", "T", "i"}));
    EXPECT_TRUE(window->m_lvURL->selectedItems().isEmpty());

    // A moves, B stops the walk, i stays.
    selectRows({"A", "B", "i"});
    // A is moved before B, the next row, stops the walk; item i after it stays.
    window->organiser().m_lvURLDragDrop(list(), row("T"));
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"The name has existed, can not move!"});
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"B", "T", "i"}));
    // The book appends A after the existing B, while the tree shows it sorted before B.
    EXPECT_EQ(names(folderAt("\\Src\\T")->folders), (QStringList{"B", "A"}));
    EXPECT_TRUE(folderAt("\\Src\\T")->items.empty());
    EXPECT_EQ(childTexts(node("\\Src\\T")), (QStringList{"A", "B"}));  // in its sorted place at once
    EXPECT_TRUE(treeMatchesBook(*window));

    // Without a clash every row moves, items in row order.
    item(folderAt("\\Src"), "h");
    window->organiser().m_tvFolderChange(node("\\Src"));
    selectRows({"h", "i"});
    // Both items go into folder B, appended in row order.
    window->organiser().m_lvURLDragDrop(list(), row("B"));
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
    EXPECT_EQ(titles(folderAt("\\Src\\B")->items), (QStringList{"h", "i"}));
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"B", "T"}));
}

TEST_F(MovesTest, SiblingsOfOneNameAreToldApartByPointer)
{
    // A loaded book may hold two sibling folders of one name.
    open([](URLBOOK_T &book) {
        URLFOLDER_T *src = folder(book.folders, "Src");
        folder(src->folders, "Dup");
        URLFOLDER_T *second = folder(src->folders, "Dup");
        item(second, "marker");
        folder(src->folders, "X");
        item(src, "i");
        folder(book.folders, "Other");
    });
    select("\\Src");
    // The two Dup folders are taken by their position in Src's book list; the marker item proves
    // which one is the second.
    URLFOLDER_T *first = folderAt("\\Src")->folders.front();
    URLFOLDER_T *second = *std::next(folderAt("\\Src")->folders.begin());
    ASSERT_EQ(titles(second->items), QStringList{"marker"});

    // Rows into the second Dup: they reach that folder, not the first.
    selectRows({"X", "i"});
    // Dropped on the second Dup's own row, found by pointer because both rows read "Dup".
    window->organiser().m_lvURLDragDrop(list(), rowOf(second));
    EXPECT_EQ(names(second->folders), QStringList{"X"});
    EXPECT_EQ(titles(second->items), (QStringList{"marker", "i"}));
    EXPECT_TRUE(first->folders.empty() && first->items.empty());
    EXPECT_TRUE(treeMatchesBook(*window));

    // The second Dup's row onto another root takes the second Dup's node.
    window->m_lvURL->clearSelection();
    rowOf(second)->setSelected(true);
    // The second Dup is moved; the node now under Other must be that folder, and the node left
    // under Src the first.
    window->organiser().m_tvFolderDragDrop(list(), node("\\Other"));
    EXPECT_EQ(folderAt("\\Other")->folders, FolderList{second});
    EXPECT_EQ(NodeFolder(node("\\Other\\Dup")), second);
    EXPECT_EQ(folderAt("\\Src")->folders, FolderList{first});
    EXPECT_EQ(NodeFolder(node("\\Src\\Dup")), first);
    EXPECT_TRUE(treeMatchesBook(*window));
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
}

TEST_F(MovesTest, NodeOntoNodeTakesItsSortedPlaceWithSubFolderPictures)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *a = folder(book.folders, "A");
        folder(a->folders, "x");
        URLFOLDER_T *b = folder(book.folders, "B");
        folder(b->folders, "m");
        folder(b->folders, "z");
        URLFOLDER_T *c = folder(book.folders, "C");
        folder(c->folders, "m");
    });
    URLFOLDER_T *a = folderAt("\\A");
    node("\\A")->setExpanded(true);
    select("\\A");

    // A goes onto B: the book appends it after z, the tree puts it sorted first, both B and A keep
    // their expanded state, and the selection and list follow to A.
    window->organiser().m_tvFolderDragDrop(tree(), node("\\B"));
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
    EXPECT_EQ(childTexts(node("\\B")), (QStringList{"A", "m", "z"}));
    EXPECT_EQ(names(window->GetBook().folders), (QStringList{"B", "C"}));
    EXPECT_EQ(folderAt("\\B")->folders.back(), a);
    EXPECT_EQ(names(a->folders), QStringList{"x"});
    EXPECT_TRUE(node("\\B")->isExpanded());
    EXPECT_TRUE(node("\\B\\A")->isExpanded());  // its own state goes with it
    EXPECT_EQ(window->views().selectedNode(), node("\\B\\A"));
    EXPECT_EQ(captions(window->m_lvURL), QStringList{"x"});
    EXPECT_TRUE(treeMatchesBook(*window));

    // A clash changes nothing.
    select("\\B\\m");
    const QStringList before = treeTexts(window->m_tvFolder, "/");
    // m onto C, which already has an m: an error, the tree unchanged and the selection still on
    // B's m.
    window->organiser().m_tvFolderDragDrop(tree(), node("\\C"));
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"The name has existed, can not move!"});
    EXPECT_EQ(treeTexts(window->m_tvFolder, "/"), before);
    EXPECT_EQ(names(folderAt("\\B")->folders), (QStringList{"m", "z", "A"}));
    EXPECT_EQ(window->views().selectedNode(), node("\\B\\m"));
    EXPECT_TRUE(treeMatchesBook(*window));
}

TEST_F(MovesTest, NodeOntoTheHeadBecomesARootAndTheTreeIsSorted)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *b = folder(book.folders, "b");
        folder(b->folders, "z");
        URLFOLDER_T *c = folder(b->folders, "c");
        folder(c->folders, "e");
        folder(b->folders, "d");
        folder(book.folders, "d");
    });
    select("\\b\\c");
    URLFOLDER_T *c = folderAt("\\b\\c");

    // c is a sub-folder, so the head accepts it; the drop appends it to the book's roots and
    // resorts the top level to b, c, d, while b keeps z and d.
    ASSERT_TRUE(window->organiser().m_plFolderHeadDragOver(tree()));
    window->organiser().m_plFolderHeadDragDrop(tree());
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
    // Preorder texts with "/" on roots: b (children d, z), then c (child e), then d.
    EXPECT_EQ(treeTexts(window->m_tvFolder, "/"), (QStringList{"/b", "d", "z", "/c", "e", "/d"}));
    EXPECT_EQ(window->GetBook().folders.back(), c);
    EXPECT_EQ(names(folderAt("\\b")->folders), (QStringList{"z", "d"}));
    EXPECT_EQ(window->views().selectedNode(), node("\\c"));
    EXPECT_EQ(node("\\c")->icon(0).cacheKey(), RootFolderIcon().cacheKey());
    EXPECT_TRUE(treeMatchesBook(*window));

    // A root of that name exists already.
    select("\\b\\d");
    // b's d clashes with the root d, so the roots stay b, d, c.
    window->organiser().m_plFolderHeadDragDrop(tree());
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"The name has existed, can not move!"});
    EXPECT_EQ(names(window->GetBook().folders), (QStringList{"b", "d", "c"}));
    EXPECT_TRUE(treeMatchesBook(*window));
}

TEST_F(MovesTest, MovesReachTheDataFile)
{
    open(smallBook);
    select("\\A\\B");
    // B goes under E and back to the top through the head; then folder D and item i2 go into B's
    // C.
    window->organiser().m_tvFolderDragDrop(tree(), node("\\E"));
    window->organiser().m_plFolderHeadDragDrop(tree());  // B now under E: back to the top
    select("\\A");
    selectRows({"D", "i2"});
    window->organiser().m_tvFolderDragDrop(list(), node("\\B\\C"));
    const QStringList moved = treeTexts(window->m_tvFolder, "/");
    ASSERT_EQ(moved, (QStringList{"/A", "/B", "C", "D", "/E"}));

    // The reopened window must show the same tree and items, so every move reached the saved file.
    reopen();
    EXPECT_EQ(treeTexts(window->m_tvFolder, "/"), moved);
    EXPECT_EQ(titles(folderAt("\\B\\C")->items), QStringList{"i2"});
    EXPECT_EQ(titles(folderAt("\\A")->items), QStringList{"i1"});
    EXPECT_TRUE(treeMatchesBook(*window));
}

TEST_F(MovesTest, StartingADragRemovesNothing)
{
    open(smallBook);
    select("\\A");
    for (const QStringList &rows : {QStringList{"i1"}, QStringList{"B", "D", "i1", "i2"}}) {
        selectRows(rows);
        // For one row and for all four, starting a move drag must leave every row in place and the
        // selection unchanged.
        window->organiser().m_lvURLStartDrag(Qt::MoveAction);  // offscreen, the drag ends at once
        EXPECT_EQ(captions(window->m_lvURL), (QStringList{"B", "D", "i1", "i2"}));
        EXPECT_EQ(window->m_lvURL->selectedItems().size(), rows.size());
    }
    EXPECT_EQ(titles(folderAt("\\A")->items), (QStringList{"i1", "i2"}));
    EXPECT_TRUE(treeMatchesBook(*window));
}

// ---- The move-to dialog ----

TEST_F(MovesTest, MoveToDialogCopiesTheTreeAtEveryDepth)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *level = folder(book.folders, "L0");
        // A chain of twelve levels, L0 to L11, with Src after it.
        for (int depth = 1; depth < 12; ++depth)
            level = folder(level->folders, "L" + std::to_string(depth));
        URLFOLDER_T *src = folder(book.folders, "Src");
        item(src, "i");
    });
    select("\\Src");
    selectRows({"i"});
    // The index counts nodes in preorder: L0 is 0 and L11 is 11, so the dialog should open on the
    // deepest node.
    window->organiser().setLastMoveToIndex(11);

    QString deepest = "";
    for (int depth = 0; depth < 12; ++depth)
        deepest += "\\L" + QString::number(depth);
    moveTo([&](TfrmMoveTo &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "文件夹列表");
        EXPECT_EQ(dialog.m_lblNote->text(), "移动所选项目到");
        EXPECT_TRUE(dialog.m_lblNote->font().bold());
        EXPECT_TRUE(dialog.m_btnOK->isDefault());
        EXPECT_EQ(dialog.m_btnOK->text(), "确定");
        EXPECT_EQ(dialog.m_btnCancel->text(), "取消");
        // The copied tree must have the same texts and root markers as the main one.
        EXPECT_EQ(treeTexts(dialog.m_tvFolder, "/"), treeTexts(window->m_tvFolder, "/"));

        // Every copy stands for its own main node, with the same pictures.
        QTreeWidgetItemIterator copy(dialog.m_tvFolder);
        QTreeWidgetItemIterator main(window->m_tvFolder);
        // Both iterators walk in preorder, so each copy is paired with the main node in the same
        // position.
        for (; *copy && *main; ++copy, ++main) {
            EXPECT_EQ(TfrmMoveTo::MainNodeOf(*copy), *main);
            EXPECT_EQ((*copy)->icon(0).cacheKey(), (*main)->icon(0).cacheKey());
        }

        // The last index is the twelfth level, shown open.
        QTreeWidgetItem *current = dialog.m_tvFolder->currentItem();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(TfrmMoveTo::MainNodeOf(current), node(deepest));
        // Every ancestor of the current copy must be expanded for it to show.
        for (QTreeWidgetItem *up = current->parent(); up; up = up->parent())
            EXPECT_TRUE(up->isExpanded()) << up->text(0).toStdString();
    });
    // moveTo pressed OK, so the item reaches L11 and the index stays 11.
    EXPECT_EQ(titles(folderAt(deepest)->items), QStringList{"i"});
    EXPECT_EQ(window->organiser().lastMoveToIndex(), 11);
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
}

TEST_F(MovesTest, MoveToDialogRemembersTheChosenNode)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *a = folder(book.folders, "A");
        folder(a->folders, "Inner");
        URLFOLDER_T *src = folder(book.folders, "Src");
        item(src, "one");
        item(src, "two");
        item(src, "three");
    });
    // Index 0 opens on A, the first node in preorder.
    EXPECT_EQ(window->organiser().lastMoveToIndex(), 0);
    select("\\Src");

    selectRows({"one"});
    moveTo([&](TfrmMoveTo &dialog) {
        EXPECT_EQ(TfrmMoveTo::MainNodeOf(dialog.m_tvFolder->currentItem()), node("\\A"));
        choose(dialog, "\\A\\Inner");
    });
    EXPECT_EQ(window->organiser().lastMoveToIndex(), 1);
    // Nodes are A (0), Inner (1) and Src (2), so choosing Inner stores 1; the list keeps the other
    // two in sorted order.
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"three", "two"}));

    // The next time it opens on the same node.
    selectRows({"two"});
    moveTo([&](TfrmMoveTo &dialog) {
        EXPECT_EQ(TfrmMoveTo::MainNodeOf(dialog.m_tvFolder->currentItem()), node("\\A\\Inner"));
    });
    EXPECT_EQ(titles(folderAt("\\A\\Inner")->items), (QStringList{"one", "two"}));

    // The source folder itself: nothing moves and the index stays.
    selectRows({"three"});
    // Choosing the source folder itself moves nothing and leaves the stored index at 1.
    moveTo([&](TfrmMoveTo &dialog) { choose(dialog, "\\Src"); });
    EXPECT_EQ(captions(window->m_lvURL), QStringList{"three"});
    EXPECT_EQ(window->organiser().lastMoveToIndex(), 1);

    // Cancel changes nothing either.
    selectRows({"three"});
    moveTo([&](TfrmMoveTo &dialog) {
        choose(dialog, "\\A");
        dialog.m_btnCancel->click();
    });
    EXPECT_EQ(captions(window->m_lvURL), QStringList{"three"});
    EXPECT_EQ(window->organiser().lastMoveToIndex(), 1);

    // An index past the last node opens on the first.
    window->organiser().setLastMoveToIndex(3);
    moveTo([&](TfrmMoveTo &dialog) {
        EXPECT_EQ(TfrmMoveTo::MainNodeOf(dialog.m_tvFolder->currentItem()), node("\\A"));
        dialog.reject();
    });
    EXPECT_TRUE(messageTexts(platform::MsgKind::Error).isEmpty());
}

TEST_F(MovesTest, MoveToDialogRefusesFoldersInEnglish)
{
    open([](URLBOOK_T &book) {
        URLFOLDER_T *src = folder(book.folders, "Src");
        URLFOLDER_T *f = folder(src->folders, "F");
        folder(f->folders, "G");
        folder(src->folders, "Twin");
        folder(src->folders, "H");
        item(src, "i");
    });
    select("\\Src");

    // F is refused because G lies below it, while Twin and item i still move into G.
    selectRows({"F", "Twin", "i"});
    moveTo([&](TfrmMoveTo &dialog) { choose(dialog, "\\Src\\F\\G"); });
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"Can not move to this folder!"});
    EXPECT_EQ(names(folderAt("\\Src\\F\\G")->folders), QStringList{"Twin"});
    EXPECT_EQ(titles(folderAt("\\Src\\F\\G")->items), QStringList{"i"});

    selectRows({"F", "H"});
    // F onto itself is refused with the same-folder text, while H still moves into F.
    moveTo([&](TfrmMoveTo &dialog) { choose(dialog, "\\Src\\F"); });
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), QStringList{"Can not move 'F', same folder!"});
    EXPECT_EQ(names(folderAt("\\Src\\F")->folders), (QStringList{"G", "H"}));

    // Two refusals in one walk, shown in row order; the walk goes on after each.
    addFolder("\\Src", "Twin");
    addFolder("\\Src", "Z");
    ASSERT_EQ(captions(window->m_lvURL), (QStringList{"F", "Twin", "Z"}));
    selectRows({"F", "Twin", "Z"});
    moveTo([&](TfrmMoveTo &dialog) { choose(dialog, "\\Src\\F\\G"); });
    // F is refused as a target below itself, Twin clashes by name, and Z still moves; the two
    // messages come in row order.
    EXPECT_EQ(messageTexts(platform::MsgKind::Error), (QStringList{"Can not move to this folder!", "The name has existed, can not move!"}));
    EXPECT_EQ(names(folderAt("\\Src\\F\\G")->folders), (QStringList{"Twin", "Z"}));
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"F", "Twin"}));
    EXPECT_TRUE(treeMatchesBook(*window));
}

TEST_F(MovesTest, MoveToNeedsTheListFocusAndASelection)
{
    open(smallBook);
    select("\\A");
    focusList();
    bool opened = false;
    QTimer *watch = onNextModal([&](QWidget *modal) {
        opened = true;
        modal->close();
    });

    // First no selected row, then a selected row but with the focus in the tree, tried both
    // through the handler and through the action; none may open the dialog.
    window->m_lvURL->clearSelection();
    window->organiser().m_muiMovetoClick();
    selectRows({"i1"});
    window->m_tvFolder->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->m_tvFolder->hasFocus());
    window->organiser().m_muiMovetoClick();
    testutil::action(*window, "m_muiMoveto")->trigger();

    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    // No dialog used up the watch, so it is deleted here.
    delete watch;
    EXPECT_EQ(titles(folderAt("\\A")->items), (QStringList{"i1", "i2"}));
}
