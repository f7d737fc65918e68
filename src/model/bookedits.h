#pragma once
// Every change to a book is made here, without any window: each function
// checks the rules of its change against the book and hands back the change
// as a value (BookChange) to apply, undo and redo, or the reason it is
// refused. The window's commands, the results pane, drops, imports, the
// history and linkery-cli all come here; nothing else adds, frees or moves
// a folder or an item of a book.
//
// Functions take the book as it is now and do not change it: whoever holds
// the book applies the change (BookEditor::apply), so that it can be undone.

#include "model/bookchange.h"
#include "model/folderrules.h"
#include "model/moverules.h"
#include "store/urlbook.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A change to make, or why not.
struct Edit {
    std::unique_ptr<BookChange> change;  // null when refused
    QString message;                     // the refusal, in words; may be empty (refused without a word)

    explicit operator bool() const { return change != nullptr; }
    static Edit refused(const QString &message);
};

// ---- URL items ----

// The texts of an item as typed: they are trimmed (the remark's line breaks
// made CR LF) before they are checked and stored.
struct ItemTexts {
    QString title;
    QString address;
    QString remark;
};

enum class ItemFault {
    None,
    NoFolder,        // there is no folder to hold it
    Empty,           // the title or the address is empty once trimmed
    TooLong,         // longer than a field holds (kTitleLimit, ...)
    NotInCodePage,   // a character the book's code page cannot hold
    TitleTaken,      // a row of the folder already has that caption
};

// The item dialog speaks Chinese, linkery-cli English.
enum class ItemWording { Dialog, CommandLine };
QString ItemFaultMessage(ItemFault fault, ItemWording wording);

// The texts as the book will hold them (trimmed, remark with CR LF), and the
// first rule they break. `folder` is the folder that will hold the item;
// `edited` the item whose texts change (its own title does not count as
// taken), none for a new item.
ItemFault CheckItemTexts(const URLFOLDER_T *folder, const URLITEM_T *edited, ItemTexts &texts);

struct ItemEdit {
    std::unique_ptr<BookChange> change;
    ItemFault fault = ItemFault::None;
    URLITEM_T *item = nullptr;  // the new item of AddItem
    explicit operator bool() const { return change != nullptr; }
};

// A new item last in `folder`.
ItemEdit AddItem(URLFOLDER_T *folder, ItemTexts texts);
// New texts for `item`, which `holder` holds.
ItemEdit EditItem(URLFOLDER_T *holder, URLITEM_T *item, ItemTexts texts);

// ---- Folders ----

// The deepest a folder may lie: a data file holds no deeper nesting.
// Levels count from 1 for a root folder.
int MaxFolderLevel();
// The refusal of a change that would nest folders deeper.
QString TooDeepMessage();

struct FolderEdit {
    std::unique_ptr<BookChange> change;
    QString message;
    URLFOLDER_T *folder = nullptr;  // the new folder
    explicit operator bool() const { return change != nullptr; }
};

// A new folder with a typed name last in `parent` (a root folder when null).
FolderEdit AddFolder(const URLBOOK_T &book, URLFOLDER_T *parent, const QString &typed);
// A new folder named NewFolder1, NewFolder2, ... (the first free name).
FolderEdit AddGeneratedFolder(const URLBOOK_T &book, URLFOLDER_T *parent);
// A folder's new name, typed; unchanged text is no change (refused without
// a word). `parent` is the folder's parent, null for a root folder.
Edit RenameFolder(const URLBOOK_T &book, URLFOLDER_T *parent, URLFOLDER_T *folder, const QString &typed);

// ---- Deleting ----

// The question before one thing is deleted, naming it: a folder (with
// everything in it) or a URL item.
QString DeleteOneQuestion(const QString &name, bool folder);

// Sub-folders (with everything in them) and items of one folder (`parent`
// null: root folders only).
Edit DeleteContents(URLFOLDER_T *parent, const std::vector<URLFOLDER_T *> &folders,
                    const std::vector<URLITEM_T *> &items);
// Items of several folders at once, each with the folder that holds it.
Edit DeleteItems(const std::vector<std::pair<URLFOLDER_T *, URLITEM_T *>> &items);

// ---- Moving ----

// One folder from `parent` (null: the root level) into `destination` (null:
// the root level), with the checks of the move rules and the nesting limit.
Edit MoveFolder(const URLBOOK_T &book, URLFOLDER_T *parent, URLFOLDER_T *folder, URLFOLDER_T *destination);

// What a refused folder row does to the rest of a move of rows.
enum class RowWalk { GoOnAfterRefusal, StopAtNameClash };

struct RowsMove {
    std::unique_ptr<BookChange> change;  // null when nothing moves
    QStringList refusals;                // one message per refused folder, in order
};

// Rows of `source`'s list (sub-folders first to last, then items) into
// `destination`: each folder when the rules let it, every item. With
// StopAtNameClash a folder whose name is taken there ends the walk: the
// rows after it, the items among them, stay.
RowsMove MoveRows(const URLBOOK_T &book, URLFOLDER_T *source, const std::vector<URLFOLDER_T *> &folders,
                  const std::vector<URLITEM_T *> &items, URLFOLDER_T *destination, RowWalk walk);

// ---- Whole trees ----

// A folder with everything below it (an import) last among the root
// folders; the change owns it from now on, also when refused. Refused when
// a root folder has the name or it nests deeper than a data file holds.
Edit AttachRoot(const URLBOOK_T &book, URLFOLDER_T *root);
// The digest and folders of `other` in place of the book's (a restore).
std::unique_ptr<BookChange> ReplaceBook(URLBOOK_T other, const QString &text);
// A new password digest (empty: no password).
std::unique_ptr<BookChange> SetPassword(const std::string &digest);
