#pragma once
// Trees and books for the sync tests, written as indented lines:
//
//   F1 Work                      a folder: id and name
//     B2 Qt | https://qt.io      a bookmark: id, title, address
//     B3 Doc | https://d | note  ... and its remark ("\n" for a line break)
//
// Two blanks per level. In a tree without remarks ("remarks" false) a
// bookmark without the third field has no known remark.

#include "store/urlbook.h"
#include "sync/synctree.h"

#include <string>

namespace synctest {

SyncTree tree(const std::string &spec, bool remarks = true);

// The tree in the same lines; a remark is written when it is not empty.
std::string text(const SyncTree &tree);

// A book holding the folders and items the lines name, with their ids; a top-level
// bookmark goes into the folder kRootItemsId.
void fillBook(URLBOOK_T &book, const std::string &spec);

// Takes every id off the book, as a book is loaded from its data file.
void clearIds(URLBOOK_T &book);

// The book's tree in the lines of text() (folders before items).
std::string text(const URLBOOK_T &book);

}  // namespace synctest
