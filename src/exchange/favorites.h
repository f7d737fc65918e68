#pragma once
// Importing a favorites folder: a tree of folders holding Internet shortcut
// (.url) files.

#include "exchange/importtree.h"

#include <QString>

// The name of the import root folder of this source.
QString FavoritesRootName();

// The user's favorites folder: $HOME/Favorites when it exists, else empty.
QString DefaultFavoritesFolder();

// The address of an Internet shortcut file: the value of URL in the section
// InternetShortcut, without blanks around it and without one pair of
// enclosing quotation marks; "about:blank" when the file, the section or the
// key is missing or the file cannot be read.
QString ReadShortcutAddress(const QString &path);

// Walks the folder at `path`: every sub-folder becomes a folder (entries "."
// and ".." aside), every file whose name ends in ".url" in any letter case
// becomes an item titled with the file's whole name. A folder reached again
// through a link is not walked again, so links cannot make cycles, and the
// walk ends at MaxImportDepth(). Folders below `path` that cannot be listed
// stay empty; `path` itself missing, not a folder or not readable gives a
// failed outcome with the reason.
ImportOutcome ImportFavorites(const QString &path, const ImportControl &control = {});
