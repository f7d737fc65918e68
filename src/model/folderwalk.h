#pragma once
// Walks over the folders of a book, without any window: every folder once,
// each before its sub-folders, with its folder path (\Root\Sub) and depth.
// Two orders: the book's own (siblings in list order, as the data file keeps
// them) and the folder tree's (siblings by CompareText of their names, equal
// names in list order), which every listing that must match the window uses.
// No recursion, so a book of any depth is safe.

#include "store/urlbook.h"

#include <QString>

#include <vector>

// One folder of a walk.
struct FolderStep {
    URLFOLDER_T *folder = nullptr;
    QString path;   // \Root\Sub
    int depth = 0;  // 0 for a root folder
};

using FolderWalk = std::vector<FolderStep>;

enum class WalkOrder { Book, Tree };

// Every folder of the book in pre-order.
FolderWalk WalkFolders(const URLBOOK_T &book, WalkOrder order);

// `roots` and everything below them, their paths after `parentPath` (the
// folder path of their parent, empty for root folders) and their depths from
// `depth` on.
FolderWalk WalkFolders(const FolderList &roots, WalkOrder order, const QString &parentPath = QString(),
                       int depth = 0);

// One folder and everything below it; `path` is the folder's own path.
FolderWalk WalkFolder(URLFOLDER_T *folder, WalkOrder order, const QString &path, int depth = 0);

// The folders of `folders` in the folder tree's order.
std::vector<URLFOLDER_T *> SortedFolders(const FolderList &folders);

// The items of `items` in the item list's order (CompareText of the titles,
// equal titles in list order).
std::vector<URLITEM_T *> SortedItems(const ItemList &items);

// The shorter names of the walks the program has always used.
inline FolderWalk BookFolderWalk(const URLBOOK_T &book) { return WalkFolders(book, WalkOrder::Book); }
inline FolderWalk SortedFolderWalk(const URLBOOK_T &book) { return WalkFolders(book, WalkOrder::Tree); }
