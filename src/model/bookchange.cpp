/*
 * Records an edit of a book as a list of steps held in a variant, makes them in order in apply()
 * and undoes them in reverse order in revert(), so each pass leaves the book as the other found
 * it. Steps that move folders or items hold the very pointers they move, and steps that set values
 * swap them with the book's, so one visitor, StepMaker, both makes and undoes every kind. Steps at
 * given places share a pair of list cursors within one pass; the cursors are dropped before any
 * other kind of step. held() replays the moves to find which objects sit outside the book, for
 * freeing and for the memory estimate, and scope() tells the views what to show anew.
 */
#include "model/bookchange.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace {

// Where the last step at a place of a list stood. Steps at places come in
// order (a sync's plan: rising places in each list, and undone, falling), so
// each is reached from the last one, not from the list's start: a plan that
// fills a folder of many thousand bookmarks walks it once.
template <typename T>
class ListCursor {
public:
    using Iterator = typename std::list<T *>::iterator;

    // Returns the iterator at `index`, walking from whichever is nearest: the list's start, the
    // last place or the end. Example: size 10, last place 7, wanted 9: fromLast is 2, size - index
    // is 1, so the walk starts at end() and steps back once.
    Iterator at(std::list<T *> &list, size_t index)
    {
        const size_t size = list.size();
        // A place past the end means the end, so an insert there appends.
        index = std::min(index, size);
        // An iterator into another list is of no use here: start over at this list's start.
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
        // The distance may be negative; list iterators step backwards as well.
        std::advance(m_at, static_cast<std::ptrdiff_t>(index) - static_cast<std::ptrdiff_t>(m_index));
        m_index = index;
        return m_at;
    }
    // The list changed at the last place: `at` stands there now.
    void stand(Iterator at) { m_at = at; }
    // The next at() sees another list and starts again from the beginning.
    void forget() { m_list = nullptr; }

private:
    std::list<T *> *m_list = nullptr;
    size_t m_index = 0;
    Iterator m_at;
};

template <typename T>
void insertAt(std::list<T *> &list, size_t index, T *object, ListCursor<T> &cursor)
{
    // insert() returns the new element, which now stands at `index`, so the next step at `index +
    // 1` walks a single node.
    cursor.stand(list.insert(cursor.at(list, index), object));
}

