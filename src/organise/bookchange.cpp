/*
 * Records edits of a URL book as steps that can be applied and reverted in turn. Each recording
 * method only adds a Step; apply runs the steps forward, revert runs them backward with each one's
 * inverse, and m_applied keeps either from running twice in a row. Value steps swap their texts or
 * the book's contents with the book, so the step holds whichever state the book does not. Folders
 * and items left outside the book by the last apply or revert belong to the change: held finds
 * them, heldBytes estimates their memory, and the destructor frees them.
 */
#include "organise/bookchange.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <utility>

// One recorded edit; which fields matter depends on the kind.
struct BookChange::Step {
    enum Kind { RemoveFolders, AppendFolders, RemoveItems, AppendItems, RenameFolder, SetItemTexts, SetPassword,
                ReplaceBook, InsertFolderAt, RemoveFolderAt, InsertItemAt, RemoveItemAt, SetItemText };
    Kind kind;
    URLFOLDER_T *owner = nullptr;  // the list's folder (null: the root list); the parent or holder
    std::vector<URLFOLDER_T *> folders;
    std::vector<URLITEM_T *> items;
    // Remove steps: where each object stood, ascending, in the order of
    // `folders` or `items`; recorded when applied.
    std::vector<size_t> positions;
    // The folder name; the item's title, address and remark; the single field text; or the
    // password digest. After each swap, the values the book had before.
    std::string texts[3];
    // ReplaceBook only: the book to put in, and after apply the password and folders it replaced.
    URLBOOK_T other;
    size_t index = 0;  // the place of an ...At step; the field of SetItemText

    // held uses these two tests to track whether each object ends up in the book or out of it.
    bool takesOut() const { return kind == RemoveFolders || kind == RemoveItems || kind == RemoveFolderAt
                                   || kind == RemoveItemAt; }
    bool putsIn() const { return kind == AppendFolders || kind == AppendItems || kind == InsertFolderAt
                                 || kind == InsertItemAt; }
};

namespace {

// Where the last step at a place of a list stood. Steps at places come in
// order (a sync's plan: rising places in each list, and undone, falling), so
// each is reached from the last one, not from the list's start: a plan that
// fills a folder of many thousand bookmarks walks it once.
template <typename T>
class ListCursor {
public:
    using Iterator = typename std::list<T *>::iterator;

