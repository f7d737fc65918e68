#pragma once
// The book's side of moving folders and URL items: where a folder may go and
// which message a refused move shows. No window is involved; the moves
// themselves are changes of model/bookedits.h.

#include "store/urlbook.h"

#include <QString>

#include <string>

// Whether `maybeDescendant` lies anywhere below `folder` (a sub-folder, a
// sub-folder of one, ...). A folder is not its own descendant. Walks without
// recursion, so a book of any depth is safe.
bool IsDescendant(const URLFOLDER_T *folder, const URLFOLDER_T *maybeDescendant);

// Whether one of `folders` is named `name` exactly (case-sensitive).
bool FolderNameExists(const FolderList &folders, const std::string &name);

// Why a folder may not move into a destination folder, in the order the
// checks are made.
enum class FolderMoveVerdict {
    Allowed,
    BelowItself,  // the destination lies below the moved folder
    SameFolder,   // the destination is the moved folder itself
    NameClash,    // the destination already holds a sub-folder of that name
};

// Whether `folder` may become a sub-folder of `destination`. A null folder
// or destination is never allowed (reported as SameFolder, the refusal that
// changes nothing).
FolderMoveVerdict CheckFolderMove(const URLFOLDER_T *folder, const URLFOLDER_T *destination);

// Whether a folder whose parent is `parent` (null for a root folder) may be
// dropped onto `target` while dragged in the folder tree: not onto itself,
// its parent or anything below it.
bool FolderDropAllowed(const URLFOLDER_T *folder, const URLFOLDER_T *parent, const URLFOLDER_T *target);

// The text of the message box of a refused move of the folder named `name`;
// empty for Allowed.
QString FolderMoveMessage(FolderMoveVerdict verdict, const QString &name);
