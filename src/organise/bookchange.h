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
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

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
    // one text of an item set (0 title, 1 address, 2 remark). `holder` may
    // be null where it is not known; the views then show the whole book anew.
    void insertFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder);
    void removeFolderAt(URLFOLDER_T *parent, size_t index, URLFOLDER_T *folder);
    void insertItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item);
    void removeItemAt(URLFOLDER_T *holder, size_t index, URLITEM_T *item);
    void setItemText(URLFOLDER_T *holder, URLITEM_T *item, int field, std::string text);
    // Puts `book`'s digest and root folders in place of the book's own.
    void replaceBook(URLBOOK_T book);
    // The views show the whole book anew after this change (one of many
    // places, such as a sync).
    void markWholeBook() { m_wholeBook = true; }
    // Appends the steps of `other`, which is left empty.
    void append(BookChange &&other);

    bool isEmpty() const { return m_steps.empty(); }

    // ---- Applying ----

    void apply(URLBOOK_T &book);
    void revert(URLBOOK_T &book);

    ChangeScope scope() const;
    // About how much memory the objects the change holds take, in bytes.
    size_t heldBytes() const;

private:
    struct Step;
    // The objects the change holds outside the book in its present state.
    struct Held {
        std::vector<URLFOLDER_T *> folders;
        std::vector<URLITEM_T *> items;
    };
    Held held() const;
    static void swapValues(Step &step, URLBOOK_T &book);
    void freeHeld();

    QString m_text;
    std::function<bool()> m_undoQuestion;
    // A new step of `kind` (a Step::Kind) at the end of the change.
    Step &addStep(int kind);

    std::vector<std::unique_ptr<Step>> m_steps;
    bool m_applied = false;
    bool m_wholeBook = false;
};