    // Returns the iterator at `index`, clamped to the list's size, so an index past the end gives
    // end(). A different list restarts from its begin. The walk starts from whichever of begin,
    // end or the last place is nearest: in a list of 1000 with the last place at 500, index 501
    // takes one step, index 3 restarts at begin, and index 990 goes back 10 from end.
    Iterator at(std::list<T *> &list, size_t index)
    {
        const size_t size = list.size();
        index = std::min(index, size);
        if (m_list != &list) {
            m_list = &list;
            m_index = 0;
            m_at = list.begin();
        }
        // From whichever is nearest: the start, the last place, the end.
        const size_t fromLast = index > m_index ? index - m_index : m_index - index;
        if (index < fromLast) {
            m_at = list.begin();
            m_index = 0;
        } else if (size - index < fromLast) {
            m_at = list.end();
            m_index = size;
        }
        std::advance(m_at, static_cast<std::ptrdiff_t>(index) - static_cast<std::ptrdiff_t>(m_index));
        m_index = index;
        return m_at;
    }
    // The list changed at the last place: `at` stands there now.
    void stand(Iterator at) { m_at = at; }
    // The next `at` starts afresh from begin; needed whenever the list may have changed behind the
    // cursor.
    void forget() { m_list = nullptr; }

private:
    std::list<T *> *m_list = nullptr;
    size_t m_index = 0;
    Iterator m_at;
};

template <typename T>
void insertAt(std::list<T *> &list, size_t index, T *object, ListCursor<T> &cursor)
{
    // list.insert returns the new element, which now stands at `index`, so the cursor stays valid
    // for the next step.
    cursor.stand(list.insert(cursor.at(list, index), object));
}

template <typename T>
void takeAt(std::list<T *> &list, size_t index, T *object, ListCursor<T> &cursor)
{
    const auto at = cursor.at(list, index);
    // Erases only when the object really stands at `index`; erase returns the following element,
    // which now stands at `index`.
    if (at != list.end() && *at == object) {
        cursor.stand(list.erase(at));
    } else {
        list.remove(object);  // never expected: the change applies to its own state
        cursor.forget();
    }
}

// The cursors of one pass over a change's steps.
struct Cursors {
    ListCursor<URLFOLDER_T> folders;
    ListCursor<URLITEM_T> items;
    // A step that changes lists otherwise: no place is known any more.
    void forget()
    {
        folders.forget();
        items.forget();
    }
};

std::string &itemField(URLITEM_T *item, size_t field)
{
    return field == 0 ? item->title : field == 1 ? item->address : item->remark;
}

// Takes the objects of `wanted` out of `list` in one pass. Afterwards
// `wanted` holds the objects found, in list order, and `positions` where
// each stood.
template <typename T>
void takeOut(std::list<T *> &list, std::vector<T *> &wanted, std::vector<size_t> &positions)
{
    // The set makes each element's test constant time, and the loop stops once every wanted object
    // is found; duplicates count once and objects not in the list drop out of `wanted`. Example:
    // from [A,B,C,D], taking D and B leaves [A,C], wanted [B,D] and positions [1,3].
    std::unordered_set<T *> set(wanted.begin(), wanted.end());
    wanted.clear();
    positions.clear();
    size_t index = 0;
    for (auto it = list.begin(); it != list.end() && !set.empty(); ++index) {
        if (set.erase(*it) > 0) {
            wanted.push_back(*it);
            positions.push_back(index);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
}

// Puts the objects back where takeOut found them, in one pass.
template <typename T>
void putBack(std::list<T *> &list, const std::vector<T *> &objects, const std::vector<size_t> &positions)
{
    // Needs ascending positions, as takeOut records them: inserting in that order gives each
    // object its old index. From [A,C] with B at 1 and D at 3, B goes before C, then the count
    // passes C to the end and D is appended, giving [A,B,C,D].
    auto it = list.begin();
    size_t index = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        while (index < positions[i] && it != list.end()) {
            ++it;
            ++index;
        }
        list.insert(it, objects[i]);
        ++index;
    }
}

template <typename T>
void appendAll(std::list<T *> &list, const std::vector<T *> &objects)
{
    list.insert(list.end(), objects.begin(), objects.end());
}

// Takes the objects an append added off the end again.
template <typename T>
void takeAppended(std::list<T *> &list, const std::vector<T *> &objects)
{
    // Going in reverse, each object is normally the list's last element, so pop_back suffices.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
        if (!list.empty() && list.back() == *object)
            list.pop_back();
        else
            list.remove(*object);  // never expected: the change applies to its own state
    }
}

FolderList &folderList(URLBOOK_T &book, URLFOLDER_T *parent)
{
    return parent ? parent->folders : book.folders;
}

void freeFolder(URLFOLDER_T *folder)
{
    FreeFolderContents(folder);
    delete folder;
}

size_t textBytes(const std::string &text)
{
    return text.capacity() + sizeof(std::string);
}

size_t itemBytes(const URLITEM_T *item)
{
    // 3 * sizeof(void *) is taken as the item's node in its list.
    return sizeof(URLITEM_T) + 3 * sizeof(void *) + textBytes(item->title) + textBytes(item->address)
           + textBytes(item->remark);
}

// Sums each folder, its name and items, and each sub-folder's list node, down the whole subtree
// with a stack; the node of `folder` itself in its parent's list is not counted.
size_t subtreeBytes(const URLFOLDER_T *folder)
{
    size_t bytes = 0;
    std::vector<const URLFOLDER_T *> pending{folder};
    while (!pending.empty()) {
        const URLFOLDER_T *next = pending.back();
        pending.pop_back();
        bytes += sizeof(URLFOLDER_T) + textBytes(next->name);
        for (const URLITEM_T *item : next->items)
            bytes += itemBytes(item);
        for (const URLFOLDER_T *sub : next->folders) {
            bytes += 3 * sizeof(void *);
            pending.push_back(sub);
        }
    }
    return bytes;
}

}  // namespace

