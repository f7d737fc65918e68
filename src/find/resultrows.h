#pragma once
// Result rows against a book that may have changed since the search: the
// rows of the results pane are not refreshed when items are deleted, moved or
// edited in the main window, so before a row's item is touched it is looked
// up again by pointer.

#include "find/search.h"

#include <unordered_map>
#include <vector>

// Where every item of the book is now. Build it right before using it.
class ItemHolders {
public:
    explicit ItemHolders(const URLBOOK_T &book);

    // The folder that holds the row's item now, or nullptr when the row is
    // stale: its item is no longer in the book, or no longer has the title
    // and address the row shows (its memory may have gone to another item).
    // The row's pointers are only compared, never followed, until the item
    // is found in the book.
    URLFOLDER_T *holderOf(const ResultRow &row) const;

    // The items of the rows that are not stale, each once, with the folder
    // that holds it now (not necessarily the folder of the search): what a
    // deletion of the rows takes out.
    std::vector<std::pair<URLFOLDER_T *, URLITEM_T *>> heldItems(const std::vector<const ResultRow *> &rows) const;

private:
    std::unordered_map<const URLITEM_T *, URLFOLDER_T *> m_holders;
};
