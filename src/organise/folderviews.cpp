#include "organise/folderviews.h"

#include "organise/images.h"
#include "platform/codepage.h"

#include <QCoreApplication>
#include <QCollator>
#include <QLocale>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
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

// The positions of `texts` in CompareText order, texts that compare equal
// in the order they stand. A long list is sorted in two halves at once, the
// second on a thread of its own with a collator of its own, then merged:
// collating is most of the time a folder of many thousand items takes to be
// shown. (Sort keys would collate each text once, but making one costs
// about as much as the compares they spare.)
std::vector<std::size_t> collationOrder(const std::vector<QString> &texts)
{
    constexpr std::size_t kSortedAlone = 4096;
    const QCollator &collator = TextCollator();
    std::vector<std::size_t> order(texts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto sortBy = [&texts](const QCollator &by, auto begin, auto end) {
        std::stable_sort(begin, end, [&](std::size_t a, std::size_t b) { return by.compare(texts[a], texts[b]) < 0; });
    };
    if (order.size() < kSortedAlone) {
        sortBy(collator, order.begin(), order.end());
        return order;
    }
    const auto middle = order.begin() + static_cast<std::ptrdiff_t>(order.size() / 2);
    std::future<void> secondHalf = std::async(std::launch::async, [&] {
        QCollator own(collator.locale());
        own.setCaseSensitivity(collator.caseSensitivity());
        own.setNumericMode(collator.numericMode());
        own.setIgnorePunctuation(collator.ignorePunctuation());
        sortBy(own, middle, order.end());
    });
    sortBy(collator, order.begin(), middle);
    secondHalf.get();
    std::inplace_merge(order.begin(), middle, order.end(),
                       [&](std::size_t a, std::size_t b) { return collator.compare(texts[a], texts[b]) < 0; });
    return order;
}

// ---- Item subclasses: the order the views sort in ----

class FolderNode : public QTreeWidgetItem {
public:
    FolderNode() : QTreeWidgetItem(kFolderNodeType) {}
    bool operator<(const QTreeWidgetItem &other) const override
    {
        return CompareText(text(0), other.text(0)) < 0;
    }
};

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

// ---- Pointers kept in nodes and rows ----

void setPointer(QTreeWidgetItem *item, void *pointer)
{
    item->setData(0, kPointerRole, QVariant::fromValue(pointer));
}

void *pointerOf(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    if (isListRow(item))
        return static_cast<const ListRow *>(item)->object();
    return item->data(0, kPointerRole).value<void *>();
}

// ---- Tree helpers ----

QTreeWidgetItem *levelOf(QTreeWidget *tree, QTreeWidgetItem *node)
{
    return node ? node : tree->invisibleRootItem();
}

QTreeWidgetItem *makeNode(URLFOLDER_T *folder)
{
    auto *node = new FolderNode;
    node->setText(0, platform::fromNarrow(folder->name));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    setPointer(node, folder);
    return node;
}

// ---- List helpers ----

ListRow *makeFolderRow(URLFOLDER_T *folder)
{
    return new ListRow(kFolderRowType, folder, platform::fromNarrow(folder->name));
}

ListRow *makeItemRow(URLITEM_T *item)
{
    return new ListRow(kItemRowType, item, platform::fromNarrow(item->title));
}

}  // namespace

// ---- Node and row data ----

URLFOLDER_T *NodeFolder(const QTreeWidgetItem *node)
{
    return static_cast<URLFOLDER_T *>(pointerOf(node));
}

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

// ---- Folder tree ----

namespace {

QIcon nodeImage(bool topLevel)
{
    return topLevel ? RootFolderIcon() : SubFolderIcon();
}

// The folders of `folders` in list order, or in the order SortTreeLevel
// puts their nodes in.
std::vector<URLFOLDER_T *> sortedByName(const FolderList &folders, bool sorted)
{
    if (!sorted)
        return {folders.begin(), folders.end()};
    std::vector<QString> names;
    names.reserve(folders.size());
    for (const URLFOLDER_T *folder : folders)
        names.push_back(platform::fromNarrow(folder->name));
    const std::vector<URLFOLDER_T *> listed(folders.begin(), folders.end());
    std::vector<URLFOLDER_T *> inOrder;
    inOrder.reserve(listed.size());
    for (std::size_t i : collationOrder(names))
        inOrder.push_back(listed[i]);
    return inOrder;
}

// The nodes of the folders of the book, each with the nodes of its whole
// sub-tree below it, depth first, each level in list order or sorted. They
// are made in no tree: putting them in is then one change of the view,
// however many there are. Uses no recursion, so a book of any depth is safe.
QList<QTreeWidgetItem *> bookNodes(const URLBOOK_T &book, bool sorted)
{
    QList<QTreeWidgetItem *> roots;
    // One frame per level of the walk: the node made for a folder (none for
    // the top level) and its sub-folders in order, with where the walk
    // stands among them.
    struct Frame {
        QTreeWidgetItem *node;
        std::vector<URLFOLDER_T *> folders;
        std::size_t next;
    };
    std::vector<Frame> stack;
    stack.push_back({nullptr, sortedByName(book.folders, sorted), 0});
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == top.folders.size()) {
            stack.pop_back();
            continue;
        }
        URLFOLDER_T *child = top.folders[top.next++];
        QTreeWidgetItem *childNode = makeNode(child);
        childNode->setIcon(0, nodeImage(!top.node));
        if (top.node)
            top.node->addChild(childNode);
        else
            roots.append(childNode);
        stack.push_back({childNode, sortedByName(child->folders, sorted), 0});  // invalidates top
    }
    return roots;
}

}  // namespace

