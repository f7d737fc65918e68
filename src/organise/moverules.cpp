/*
 * Decides whether a folder may move below another and moves folder and item pointers between
 * lists. IsDescendant walks the sub-folder tree depth-first, CheckFolderMove and FolderDropAllowed
 * build on it, and FolderMoveMessage turns a verdict into the text shown for dialog or drag
 * wording. The move helpers relink list nodes with splice and report whether, or how many,
 * pointers were found in the source list.
 */
#include "organise/moverules.h"

#include <QCoreApplication>

#include <algorithm>
#include <unordered_map>

bool IsDescendant(const URLFOLDER_T *folder, const URLFOLDER_T *maybeDescendant)
{
    // A folder is never its own descendant, and a null on either side also answers false.
    if (!folder || !maybeDescendant || folder == maybeDescendant)
        return false;
    // An explicit stack instead of recursion, so deep nesting does not grow the call stack;
    // visiting order does not matter because the first hit returns.
    std::vector<const URLFOLDER_T *> pending{folder};
    while (!pending.empty()) {
        const URLFOLDER_T *current = pending.back();
        pending.pop_back();
        for (const URLFOLDER_T *sub : current->folders) {
            if (sub == maybeDescendant)
                return true;
            pending.push_back(sub);
        }
    }
    return false;
}

bool FolderNameExists(const FolderList &folders, const std::string &name)
{
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&name](const URLFOLDER_T *folder) { return folder->name == name; });
}

FolderMoveVerdict CheckFolderMove(const URLFOLDER_T *folder, const URLFOLDER_T *destination)
{
    // Null input counts as SameFolder, and BelowItself is checked before SameFolder. Moving a
    // folder into its own parent gives NameClash, because the parent's list already holds that
    // folder under the same name.
    if (!folder || !destination)
        return FolderMoveVerdict::SameFolder;
    if (IsDescendant(folder, destination))
        return FolderMoveVerdict::BelowItself;
    if (folder == destination)
        return FolderMoveVerdict::SameFolder;
    if (FolderNameExists(destination->folders, folder->name))
        return FolderMoveVerdict::NameClash;
    return FolderMoveVerdict::Allowed;
}

bool FolderDropAllowed(const URLFOLDER_T *folder, const URLFOLDER_T *parent, const URLFOLDER_T *target)
{
    // Unlike CheckFolderMove, this refuses the current parent outright and does not look at names.
    return folder && target && target != folder && target != parent && !IsDescendant(folder, target);
}

QString FolderMoveMessage(FolderMoveVerdict verdict, const QString &name, MoveWording wording)
{
    // SameFolder's text is the same for both wordings and puts the name in place of %1; Allowed
    // gives an empty string.
    const bool dialog = wording == MoveWording::MoveToDialog;
    switch (verdict) {
    case FolderMoveVerdict::Allowed:
        return QString();
    case FolderMoveVerdict::BelowItself:
        return dialog ? QCoreApplication::translate("Moverules", "Can not move to this folder!") : QCoreApplication::translate("Moverules", "不能移动到这个文件夹！");
    case FolderMoveVerdict::SameFolder:
        return QCoreApplication::translate("Moverules", "Can not move '%1', same folder!").arg(name);
    case FolderMoveVerdict::NameClash:
        return dialog ? QCoreApplication::translate("Moverules", "The name has existed, can not move!")
                      : QCoreApplication::translate("Moverules", "名称已经存在，无法移动！");
    }
    // Reached only for a value outside the listed verdicts.
    return QString();
}

namespace {

template <typename T>
bool movePointer(std::list<T *> &from, std::list<T *> &to, T *pointer)
{
    // Linear search; when the pointer is absent, neither list changes.
    const auto found = std::find(from.begin(), from.end(), pointer);
    if (found == from.end())
        return false;
    // splice relinks the one element: no copy, and `from` may be `to`.
    to.splice(to.end(), from, found);
    return true;
}

}  // namespace

bool MoveFolderPointer(FolderList &from, FolderList &to, URLFOLDER_T *folder)
{
    return movePointer(from, to, folder);
}

bool MoveItemPointer(ItemList &from, ItemList &to, URLITEM_T *item)
{
    return movePointer(from, to, item);
}

int MoveItemPointers(ItemList &from, ItemList &to, const std::vector<URLITEM_T *> &items)
{
    // List iterators stay valid through splice, so one index serves the
    // whole move.
    std::unordered_map<URLITEM_T *, ItemList::iterator> where;
    where.reserve(from.size());
    // Index built once, so each requested item is found in constant average time rather than by a
    // list search per item.
    for (auto it = from.begin(); it != from.end(); ++it)
        where.emplace(*it, it);
    int moved = 0;
    for (URLITEM_T *item : items) {
        const auto found = where.find(item);
        if (found == where.end())
            continue;
        to.splice(to.end(), from, found->second);
        where.erase(found);  // an item named twice moves once
        ++moved;
    }
    // Items absent from `from` are skipped, and `to` receives them in the order of `items`, not of
    // `from`.
    return moved;
}