// Exchanges the values a step keeps with those of the book.
void BookChange::swapValues(Step &step, URLBOOK_T &book)
{
    // Both apply and revert call this: after the first swap the step holds the old values, after
    // the second the new ones again. ReplaceBook exchanges only the password and the root folder
    // list.
    switch (step.kind) {
    case Step::RenameFolder:
        std::swap(step.folders.front()->name, step.texts[0]);
        break;
    case Step::SetItemTexts: {
        URLITEM_T *item = step.items.front();
        std::swap(item->title, step.texts[0]);
        std::swap(item->address, step.texts[1]);
        std::swap(item->remark, step.texts[2]);
        break;
    }
    case Step::SetItemText:
        std::swap(itemField(step.items.front(), step.index), step.texts[0]);
        break;
    case Step::SetPassword:
        std::swap(book.password, step.texts[0]);
        break;
    case Step::ReplaceBook:
        std::swap(book.password, step.other.password);
        std::swap(book.folders, step.other.folders);
        break;
    default:
        break;
    }
}

BookChange::BookChange(QString text) : m_text(std::move(text)) {}

BookChange::~BookChange()
{
    freeHeld();
}

BookChange::Step &BookChange::addStep(int kind)
{
    // Steps are held by pointer, so the returned reference stays valid while later steps are
    // added.
    m_steps.push_back(std::make_unique<Step>());
    m_steps.back()->kind = Step::Kind(kind);
    return *m_steps.back();
}

void BookChange::removeFolders(URLFOLDER_T *parent, std::vector<URLFOLDER_T *> folders)
{
    Step &step = addStep(Step::RemoveFolders);
    step.owner = parent;
    step.folders = std::move(folders);
}

void BookChange::appendFolders(URLFOLDER_T *parent, std::vector<URLFOLDER_T *> folders)
{
    Step &step = addStep(Step::AppendFolders);
    step.owner = parent;
    step.folders = std::move(folders);
}

void BookChange::removeItems(URLFOLDER_T *folder, std::vector<URLITEM_T *> items)
{
    Step &step = addStep(Step::RemoveItems);
    step.owner = folder;
    step.items = std::move(items);
}

void BookChange::appendItems(URLFOLDER_T *folder, std::vector<URLITEM_T *> items)
{
    Step &step = addStep(Step::AppendItems);
    step.owner = folder;
    step.items = std::move(items);
}

void BookChange::renameFolder(URLFOLDER_T *parent, URLFOLDER_T *folder, std::string name)
{
    Step &step = addStep(Step::RenameFolder);
    step.owner = parent;
    step.folders = {folder};
    step.texts[0] = std::move(name);
}

void BookChange::setItemTexts(URLFOLDER_T *holder, URLITEM_T *item, std::string title, std::string address,
                              std::string remark)
{
    Step &step = addStep(Step::SetItemTexts);
    step.owner = holder;
    step.items = {item};
    step.texts[0] = std::move(title);
    step.texts[1] = std::move(address);
    step.texts[2] = std::move(remark);
}

void BookChange::setPassword(std::string digest)
{
    Step &step = addStep(Step::SetPassword);
    step.texts[0] = std::move(digest);
}

void BookChange::replaceBook(URLBOOK_T book)
{
    Step &step = addStep(Step::ReplaceBook);
    step.other = std::move(book);
}

void BookChange::insertFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder)
{
    Step &step = addStep(Step::InsertFolderAt);
    step.owner = parent;
    step.index = index;
    step.folders = {folder};
}

void BookChange::removeFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder)
{
    Step &step = addStep(Step::RemoveFolderAt);
    step.owner = parent;
    step.index = index;
    step.folders = {folder};
}

void BookChange::insertItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item)
{
    Step &step = addStep(Step::InsertItemAt);
    step.owner = holder;
    step.index = index;
    step.items = {item};
}

void BookChange::removeItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item)
{
    Step &step = addStep(Step::RemoveItemAt);
    step.owner = holder;
    step.index = index;
    step.items = {item};
}

