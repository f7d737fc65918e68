#pragma once
// One change to a book as a value: a list of small steps (take folders or
// items out of a list, append them to another, give a folder a name, give an
// item its texts, set the password, swap the whole tree) that applies to the
// book and reverts exactly, any number of times, so undo gives back a data
// file byte for byte as it was and redo the one after.
//
// Steps hold the very objects they move: nothing is copied. A folder or an
// item that the change has taken out of the book belongs to the change while
// it is out, and is freed with the change; an object the change added is
// freed with it when the change was reverted last. A change applies to the
// state it was made for: undo and redo keep to that (last in, first out).
//
// Changes are made by the functions of bookedits.h, which check the rules
// first; only whoever applies them (BookEditor) calls apply() and revert().

#include "store/urlbook.h"

#include <QString>

#include <functional>
#include <string>
#include <unordered_set>
#include <variant>
#include <vector>

// One text of an item, set on its own.
enum class ItemText { Title, Address, Remark };

// The steps a change is made of, each holding what it needs and no more.
// A step that sets a value swaps it with the book's: once applied, it holds
// the value it replaced. `parent`, `folder` or `holder` null stands for the
// book's root list; where a text step's folder is not known, it is null too
// and the views show the whole book anew.
namespace bookstep {

// `folders` out of `parent`'s sub-folder list, wherever they stand in it;
// `positions`: where each stood, ascending, recorded when applied.
struct RemoveFolders {
    URLFOLDER_T *parent = nullptr;
    std::vector<URLFOLDER_T *> folders;
    std::vector<size_t> positions;
};
// `folders` appended to `parent`'s sub-folder list, in this order.
struct AppendFolders {
    URLFOLDER_T *parent = nullptr;
    std::vector<URLFOLDER_T *> folders;
};
struct RemoveItems {
    URLFOLDER_T *folder = nullptr;
    std::vector<URLITEM_T *> items;
    std::vector<size_t> positions;
};
struct AppendItems {
    URLFOLDER_T *folder = nullptr;
    std::vector<URLITEM_T *> items;
};
// At a given place of a list (changes planned elsewhere, such as a sync).
struct InsertFolderAt {
    URLFOLDER_T *parent = nullptr;
    size_t index = 0;
    URLFOLDER_T *folder = nullptr;
};
// The folder at `index`, which is `folder`, with what it holds.
struct RemoveFolderAt {
    URLFOLDER_T *parent = nullptr;
    size_t index = 0;
    URLFOLDER_T *folder = nullptr;
};
struct InsertItemAt {
    URLFOLDER_T *holder = nullptr;
    size_t index = 0;
    URLITEM_T *item = nullptr;
};
struct RemoveItemAt {
    URLFOLDER_T *holder = nullptr;
    size_t index = 0;
    URLITEM_T *item = nullptr;
};
struct RenameFolder {
    URLFOLDER_T *parent = nullptr;
    URLFOLDER_T *folder = nullptr;
    std::string name;
};
struct SetItemTexts {
    URLFOLDER_T *holder = nullptr;
    URLITEM_T *item = nullptr;
    std::string title;
    std::string address;
    std::string remark;
};
struct SetItemText {
    URLFOLDER_T *holder = nullptr;
    URLITEM_T *item = nullptr;
    ItemText which = ItemText::Title;
    std::string text;
};
struct SetPassword {
    std::string digest;
};
// The book's digest and root folders swapped for `book`'s.
struct ReplaceBook {
    URLBOOK_T book;
};

}  // namespace bookstep

using BookStep = std::variant<bookstep::RemoveFolders, bookstep::AppendFolders, bookstep::RemoveItems,
                              bookstep::AppendItems, bookstep::InsertFolderAt, bookstep::RemoveFolderAt,
                              bookstep::InsertItemAt, bookstep::RemoveItemAt, bookstep::RenameFolder,
                              bookstep::SetItemTexts, bookstep::SetItemText, bookstep::SetPassword,
                              bookstep::ReplaceBook>;

// What a change touched, for the views.
struct ChangeScope {
    // Folders were added, taken out, moved or renamed: the folder tree changes.
    bool folders = false;
    // The whole tree was swapped for another.
    bool wholeBook = false;
    // The folders whose rows in the item list come or go (sub-folders or
    // items added or taken out); null stands for the top level.
    std::unordered_set<const URLFOLDER_T *> touched;
    // The folders whose rows keep their places but show other texts (a
    // sub-folder renamed, an item edited).
    std::unordered_set<const URLFOLDER_T *> retitled;
};

class BookChange {
public:
    explicit BookChange(QString text);
    ~BookChange();
    BookChange(const BookChange &) = delete;
    BookChange &operator=(const BookChange &) = delete;

    // What the change does, as the undo and redo commands name it
    // ("删除文件夹 "Work"").
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // Asked before the change is undone (a sync's undo reaches other
    // machines); false keeps it. None: undone without a question.
    void setUndoQuestion(std::function<bool()> ask) { m_undoQuestion = std::move(ask); }
    bool mayUndo() const { return !m_undoQuestion || m_undoQuestion(); }

    // ---- Building: each step is recorded, not yet made ----

    // Takes `folders` out of the sub-folder list of `parent` (the root list
    // when null), wherever they stand in it.
    void removeFolders(URLFOLDER_T *parent, std::vector<URLFOLDER_T *> folders);
    // Appends `folders` to the sub-folder list of `parent` (the root list
    // when null), in this order. New folders belong to the change until it
    // is applied.
    void appendFolders(URLFOLDER_T *parent, std::vector<URLFOLDER_T *> folders);
    void removeItems(URLFOLDER_T *folder, std::vector<URLITEM_T *> items);
    void appendItems(URLFOLDER_T *folder, std::vector<URLITEM_T *> items);
    // `parent` is the folder's parent (null for a root folder), for the views.
    void renameFolder(URLFOLDER_T *parent, URLFOLDER_T *folder, std::string name);
    // `holder` is the folder that holds the item, for the views.
    void setItemTexts(URLFOLDER_T *holder, URLITEM_T *item, std::string title, std::string address,
                      std::string remark);
    void setPassword(std::string digest);
    // Steps at a given place, for changes planned elsewhere (a sync): the
    // folder or item put at `index` of a list, the one at `index` taken out,
    // one text of an item set. `holder` may be null where it is not known;
    // the views then show the whole book anew.
    void insertFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder);
    void removeFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder);
    void insertItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item);
    void removeItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item);
    void setItemText(URLFOLDER_T *holder, URLITEM_T *item, ItemText which, std::string text);
    // Puts `book`'s digest and root folders in place of the book's own.
    void replaceBook(URLBOOK_T book);
    // The views show the whole book anew after this change (one of many
    // places, such as a sync).
    void markWholeBook() { m_wholeBook = true; }
    // Appends the steps of `other`, which is left empty.
    void append(BookChange &&other);

    bool isEmpty() const { return m_steps.empty(); }
    const std::vector<BookStep> &steps() const { return m_steps; }

    // ---- Applying ----

    void apply(URLBOOK_T &book);
    void revert(URLBOOK_T &book);

    ChangeScope scope() const;
    // About how much memory the objects the change holds take, in bytes.
    size_t heldBytes() const;

private:
    // The objects the change holds outside the book in its present state.
    struct Held {
        std::vector<URLFOLDER_T *> folders;
        std::vector<URLITEM_T *> items;
    };
    Held held() const;
    void freeHeld();

    QString m_text;
    std::function<bool()> m_undoQuestion;
    std::vector<BookStep> m_steps;
    bool m_applied = false;
    bool m_wholeBook = false;
};
