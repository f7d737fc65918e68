#pragma once
// What must change in the book to make it the merged tree, as one
// BookChange of steps at given places, which the book's change owner makes,
// undoes and redoes like any other: a
// folder inserted into or removed from a folder list (a folder's, or the
// book's root list), an item inserted into or removed from a folder's item
// list, a folder's name and an item's title, address and remark set.
//
// A move is a removal and a later insertion of the same record; a removed
// record that is not inserted again is gone with the sync. Every index is
// the position in the list as it is when that change is made, the changes
// taken in order.

#include "sync/synctree.h"

class BookChange;

#include <functional>
#include <memory>

#include <QString>

// The changes that make `book` hold `target`. Every folder and item of the
// book carries the id the target knows it by (after RekeyBook); records the
// target does not hold are removed. A new folder whose contents are all new
// is inserted whole, with them.
// The change holds the records it inserts for the first time until it is
// applied: dropped unapplied, it frees them. Its views' scope is the whole
// book; its text is left to whoever applies it.
std::unique_ptr<BookChange> PlanBookChanges(const URLBOOK_T &book, const SyncTree &target);

// How sync hands its change to whoever owns the book (the window's editor,
// linkery-cli's book): applies it and returns true, or drops it unmade and
// returns false with the reason.
using BookChangeApplier = std::function<bool(std::unique_ptr<BookChange> change, QString *error)>;
