#pragma once
// The item list of the main window, as functions over the QTreeWidget that
// shows it: the contents of the selected folder (organise/folderviews.h).

#include "store/urlbook.h"

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Row data.
bool IsFolderRow(const QTreeWidgetItem *row);
URLFOLDER_T *RowFolder(const QTreeWidgetItem *row);  // nullptr unless a folder row
URLITEM_T *RowItem(const QTreeWidgetItem *row);      // nullptr unless an item row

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
