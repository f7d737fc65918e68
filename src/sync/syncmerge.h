#pragma once
// The three-way merge of sync: the tree as it was after the last good sync
// (the base) against the book's tree (local) and the server file's (remote).
// Pure: no file, no network, no book.
//
// - What changed on one side since the base is taken over: creations,
//   edits of title, address and remark, moves, reorders, renames, deletions.
// - A creation on both sides of the same bookmark (same folder, title and
//   address) or folder (same folder and name) is kept once, under the
//   server's id.
// - A true conflict (one field changed differently on both sides) keeps the
//   local value; the server's version is kept as a copy in the root folder
//   "同步冲突", so nothing is dropped silently. A move to two places keeps
//   the local one.
// - A deletion never beats a change: a record deleted on one side and
//   changed (edited or moved) on the other stays, with the change; a folder
//   deleted on one side stays as long as something that stays is in it.
// - Without a base (the first sync, or a base lost) the result is the union
//   of both trees: nothing is deleted, and texts where one side is empty
//   take the other side's.

#include "sync/synctree.h"

#include <cstddef>
#include <unordered_map>

struct SyncMergeResult {
    SyncTree tree;
    // Local ids the merged tree names otherwise: a record created on both
    // sides takes the server's id, and a new local record whose id the
    // server uses for another record takes a new id. The book's records are
    // to be renamed so (RekeyBook) before the tree is applied.
    std::unordered_map<std::uint64_t, std::uint64_t> localRekeys;
    std::size_t localBookmarks = 0;
    std::size_t remoteBookmarks = 0;
    // Bookmarks of each side that the merged tree no longer holds.
    std::size_t localLost = 0;
    std::size_t remoteLost = 0;
    // Bookmarks of each side whose title and address the merged tree both
    // changes: another bookmark in its place.
    std::size_t localReplaced = 0;
    std::size_t remoteReplaced = 0;
    // Folders and bookmarks added, removed, changed or moved to reach the
    // merged tree from each side.
    std::size_t localChanges = 0;
    std::size_t remoteChanges = 0;
    // Copies of the server's version made in "同步冲突".
    std::size_t conflicts = 0;
    // The merged tree nests folders deeper than a data file may.
    bool tooDeep = false;
};

// The name of the root folder holding the server's versions of conflicts.
std::string ConflictFolderName();

// `base` null: no base (union only).
SyncMergeResult MergeSyncTrees(const SyncTree *base, const SyncTree &local, const SyncTree &remote);

// Whether a merge removes so many bookmarks from a side that it must stop
// and ask: more than 20 % of that side's bookmarks, or more than 500.
bool LosesTooMany(std::size_t lost, std::size_t total);
