/*
 * Owns a book's folder tree of raw pointers and frees it without recursion. Moves hand the vectors
 * over and clear the source, so only one object frees each folder and item.
 */
#include "store/urlbook.h"

#include <utility>
#include <vector>

URLBOOK_T::~URLBOOK_T()
{
    FreeAllFolders(*this);
}

URLBOOK_T::URLBOOK_T(URLBOOK_T &&other) noexcept
    : password(std::move(other.password)), folders(std::move(other.folders))
{
    // The moved-from book is left empty, so its destructor frees nothing the new owner holds.
    other.password.clear();
    other.folders.clear();
}

URLBOOK_T &URLBOOK_T::operator=(URLBOOK_T &&other) noexcept
{
    if (this != &other) {
        // Frees this book's own tree before taking the other's, so it is not leaked.
        FreeAllFolders(*this);
        password = std::move(other.password);
        folders = std::move(other.folders);
        other.password.clear();
        other.folders.clear();
    }
    return *this;
}

void FreeFolderContents(URLFOLDER_T *folder)
{
    // Iterative, so that no depth of nesting can exhaust the stack.
    std::vector<URLFOLDER_T *> pending(folder->folders.begin(), folder->folders.end());
    // The folder itself stays alive with empty lists; only what it contains is freed.
    folder->folders.clear();
    for (URLITEM_T *item : folder->items)
        delete item;
    folder->items.clear();
    while (!pending.empty()) {
        URLFOLDER_T *sub = pending.back();
        pending.pop_back();
        // Children are queued before their parent is deleted, so no subfolder is lost or read
        // after being freed.
        pending.insert(pending.end(), sub->folders.begin(), sub->folders.end());
        for (URLITEM_T *item : sub->items)
            delete item;
        delete sub;
    }
}

void FreeAllFolders(URLBOOK_T &book)
{
    for (URLFOLDER_T *root : book.folders) {
        FreeFolderContents(root);
        delete root;
    }
    // Leaves the book with no roots, so a second call frees nothing twice.
    book.folders.clear();
}
