/*
 * Loads another data file into a book of its own and moves its folder tree below a new import root
 * folder. FolderNestingDepth measures the tree so that the merge can be refused before anything is
 * moved.
 */
#include "exchange/mergefile.h"

#include "store/datafile.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <utility>
#include <vector>

bool LoadOtherDataFile(const QString &path, URLBOOK_T &book, QString *error)
{
    try {
        // A false result from LoadDataFile is reported as a missing file; read errors arrive as
        // DataFileError.
        if (LoadDataFile(path, book))
            return true;
        if (error)
            *error = QCoreApplication::translate("Mergefile", "The data file \"%1\" cannot be read: it does not exist.").arg(path);
    } catch (const DataFileError &e) {
        if (error)
            *error = e.message();
    }
    return false;
}

int FolderNestingDepth(const URLBOOK_T &book)
{
    int deepest = 0;
    // An explicit stack of (folder, depth) pairs instead of recursion, so deep trees do not use
    // the call stack; a root holding one sub-folder gives 2.
    std::vector<std::pair<const URLFOLDER_T *, int>> pending;
    for (const URLFOLDER_T *root : book.folders)
        pending.emplace_back(root, 1);
    while (!pending.empty()) {
        const auto [folder, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const URLFOLDER_T *sub : folder->folders)
            pending.emplace_back(sub, depth + 1);
    }
    return deepest;
}

ImportOutcome MergeIntoImportRoot(const QString &path, URLBOOK_T &other)
{
    const int depth = FolderNestingDepth(other);
    // Checked before anything is moved, so a refused merge leaves `other` whole.
    if (depth > MaxImportDepth()) {
        return ImportOutcome::failed(
            QCoreApplication::translate("Mergefile", "The data file \"%1\" cannot be merged: its folders nest %2 levels deep, and below "
                           "the import folder there is room for %3.")
                .arg(path)
                .arg(depth)
                .arg(MaxImportDepth()));
    }
    ImportOutcome outcome;
    outcome.root = DetachedFolder(NarrowText(ImportRootNameForFile(path)));
    outcome.root->folders = std::move(other.folders);
    // Clearing makes the moved-from vector empty, so `other` holds no pointers to the folders it
    // gave away.
    other.folders.clear();
    other.password.clear();
    return outcome;
}
