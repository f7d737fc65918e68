#include "organise/folderviews.h"

#include "model/collation.h"
#include "organise/images.h"
#include "platform/codepage.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QSignalBlocker>

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// The order the tree sorts in.
class FolderNode : public QTreeWidgetItem {
public:
    FolderNode() : QTreeWidgetItem(kFolderNodeType) {}
    bool operator<(const QTreeWidgetItem &other) const override
    {
        return CompareText(text(0), other.text(0)) < 0;
    }
};

void setPointer(QTreeWidgetItem *item, void *pointer)
{
    item->setData(0, kPointerRole, QVariant::fromValue(pointer));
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

}  // namespace

URLFOLDER_T *NodeFolder(const QTreeWidgetItem *node)
{
    return node ? static_cast<URLFOLDER_T *>(node->data(0, kPointerRole).value<void *>()) : nullptr;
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
    for (std::size_t i : CollationOrder(names))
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
