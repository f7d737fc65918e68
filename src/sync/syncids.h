#pragma once
// The side files of sync beside the data file, which keeps its format:
// `<data file>.syncids`, the ids of the book's folders and items, and
// `<data file>.syncbase`, the tree after the last good sync (in the server
// file's format, see floccusxbel.h).
//
// The ids file lists the book in WalkBook's order, each record with a
// fingerprint (kind, depth, hashes of its folder path, name or title and
// address). When the book still has the same shape (kinds and depths in the
// same order; texts may have changed in place), the ids are given back in
// that order; otherwise (a program that knows no ids changed the book) each
// record is matched by folder path and name, an item by its folder's path,
// title and address, then path and title, then path and address, then title
// and address anywhere. A record
// matched by nothing gets a new id when a sync needs one. A missing or
// damaged ids file costs no bookmark: the base stands in for it, or every
// record is new.

#include "store/urlbook.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class SyncTree;

QString SyncIdsPath(const QString &dataFile);
QString SyncBasePath(const QString &dataFile);

struct SyncIdEntry {
    bool folder = false;
    int depth = 0;  // a root folder is 1
    std::uint64_t id = 0;
    std::uint64_t path = 0;     // hash of the names of the folders above it (a folder's own included)
    std::uint64_t title = 0;    // hash of the name or title
    std::uint64_t address = 0;  // items only
};

struct SyncIdTable {
    std::uint64_t highest = 0;  // the highest id given out so far
    std::vector<SyncIdEntry> entries;
};

SyncIdTable SyncIdsOfBook(const URLBOOK_T &book, std::uint64_t highest);
// The table the tree's records would have in a book (texts in the code page).
SyncIdTable SyncIdsOfTree(const SyncTree &tree);

QByteArray SyncIdsBytes(const SyncIdTable &table);
// False when the bytes are no ids file.
bool ParseSyncIds(const QByteArray &bytes, SyncIdTable &table);

// Gives the book's records without an id the ids the table knows them by;
// returns how many got one.
std::size_t ApplySyncIds(URLBOOK_T &book, const SyncIdTable &table);

// After a data file is loaded: the ids of its side file, or of the base when
// the side file is missing or damaged. Returns the highest id given out so
// far (0 when neither is there).
std::uint64_t LoadSyncIds(const QString &dataFile, URLBOOK_T &book);

// Writes the ids file of the book at once or not at all; false with the
// reason in `error`.
bool SaveSyncIds(const QString &dataFile, const URLBOOK_T &book, std::uint64_t highest, QString *error = nullptr);
