#pragma once
// Writing the book out: a tree of Internet shortcut (.url) files, or one
// bookmark HTML file in the Netscape bookmark layout.

#include "exchange/importtree.h"

#include <QByteArray>
#include <QString>

#include <vector>

// One folder of the walk, in pre-order (a folder before its sub-folders);
// root folders have depth 0.
struct ExportFolder {
    const URLFOLDER_T *folder;
    int depth;
};

// The book's folders in pre-order, each list in its stored order.
std::vector<ExportFolder> BookPreorder(const URLBOOK_T &book);

// A name that is safe as one file name: each of \ / : * ? " < > | and every
// control character becomes "_", a leading full stop becomes "_" (so no
// name is ".", ".." or hidden), an empty name becomes "_", and the name is
// cut, at a character's end, to at most `maxBytes` bytes of UTF-8.
QString SafeFileName(const QString &name, int maxBytes = 255);

// The path of the bookmark HTML file in a destination folder.
QString BookmarkHtmlPath(const QString &destination);

struct ExportResult {
    bool ok = true;
    bool cancelled = false;
    QString message;  // why it failed
    // What was written: the bookmarks and the folders, also when the export
    // stopped half-way.
    qint64 items = 0;
    qint64 folders = 0;
};

// Sets the counts of an export that wrote all of `folders` at once (one
// file), when it succeeded.
void CountWholeExport(ExportResult &result, const std::vector<ExportFolder> &folders);

// Makes one folder per book folder below `destination` and one shortcut file
// per item in it, named by the item's safe title and ".url". Names that are
// the same once made safe, in any letter case, get " (2)", " (3)", ... before
// the extension, so every item has a file of its own and every folder a
// folder; names are cut so that they stay within 255 bytes. An existing
// shortcut file keeps its other lines and gets the new address. Nothing is
// written through a symbolic link inside the destination. Stops at the first
// folder or file that cannot be written ("无法写入 ", its path and the
// reason).
ExportResult ExportShortcutFiles(const std::vector<ExportFolder> &folders, const QString &destination,
                                 const ImportControl &control = {});

// Why an export to `destinationFile` must not run: it is the book's own data
// file `dataFile`, however either path is spelled. Empty when it may.
QString ExportOntoDataFileRefusal(const QString &destinationFile, const QString &dataFile);

// The bookmark HTML file of the folders: UTF-8 with a byte-order mark,
// CR LF line ends; names, titles, addresses and remarks escaped.
QByteArray BookmarkHtmlBytes(const std::vector<ExportFolder> &folders, const ImportControl &control = {});

// Writes the bytes an exporter made to `path`, replacing the file at once or
// not at all ("无法创建文件" with the path and the reason); a cancelled
// export (`control`) writes nothing.
ExportResult WriteExportFile(const QString &path, const QByteArray &bytes, const ImportControl &control);

// Writes BookmarkHtmlBytes to BookmarkHtmlPath(destination), replacing the
// file at once or not at all ("无法创建文件" with the path and the reason).
ExportResult ExportBookmarkHtml(const std::vector<ExportFolder> &folders, const QString &destination,
                                const ImportControl &control = {});
// The same, to the file at `path`.
ExportResult ExportBookmarkHtmlFile(const std::vector<ExportFolder> &folders, const QString &path,
                                    const ImportControl &control = {});
