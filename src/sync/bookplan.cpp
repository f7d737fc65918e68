/*
 * Turns the difference between the book and a merged target tree into one BookChange. A Planner
 * first indexes every book folder and item by id and records text changes for the records the
 * target keeps. It then works out which target folders are new together with all their contents.
 * Removals follow, walked deepest folder first and back to front within each list; insertions come
 * after, walked from the root down in target order, so each recorded index is the list position at
 * the moment that step runs. Records that leave their list are tracked in a set so the insertion
 * pass can put them back at their new place.
 */
#include "sync/bookplan.h"

#include "model/bookchange.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace {

using Id = std::uint64_t;

// Indices (into `positions`) of a longest increasing run of positions: the
// records that can stay where they are while the others move around them.
std::vector<std::size_t> longestIncreasing(const std::vector<std::size_t> &positions)
{
    // Patience method: tails[L-1] holds the index whose value ends an increasing run of length L
    // with the smallest last value seen so far. previous links each index to the one before it in
    // its run, and SIZE_MAX marks the start of a run.
    std::vector<std::size_t> tails;     // index of the last element of the best run of each length
    std::vector<std::size_t> previous(positions.size(), SIZE_MAX);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // lower_bound finds the first run end not below this value, so runs stay strictly
        // increasing: an equal value replaces a run end rather than extending it.
        const auto at = std::lower_bound(tails.begin(), tails.end(), positions[i],
                                         [&positions](std::size_t t, std::size_t value) { return positions[t] < value; });
        if (at != tails.begin())
            previous[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(i);
        else
            *at = i;
    }
    std::vector<std::size_t> run;
    // Walks back from the end of the longest run. Example: positions {2, 0, 1, 3} leave tails {1,
    // 2, 3} and the links 3 to 2 to 1, giving {1, 2, 3}. The records at positions 0, 1 and 3 keep
    // their place, and the one at position 2 moves. Empty input gives an empty run.
    for (std::size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = previous[i])
        run.push_back(i);
    std::reverse(run.begin(), run.end());
    return run;
}

// The book's records of one kind by id, with the folder each is in (null
// for the root list; kNew for a record the plan made).
template <class Record>
class RecordIndex {
public:
    // parent is only ever compared, never followed, so kNew just has to differ from every real
    // folder pointer and from null.
    struct Entry {
        Record *record;
        URLFOLDER_T *parent;
    };
    void reserve(std::size_t n)
    {
        m_entries.reserve(n);
        m_index.reserve(n);
    }
    void add(Id id, Record *record, URLFOLDER_T *parent)
    {
        // The index holds the entry's slot in m_entries, and find hands out a pointer into that
        // vector, so a pointer from find must be used before the next add.
        m_index.set(id, static_cast<std::uint32_t>(m_entries.size()));
        m_entries.push_back({record, parent});
    }
    const Entry *find(Id id) const
    {
        const std::uint32_t at = m_index.find(id);
        // kNone means the id was never added, and the result is then null.
        return at == IdIndex::kNone ? nullptr : &m_entries[at];
    }
    Record *record(Id id) const
    {
        const Entry *entry = find(id);
        return entry ? entry->record : nullptr;
    }
    bool contains(Id id) const { return m_index.contains(id); }
    const std::vector<Entry> &entries() const { return m_entries; }

private:
    std::vector<Entry> m_entries;
    IdIndex m_index;
};

// A non-null, aligned pointer value that is never dereferenced. It only marks a record the plan
// made, so that record's parent never equals a book folder or the null root in insertArrivals.
URLFOLDER_T *const kNew = reinterpret_cast<URLFOLDER_T *>(alignof(URLFOLDER_T));

class Planner {
public:
    Planner(const URLBOOK_T &book, const SyncTree &target) : m_book(book), m_target(target) {}

