#include "find/resultrows.h"

#include "platform/codepage.h"

#include <algorithm>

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
    if (platform::fromNarrow(item->title) != row.title || platform::fromNarrow(item->address) != row.address)
        return nullptr;
    return found->second;
}

bool ItemHolders::deleteItem(const ResultRow &row)
{
    URLFOLDER_T *holder = holderOf(row);
    if (!holder)
        return false;
    holder->items.remove(row.item);
    m_holders.erase(row.item);
    delete row.item;
    return true;
}
