#pragma once
// XBEL, the XML Bookmark Exchange Language: reading a file into an import
// root folder, and writing the book out as one file.

#include "exchange/exportbook.h"
#include "exchange/importtree.h"
#include "formats/pieceinput.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

// Reads the XBEL document from `device` below a new import root folder named
// `rootName`: each <folder> becomes a folder named by its <title>, each
// <bookmark> an item with its href, its <title> and its <desc> as remark
// (line breaks as CR LF), in the document's order. <separator>, <alias>,
// <info>, a folder's <desc> and elements of other kinds are passed over.
// Folders deeper than MaxImportDepth() are not made and their bookmarks go
// into the deepest folder above them (the outcome's message says so). A
// document that is no well-formed XBEL gives a failed outcome with the
// parser's reason and its line. Reads the device a piece at a time.
ImportOutcome ReadXbel(QIODevice &device, const QString &rootName, const ImportControl &control = {});

// The same with QXmlStreamReader alone: the way ReadXbel takes for a
// sequential device and for documents ReadXbelPieces does not take.
ImportOutcome ReadXbelDocument(QIODevice &device, const QString &rootName, const ImportControl &control = {});

// The quick way alone (formats/xmlreader.h), over `input` of `total` bytes
// (0 when unknown): Done, Cancelled or Failed; nothing when the document is
// none it takes.
std::optional<ImportOutcome> ReadXbelPieces(TextInput &input, qint64 total, const QString &rootName,
                                            const ImportControl &control);

// Reads the XBEL file at `path` below a new import root folder named after
// the file (ImportRootNameForFile).
ImportOutcome ImportXbel(const QString &path, const ImportControl &control = {});

// The XBEL file of the folders: UTF-8, each folder's sub-folders before its
// bookmarks. Texts come back from ImportXbel exactly as they were; the
// characters XML 1.0 cannot hold (control characters other than tab, line
// feed and carriage return; unpaired surrogates; U+FFFE and U+FFFF) are
// written as U+FFFD.
QByteArray XbelBytes(const std::vector<ExportFolder> &folders, const ImportControl &control = {});

// The path of the XBEL file in a destination folder.
QString XbelPath(const QString &destination);

// Writes XbelBytes to `destinationFile`, replacing the file at once or not
// at all ("无法创建文件" with the path and the reason).
ExportResult ExportXbel(const std::vector<ExportFolder> &folders, const QString &destinationFile,
                        const ImportControl &control = {});
