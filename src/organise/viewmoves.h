#pragma once
// The moves of list rows and folder nodes in the views, with the book: what
// drag and drop and the move-to command share. The checks come from
// moverules.h; here they are made on the tree too and mirrored in it.

#include "organise/moverules.h"

class BookViews;
class QTreeWidgetItem;
class QWidget;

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