template <typename T>
void takeAt(std::list<T *> &list, size_t index, T *object, ListCursor<T> &cursor)
{
    // Only the object recorded for this place is erased; erase() returns the node that now stands
    // at `index`.
    const auto at = cursor.at(list, index);
    if (at != list.end() && *at == object) {
        cursor.stand(list.erase(at));
    } else {
        list.remove(object);  // never expected: the change applies to its own state
        // The list changed somewhere unknown, so the cursor cannot stand anywhere.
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

std::string &itemText(URLITEM_T *item, ItemText which)
{
    // Any `which` other than Title or Address selects the remark.
    return which == ItemText::Title ? item->title : which == ItemText::Address ? item->address : item->remark;
}

// Takes the objects of `wanted` out of `list` in one pass. Afterwards
// `wanted` holds the objects found, in list order, and `positions` where
// each stood.
template <typename T>
void takeOut(std::list<T *> &list, std::vector<T *> &wanted, std::vector<size_t> &positions)
{
    // A duplicate in `wanted` collapses to one entry, and an object not in the list never reaches
    // `wanted` again.
    std::unordered_set<T *> set(wanted.begin(), wanted.end());
    wanted.clear();
    positions.clear();
    size_t index = 0;
    // The walk stops as soon as every wanted object is found.
    for (auto it = list.begin(); it != list.end() && !set.empty(); ++index) {
        if (set.erase(*it) > 0) {
            wanted.push_back(*it);
            // `index` also counts erased nodes, so positions are places in the list before any
            // removal and rise. Example: [a,b,c,d] without {b,d} gives positions 1 and 3 and
            // leaves [a,c].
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
    // `index` counts places in the list as it is rebuilt, inserted objects included, so rising
    // positions put every object back at its old place. Example: [a,c] with b at 1 and d at 3
    // gives [a,b,c,d].
    auto it = list.begin();
    size_t index = 0;
    for (size_t i = 0; i < objects.size(); ++i) {
        // If the list is shorter than a position, the object goes to the end.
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
    // Taken in reverse, each object is expected as the list's current last one.
    for (auto object = objects.rbegin(); object != objects.rend(); ++object) {
        if (!list.empty() && list.back() == *object)
            list.pop_back();
        else
            list.remove(*object);  // never expected: the change applies to its own state
    }
}

FolderList &folderList(URLBOOK_T &book, URLFOLDER_T *parent)
{
    // A null parent stands for the book's root list.
    return parent ? parent->folders : book.folders;
}

void freeFolder(URLFOLDER_T *folder)
{
    FreeFolderContents(folder);
    delete folder;
}

size_t textBytes(const std::string &text)
{
    // The buffer as reserved plus the string object itself: an estimate, not what the allocator
    // really uses.
    return text.capacity() + sizeof(std::string);
}

size_t itemBytes(const URLITEM_T *item)
{
    // Three pointers are added for the item's entry in its list.
    return sizeof(URLITEM_T) + 3 * sizeof(void *) + textBytes(item->title) + textBytes(item->address)
           + textBytes(item->remark);
}

size_t subtreeBytes(const URLFOLDER_T *folder)
{
    size_t bytes = 0;
    // An explicit stack instead of recursion, so a deep tree cannot overflow the call stack.
    std::vector<const URLFOLDER_T *> pending{folder};
    while (!pending.empty()) {
        const URLFOLDER_T *next = pending.back();
        pending.pop_back();
        bytes += sizeof(URLFOLDER_T) + textBytes(next->name);
        for (const URLITEM_T *item : next->items)
            bytes += itemBytes(item);
        for (const URLFOLDER_T *sub : next->folders) {
            // A sub-folder's list entry is counted by its parent; the root folder passed in gets
            // no entry cost.
            bytes += 3 * sizeof(void *);
            pending.push_back(sub);
        }
    }
    return bytes;
}

using namespace bookstep;

// Merges several lambdas into one visitor for std::visit; the deduction guide below lets it be
// built from a brace list.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// Only these four kinds keep the cursors usable from one step to the next.
bool atPlace(const BookStep &step)
{
    return std::holds_alternative<InsertFolderAt>(step) || std::holds_alternative<RemoveFolderAt>(step)
           || std::holds_alternative<InsertItemAt>(step) || std::holds_alternative<RemoveItemAt>(step);
}

// Puts `object` at `index` of `list`, or takes it from there.
template <typename T>
void place(std::list<T *> &list, size_t index, T *object, ListCursor<T> &cursor, bool putIn)
{
    // Undoing a removal puts the object back and undoing an insertion takes it out, so callers
    // pass the direction flipped as needed.
    if (putIn)
        insertAt(list, index, object, cursor);
    else
        takeAt(list, index, object, cursor);
}

// Makes a step (`forward`) or undoes it. A step that sets values swaps them
// with the book's: a swap is its own inverse.
struct StepMaker {
    // The pass's cursors and its direction are shared by every step the visitor makes.
    URLBOOK_T &book;
    Cursors &cursors;
    bool forward;

    // Positions are recorded when applied and used again when undone.
    void operator()(RemoveFolders &s) const
    {
        if (forward)
            takeOut(folderList(book, s.parent), s.folders, s.positions);
        else
            putBack(folderList(book, s.parent), s.folders, s.positions);
    }
    void operator()(AppendFolders &s) const
    {
        if (forward)
            appendAll(folderList(book, s.parent), s.folders);
        else
            takeAppended(folderList(book, s.parent), s.folders);
    }
    void operator()(RemoveItems &s) const
    {
        if (forward)
            takeOut(s.folder->items, s.items, s.positions);
        else
            putBack(s.folder->items, s.items, s.positions);
    }
    void operator()(AppendItems &s) const
    {
        if (forward)
            appendAll(s.folder->items, s.items);
        else
            takeAppended(s.folder->items, s.items);
    }
    void operator()(InsertFolderAt &s) const { place(folderList(book, s.parent), s.index, s.folder, cursors.folders, forward); }
    // A removal made is an insertion undone, hence `!forward`.
    void operator()(RemoveFolderAt &s) const { place(folderList(book, s.parent), s.index, s.folder, cursors.folders, !forward); }
    void operator()(InsertItemAt &s) const { place(s.holder->items, s.index, s.item, cursors.items, forward); }
    void operator()(RemoveItemAt &s) const { place(s.holder->items, s.index, s.item, cursors.items, !forward); }
    void operator()(RenameFolder &s) const { std::swap(s.folder->name, s.name); }
    void operator()(SetItemTexts &s) const
    {
        std::swap(s.item->title, s.title);
        std::swap(s.item->address, s.address);
        std::swap(s.item->remark, s.remark);
    }
    void operator()(SetItemText &s) const { std::swap(itemText(s.item, s.which), s.text); }
    void operator()(SetPassword &s) const { std::swap(book.password, s.digest); }
    // The old digest and root folders go into the step, so the step owns whichever tree is out of
    // the book.
    void operator()(ReplaceBook &s) const
    {
        std::swap(book.password, s.book.password);
        std::swap(book.folders, s.book.folders);
    }
};

// Calls `f(object, takenOut)` for each folder and item a step takes out of a
// list (true) or puts into one (false).
template <class F>
void forEachMoved(const BookStep &step, F &&f)
{
    // The catch-all lambda covers steps that move no objects.
    std::visit(Overloaded{
                   [&](const RemoveFolders &s) { for (URLFOLDER_T *folder : s.folders) f(folder, true); },
                   [&](const AppendFolders &s) { for (URLFOLDER_T *folder : s.folders) f(folder, false); },
                   [&](const RemoveItems &s) { for (URLITEM_T *item : s.items) f(item, true); },
                   [&](const AppendItems &s) { for (URLITEM_T *item : s.items) f(item, false); },
                   [&](const InsertFolderAt &s) { f(s.folder, false); },
                   [&](const RemoveFolderAt &s) { f(s.folder, true); },
                   [&](const InsertItemAt &s) { f(s.item, false); },
                   [&](const RemoveItemAt &s) { f(s.item, true); },
                   [](const auto &) {},
               },
               step);
}

}  // namespace

BookChange::BookChange(QString text) : m_text(std::move(text)) {}

BookChange::~BookChange()
{
    freeHeld();
}

void BookChange::removeFolders(URLFOLDER_T *parent, std::vector<URLFOLDER_T *> folders)
{
    // Positions start empty; takeOut fills them when the step is applied.
    m_steps.emplace_back(RemoveFolders{parent, std::move(folders), {}});
}

void BookChange::appendFolders(URLFOLDER_T *parent, std::vector<URLFOLDER_T *> folders)
{
    m_steps.emplace_back(AppendFolders{parent, std::move(folders)});
}

void BookChange::removeItems(URLFOLDER_T *folder, std::vector<URLITEM_T *> items)
{
    m_steps.emplace_back(RemoveItems{folder, std::move(items), {}});
}

void BookChange::appendItems(URLFOLDER_T *folder, std::vector<URLITEM_T *> items)
{
    m_steps.emplace_back(AppendItems{folder, std::move(items)});
}

void BookChange::renameFolder(URLFOLDER_T *parent, URLFOLDER_T *folder, std::string name)
{
    m_steps.emplace_back(RenameFolder{parent, folder, std::move(name)});
}

void BookChange::setItemTexts(URLFOLDER_T *holder, URLITEM_T *item, std::string title, std::string address,
                              std::string remark)
{
    m_steps.emplace_back(SetItemTexts{holder, item, std::move(title), std::move(address), std::move(remark)});
}

void BookChange::setPassword(std::string digest)
{
    m_steps.emplace_back(SetPassword{std::move(digest)});
}

void BookChange::replaceBook(URLBOOK_T book)
{
    m_steps.emplace_back(ReplaceBook{std::move(book)});
}

void BookChange::insertFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder)
{
    m_steps.emplace_back(InsertFolderAt{parent, index, folder});
}

void BookChange::removeFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder)
{
    m_steps.emplace_back(RemoveFolderAt{parent, index, folder});
}

void BookChange::insertItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item)
{
    m_steps.emplace_back(InsertItemAt{holder, index, item});
}

void BookChange::removeItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item)
{
    m_steps.emplace_back(RemoveItemAt{holder, index, item});
}

