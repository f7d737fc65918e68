#pragma once
// Counting and collecting over a folder of the book, without any window.

#include "store/urlbook.h"

#include <vector>

struct FolderCounts {
    int folders = 0;  // sub-folders at every depth
    int items = 0;    // URL items of the folder and of every sub-folder at every depth
};

// Counts everything below `folder`; the folder itself is not counted.
// Walks with an explicit stack, so a book of any depth is safe.
FolderCounts CountContents(const URLFOLDER_T *folder);

// Appends the folder's own items (not those of its sub-folders) to `items`,
// in list order.
void CollectItems(const URLFOLDER_T *folder, std::vector<URLITEM_T *> &items);
