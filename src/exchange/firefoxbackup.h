#pragma once
// Importing Firefox's own bookmark backups: the files Firefox writes every
// day into bookmarkbackups/ of its profile (JSON packed with LZ4, *.jsonlz4),
// and plain JSON backups (*.json). They can be read while Firefox runs and
// holds its database locked.

#include "exchange/importtree.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The newest backup in `profileFolder`/bookmarkbackups: the latest date in
// the file name (bookmarks-YYYY-MM-DD_...), then the latest modification
// time. Empty when there is none.
QString NewestFirefoxBackup(const QString &profileFolder);

// The name of the import root folder for a backup: "From Firefox backup "
// and the date of its file name, else ImportRootNameForFile.
QString FirefoxBackupRootName(const QString &path);

// Unpacks Firefox's LZ4 file layout: the 8 bytes "mozLz40\0", the size of
// the unpacked text (4 bytes, little-endian), then one LZ4 block. False with
// the reason when the header is wrong, the size is larger than any JSON
// reader takes or than the block can hold, or the block is damaged or does
// not unpack to exactly that size.
bool UnpackMozLz4(QByteArrayView packed, QByteArray *unpacked, QString *error);

// Reads a backup's bytes (packed or plain JSON) below a new import root
// folder named `rootName`. The folders of the places root become folders
// with their titles (a root without one named "menu", "toolbar", "unfiled"
// or "mobile" as Firefox names them; the tags root is left out); below them
// containers become folders and places bookmarks, in the file's order, with
// a bookmark's description as its remark. Separators, "place:" queries and
// anything else are passed over. Folders deeper than MaxImportDepth() are
// not made and their bookmarks go into the deepest folder above them (the
// outcome's message says so). Bytes that are no backup give a failed
// outcome with the reason.
ImportOutcome ReadFirefoxBackup(const QByteArray &bytes, const QString &rootName, const ImportControl &control = {});

// Reads the backup file at `path` below a new import root folder named
// FirefoxBackupRootName(path). A file that cannot be read or is no backup
// gives a failed outcome with the reason.
ImportOutcome ImportFirefoxBackup(const QString &path, const ImportControl &control = {});