QTreeWidgetItem *AddFolderNode(QTreeWidget *tree, QTreeWidgetItem *parent, URLFOLDER_T *folder)
{
    QTreeWidgetItem *node = makeNode(folder);
    node->setIcon(0, nodeImage(!parent));
    levelOf(tree, parent)->addChild(node);
    return node;
}

void SetNodeImages(QTreeWidgetItem *node)
{
    if (node)
        node->setIcon(0, nodeImage(!node->parent()));
}

void FillFolderTree(QTreeWidget *tree, const URLBOOK_T &book, bool sorted)
{
    tree->addTopLevelItems(bookNodes(book, sorted));
}

QTreeWidgetItem *FindChildNode(QTreeWidget *tree, QTreeWidgetItem *node, const QString &name)
{
    const QTreeWidgetItem *level = levelOf(tree, node);
    for (int i = 0; i < level->childCount(); ++i) {
        QTreeWidgetItem *child = level->child(i);
        if (child->text(0) == name)
            return child;
    }
    return nullptr;
}

bool ChildNameExists(QTreeWidget *tree, QTreeWidgetItem *node, const QString &name)
{
    return FindChildNode(tree, node, name) != nullptr;
}

bool SiblingNameExists(QTreeWidget *tree, QTreeWidgetItem *node, const QString &name)
{
    if (!node)
        return false;
    const QTreeWidgetItem *level = levelOf(tree, node->parent());
    for (int i = 0; i < level->childCount(); ++i) {
        const QTreeWidgetItem *sibling = level->child(i);
        if (sibling != node && sibling->text(0) == name)
            return true;
    }
    return false;
}

QString AncestorPath(const QTreeWidgetItem *node)
{
    QStringList names;
    for (const QTreeWidgetItem *ancestor = node ? node->parent() : nullptr; ancestor;
         ancestor = ancestor->parent())
        names.prepend(ancestor->text(0));
    QString path;
    for (const QString &name : names)
        path += QLatin1Char('\\') + name;
    return path;
}

QString FolderPath(const QTreeWidgetItem *node)
{
    return node ? AncestorPath(node) + QLatin1Char('\\') + node->text(0) : QString();
}

QTreeWidgetItem *FindNodeByFolder(QTreeWidget *tree, const URLFOLDER_T *folder)
{
    if (!folder)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (NodeFolder(*it) == folder)
            return *it;
    return nullptr;
}

QTreeWidgetItem *NodeOfFolderRow(QTreeWidget *tree, QTreeWidgetItem *selectedNode,
                                 const QTreeWidgetItem *folderRow)
{
    const URLFOLDER_T *folder = RowFolder(folderRow);
    if (!folder)
        return nullptr;
    QTreeWidgetItem *level = levelOf(tree, selectedNode);
    for (int i = 0; i < level->childCount(); ++i)
        if (NodeFolder(level->child(i)) == folder)
            return level->child(i);
    return nullptr;
}

int NodeCount(const QTreeWidget *tree)
{
    int count = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        ++count;
    return count;
}

int NodeAbsoluteIndex(const QTreeWidget *tree, const QTreeWidgetItem *node)
{
    if (!node)
        return -1;
    int index = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it, ++index)
        if (*it == node)
            return index;
    return -1;
}

QTreeWidgetItem *NodeAtAbsoluteIndex(QTreeWidget *tree, int index)
{
    if (index < 0)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it, --index)
        if (index == 0)
            return *it;
    return nullptr;
}

void SortTreeLevel(QTreeWidget *tree, QTreeWidgetItem *parent)
{
    // The two-argument sortChildren sorts one level; the model keeps its
    // persistent indexes, and with them selection, current and expanded nodes.
    levelOf(tree, parent)->sortChildren(0, Qt::AscendingOrder);
}

