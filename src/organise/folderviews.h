#pragma once
// The folder tree and the item list of the main window, as functions over
// the two QTreeWidgets that show them: what both share.
//
// The folder tree (one column, header hidden) holds one node per folder of
// the book, root folders at the top level. The item list (three columns:
// title, address, remark) shows the contents of the selected folder: its
// sub-folders as folder rows, then its URL items as item rows.
//
// Nodes and rows keep a plain, non-owning pointer into the book in
// kPointerRole of column 0; the book owns every folder and item. Whoever
// frees a folder or an item deletes the nodes and rows that point at it in
// the same step.
//
// Neither view sorts by itself (do not switch on setSortingEnabled): the tree
// is sorted by text only when asked (SortTreeLevel, SortWholeTree), the list
// only when rows are added (FillItemList, SortItemList), so a caption that
// changes keeps its row where it is until the next fill.

#include <QTreeWidgetItem>

// The data role, in column 0, of the pointer that every node and row holds.
inline constexpr int kPointerRole = Qt::UserRole;

// Item types (QTreeWidgetItem::type()) of what these functions create. The
// kind of a list row is told by its type.
inline constexpr int kFolderNodeType = QTreeWidgetItem::UserType + 1;
inline constexpr int kFolderRowType = QTreeWidgetItem::UserType + 2;
inline constexpr int kItemRowType = QTreeWidgetItem::UserType + 3;

// The folder tree: organise/foldertree.h; the item list: organise/itemlist.h.
#include "organise/foldertree.h"
#include "organise/itemlist.h"
