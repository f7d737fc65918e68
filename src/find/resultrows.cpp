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

std::vector<URLFOLDER_T *> ItemHolders::deleteItems(const std::vector<const ResultRow *> &rows)
{
    std::vector<URLFOLDER_T *> folders;
    std::unordered_map<URLFOLDER_T *, std::unordered_set<const URLITEM_T *>> doomed;
    for (const ResultRow *row : rows) {
        URLFOLDER_T *holder = holderOf(*row);
        if (!holder)
            continue;
        auto [at, added] = doomed.try_emplace(holder);
        if (added)
            folders.push_back(holder);
        at->second.insert(row->item);
        m_holders.erase(row->item);
    }
    for (URLFOLDER_T *folder : folders) {
        const std::unordered_set<const URLITEM_T *> &items = doomed[folder];
        folder->items.remove_if([&items](const URLITEM_T *item) { return items.count(item) > 0; });
        for (const URLITEM_T *item : items)
            delete item;
    }
    return folders;
}
