#include "organise/folderviews.h"

#include "model/collation.h"
#include "organise/images.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QTreeWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A remark keeps its line breaks in the book; one row shows each as a blank.
QString remarkOnOneLine(const std::string &remark)
{
    QString text = platform::fromNarrow(remark);
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

// A row of the item list. A list of many thousand rows is filled often, so
// a row holds no more than its caption (the text it sorts by, kept until
// the next fill or UpdateRowTexts) and its book pointer: an item row's
// address and remark, and the picture, are given when the view asks for
// them. A text set on a row (setText) is shown in place of the book's.
class ListRow : public QTreeWidgetItem {
public:
    ListRow(int type, void *object, QString caption)
        : QTreeWidgetItem(type), m_object(object), m_caption(std::move(caption))
    {
    }

    void *object() const { return m_object; }
    const QString &caption() const { return m_caption; }

    QVariant data(int column, int role) const override
    {
        const bool text = role == Qt::DisplayRole || role == Qt::EditRole;
        if (column == 0) {
            if (text)
                return m_caption;
            if (role == Qt::DecorationRole)
                return ListImage(type() == kFolderRowType ? kFolderRowImage : kItemImage);
            if (role == kPointerRole)
                return QVariant::fromValue(m_object);
        } else if (text && type() == kItemRowType && (column == 1 || column == 2)) {
            const QVariant set = QTreeWidgetItem::data(column, role);
            if (set.isValid())
                return set;
            const auto *item = static_cast<const URLITEM_T *>(m_object);
            return column == 1 ? platform::fromNarrow(item->address) : remarkOnOneLine(item->remark);
        }
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            if (value.toString() == m_caption)
                return;
            m_caption = value.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    bool operator<(const QTreeWidgetItem &other) const override
    {
        return CompareRows(this, &other) < 0;
    }

private:
    void *m_object;
    QString m_caption;
};

bool isListRow(const QTreeWidgetItem *item)
{
    return item->type() == kFolderRowType || item->type() == kItemRowType;
}

// The book pointer of a row, or of a node.
void *pointerOf(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    if (isListRow(item))
        return static_cast<const ListRow *>(item)->object();
    return item->data(0, kPointerRole).value<void *>();
}

ListRow *makeFolderRow(URLFOLDER_T *folder)
{
    return new ListRow(kFolderRowType, folder, platform::fromNarrow(folder->name));
}

ListRow *makeItemRow(URLITEM_T *item)
{
    return new ListRow(kItemRowType, item, platform::fromNarrow(item->title));
}

}  // namespace

bool IsFolderRow(const QTreeWidgetItem *row)
{
    return row && row->type() == kFolderRowType;
}

URLFOLDER_T *RowFolder(const QTreeWidgetItem *row)
{
    return IsFolderRow(row) ? static_cast<URLFOLDER_T *>(pointerOf(row)) : nullptr;
}

URLITEM_T *RowItem(const QTreeWidgetItem *row)
{
    return row && row->type() == kItemRowType ? static_cast<URLITEM_T *>(pointerOf(row)) : nullptr;
}

// ---- Item list ----

void FillItemList(QTreeWidget *list, const URLFOLDER_T *folder)
{
    list->setUpdatesEnabled(false);
    list->clear();
    if (folder) {
        // Sorted before they are inserted: one insertion and no compare
        // through the model, which matters for folders of many thousand
        // items. Folder rows come first, each kind in the order of its
        // captions, read where they lie rather than through their rows.
        QList<QTreeWidgetItem *> rows;
        rows.reserve(static_cast<qsizetype>(folder->folders.size() + folder->items.size()));
        const auto addSorted = [&rows](auto &&objects, auto makeRow) {
            std::vector<ListRow *> made;
            std::vector<QString> captions;
            made.reserve(objects.size());
            captions.reserve(objects.size());
            for (auto *object : objects) {
                made.push_back(makeRow(object));
                captions.push_back(made.back()->caption());
            }
            for (std::size_t i : CollationOrder(captions))
                rows.append(made[i]);
        };
        addSorted(folder->folders, makeFolderRow);
        addSorted(folder->items, makeItemRow);
        list->addTopLevelItems(rows);
    }
    list->setUpdatesEnabled(true);
}

QTreeWidgetItem *AddFolderRow(QTreeWidget *list, URLFOLDER_T *folder)
{
    QTreeWidgetItem *row = makeFolderRow(folder);
    list->addTopLevelItem(row);
    return row;
}

QTreeWidgetItem *AddItemRow(QTreeWidget *list, URLITEM_T *item)
{
    QTreeWidgetItem *row = makeItemRow(item);
    list->addTopLevelItem(row);
    return row;
}

void SortItemList(QTreeWidget *list)
{
    // Through the root item rather than sortItems, which would also set the
    // header's sort indicator.
    list->invisibleRootItem()->sortChildren(0, Qt::AscendingOrder);
}

int CompareRows(const QTreeWidgetItem *row1, const QTreeWidgetItem *row2)
{
    const bool folder1 = IsFolderRow(row1);
    const bool folder2 = IsFolderRow(row2);
    if (folder1 && !folder2)
        return -1;
    if (!folder1 && folder2)
        return 1;
    return CompareText(row1->text(0), row2->text(0));
}

QString ItemCountText(int rows)
{
    return QCoreApplication::translate("Folderviews", "%n 个项目", nullptr, rows);
}

QString SelectionCountText(int rows)
{
    return QCoreApplication::translate("Folderviews", "%n 个项目选择", nullptr, rows);
}

QString ListPressStatusText(QTreeWidget *list, const QTreeWidgetItem *rowUnderMouse)
{
    const int selected = static_cast<int>(list->selectedItems().size());
    if (selected >= 2)
        return SelectionCountText(selected);
    if (const URLITEM_T *item = RowItem(rowUnderMouse))
        return platform::fromNarrow(item->address);
    if (IsFolderRow(rowUnderMouse))
        return SelectionCountText(1);
    return ItemCountText(list->topLevelItemCount());
}

QList<QTreeWidgetItem *> SelectedRows(const QTreeWidget *list)
{
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (row->isSelected())
            rows.append(row);
    }
    return rows;
}

