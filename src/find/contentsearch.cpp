#include "find/contentsearch.h"

#include "web/weburl.h"
#include "platform/codepage.h"
#include "web/pagestore.h"

#include <QSet>

// Looks up full-text hits in the page store, then walks the folders and items in display order to
// attach each hit to every item whose address matches, giving rows with snippet and copy id.
// CopyableAddresses lists, in the same order, each valid request address once.
std::vector<ContentRow> SearchPageContents(const FolderWalk &walk, const PageStore &store, const QString &words)
{
    std::vector<ContentRow> rows;
    QHash<QString, ContentHit> hits;
    for (const ContentHit &hit : store.search(words))
        hits.insert(hit.address, hit);
    // No hits: the walk is skipped.
    if (hits.isEmpty())
        return rows;
    for (const FolderStep &step : walk) {
        for (URLITEM_T *item : SortedItems(step.folder->items)) {
            const QString address = platform::fromNarrow(item->address);
            // Each item with a matching address gets a row, so an address held by several items
            // appears once per item.
            const auto hit = hits.constFind(address);
            if (hit == hits.constEnd())
                continue;
            ContentRow r;
            r.row.item = item;
            r.row.folder = step.folder;
            r.row.title = item->title;
            r.row.address = item->address;
            r.row.folderPath = step.path;
            r.snippet = hit->snippet;
            r.copyId = hit->copyId;
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

QStringList CopyableAddresses(const FolderWalk &walk)
{
    QStringList out;
    QSet<QString> seen;
    for (const FolderStep &step : walk) {
        for (URLITEM_T *item : SortedItems(step.folder->items)) {
            const QString address = platform::fromNarrow(item->address);
            // Only the first item with an address counts; addresses that WebRequestUrl does not
            // make valid are left out and not marked as seen.
            if (seen.contains(address) || !WebRequestUrl(address).isValid())
                continue;
            seen.insert(address);
            out << address;
        }
    }
    return out;
}
