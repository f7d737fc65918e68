#pragma once
// The server file of sync: XBEL as the floccus browser extension writes it
// (a header comment naming the highest id given out, a numeric id on every
// folder and bookmark, the address in href, the name in a <title> child),
// with each bookmark's remark in <desc>. The sync base beside the data file
// is the same format.
//
// A file written by Linkery says so in <info><metadata owner="linkery"/>;
// only such a file carries every remark (an absent <desc> is an empty one).
// In any other file a bookmark's remark is unknown, never empty, so a file
// that passed through a program without remarks erases none.

#include "sync/synctree.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QString>

#include <array>

struct FloccusFile {
    SyncTree tree;
    // Written by Linkery: every remark is in the file.
    bool remarksCarried = false;
    // A folder or bookmark had no usable id (missing, not a number, zero,
    // too large, or the same as an earlier one) and got a new one: the file
    // must be written again so the ids stay.
    bool idsRepaired = false;
    // The base's server file (metadata attribute url), empty otherwise.
    QString url;
    // The uploads this file descends from, newest first (metadata attribute
    // uploads): each Linkery upload names itself with a random token before
    // those of the file it merged. Empty for a file no Linkery wrote last.
    QByteArrayList uploads;
};

// How many upload tokens a file keeps.
inline constexpr int kKeptUploads = 32;

// Reads an XBEL document. Bookmarks at the top go into the folder
// kRootItemsId, which stands where the first of them stood. Separators,
// aliases and unknown elements are passed over. Refused (false, with the
// reason and the line in `error`) when it is not well-formed XBEL or nests
// folders deeper than a data file may.
bool ReadFloccusXbel(const QByteArray &bytes, FloccusFile &file, QString *error);

// The document of the tree: the header comment with the tree's highest id,
// the Linkery metadata (with `url` and `uploads` when given), then folders and bookmarks in
// the tree's order, the folder kRootItemsId written as its contents at its
// place. UTF-8, with carriage returns as character references so that they
// read back.
QByteArray FloccusXbelBytes(const SyncTree &tree, const QString &url = QString(),
                            const QByteArrayList &uploads = QByteArrayList());

// Whether FloccusXbelBytes gives the same document for both trees (without
// writing them).
bool SameServerFile(const SyncTree &a, const SyncTree &b);

// The base kept after a sync: the bytes FloccusXbelBytes gave for the
// server file, with the server file's address added to the metadata (the
// same as FloccusXbelBytes(tree, url), without writing the tree again).
QByteArray FloccusBaseBytes(const QByteArray &fileBytes, const QString &url);
// The same as three pieces in order, without copying the file: the file up to
// the metadata's attributes, the address attribute (kept in `attribute`),
// the rest. Only the first is not empty when nothing is added.
std::array<QByteArrayView, 3> FloccusBasePieces(const QByteArray &fileBytes, const QString &url, QByteArray &attribute);

// The largest server file or base that is read.
inline constexpr qint64 kMaxSyncFileBytes = qint64(512) << 20;

namespace floccus_testing {
// The full reader alone, against which the quick one is checked.
bool ReadWithStreamReader(const QByteArray &bytes, FloccusFile &file, QString *error);
// Whether the quick reader takes the document (else the full one reads it).
bool QuickReaderTakes(const QByteArray &bytes);
}  // namespace floccus_testing
