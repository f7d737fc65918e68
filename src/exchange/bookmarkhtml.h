#pragma once
// Reading bookmark HTML files: the Netscape bookmark layout that browsers
// export (DT, H3, A, DD and DL tags).

#include "exchange/importtree.h"
// DecodeHtmlText, which the reader applies to every text it takes.
#include "formats/htmlentities.h"

#include <QByteArrayView>
#include <QString>

#include <string>
#include <string_view>

// Reads the bookmark file's bytes into folders and items below `root`.
// Folders nest as their <DL> lists nest; a bookmark goes into the folder
// whose list it stands in; a <DD> right after a bookmark is its remark.
// Tags match in any letter case and the line layout plays no part.
// Character references are decoded in names, titles, addresses and
// remarks. Bookmarks whose address starts with "place:" are left out. The
// bytes are UTF-8, with or without a byte-order mark (malformed sequences
// become replacement characters), or UTF-16 with a byte-order mark.
// Folders deeper than MaxImportDepth() are not made (then `depthCut` is set)
// and their bookmarks go into the deepest folder above them. Returns false
// when cancelled. Works in one pass without recursion. `sawMarkup` tells
// whether any bookmark list, folder or link stood in the bytes.
bool ReadBookmarkHtml(QByteArrayView bytes, URLFOLDER_T *root, const ImportControl &control = {},
                      bool *depthCut = nullptr, bool *sawMarkup = nullptr);

// Reads the file at `path` below a new import root folder named after the
// file. A file that cannot be read gives a failed outcome with the reason;
// so does one without any bookmark list, folder or link (an empty file, plain
// text, JSON), while a bookmark file whose lists are empty gives an empty
// root.
ImportOutcome ImportBookmarkHtml(const QString &path, const ImportControl &control = {});
