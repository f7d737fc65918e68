#pragma once
// Importing the bookmarks of the Chromium family of browsers (Chromium,
// Chrome, Edge, Brave, Vivaldi): the JSON file "Bookmarks" in a profile
// folder, which these browsers keep readable while they run.

#include "exchange/importtree.h"
#include "formats/pieceinput.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

// The "Bookmarks" files that exist under `home`/.config, browser by browser
// (Chromium, Google Chrome, Chrome Beta, Microsoft Edge, Brave, Vivaldi),
// each browser's "Default" profile first, then "Profile 1", "Profile 2", ...
// in the order of their numbers; after a browser's usual folder, its Flatpak
// folder (`home`/.var/app/ID/config) and, for Chromium, its Snap folder
// (`home`/snap/chromium/common).
QStringList ChromiumBookmarkFiles(const QString &home = QDir::homePath());

// The name of the import root folder for a file: "From " and the browser's
// name for a file in one of the browsers' profile folders (the profile's
// name after it when it is not "Default"), else ImportRootNameForFile.
QString ChromiumRootName(const QString &path);

// Reads the JSON text below a new import root folder named `rootName`: the
// roots "bookmark_bar", "other" and "synced" become folders in that order,
// named as the file names them (else "Bookmarks bar", "Other bookmarks",
// "Mobile bookmarks"); below them entries of type "folder" become folders
// and entries of type "url" bookmarks, in the file's order; anything else
// is passed over. Folders deeper than MaxImportDepth() are not made and
// their bookmarks go into the deepest folder above them (the outcome's
// message says so). Text that is no such file gives a failed outcome with
// the reason.
ImportOutcome ReadChromiumBookmarks(const QByteArray &json, const QString &rootName,
                                    const ImportControl &control = {});

// The two ways ReadChromiumBookmarks takes. The text read a piece at a time
// (`total` its size, for progress): nothing for text the piece-wise reader
// does not take, which the whole document is then read for.
std::optional<ImportOutcome> ReadChromiumBookmarkPieces(TextInput &input, qint64 total, const QString &rootName,
                                                        const ImportControl &control = {});
ImportOutcome ReadChromiumBookmarkDocument(const QByteArray &json, const QString &rootName,
                                           const ImportControl &control = {});

// Reads the file at `path` below a new import root folder named
// ChromiumRootName(path). A file that cannot be read or is no Chromium
// bookmark file gives a failed outcome with the reason.
ImportOutcome ImportChromiumBookmarks(const QString &path, const ImportControl &control = {});