    // The order is needed. markAllNew and the insertions look records up in the index. The
    // insertions rely on the m_moving set that the removals fill. Every removal comes before any
    // insertion, so removal indices are those of the lists as the book holds them.
    std::unique_ptr<BookChange> run()
    {
        index();
        setTexts();
        markAllNew();
        removeWhatLeaves();
        insertWhatArrives();
        m_change->markWholeBook();
        return std::move(m_change);
    }

private:
    void index()
    {
        m_items.reserve(m_target.size());
        WalkBook(
            m_book,
            [this](URLFOLDER_T *folder, URLFOLDER_T *parent, int) {
                // WalkBook gives folders parent first, and removeWhatLeaves depends on that order
                // when it walks m_bookFolders backwards.
                m_folders.add(folder->id, folder, parent);
                m_bookFolders.push_back(folder);
            },
            [this](URLITEM_T *item, URLFOLDER_T *folder) { m_items.add(item->id, item, folder); });
    }

    // The target folder's record in the book: null for the root.
    URLFOLDER_T *bookFolder(Id id) const { return id == kSyncRootId ? nullptr : m_folders.record(id); }

    const SyncNode *targetNode(Id id, SyncKind kind) const
    {
        const SyncNode *node = m_target.find(id);
        // Null for the root id, for an id the target lacks, and for an id the target holds as the
        // other kind, so a book folder whose id the target uses for a bookmark counts as gone.
        return node && node->kind == kind && id != kSyncRootId ? node : nullptr;
    }

    // Text steps need no position, so they are recorded before any list change; records the target
    // does not keep get none.
    void setTexts()
    {
        for (URLFOLDER_T *folder : m_bookFolders) {
            const SyncNode *node = targetNode(folder->id, SyncKind::Folder);
            if (node && !SameTreeText(folder->name, node->title))
                m_change->renameFolder(nullptr, folder, BookText(node->title));
        }
        for (const auto &entry : m_items.entries()) {
            URLITEM_T *item = entry.record;
            const SyncNode *node = targetNode(item->id, SyncKind::Bookmark);
            if (!node)
                continue;
            if (!SameTreeText(item->title, node->title))
                m_change->setItemText(nullptr, item, ItemText::Title, BookText(node->title));
            if (!SameTreeText(item->address, node->address))
                m_change->setItemText(nullptr, item, ItemText::Address, BookText(node->address));
            // An absent target remark means the remark is unknown, so the book's remark is kept
            // rather than cleared.
            if (node->remark && !SameTreeRemark(item->remark, *node->remark))
                m_change->setItemText(nullptr, item, ItemText::Remark, BookRemark(*node->remark));
        }
    }

    bool inBook(const SyncNode &node) const
    {
        return node.isFolder() ? m_folders.contains(node.id) : m_items.contains(node.id);
    }

