#pragma once
// "文件夹列表": picks the folder that the selected rows of the item list move
// into, from a copy of the folder tree. Made for one use and shown modally;
// "确定" hands the chosen node's absolute index out (folderChosen) while the
// dialog is still open, and whoever opened it moves the rows.
//
// Also here: the moves of list rows and folder nodes in the views, which the
// move-to command shares with drag and drop.

#include "organise/moverules.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class BookViews;

class TfrmMoveTo : public QDialog {
    Q_OBJECT

public:
    // `folderTree` is the tree to copy; `sourceNode` the folder the rows are
    // in; `startIndex` the absolute index of the node chosen last time.
    TfrmMoveTo(QTreeWidget *folderTree, QTreeWidgetItem *sourceNode, int startIndex, QWidget *parent);

    // The absolute index of the chosen node, in the copy as in the tree it
    // copies; -1 until a folder other than the source was chosen.
    int chosenIndex() const { return m_chosenIndex; }

    QLabel *m_lblNote;
    // A copy of the main tree at every depth, in its display order. Each
    // node holds the main tree's node that it copies (MainNodeOf).
    QTreeWidget *m_tvFolder;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

    // The main tree's node that a node of the copy stands for.
    static QTreeWidgetItem *MainNodeOf(const QTreeWidgetItem *copy);

public slots:
    // Fills the copy and selects the node at the start index, or the first
    // node when there is no node at that index.
    void FormShow();
    void m_tvFolderAddition(QTreeWidgetItem *node);
    // Hands out the chosen folder, unless that is the folder the rows are
    // in; the dialog then closes.
    void m_btnOKClick();

signals:
    void folderChosen(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTreeWidget *m_mainTree;
    QTreeWidgetItem *m_sourceNode;
    int m_startIndex;
    int m_chosenIndex = -1;
    bool m_shown = false;
};

// ---- Moves in the views ----

// Whether `node` with its folder may move under `destination`: the checks of
// CheckFolderMove, made on the book by folder pointer and on the tree, in the
// same order.
FolderMoveVerdict CheckNodeMove(BookViews &views, QTreeWidgetItem *node, QTreeWidgetItem *destination);

// Moves the folder of `node` from its parent's sub-folder list (or the book's
// root list) to the end of `destination`'s (the root list when `destination`
// is null), and the node with its sub-tree to be the last child of
// `destination` (last at the top level when null), with the pictures of its
// new level. Expanded states below the node are kept, the destination is
// expanded, and the tree's current node stays. Checks nothing; false,
// changing nothing, when the book does not hold the folder where the tree
// says.
bool MoveFolderNode(BookViews &views, QTreeWidgetItem *node, QTreeWidgetItem *destination);

// What a refused folder row does to the rest of the rows.
enum class RowWalk { GoOnAfterRefusal, StopAtNameClash };

// Moves the selected rows of the item list, first to last, from the selected
// folder into the folder of `destination`: a folder row with its node when
// CheckNodeMove allows it, an item row always. Rows are tied to nodes by
// folder pointer. The messages of refused folder rows are shown, in order,
// once the walk is done, so that no event loop runs while the walk holds
// nodes and rows. Does not refill the list.
void MoveSelectedRows(BookViews &views, QTreeWidgetItem *destination, MoveWording wording, RowWalk walk,
                      QWidget *messageParent);
