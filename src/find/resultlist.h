#pragma once
// The results list m_lvFind as functions over its QTreeWidget: three columns
// ("标题", "网址", "文件夹"), and a fourth ("检查结果") for the link check's
// results only; one row per ResultRow, the row keeping its ResultRow (the
// item and folder by pointer, copies of the texts shown).

#include "find/search.h"
#include "model/bookchange.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

// Sets up the list's columns and behaviour: report style, read-only,
// whole-row selection, several rows selectable, no sorting.
void SetUpResultList(QTreeWidget *list);

// Clears the list and adds one row per result, in order, the fourth column
// hidden.
void ShowResults(QTreeWidget *list, std::vector<ResultRow> rows);
// The same with the fourth column shown, `notes[i]` in the row of `rows[i]`.
void ShowNotedResults(QTreeWidget *list, std::vector<ResultRow> rows, std::vector<QString> notes);

// Puts a row for `row` into the list after every row of a smaller `order`
// and before the others, its note shown; `newAddress` is where a moved
// address answers now (empty for any other result). For results that come
// one at a time, such as the link check's.
void InsertNotedResult(QTreeWidget *list, int order, ResultRow row, QString note, QString newAddress);
// The new address of a moved result's row; empty for any other row.
QString ResultNewAddress(const QTreeWidgetItem *row);

// The result a row stands for; nullptr for null or a row of another list.
const ResultRow *ResultOf(const QTreeWidgetItem *row);

// The address shown in the first selected row (in display order); a null
// text when no row is selected.
QString FirstSelectedAddress(const QTreeWidget *list);

// Deletes the selected rows, and gives the change that deletes their items
// from the book, each from the folder that holds it now (none when every row
// was stale: its item gone from the book or changed; such rows are dropped
// too).
std::unique_ptr<BookChange> DeleteSelectedResults(QTreeWidget *list, const URLBOOK_T &book);

// The status text after a mouse press in the list: two or more rows
// selected, their number followed by " 个项目选择"; otherwise the address of
// the row under the pointer; a null text (status unchanged) when there is
// no row there.
QString ResultPressStatusText(const QTreeWidget *list, const QTreeWidgetItem *rowUnderMouse);
