#include "store/urlbook.h"

#include <utility>

URLBOOK_T::~URLBOOK_T()
{
    FreeAllFolders(*this);
}

URLBOOK_T::URLBOOK_T(URLBOOK_T &&other) noexcept
    : password(std::move(other.password)), folders(std::move(other.folders))
{
    other.password.clear();
    other.folders.clear();
}

URLBOOK_T &URLBOOK_T::operator=(URLBOOK_T &&other) noexcept
{
    if (this != &other) {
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
    for (URLFOLDER_T *sub : folder->folders) {
        FreeFolderContents(sub);
        delete sub;
    }
    folder->folders.clear();
    for (URLITEM_T *item : folder->items)
        delete item;
    folder->items.clear();
}

void FreeAllFolders(URLBOOK_T &book)
{
    for (URLFOLDER_T *root : book.folders) {
        FreeFolderContents(root);
        delete root;
    }
    book.folders.clear();
}
