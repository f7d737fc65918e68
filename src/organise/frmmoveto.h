#pragma once
// "文件夹列表": moves the selected rows of the main window's item list into a
// folder picked from a copy of the folder tree. Made for one use, shown
// modally over the main window.
//
// Also here: the moves of list rows and folder nodes in the main window's
// views, which the dialog shares with drag and drop.

#include "organise/moverules.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmMain;

class TfrmMoveTo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmMoveTo(TfrmMain *owner);

    QLabel *m_lblNote;
    // A copy of the main tree at every depth, in its display order. Each
    // node holds the main tree's node that it copies (MainNodeOf).
    QTreeWidget *m_tvFolder;
    QPushButton *m_btnOK;
    QPushButton *m_btnCancel;

    // The main tree's node that a node of the copy stands for.
    static QTreeWidgetItem *MainNodeOf(const QTreeWidgetItem *copy);

public slots:
    // Fills the copy and selects the node of the main window's last move-to
    // index, or the first node when there is no node at that index.
    void FormShow();
    void m_tvFolderAddition(QTreeWidgetItem *node);
    // Moves the selected rows into the chosen folder, unless that is the
    // folder they are in; the dialog then closes.
    void m_btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    TfrmMain *m_owner;
    bool m_shown = false;
};

// ---- Moves in the main window's views ----

// Whether `node` with its folder may move under `destination`: the checks of
// CheckFolderMove, made on the book by folder pointer and on the tree, in the
// same order.
FolderMoveVerdict CheckNodeMove(TfrmMain &main, QTreeWidgetItem *node, QTreeWidgetItem *destination);

// Moves the folder of `node` from its parent's sub-folder list (or the book's
// root list) to the end of `destination`'s (the root list when `destination`
// is null), and the node with its sub-tree to be the last child of
// `destination` (last at the top level when null), with the pictures of its
// new level. Expanded states below the node are kept, the destination is
// expanded, and the tree's current node stays. Checks nothing; false,
// changing nothing, when the book does not hold the folder where the tree
// says.
bool MoveFolderNode(TfrmMain &main, QTreeWidgetItem *node, QTreeWidgetItem *destination);

// What a refused folder row does to the rest of the rows.
enum class RowWalk { GoOnAfterRefusal, StopAtNameClash };

// Moves the selected rows of the item list, first to last, from the selected
// folder into the folder of `destination`: a folder row with its node when
// CheckNodeMove allows it, an item row always. Rows are tied to nodes by
// folder pointer. The messages of refused folder rows are shown, in order,
// once the walk is done, so that no event loop runs while the walk holds
// nodes and rows. Does not refill the list.
void MoveSelectedRows(TfrmMain &main, QTreeWidgetItem *destination, MoveWording wording, RowWalk walk,
                      QWidget *messageParent);