// `field` picks 0 title, 1 address, any other value remark (itemField); a null holder makes scope
// report the whole book.
void BookChange::setItemText(URLFOLDER_T *holder, URLITEM_T *item, int field, std::string text)
{
    Step &step = addStep(Step::SetItemText);
    step.owner = holder;
    step.index = size_t(field);
    step.items = {item};
    step.texts[0] = std::move(text);
}

// The other change's steps run after this one's; `other` is left with no steps, so its destructor
// frees nothing that moved here.
void BookChange::append(BookChange &&other)
{
    for (auto &step : other.m_steps)
        m_steps.push_back(std::move(step));
    other.m_steps.clear();
}

// Place steps share cursors, so a run of inserts or removals at rising places in one list walks it
// once; any other step may change lists, so the cursors are forgotten before it.
void BookChange::apply(URLBOOK_T &book)
{
    if (m_applied)
        return;
    Cursors cursors;
    for (auto &step : m_steps) {
        const bool atPlace = step->kind == Step::InsertFolderAt || step->kind == Step::RemoveFolderAt
                             || step->kind == Step::InsertItemAt || step->kind == Step::RemoveItemAt;
        if (!atPlace)
            cursors.forget();
        switch (step->kind) {
        case Step::RemoveFolders:
            // takeOut narrows the step's folders to those found and records their positions, which
            // revert needs to put them back.
            takeOut(folderList(book, step->owner), step->folders, step->positions);
            break;
        case Step::AppendFolders:
            appendAll(folderList(book, step->owner), step->folders);
            break;
        case Step::RemoveItems:
            takeOut(step->owner->items, step->items, step->positions);
            break;
        case Step::AppendItems:
            appendAll(step->owner->items, step->items);
            break;
        case Step::InsertFolderAt:
            insertAt(folderList(book, step->owner), step->index, step->folders.front(), cursors.folders);
            break;
        case Step::RemoveFolderAt:
            takeAt(folderList(book, step->owner), step->index, step->folders.front(), cursors.folders);
            break;
        case Step::InsertItemAt:
            insertAt(step->owner->items, step->index, step->items.front(), cursors.items);
            break;
        case Step::RemoveItemAt:
            takeAt(step->owner->items, step->index, step->items.front(), cursors.items);
            break;
        case Step::RenameFolder:
        case Step::SetItemTexts:
        case Step::SetItemText:
        case Step::SetPassword:
        case Step::ReplaceBook:
            swapValues(*step, book);
            break;
        }
    }
    m_applied = true;
}

// Undoes the steps from last to first, since each later step was made on the book as the earlier
// ones left it: removals go back to their recorded positions, appends come off the end, a place
// step is undone at the same place, and value steps are swapped back.
void BookChange::revert(URLBOOK_T &book)
{
    if (!m_applied)
        return;
    Cursors cursors;
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        Step &step = **it;
        const bool atPlace = step.kind == Step::InsertFolderAt || step.kind == Step::RemoveFolderAt
                             || step.kind == Step::InsertItemAt || step.kind == Step::RemoveItemAt;
        if (!atPlace)
            cursors.forget();
        switch (step.kind) {
        case Step::RemoveFolders:
            putBack(folderList(book, step.owner), step.folders, step.positions);
            break;
        case Step::AppendFolders:
            takeAppended(folderList(book, step.owner), step.folders);
            break;
        case Step::RemoveItems:
            putBack(step.owner->items, step.items, step.positions);
            break;
        case Step::AppendItems:
            takeAppended(step.owner->items, step.items);
            break;
        case Step::InsertFolderAt:
            takeAt(folderList(book, step.owner), step.index, step.folders.front(), cursors.folders);
            break;
        case Step::RemoveFolderAt:
            insertAt(folderList(book, step.owner), step.index, step.folders.front(), cursors.folders);
            break;
        case Step::InsertItemAt:
            takeAt(step.owner->items, step.index, step.items.front(), cursors.items);
            break;
        case Step::RemoveItemAt:
            insertAt(step.owner->items, step.index, step.items.front(), cursors.items);
            break;
        case Step::RenameFolder:
        case Step::SetItemTexts:
        case Step::SetItemText:
        case Step::SetPassword:
        case Step::ReplaceBook:
            swapValues(step, book);  // a swap is its own inverse
            break;
        }
    }
    m_applied = false;
}

