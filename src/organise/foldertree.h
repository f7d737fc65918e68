#pragma once
// The folder tree of the main window, as functions over the QTreeWidget that
// shows it: one node per folder of the book (organise/folderviews.h).

#include "model/collation.h"
#include "store/urlbook.h"

#include <QString>

#include <unordered_set>

class QTreeWidget;
class QTreeWidgetItem;

URLFOLDER_T *NodeFolder(const QTreeWidgetItem *node);  // nullptr for a null node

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