void RefillItemList(QTreeWidget *list, const URLFOLDER_T *folder)
{
    std::unordered_set<const void *> selected;
    for (const QTreeWidgetItem *row : list->selectedItems())
        selected.insert(pointerOf(row));
    const void *current = pointerOf(list->currentItem());
    const int scrolled = list->verticalScrollBar()->value();
    const QSignalBlocker blocker(list);
    FillItemList(list, folder);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        const void *pointer = pointerOf(row);
        if (pointer == current)
            list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        if (selected.count(pointer))
            row->setSelected(true);
    }
    list->verticalScrollBar()->setValue(scrolled);
}

void UpdateRowTexts(QTreeWidget *list)
{
    const QSignalBlocker blocker(list);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (const URLFOLDER_T *folder = RowFolder(row))
            row->setText(0, platform::fromNarrow(folder->name));
        else if (const URLITEM_T *item = RowItem(row))
            row->setText(0, platform::fromNarrow(item->title));
    }
    // An item row's address and remark are the book's as the view asks.
    list->viewport()->update();
}

void SyncItemList(QTreeWidget *list, const URLFOLDER_T *folder)
{
    if (!folder) {
        list->clear();
        return;
    }
    std::unordered_set<const void *> present;
    present.insert(folder->folders.begin(), folder->folders.end());
    present.insert(folder->items.begin(), folder->items.end());
    std::vector<int> gone;
    std::unordered_set<const void *> shown;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const void *pointer = pointerOf(list->topLevelItem(i));
        if (present.count(pointer) && shown.insert(pointer).second)
            continue;
        gone.push_back(i);
    }
    const size_t added = present.size() - shown.size();
    // Many rows at once are made again in one go, a few one by one, so the
    // rows that stay stay the same.
    if (gone.size() + added > 256) {
        RefillItemList(list, folder);
        return;
    }
    const QSignalBlocker blocker(list);
    for (auto it = gone.rbegin(); it != gone.rend(); ++it)
        delete list->takeTopLevelItem(*it);
    if (added == 0)
        return;
    for (URLFOLDER_T *sub : folder->folders)
        if (!shown.count(sub))
            AddFolderRow(list, sub);
    for (URLITEM_T *item : folder->items)
        if (!shown.count(item))
            AddItemRow(list, item);
    SortItemList(list);
}