    // Target folders that are new with everything below them.
    void markAllNew()
    {
        // Collected in pre-order and judged in reverse, so every child folder is decided before
        // its parent.
        std::vector<const SyncNode *> order;
        m_target.walk([&order](const SyncNode &node) {
            if (node.isFolder())
                order.push_back(&node);
        });
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            const SyncNode &folder = **it;
            if (inBook(folder))
                continue;
            bool allNew = true;
            for (Id child : folder.children) {
                const SyncNode &node = *m_target.find(child);
                // A child folder disqualifies its parent unless it was itself marked all-new,
                // which a folder already in the book never is. A child bookmark disqualifies it if
                // the book already holds it. A new empty folder counts as all-new.
                if (node.isFolder() ? !m_allNew.count(child) : inBook(node)) {
                    allNew = false;
                    break;
                }
            }
            if (allNew)
                m_allNew.insert(folder.id);
        }
    }

    // The target's folders and bookmarks of a folder, each in order.
    void targetLists(Id folder, std::vector<Id> &folders, std::vector<Id> &items) const
    {
        // An unknown id or a bookmark id leaves both lists empty.
        const SyncNode *node = m_target.find(folder);
        if (!node || !node->isFolder())
            return;
        // Bookmarks directly under the root are not listed, since the book's root list holds only
        // folders.
        for (Id child : node->children) {
            const SyncNode &c = *m_target.find(child);
            if (c.isFolder())
                folders.push_back(child);
            else if (folder != kSyncRootId)
                items.push_back(child);
        }
    }

    // Which records of a list stay in it: those the target keeps in the
    // folder, as many of them as can keep their order. `dying`: the folder
    // goes, so only what lives on elsewhere leaves it.
    template <class Record>
    std::vector<bool> leaving(const std::list<Record *> &list, const std::vector<Id> &targetOrder, Id folderId,
                              SyncKind kind, bool dying) const
    {
        std::vector<bool> leaves(list.size(), false);
        IdIndex position;
        if (!dying) {
            position.reserve(targetOrder.size());
            for (std::size_t i = 0; i < targetOrder.size(); ++i)
                position.set(targetOrder[i], static_cast<std::uint32_t>(i));
        }
        std::vector<std::size_t> stayers;  // list indices
        std::vector<std::size_t> positions;
        std::size_t i = 0;
        for (const Record *record : list) {
            const SyncNode *node = targetNode(record->id, kind);
            // In a dying folder only records the target still holds leave, to be inserted
            // elsewhere; the rest stay inside it and go with it.
            if (dying) {
                leaves[i] = node != nullptr;
            } else if (!node || node->parent != folderId) {
                leaves[i] = true;
            } else {
                stayers.push_back(i);
                // The target parent is this folder, so the id is in targetOrder and has a
                // position.
                positions.push_back(position.find(record->id));
            }
            ++i;
        }
        std::vector<bool> keep(stayers.size(), false);
        // Example: list A, B, C with target order C, A, B gives positions {2, 0, 1}. The run keeps
        // A and B, so only C leaves, to be inserted at index 0 later.
        for (std::size_t k : longestIncreasing(positions))
            keep[k] = true;
        for (std::size_t k = 0; k < stayers.size(); ++k)
            leaves[stayers[k]] = !keep[k];
        return leaves;
    }

    template <class Record>
    void removeFrom(URLFOLDER_T *parent, const std::list<Record *> &list, const std::vector<bool> &leaves)
    {
        std::size_t i = list.size();
        // Back to front, so index i is still the record's position: only records after it have
        // been taken out before it.
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            --i;
            if (!leaves[i])
                continue;
            if constexpr (std::is_same_v<Record, URLFOLDER_T>)
                m_change->removeFolderAt(parent, i, *it);
            else
                m_change->removeItemAt(parent, i, *it);
            // Every record taken out is remembered, whether it moves or goes for good, so
            // insertArrivals does not treat a record that must come back as staying. The pointers
            // are stored as void so that folders and items share one set.
            m_moving.insert(static_cast<const void *>(*it));
        }
    }

    // Deepest folders first, so that what lives on leaves a dying folder
    // before the folder goes.
    void removeWhatLeaves()
    {
        // Reverse pre-order handles each folder's whole subtree before the folder itself, which
        // its parent then removes. A dying folder inside a dying parent stays in it, because
        // leaving marks it only when the target still holds it.
        for (auto it = m_bookFolders.rbegin(); it != m_bookFolders.rend(); ++it) {
            URLFOLDER_T *folder = *it;
            const bool dying = !targetNode(folder->id, SyncKind::Folder);
            std::vector<Id> folders, items;
            if (!dying)
                targetLists(folder->id, folders, items);
            removeFrom(folder, folder->folders,
                       leaving(folder->folders, folders, folder->id, SyncKind::Folder, dying));
            removeFrom(folder, folder->items, leaving(folder->items, items, folder->id, SyncKind::Bookmark, dying));
        }
        std::vector<Id> folders, items;
        // The root list is never dying, and targetLists gives it only folders.
        targetLists(kSyncRootId, folders, items);
        removeFrom(static_cast<URLFOLDER_T *>(nullptr), m_book.folders,
                   leaving(m_book.folders, folders, kSyncRootId, SyncKind::Folder, false));
    }

    URLFOLDER_T *newFolder(const SyncNode &node)
    {
        auto *folder = new URLFOLDER_T;
        folder->id = node.id;
        folder->name = BookText(node.title);
        // Added with kNew so insertArrivals never takes it for a record already in place.
        // bookFolder can still find it, so its children are inserted into it when the walk reaches
        // it.
        m_folders.add(node.id, folder, kNew);
        return folder;
    }

    URLITEM_T *newItem(const SyncNode &node)
    {
        auto *item = new URLITEM_T;
        item->id = node.id;
        item->title = BookText(node.title);
        item->address = BookText(node.address);
        // An unknown target remark becomes an empty remark in a new item.
        item->remark = node.remark ? BookRemark(*node.remark) : std::string();
        m_items.add(node.id, item, kNew);
        return item;
    }

    // A new folder filled with its new contents.
    URLFOLDER_T *newSubtree(const SyncNode &node)
    {
        URLFOLDER_T *folder = newFolder(node);
        for (Id child : node.children) {
            const SyncNode &c = *m_target.find(child);
            if (c.isFolder())
                folder->folders.push_back(newSubtree(c));
            else
                folder->items.push_back(newItem(c));
        }
        return folder;
    }

    void insertWhatArrives()
    {
        // The root comes first, then every target folder in pre-order, so a folder is in
        // m_folders, new or old, before its children are inserted into it.
        std::vector<const SyncNode *> order{&m_target.root()};
        m_target.walk([&order](const SyncNode &node) {
            if (node.isFolder())
                order.push_back(&node);
        });
        std::unordered_set<Id> whole;  // folders inserted with their contents
        for (const SyncNode *node : order) {
            // A folder inserted whole already holds its subtree. Pre-order passes the mark down to
            // every folder below it, so none is filled twice.
            if (whole.count(node->parent) || whole.count(node->id)) {
                whole.insert(node->id);
                continue;
            }
            URLFOLDER_T *parent = bookFolder(node->id);
            std::vector<Id> folders, items;
            targetLists(node->id, folders, items);
            // A new folder whose contents are not all new is inserted empty and filled when the
            // walk reaches it.
            insertArrivals(parent, folders, m_folders, [&](const SyncNode &child) {
                if (!m_allNew.count(child.id))
                    return newFolder(child);
                whole.insert(child.id);
                return newSubtree(child);
            });
            insertArrivals(parent, items, m_items, [this](const SyncNode &child) { return newItem(child); });
        }
    }

    // Inserts at its target index each record of `ids` that is not staying
    // in the list: one moved in from elsewhere, or a new one from `make`.
    template <class Record, class Make>
    void insertArrivals(URLFOLDER_T *parent, const std::vector<Id> &ids, RecordIndex<Record> &records, Make &&make)
    {
        // Indices ascend, and after the removals the list holds only the stayers, already in
        // target order, so every slot below i is filled when record i goes in. Example: with
        // stayers A, B and target C, A, B, C goes in at 0, then A and B are found in place.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const auto *found = records.find(ids[i]);
            Record *record = found ? found->record : nullptr;
            // Still where it was, and no change took it out: it stays.
            if (record && found->parent == parent && !m_moving.count(record))
                continue;
            // A new record belongs to the change until it is applied.
            if (!record)
                record = make(*m_target.find(ids[i]));
            if constexpr (std::is_same_v<Record, URLFOLDER_T>)
                m_change->insertFolderAt(parent, i, record);
            else
                m_change->insertItemAt(parent, i, record);
        }
    }

    const URLBOOK_T &m_book;
    const SyncTree &m_target;
    std::unique_ptr<BookChange> m_change = std::make_unique<BookChange>(QString());
    RecordIndex<URLFOLDER_T> m_folders;
    RecordIndex<URLITEM_T> m_items;
    std::vector<URLFOLDER_T *> m_bookFolders;  // pre-order
    std::unordered_set<Id> m_allNew;
    std::unordered_set<const void *> m_moving;  // records some change takes out of their list
};

}  // namespace

std::unique_ptr<BookChange> PlanBookChanges(const URLBOOK_T &book, const SyncTree &target)
{
    // A Planner serves one run, which moves its change out.
    return Planner(book, target).run();
}
