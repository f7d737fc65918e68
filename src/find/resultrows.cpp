/*
 * Maps each item of the book to the folder holding it, built by one walk of the book, and checks
 * result rows against that map before their items are used. heldItems keeps a row only when
 * holderOf finds its item and the item still shows the row's title and address.
 */
#include "find/resultrows.h"

#include <algorithm>
#include <unordered_set>

ItemHolders::ItemHolders(const URLBOOK_T &book)
{
    for (const FolderStep &step : BookFolderWalk(book))
        for (URLITEM_T *item : step.folder->items)
            m_holders.emplace(item, step.folder);
}

URLFOLDER_T *ItemHolders::holderOf(const ResultRow &row) const
{
    const auto found = m_holders.find(row.item);
    if (found == m_holders.end())
        return nullptr;
    const URLITEM_T *item = found->first;
    if (item->title != row.title || item->address != row.address)
        return nullptr;
    return found->second;
}

std::vector<std::pair<URLFOLDER_T *, URLITEM_T *>> ItemHolders::heldItems(
    const std::vector<const ResultRow *> &rows) const
{
    std::vector<std::pair<URLFOLDER_T *, URLITEM_T *>> held;
    std::unordered_set<const URLITEM_T *> seen;
    for (const ResultRow *row : rows)
        if (URLFOLDER_T *holder = holderOf(*row); holder && seen.insert(row->item).second)
            held.emplace_back(holder, row->item);
    return held;
}
