#pragma once
// The side files of sync beside the data file, which keeps its format:
// `<data file>.syncids`, the ids of the book's folders and items, and
// `<data file>.syncbase`, the tree after the last good sync (in the server
// file's format, see floccusxbel.h).
//
// The ids file lists the book in WalkBook's order, each record with a
// fingerprint (kind, depth, hashes of its folder path, name or title and
// address). Every program of Linkery that changes the book (the window and
// linkery-cli) keeps the ids with it, so they follow a record wherever it
// moves. When another program changed the book, a record standing where the
// file has one of the same place and texts takes its id; the rest are
// matched by texts, never by place alone: a folder by its path, or by what
// it holds under the same folder (renamed); an item by its folder, title and
// address, then by title and address anywhere (moved), then by its folder and
// one of title and address (edited in place). A record matched by nothing
// gets a new id when a sync needs one. A missing or damaged ids file costs
// no bookmark: the base stands in for it, or every record is new.

#include "store/urlbook.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class SyncTree;

QString SyncIdsPath(const QString &dataFile);
QString SyncBasePath(const QString &dataFile);
// The base before the last one (`<data file>.syncbase.previous`).
QString SyncPreviousBasePath(const QString &dataFile);
// linkery-cli's note of its last good sync (`<data file>.syncstate`): the
// server file's ETag then, with the data file as it was then. The ETag is
// given back only while the data file is still that one (so the book has not
// changed since), to ask the server whether its file changed; empty
// otherwise. KeepSyncEtag with an empty ETag removes the note.
QString SyncStatePath(const QString &dataFile);
QByteArray UnchangedSyncEtag(const QString &dataFile);
void KeepSyncEtag(const QString &dataFile, const QByteArray &etag);

// Whether the data file has synced (its ids or its base lie beside it): its
// ids are then kept with every change.
bool HasSyncRecords(const QString &dataFile);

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
