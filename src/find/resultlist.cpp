/*
 * Fills and reads a QTreeWidget of results through ResultItem rows, each carrying its ResultRow,
 * an optional note, an arrival order and an optional new address. SetUpResultList sets up the
 * columns that the other functions index by Column. ShowResults and ShowNotedResults replace all
 * rows at once, while InsertNotedResult places one row at a time by its order. The readers
 * recognise rows by kResultRowType and treat any other row as holding no result.
 * DeleteSelectedResults turns the selected rows still valid in the book into a deletion change
 * through ItemHolders.
 */
#include "find/resultlist.h"

#include "find/resultrows.h"
#include "model/bookedits.h"
#include "organise/folderviews.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QTreeWidget>

namespace {

// Column indexes follow the order of the header labels; NoteColumn is last, so hiding it leaves
// the other three in place.
enum Column { TitleColumn, AddressColumn, FolderColumn, NoteColumn };

// The item type that marks a row as a ResultItem; each downcast below checks it first, so a row of
// another type is never cast.
constexpr int kResultRowType = QTreeWidgetItem::UserType + 10;
constexpr int kTitleWidth = 150;

// A row shows the texts of its result straight from it, converted when a
// view asks for them: nothing is copied into the item's own column data and
// only the rows in sight are converted, which keeps filling a list of
// 100 000 results quick.
class ResultItem : public QTreeWidgetItem {
public:
    ResultItem(ResultRow row, QString noteText)
        : QTreeWidgetItem(kResultRowType), result(std::move(row)), note(std::move(noteText))
    {
    }

    // Only the display and tooltip roles come from the result, so a tooltip shows the same full
    // text as its cell; other roles, and columns past NoteColumn, use the base item's own data.
    QVariant data(int column, int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            switch (column) {
            case TitleColumn: return result.titleText();
            case AddressColumn: return result.addressText();
            case FolderColumn: return result.folderPath;
            case NoteColumn: return note;
            default: break;
            }
        }
        return QTreeWidgetItem::data(column, role);
    }

    ResultRow result;
    QString note;
    // Rows added by ShowNotedResults keep -1, so a row inserted with any order from -1 up is
    // placed after them.
    int order = -1;
    QString newAddress;
};

}  // namespace

