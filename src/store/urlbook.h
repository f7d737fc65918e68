#pragma once
// The bookmark book: an optional password digest and a tree of folders, each
// holding sub-folders and URL items. Text fields are narrow strings in the
// configured code page (see platform/codepage.h).
//
// The field order of every record is the order of the data file: do not
// reorder fields without changing the file format.

#include <list>
#include <string>

struct URLITEM_T;
struct URLFOLDER_T;

using FolderList = std::list<URLFOLDER_T *>;
using ItemList = std::list<URLITEM_T *>;

struct URLITEM_T {
    std::string title;
    std::string address;
    std::string remark;  // may hold CR LF line breaks
    std::uint64_t id = 0;  // sync id, 0 = none yet; not stored in the data file
};

// A folder owns the folders of `folders` and the items of `items`, but its own
// destruction frees only its fields: releasing a subtree is the explicit walk
// FreeFolderContents.
struct URLFOLDER_T {
    std::string name;
    FolderList folders;
    ItemList items;
    std::uint64_t id = 0;  // sync id, 0 = none yet; not stored in the data file
};

// The book owns its root folders. Unlike the other records it releases what
// it still holds when destroyed, so no path out of a scope can leak a tree.
struct URLBOOK_T {
    std::string password;  // empty, or the MD5 digest as 32 lower-case hex digits
    FolderList folders;

    URLBOOK_T() = default;
    ~URLBOOK_T();
    URLBOOK_T(const URLBOOK_T &) = delete;
    URLBOOK_T &operator=(const URLBOOK_T &) = delete;
    // Moving hands the whole tree over; the source is left empty.
    URLBOOK_T(URLBOOK_T &&other) noexcept;
    URLBOOK_T &operator=(URLBOOK_T &&other) noexcept;
};

// Frees every sub-folder (depth first, each after its own contents) and every
// item of `folder`, and empties its two lists. The folder itself and its entry
// in its parent's list are left to the caller.
void FreeFolderContents(URLFOLDER_T *folder);

// Frees every root folder with its contents and empties the root list.
// The digest is left as it is.
void FreeAllFolders(URLBOOK_T &book);
