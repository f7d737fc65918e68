#pragma once
// The folder tree and the item list of the main window, as functions over
// the two QTreeWidgets that show them.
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

#include "organise/collation.h"
#include "store/urlbook.h"

#include <QString>
#include <QTreeWidgetItem>

#include <unordered_set>

class QLocale;
class QTreeWidget;

// The data role, in column 0, of the pointer that every node and row holds.
inline constexpr int kPointerRole = Qt::UserRole;

// Item types (QTreeWidgetItem::type()) of what these functions create. The
// kind of a list row is told by its type.
inline constexpr int kFolderNodeType = QTreeWidgetItem::UserType + 1;
inline constexpr int kFolderRowType = QTreeWidgetItem::UserType + 2;
inline constexpr int kItemRowType = QTreeWidgetItem::UserType + 3;

// Node and row data.
URLFOLDER_T *NodeFolder(const QTreeWidgetItem *node);  // nullptr for a null node
bool IsFolderRow(const QTreeWidgetItem *row);
URLFOLDER_T *RowFolder(const QTreeWidgetItem *row);  // nullptr unless a folder row
URLITEM_T *RowItem(const QTreeWidgetItem *row);      // nullptr unless an item row

// ---- Folder tree ----

// Appends a node for `folder` as the last child of `parent`, or last at the
// top level when `parent` is null. Adding does not sort. The node's text is
// the folder name; it may be edited in place.
QTreeWidgetItem *AddFolderNode(QTreeWidget *tree, QTreeWidgetItem *parent, URLFOLDER_T *folder);

// Gives the node the pictures of its level: a top-level node the root folder
// picture, a deeper node the folder picture that opens while selected.
// AddFolderNode does this; call it again after a node changes level.
void SetNodeImages(QTreeWidgetItem *node);

// Adds one top-level node per root folder of the book, each followed by its
// sub-tree, depth first in list order, in one insertion (no recursion: a
// book of any depth is safe). Does not clear the tree first. `sorted`: each
// level in the order SortTreeLevel gives it, as the fill then SortWholeTree
// would leave the tree, at a fraction of the cost (nodes already there are
// not sorted).
void FillFolderTree(QTreeWidget *tree, const URLBOOK_T &book, bool sorted = false);

// Makes the tree show the book as it is now, by folder pointer: nodes of
// new folders are made, nodes of moved folders move with their sub-trees and
// expanded states, renamed ones take the new name, nodes of folders the book
// no longer holds go; each level that changed is sorted again. The current
// node stays, or when its folder went, the nearest node above it that
// stays (the first node when none). No signal of the tree is emitted.
// The children of the folders in `resort` (null: the top level) are sorted
// again too (a name typed into a node already shows it).
void SyncFolderTree(QTreeWidget *tree, const URLBOOK_T &book,
                    const std::unordered_set<const URLFOLDER_T *> &resort = {});

// Children of `node`, or the top level when `node` is null, compared with
// `name` exactly (case-sensitive, whole text). FindChildNode gives the first
// in the tree's current order.
QTreeWidgetItem *FindChildNode(QTreeWidget *tree, QTreeWidgetItem *node, const QString &name);
bool ChildNameExists(QTreeWidget *tree, QTreeWidgetItem *node, const QString &name);
// Whether a sibling of `node` other than itself has the text `name`; the
// siblings of a top-level node are the other top-level nodes.
bool SiblingNameExists(QTreeWidget *tree, QTreeWidgetItem *node, const QString &name);
// A backslash and the text of each ancestor, from the top level down, without
// the node itself: "\A\B" for a node under B under root A; "" for a top-level
// node.
QString AncestorPath(const QTreeWidgetItem *node);
// The folder path of the node: AncestorPath, a backslash and the node's text.
QString FolderPath(const QTreeWidgetItem *node);

// The first node, in depth-first display order, that holds `folder`. Unlike
// a lookup by name it is right when sibling folders share a name.
QTreeWidgetItem *FindNodeByFolder(QTreeWidget *tree, const URLFOLDER_T *folder);
// The child of `selectedNode` (the top level when null) that holds the folder
// of `folderRow`, found by pointer; nullptr when the row is not a folder row.
QTreeWidgetItem *NodeOfFolderRow(QTreeWidget *tree, QTreeWidgetItem *selectedNode,
                                 const QTreeWidgetItem *folderRow);

// All nodes, collapsed ones included.
int NodeCount(const QTreeWidget *tree);
// The position of the node in a depth-first walk of the whole tree in display
// order (a node before its children, its sub-tree before its next sibling,
// collapsed nodes counted); -1 for null or a node not in the tree.
int NodeAbsoluteIndex(const QTreeWidget *tree, const QTreeWidgetItem *node);
// The node at that position; nullptr when out of range.
QTreeWidgetItem *NodeAtAbsoluteIndex(QTreeWidget *tree, int index);

// Sorts the children of `parent` (the top level when null) by CompareText of
// their texts, not deeper. Selection, current node and expanded states stay.
void SortTreeLevel(QTreeWidget *tree, QTreeWidgetItem *parent);
// Sorts every level of the tree the same way.
void SortWholeTree(QTreeWidget *tree);

// CompareText, SetCollationLocale, UseSystemCollation: organise/collation.h.

// ---- Item list ----

// Clears the list and shows `folder` (nothing when null): a folder row per
// sub-folder and an item row per URL item, in CompareRows order. Repainting is
// suspended meanwhile.
void FillItemList(QTreeWidget *list, const URLFOLDER_T *folder);
// FillItemList again, keeping the rows selected and the current row (by
// their pointers) and the scroll position; no signal of the list is emitted.
void RefillItemList(QTreeWidget *list, const URLFOLDER_T *folder);
// Makes the list show `folder` as it is now, by pointer: rows of what the
// folder no longer holds go, rows of what it holds anew come in their
// sorted places; the other rows stay the same objects. Many rows at once are
// made again in one go (RefillItemList). No signal of the list is emitted.
void SyncItemList(QTreeWidget *list, const URLFOLDER_T *folder);
// Gives every row the texts of its folder or item as they are now, where
// the row stands. (A row keeps its caption until it is filled again or this
// is called; an item row's address and remark are read from the book each
// time the view shows them.)
void UpdateRowTexts(QTreeWidget *list);
// Append one row each; they do not sort (call SortItemList after).
QTreeWidgetItem *AddFolderRow(QTreeWidget *list, URLFOLDER_T *folder);
// Columns: title, address, remark. Line breaks of the remark show as blanks.
QTreeWidgetItem *AddItemRow(QTreeWidget *list, URLITEM_T *item);
// Puts the rows in CompareRows order; rows that compare equal keep their order.
void SortItemList(QTreeWidget *list);
// Folder rows before item rows; otherwise CompareText of the captions, row 1
// against row 2, returned unchanged.
int CompareRows(const QTreeWidgetItem *row1, const QTreeWidgetItem *row2);

QString ItemCountText(int rows);       // "<rows> 个项目"
QString SelectionCountText(int rows);  // "<rows> 个项目选择"
// The status text after a mouse press on the list, once the press has changed
// the selection: two or more rows selected, their count; else a press on an
// item row, its address; else on a folder row, "1 个项目选择"; else the number
// of rows.
QString ListPressStatusText(QTreeWidget *list, const QTreeWidgetItem *rowUnderMouse);

// The selected rows of a list in display order (selectedItems() gives them
// in the order they were selected); commands act on the first of them.
QList<QTreeWidgetItem *> SelectedRows(const QTreeWidget *list);
