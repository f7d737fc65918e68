/*
 * Decides whether a folder may move under another folder or be dropped onto one in the tree, and
 * gives the message for a refusal. Both tests rely on IsDescendant; CheckFolderMove adds a name
 * test against the destination's sub-folders.
 */
#include "model/moverules.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

bool IsDescendant(const URLFOLDER_T *folder, const URLFOLDER_T *maybeDescendant)
{
    if (!folder || !maybeDescendant || folder == maybeDescendant)
        return false;
    std::vector<const URLFOLDER_T *> pending{folder};
    while (!pending.empty()) {
        const URLFOLDER_T *current = pending.back();
        pending.pop_back();
        // Each sub-folder is tested before it is pushed, so a match returns at once; when nothing
        // matches, the whole subtree is visited.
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
    if (!folder || !destination)
        return FolderMoveVerdict::SameFolder;
    // The descendant test comes first; IsDescendant is false for the folder itself, so the
    // equality test after it still catches that case.
    if (IsDescendant(folder, destination))
        return FolderMoveVerdict::BelowItself;
    if (folder == destination)
        return FolderMoveVerdict::SameFolder;
    // Names are compared as stored bytes; a destination that is already the folder's parent holds
    // the folder itself, so it reports NameClash.
    if (FolderNameExists(destination->folders, folder->name))
        return FolderMoveVerdict::NameClash;
    return FolderMoveVerdict::Allowed;
}

bool FolderDropAllowed(const URLFOLDER_T *folder, const URLFOLDER_T *parent, const URLFOLDER_T *target)
{
    return folder && target && target != folder && target != parent && !IsDescendant(folder, target);
}

QString FolderMoveMessage(FolderMoveVerdict verdict, const QString &name)
{
    switch (verdict) {
    case FolderMoveVerdict::Allowed:
        return QString();
    case FolderMoveVerdict::BelowItself:
        return QCoreApplication::translate("Moverules", "Can not move to this folder!");
    case FolderMoveVerdict::SameFolder:
        return QCoreApplication::translate("Moverules", "Can not move '%1', same folder!").arg(name);
    case FolderMoveVerdict::NameClash:
        return QCoreApplication::translate("Moverules", "The name has existed, can not move!");
    }
    return QString();
}