// Derived from the step kinds, whether applied or not: `touched` gets the owner of every changed
// list, `retitled` the owner of a renamed folder or edited item, and `folders` is set by any step
// on folder lists or names.
ChangeScope BookChange::scope() const
{
    ChangeScope scope;
    if (m_wholeBook) {
        scope.folders = true;
        scope.wholeBook = true;
    }
    for (const auto &step : m_steps) {
        switch (step->kind) {
        case Step::RemoveFolders:
        case Step::AppendFolders:
            scope.folders = true;
            scope.touched.insert(step->owner);
            break;
        case Step::RenameFolder:
            scope.folders = true;
            scope.retitled.insert(step->owner);
            break;
        case Step::RemoveItems:
        case Step::AppendItems:
            scope.touched.insert(step->owner);
            break;
        case Step::SetItemTexts:
            scope.retitled.insert(step->owner);
            break;
        case Step::InsertFolderAt:
        case Step::RemoveFolderAt:
            scope.folders = true;
            scope.touched.insert(step->owner);
            break;
        case Step::InsertItemAt:
        case Step::RemoveItemAt:
            scope.touched.insert(step->owner);
            break;
        case Step::SetItemText:
            if (!step->owner)
                scope.wholeBook = true;
            scope.retitled.insert(step->owner);
            break;
        case Step::SetPassword:
            break;
        case Step::ReplaceBook:
            scope.folders = true;
            scope.wholeBook = true;
            break;
        }
    }
    return scope;
}

BookChange::Held BookChange::held() const
{
    // Each object's place after the steps as last made: applied, in their
    // order; reverted, in the reverse order, each step undone.
    std::unordered_map<const void *, bool> inBook;
    Held held;
    auto visit = [&](const Step &step, bool made) {
        const bool removes = step.takesOut();
        const bool appends = step.putsIn();
        if (!removes && !appends)
            return;
        // An object is out when its last effective step removed it (applied) or appended it
        // (reverted). Example: applied, a RemoveFolders then an InsertFolderAt of the same folder
        // leaves it in the book, so it is not held.
        const bool in = removes != made;
        for (URLFOLDER_T *folder : step.folders) {
            // Each object is listed once, in the order first met; the map keeps only its latest
            // place.
            if (!inBook.count(folder))
                held.folders.push_back(folder);
            inBook[folder] = in;
        }
        for (URLITEM_T *item : step.items) {
            if (!inBook.count(item))
                held.items.push_back(item);
            inBook[item] = in;
        }
    };
    if (m_applied)
        for (const auto &step : m_steps) visit(*step, true);
    else
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) visit(**it, false);
    auto outside = [&inBook](const void *object) { return !inBook.at(object); };
    held.folders.erase(std::remove_if(held.folders.begin(), held.folders.end(), [&](auto *f) { return !outside(f); }),
                       held.folders.end());
    held.items.erase(std::remove_if(held.items.begin(), held.items.end(), [&](auto *i) { return !outside(i); }),
                     held.items.end());
    return held;
}

// Estimates the memory the change keeps alive: each held folder's whole subtree, each held item,
// and the root folders a ReplaceBook step holds.
size_t BookChange::heldBytes() const
{
    const Held objects = held();
    size_t bytes = 0;
    for (const URLFOLDER_T *folder : objects.folders)
        bytes += subtreeBytes(folder);
    for (const URLITEM_T *item : objects.items)
        bytes += itemBytes(item);
    for (const auto &step : m_steps)
        if (step->kind == Step::ReplaceBook)
            for (const URLFOLDER_T *root : step->other.folders)
                bytes += subtreeBytes(root);
    return bytes;
}

// Frees each held folder with its contents and each held item, then drops the steps; objects still
// in the book are left to it.
void BookChange::freeHeld()
{
    const Held objects = held();
    for (URLFOLDER_T *folder : objects.folders)
        freeFolder(folder);
    for (URLITEM_T *item : objects.items)
        delete item;
    m_steps.clear();  // a ReplaceBook step's book frees itself
}
