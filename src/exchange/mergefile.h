#pragma once
// Merging another data file: its whole folder tree goes below a new import
// root folder named after the file.

#include "exchange/importtree.h"

#include <QString>

// Reads the data file at `path` into `book` (a book of its own). Returns
// false with the reason in `error` when the file is missing or cannot be
// read as a data file; `book` is then unchanged.
bool LoadOtherDataFile(const QString &path, URLBOOK_T &book, QString *error);

// The deepest nesting of the book's folders: 0 without folders, 1 when no
// root folder holds a sub-folder.
int FolderNestingDepth(const URLBOOK_T &book);

// Moves the root folders of `other` below a new import root folder named
// after `path`; the digest of `other` is dropped. Fails, leaving `other` as
// it was, when the nesting would pass what a data file holds.
ImportOutcome MergeIntoImportRoot(const QString &path, URLBOOK_T &other);