void SortWholeTree(QTreeWidget *tree)
{
    // sortItems sorts every level in one layout change.
    tree->sortItems(0, Qt::AscendingOrder);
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
            for (std::size_t i : collationOrder(captions))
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

// ---- Following the book ----

namespace {

// `node` and every node below it that is expanded.
std::vector<QTreeWidgetItem *> expandedInSubtree(QTreeWidgetItem *node)
{
    std::vector<QTreeWidgetItem *> expanded;
    std::vector<QTreeWidgetItem *> pending{node};
    while (!pending.empty()) {
        QTreeWidgetItem *current = pending.back();
        pending.pop_back();
        if (current->isExpanded())
            expanded.push_back(current);
        for (int i = 0; i < current->childCount(); ++i)
            pending.push_back(current->child(i));
    }
    return expanded;
}

// Every node by the folder it shows.
std::unordered_map<const URLFOLDER_T *, QTreeWidgetItem *> nodesByFolder(QTreeWidget *tree)
{
    std::unordered_map<const URLFOLDER_T *, QTreeWidgetItem *> nodes;
    std::vector<QTreeWidgetItem *> pending{tree->invisibleRootItem()};
    while (!pending.empty()) {
        QTreeWidgetItem *node = pending.back();
        pending.pop_back();
        for (int i = 0; i < node->childCount(); ++i) {
            QTreeWidgetItem *child = node->child(i);
            nodes.emplace(NodeFolder(child), child);
            pending.push_back(child);
        }
    }
    return nodes;
}

}  // namespace

void SyncFolderTree(QTreeWidget *tree, const URLBOOK_T &book, const std::unordered_set<const URLFOLDER_T *> &resort)
{
    const QSignalBlocker blocker(tree);
    QTreeWidgetItem *top = tree->invisibleRootItem();

    // The folder of the current node and of each node above it: the
    // nearest that survives is current afterwards.
    std::vector<const URLFOLDER_T *> currentChain;
    for (QTreeWidgetItem *up = tree->currentItem(); up; up = up->parent())
        currentChain.push_back(NodeFolder(up));

    std::unordered_map<const URLFOLDER_T *, QTreeWidgetItem *> nodes = nodesByFolder(tree);
    std::unordered_set<const QTreeWidgetItem *> kept;
    std::unordered_set<const QTreeWidgetItem *> made;
    std::unordered_set<QTreeWidgetItem *> levelsToSort;
    struct Pending {
        URLFOLDER_T *folder;
        QTreeWidgetItem *level;  // the node to hold it, or the invisible root
    };
    std::vector<Pending> pending;
    for (auto it = book.folders.rbegin(); it != book.folders.rend(); ++it)
        pending.push_back({*it, top});
    if (resort.count(nullptr))
        levelsToSort.insert(top);
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        QTreeWidgetItem *node = nullptr;
        const auto found = nodes.find(next.folder);
        if (found == nodes.end()) {
            node = makeNode(next.folder);
            node->setIcon(0, nodeImage(next.level == top));
            next.level->addChild(node);
            nodes.emplace(next.folder, node);
            made.insert(node);
            levelsToSort.insert(next.level);
            // The folder that gained a new one opens to show it; a tree that
            // comes in whole (an import, an undone deletion) stays closed
            // below its top, and what the person had open stays as it was.
            if (next.level != top && !made.count(next.level))
                next.level->setExpanded(true);
        } else {
            node = found->second;
            QTreeWidgetItem *from = node->parent() ? node->parent() : top;
            if (from != next.level) {
                const std::vector<QTreeWidgetItem *> expanded = expandedInSubtree(node);
                from->takeChild(from->indexOfChild(node));
                next.level->addChild(node);
                SetNodeImages(node);
                for (QTreeWidgetItem *open : expanded)
                    open->setExpanded(true);
                if (next.level != top)
                    next.level->setExpanded(true);
                levelsToSort.insert(next.level);
            }
            const QString name = platform::fromNarrow(next.folder->name);
            if (node->text(0) != name) {
                node->setText(0, name);
                levelsToSort.insert(next.level);
            }
        }
        kept.insert(node);
        if (resort.count(next.folder))
            levelsToSort.insert(node);
        for (auto it = next.folder->folders.rbegin(); it != next.folder->folders.rend(); ++it)
            pending.push_back({*it, node});
    }

    // Sorted before the nodes of folders the book no longer holds go, so no
    // level to sort has gone.
    for (QTreeWidgetItem *level : levelsToSort)
        level->sortChildren(0, Qt::AscendingOrder);
    std::vector<QTreeWidgetItem *> levels{top};
    while (!levels.empty()) {
        QTreeWidgetItem *level = levels.back();
        levels.pop_back();
        for (int i = level->childCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *child = level->child(i);
            if (kept.count(child))
                levels.push_back(child);
            else
                delete level->takeChild(i);  // with what is left below it
        }
    }

    QTreeWidgetItem *current = nullptr;
    for (const URLFOLDER_T *folder : currentChain) {
        const auto found = nodes.find(folder);
        if (found != nodes.end() && kept.count(found->second)) {
            current = found->second;
            break;
        }
    }
    if (!current && top->childCount() > 0)
        current = top->child(0);
    if (current != tree->currentItem())
        tree->setCurrentItem(current);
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