void BookChange::setItemText(URLFOLDER_T *holder, URLITEM_T *item, ItemText which, std::string text)
{
    m_steps.emplace_back(SetItemText{holder, item, which, std::move(text)});
}

// The other change's steps follow this change's own, in their order.
void BookChange::append(BookChange &&other)
{
    m_steps.insert(m_steps.end(), std::make_move_iterator(other.m_steps.begin()),
                   std::make_move_iterator(other.m_steps.end()));
    // Emptied so that the other change's destructor finds no steps and frees none of the moved
    // objects.
    other.m_steps.clear();
}

void BookChange::apply(URLBOOK_T &book)
{
    // Making the steps twice would take out or append objects again; a second call does nothing.
    if (m_applied)
        return;
    // New cursors for each pass: the book may have changed between passes.
    Cursors cursors;
    const StepMaker make{book, cursors, true};
    for (BookStep &step : m_steps) {
        // Other steps erase, append or swap whole lists, which would leave a cursor's iterator
        // standing in a changed list.
        if (!atPlace(step))
            cursors.forget();
        std::visit(make, step);
    }
    m_applied = true;
}

void BookChange::revert(URLBOOK_T &book)
{
    if (!m_applied)
        return;
    Cursors cursors;
    const StepMaker undo{book, cursors, false};
    // Each step is undone against the state it left, so the last step made is the first one
    // undone.
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        if (!atPlace(*it))
            cursors.forget();
        std::visit(undo, *it);
    }
    m_applied = false;
}

