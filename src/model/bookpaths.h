#pragma once
// Folders and items named by their path in the book: \Root\Sub for a folder
// (a slash serves as well, the leading separator is optional), and the
// folder's path followed by the item's title for an item. No window: the
// window and linkery-cli look things up the same way.

#include "store/urlbook.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The names of a folder path; empty names (doubled or leading separators)
// are dropped.
QStringList PathNames(const QString &path);

// Whether the path names the top level (nothing but separators, at least one).
bool IsTopLevelPath(const QString &path);

struct FolderAt {
    URLFOLDER_T *folder = nullptr;
    URLFOLDER_T *parent = nullptr;  // null for a root folder
    QString path;                   // \A\B, as the book spells it
    int depth = 0;                  // 0 for a root folder
};

// The folder at the path: at each level the first sibling with exactly that
// name (case-sensitive). None for a path of no names or one that leads
// nowhere.
std::optional<FolderAt> FindFolder(const URLBOOK_T &book, const QStringList &names);
std::optional<FolderAt> FindFolder(const URLBOOK_T &book, const QString &path);

struct ItemAt {
    URLITEM_T *item = nullptr;
    FolderAt holder;
};

// The items named by a folder path and a title. A title may itself hold
// separators, so every split of the path is tried; all items found are
// given, in the order of the splits and of the folder's list.
std::vector<ItemAt> FindItems(const URLBOOK_T &book, const QString &path);

// Where a folder stands in the book: its parent (null for a root folder),
// its path and depth; none when the book does not hold it. Walks the book.
std::optional<FolderAt> LocateFolder(const URLBOOK_T &book, const URLFOLDER_T *folder);

// How many levels of folders lie below `folder`: 0 without sub-folders.
int FolderHeight(const URLFOLDER_T *folder);