void SetUpResultList(QTreeWidget *list)
{
    list->setColumnCount(4);
    list->setHeaderLabels(
        {QCoreApplication::translate("Resultlist", "标题"), QCoreApplication::translate("Resultlist", "网址"), QCoreApplication::translate("Resultlist", "文件夹"), QCoreApplication::translate("Resultlist", "检查结果")});
    // The note column starts hidden; ShowNotedResults and InsertNotedResult show it, and
    // ShowResults hides it again.
    list->setColumnHidden(NoteColumn, true);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting off and the header not clickable, rows stay in the order they were added, which
    // the order scan in InsertNotedResult relies on.
    list->setSortingEnabled(false);
    list->header()->setSectionsClickable(false);
    // The title keeps its width; the address and folder columns share what
    // is left.
    QHeaderView *header = list->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(TitleColumn, QHeaderView::Interactive);
    header->setSectionResizeMode(AddressColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(FolderColumn, QHeaderView::Stretch);
    // The note column is as wide as its longest text (InsertNotedResult).
    header->setSectionResizeMode(NoteColumn, QHeaderView::Interactive);
    list->setColumnWidth(TitleColumn, kTitleWidth);
}

void ShowResults(QTreeWidget *list, std::vector<ResultRow> rows)
{
    // Goes through ShowNotedResults with no notes, which pads them to empty texts and shows the
    // column, so it is hidden again afterwards.
    ShowNotedResults(list, std::move(rows), {});
    list->setColumnHidden(NoteColumn, true);
}

void ShowNotedResults(QTreeWidget *list, std::vector<ResultRow> rows, std::vector<QString> notes)
{
    // Updates stay off while the list is cleared and refilled, so the view repaints once, not once
    // per row.
    list->setUpdatesEnabled(false);
    list->clear();
    list->setColumnHidden(NoteColumn, false);
    // Missing notes become empty texts and extra notes are dropped, so notes[i] exists for every
    // row in the loop.
    notes.resize(rows.size());
    QList<QTreeWidgetItem *> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        items.append(new ResultItem(std::move(rows[i]), std::move(notes[i])));
    list->addTopLevelItems(items);
    list->resizeColumnToContents(NoteColumn);
    list->setUpdatesEnabled(true);
}

void InsertNotedResult(QTreeWidget *list, int order, ResultRow row, QString note, QString newAddress)
{
    list->setColumnHidden(NoteColumn, false);
    auto *item = new ResultItem(std::move(row), std::move(note));
    item->order = order;
    item->newAddress = std::move(newAddress);
    // Results mostly come in order: the place is looked for from the end.
    int at = list->topLevelItemCount();
    while (at > 0) {
        const QTreeWidgetItem *before = list->topLevelItem(at - 1);
        // Example: rows of order 0, 1 and 3 shown and 2 arriving; the scan passes 3, stops at 1
        // and inserts at index 2. An equal order also stops the scan, so equal orders keep their
        // arrival order; rows of another type never stop it.
        if (before->type() == kResultRowType && static_cast<const ResultItem *>(before)->order <= order)
            break;
        --at;
    }
    list->insertTopLevelItem(at, item);
    // The column only grows: it takes the note's width plus 16 pixels when that is wider, and a
    // shorter note never narrows it.
    const int needed = list->fontMetrics().horizontalAdvance(item->note) + 16;
    if (needed > list->columnWidth(NoteColumn))
        list->setColumnWidth(NoteColumn, needed);
}

QString ResultNewAddress(const QTreeWidgetItem *row)
{
    if (!row || row->type() != kResultRowType)
        return QString();
    return static_cast<const ResultItem *>(row)->newAddress;
}

const ResultRow *ResultOf(const QTreeWidgetItem *row)
{
    if (!row || row->type() != kResultRowType)
        return nullptr;
    return &static_cast<const ResultItem *>(row)->result;
}

QString FirstSelectedAddress(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = SelectedRows(list);
    // No selection, or a first selected row that is not a result, gives a null pointer and so a
    // null text.
    const ResultRow *result = selected.isEmpty() ? nullptr : ResultOf(selected.constFirst());
    return result ? result->addressText() : QString();
}

std::unique_ptr<BookChange> DeleteSelectedResults(QTreeWidget *list, const URLBOOK_T &book)
{
    // The rows are taken out all at once and the kept ones put back, so
    // deleting many rows of a long list does not shift it row by row.
    const int scroll = list->verticalScrollBar()->value();
    const QList<QTreeWidgetItem *> selectedList = list->selectedItems();
    // A set makes each membership test in the loop below constant time, even for a long list.
    const QSet<QTreeWidgetItem *> selected(selectedList.begin(), selectedList.end());
    list->setUpdatesEnabled(false);
    const QList<QTreeWidgetItem *> all = list->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem *> kept;
    QList<QTreeWidgetItem *> gone;
    std::vector<const ResultRow *> results;
    for (QTreeWidgetItem *row : all) {
        if (!selected.contains(row)) {
            kept.append(row);
            continue;
        }
        gone.append(row);
        // A selected row of another type is deleted too but adds nothing to the change.
        if (const ResultRow *result = ResultOf(row))
            results.push_back(result);
    }
    // The book's items are resolved before qDeleteAll, since the pointers in results point into
    // the ResultItems in gone.
    Edit edit = DeleteItems(ItemHolders(book).heldItems(results));
    qDeleteAll(gone);
    list->addTopLevelItems(kept);
    list->setUpdatesEnabled(true);
    // The scroll position read before the rows were taken out is put back, so the view stays near
    // where it was.
    list->verticalScrollBar()->setValue(scroll);
    return std::move(edit.change);
}

QString ResultPressStatusText(const QTreeWidget *list, const QTreeWidgetItem *rowUnderMouse)
{
    const int selected = static_cast<int>(list->selectedItems().size());
    // Two or more selected rows report their count; otherwise the row under the pointer decides.
    if (selected >= 2)
        return SelectionCountText(selected);
    if (const ResultRow *result = ResultOf(rowUnderMouse))
        return result->addressText();
    return QString();
}
