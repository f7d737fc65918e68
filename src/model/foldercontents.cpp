/*
 * Counts the folders and items below a folder by taking folders off a stack and pushing their
 * sub-folders, and copies a folder's own item pointers into the caller's vector; a null folder
 * gives zero counts or appends nothing.
 */
#include "model/foldercontents.h"

FolderCounts CountContents(const URLFOLDER_T *folder)
{
    FolderCounts counts;
    if (!folder)
        return counts;
    std::vector<const URLFOLDER_T *> pending{folder};
    while (!pending.empty()) {
        const URLFOLDER_T *current = pending.back();
        pending.pop_back();
        counts.items += static_cast<int>(current->items.size());
        counts.folders += static_cast<int>(current->folders.size());
        pending.insert(pending.end(), current->folders.begin(), current->folders.end());
    }
    return counts;
}

void CollectItems(const URLFOLDER_T *folder, std::vector<URLITEM_T *> &items)
{
    if (!folder)
        return;
    items.insert(items.end(), folder->items.begin(), folder->items.end());
}
