/*
 * Builds the folder walks and the name-sorted sibling lists of the folder tree. Every walk runs
 * through `walk`, a stack of Pending entries: each popped folder's path is its parent's path, a
 * backslash and its name, and its sub-folders, put in order by inOrder, are pushed reversed so the
 * first one is popped next. WalkFolders seeds the stack with a list of folders, WalkFolder with
 * one folder.
 */
#include "model/folderwalk.h"

#include "model/collation.h"
#include "platform/codepage.h"

#include <QCollator>

#include <algorithm>
#include <utility>

namespace {

// Converts each name once with platform::fromNarrow instead of at every compare; stable_sort keeps
// equal names in list order.
template <typename T, typename NameOf>
std::vector<T *> sortedByName(const std::list<T *> &list, NameOf nameOf)
{
    std::vector<std::pair<QString, T *>> named;
    named.reserve(list.size());
    for (T *entry : list)
        named.emplace_back(platform::fromNarrow(nameOf(*entry)), entry);
    const QCollator &order = TextCollator();
    std::stable_sort(named.begin(), named.end(),
                     [&order](const auto &a, const auto &b) { return order.compare(a.first, b.first) < 0; });
    std::vector<T *> sorted;
    sorted.reserve(named.size());
    for (auto &entry : named)
        sorted.push_back(entry.second);
    return sorted;
}

std::vector<URLFOLDER_T *> inOrder(const FolderList &folders, WalkOrder order)
{
    if (order == WalkOrder::Tree)
        return SortedFolders(folders);
    return std::vector<URLFOLDER_T *>(folders.begin(), folders.end());
}

struct Pending {
    URLFOLDER_T *folder;
    QString parentPath;
    int depth;
};

// Pushes the folders in reverse, so they come off the stack in order.
void pushAll(std::vector<Pending> &pending, const std::vector<URLFOLDER_T *> &folders, const QString &parentPath,
             int depth)
{
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        pending.push_back(Pending{*it, parentPath, depth});
}

// Example: roots A and B, A holding A1, from an empty parent path: the stack [B, A] pops A (\A,
// depth 0) and pushes A1, then pops A1 (\A\A1, depth 1), then B (\B, depth 0).
FolderWalk walk(std::vector<Pending> pending, WalkOrder order)
{
    FolderWalk steps;
    while (!pending.empty()) {
        Pending next = std::move(pending.back());
        pending.pop_back();
        QString path = next.parentPath + QLatin1Char('\\') + platform::fromNarrow(next.folder->name);
        pushAll(pending, inOrder(next.folder->folders, order), path, next.depth + 1);
        steps.push_back(FolderStep{next.folder, std::move(path), next.depth});
    }
    return steps;
}

}  // namespace

std::vector<URLFOLDER_T *> SortedFolders(const FolderList &folders)
{
    return sortedByName(folders, [](const URLFOLDER_T &folder) -> const std::string & { return folder.name; });
}

std::vector<URLITEM_T *> SortedItems(const ItemList &items)
{
    return sortedByName(items, [](const URLITEM_T &item) -> const std::string & { return item.title; });
}

FolderWalk WalkFolders(const URLBOOK_T &book, WalkOrder order)
{
    return WalkFolders(book.folders, order);
}

FolderWalk WalkFolders(const FolderList &roots, WalkOrder order, const QString &parentPath, int depth)
{
    std::vector<Pending> pending;
    pushAll(pending, inOrder(roots, order), parentPath, depth);
    return walk(std::move(pending), order);
}

FolderWalk WalkFolder(URLFOLDER_T *folder, WalkOrder order, const QString &path, int depth)
{
    // The parent path is everything before the last backslash of `path`, and walk appends the
    // folder's own name again: \Work\Tools gives the parent \Work; a path without a backslash
    // gives an empty parent.
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    return walk({Pending{folder, cut < 0 ? QString() : path.left(cut), depth}}, order);
}
