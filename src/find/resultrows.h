#pragma once
// Result rows against a book that may have changed since the search: the
// rows of the results pane are not refreshed when items are deleted, moved or
// edited in the main window, so before a row's item is touched it is looked
// up again by pointer.

#include "find/search.h"

#include <unordered_map>
#include <vector>

// Where every item of the book is now. Build it right before using it; it is
// kept up to date only by DeleteResultItem.
class ItemHolders {
public:
    explicit ItemHolders(const URLBOOK_T &book);

    // The folder that holds the row's item now, or nullptr when the row is
    // stale: its item is no longer in the book, or no longer has the title
    // and address the row shows (its memory may have gone to another item).
    // The row's pointers are only compared, never followed, until the item
    // is found in the book.
    URLFOLDER_T *holderOf(const ResultRow &row) const;

    // Removes the row's item from the folder that holds it now (not
    // necessarily the folder of the search) and frees it. A stale row
    // touches nothing and gives false.
    bool deleteItem(const ResultRow &row);

    // The same for many rows at once, each folder's list walked once however
    // many of its items go. Stale rows, and rows of an item already deleted,
    // are passed over. Returns the folders that lost items, each once.
    std::vector<URLFOLDER_T *> deleteItems(const std::vector<const ResultRow *> &rows);

private:
    std::unordered_map<const URLITEM_T *, URLFOLDER_T *> m_holders;
};