ChangeScope BookChange::scope() const
{
    ChangeScope scope;
    // markWholeBook() also counts as a change of the folder tree.
    if (m_wholeBook) {
        scope.folders = true;
        scope.wholeBook = true;
    }
    // Folders come, go or move: the folder tree changes with the list.
    auto folderList = [&scope](const URLFOLDER_T *parent) {
        scope.folders = true;
        scope.touched.insert(parent);
    };
    auto itemList = [&scope](const URLFOLDER_T *folder) { scope.touched.insert(folder); };
    for (const BookStep &step : m_steps) {
        std::visit(Overloaded{
                       [&](const RemoveFolders &s) { folderList(s.parent); },
                       [&](const AppendFolders &s) { folderList(s.parent); },
                       [&](const InsertFolderAt &s) { folderList(s.parent); },
                       [&](const RemoveFolderAt &s) { folderList(s.parent); },
                       [&](const RemoveItems &s) { itemList(s.folder); },
                       [&](const AppendItems &s) { itemList(s.folder); },
                       [&](const InsertItemAt &s) { itemList(s.holder); },
                       [&](const RemoveItemAt &s) { itemList(s.holder); },
                       [&](const RenameFolder &s) {
                           scope.folders = true;
                           // The parent's rows show the folder's name.
                           scope.retitled.insert(s.parent);
                       },
                       [&](const SetItemTexts &s) { scope.retitled.insert(s.holder); },
                       [&](const SetItemText &s) {
                           // A null holder also lands in `retitled`, where null stands for the top
                           // level.
                           if (!s.holder)
                               scope.wholeBook = true;
                           scope.retitled.insert(s.holder);
                       },
                       [](const SetPassword &) {},
                       [&](const ReplaceBook &) {
                           scope.folders = true;
                           scope.wholeBook = true;
                       },
                   },
                   step);
    }
    return scope;
}

BookChange::Held BookChange::held() const
{
    // Each object's place after the steps as last made: applied, in their
    // order; reverted, in the reverse order, each step undone.
    std::unordered_map<const void *, bool> inBook;
    Held held;
    // Each move sets the object's state, so the last step in pass order decides whether it ends in
    // the book.
    auto visit = [&](const BookStep &step, bool made) {
        forEachMoved(step, [&](auto *object, bool takenOut) {
            // Recorded the first time it is seen, so every object is listed once, in the order it
            // first moves.
            if (!inBook.count(object)) {
                if constexpr (std::is_same_v<decltype(object), URLFOLDER_T *>)
                    held.folders.push_back(object);
                else
                    held.items.push_back(object);
            }
            // Made: taken out means out, put in means in. Undone: the reverse. Example: a folder
            // removed by an applied change ends false and is held.
            inBook[object] = takenOut != made;
        });
    };
    if (m_applied)
        for (const BookStep &step : m_steps) visit(step, true);
    else
        for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) visit(*it, false);
    // at() always finds its key: every listed object got an entry in the loop above.
    auto outside = [&inBook](const void *object) { return !inBook.at(object); };
    // Only objects that ended outside the book remain.
    held.folders.erase(std::remove_if(held.folders.begin(), held.folders.end(), [&](auto *f) { return !outside(f); }),
                       held.folders.end());
    held.items.erase(std::remove_if(held.items.begin(), held.items.end(), [&](auto *i) { return !outside(i); }),
                     held.items.end());
    return held;
}

size_t BookChange::heldBytes() const
{
    const Held objects = held();
    size_t bytes = 0;
    for (const URLFOLDER_T *folder : objects.folders)
        bytes += subtreeBytes(folder);
    for (const URLITEM_T *item : objects.items)
        bytes += itemBytes(item);
    // A ReplaceBook step always holds a whole tree, whether applied or not, so it is counted apart
    // from the held objects.
    for (const BookStep &step : m_steps)
        if (const auto *replace = std::get_if<ReplaceBook>(&step))
            for (const URLFOLDER_T *root : replace->book.folders)
                bytes += subtreeBytes(root);
    return bytes;
}

void BookChange::freeHeld()
{
    // Applied, these are the objects taken out; reverted, the ones the change had added.
    const Held objects = held();
    for (URLFOLDER_T *folder : objects.folders)
        freeFolder(folder);
    for (URLITEM_T *item : objects.items)
        delete item;
    m_steps.clear();  // a ReplaceBook step's book frees itself
}
