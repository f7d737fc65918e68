#pragma once
// What must change in the book to make it the merged tree, as primitive
// changes the book's change owner can make, undo and redo one by one: a
// folder inserted into or removed from a folder list (a folder's, or the
// book's root list), an item inserted into or removed from a folder's item
// list, a folder's name and an item's title, address and remark set.
//
// A move is a removal and a later insertion of the same record; a removed
// record that is not inserted again is gone with the sync. Every index is
// the position in the list as it is when that change is made, the changes
// taken in order.

#include "sync/synctree.h"

class BookChange;

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QString>

struct PlannedChange {
    enum class Kind {
        InsertFolder,   // `folder` at `index` of `parent`'s folder list (the root list when null)
        RemoveFolder,   // the folder at `index` of that list, which is `folder`, with what it holds
        InsertItem,     // `item` at `index` of `parent`'s item list
        RemoveItem,     // the item at `index` of that list, which is `item`
        SetFolderName,  // `folder`'s name to `text`
        SetItemTitle,   // `item`'s title to `text`
        SetItemAddress,
        SetItemRemark,  // CR LF line breaks
    };
    Kind kind = Kind::SetFolderName;
    URLFOLDER_T *parent = nullptr;
    std::size_t index = 0;
    URLFOLDER_T *folder = nullptr;
    URLITEM_T *item = nullptr;
    std::string text;  // in the book's code page
};

// The changes with the records they insert for the first time. Those new
// records belong to the plan until the changes are made: a plan dropped
// unapplied frees them, an applier that made every change calls
// handOver() and the book owns them.
class BookChangePlan {
public:
    BookChangePlan() = default;
    ~BookChangePlan();
    BookChangePlan(BookChangePlan &&other) noexcept;
    BookChangePlan &operator=(BookChangePlan &&other) noexcept;
    BookChangePlan(const BookChangePlan &) = delete;
    BookChangePlan &operator=(const BookChangePlan &) = delete;

    std::vector<PlannedChange> changes;

    bool empty() const { return changes.empty(); }
    void handOver();

    // For the planner: a record the plan made.
    void own(URLFOLDER_T *folder) { m_newFolders.push_back(folder); }
    void own(URLITEM_T *item) { m_newItems.push_back(item); }

private:
    void release();

    std::vector<URLFOLDER_T *> m_newFolders;  // each with what the plan put in it
    std::vector<URLITEM_T *> m_newItems;
};

// The changes that make `book` hold `target`. Every folder and item of the
// book carries the id the target knows it by (after RekeyBook); records the
// target does not hold are removed. A new folder whose contents are all new
// is inserted whole, with them.
BookChangePlan PlanBookChanges(const URLBOOK_T &book, const SyncTree &target);

// The plan as one change of the change owner's vocabulary, named `text`,
// its steps in the plan's order (undone in the reverse order). The plan's
// new records stay the plan's until it is handed over.
std::unique_ptr<BookChange> BookChangeOfPlan(const BookChangePlan &plan, const QString &text);

// Makes the changes of the plan in a book no change owner holds (linkery-cli
// on the data file, tests), through the same change as the window's, and
// hands the plan's records over. Records removed and not inserted again are
// freed.
void ApplyBookChanges(URLBOOK_T &book, BookChangePlan &plan);

// How sync hands a plan to whoever owns the book: makes every change (and
// calls handOver) and returns true, or makes none and returns false with
// the reason.
using BookChangeApplier = std::function<bool(BookChangePlan &plan, QString *error)>;
