#pragma once
// Folders and items named by their path in the book: \Root\Sub for a folder
// (a slash serves as well, the leading separator is optional), and the
// folder's path followed by the item's title for an item. No window: the
// window and linkery-cli look things up the same way.
//
// Every name the book can hold has a path, imported names with separators
// and empty ones too. Read from the left, a backslash followed by another
// backslash or by a slash is that character of a name (\\ and \/); any other
// backslash, and every slash, separates two names. Between two separators
// stands a name, an empty one too; a separator at the very start and one at
// the very end bound no name. PathText writes the path that PathNames reads
// back; linkery-cli prints and takes paths in this form, and settings keep
// them so.

#include "model/folderwalk.h"
#include "store/urlbook.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The names of a folder path.
QStringList PathNames(const QString &path);

// The path of the names (\ alone for none). A separator is written as a
// slash where a backslash would pair with what follows it; after an empty
// last name, and always with `asFolder` (how linkery-cli's ls shows a folder
// row: \Work\Tools\), one more separator ends the path.
QString PathText(const QStringList &names, bool asFolder = false);

// Whether the path names the top level (nothing but separators, at least one).
bool IsTopLevelPath(const QString &path);

struct FolderAt {
    URLFOLDER_T *folder = nullptr;
    URLFOLDER_T *parent = nullptr;  // null for a root folder
    QString path;                   // PathText of the names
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
// separators, so every split of the path at a separator is tried (the
// title part with its pairs read as characters, its separators as they
// stand); all items found are given, in the order of the splits and of the
// folder's list.
std::vector<ItemAt> FindItems(const URLBOOK_T &book, const QString &path);

// Where a folder stands in the book: its parent (null for a root folder),
// its path and depth; none when the book does not hold it. Walks the book.
std::optional<FolderAt> LocateFolder(const URLBOOK_T &book, const URLFOLDER_T *folder);

// The folder tree's walk of the book, or of `start` and everything below
// it, each step's path spelt by PathText (linkery-cli's listings).
FolderWalk SpeltFolderWalk(const URLBOOK_T &book, const FolderAt *start = nullptr);

// How many levels of folders lie below `folder`: 0 without sub-folders.
int FolderHeight(const URLFOLDER_T *folder);
