#pragma once
// Importing the bookmarks of a Firefox profile database (places.sqlite).

#include "exchange/importtree.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// The name of the import root folder of this source.
QString FirefoxRootName();

// The query that reads the bookmark entries: bookmarks and folders with
// their addresses, by parent, type, title and id.
extern const char kPlacesQuery[];

// The places database of the first profile that Firefox lists in
// `firefoxFolder`/profiles.ini (the value Path of the section Profile0, taken
// below that folder unless it is absolute); empty when the profile list, the
// entry or the database is missing.
QString DefaultFirefoxDatabase(const QString &firefoxFolder);
// The folder of that first profile; empty when the profile list, the entry
// or the folder is missing.
QString DefaultFirefoxProfile(const QString &firefoxFolder);
// $HOME/.mozilla/firefox
QString DefaultFirefoxFolder();

// The program names under which a running Firefox shows.
QStringList FirefoxProcessNames();

// One row of the query. A value that is SQL NULL (or, for the ids, not an
// integer) is missing.
struct FFBOOKMARK_T {
    std::optional<qint64> id;
    std::optional<qint64> parent;
    int type = 0;  // 1 bookmark, 2 folder
    std::optional<std::string> title;  // UTF-8
    std::optional<std::string> url;    // UTF-8
};

// The id of the places root: its children are the top level.
constexpr qint64 kPlacesRootId = 1;

// Rebuilds the bookmark tree below `root` from the rows, given in the
// query's order. A bookmark row equal to an earlier row of its folder in
// title and address is dropped; every folder is kept. Folders and
// bookmarks whose title is missing, empty or the text "NULL" are left out,
// a folder with everything below it; bookmarks directly in the places root
// are left out. A bookmark without an address gets the address "NULL". A
// folder reached a second time (a damaged database whose folders form a
// cycle) is not entered again, and nothing deeper than MaxImportDepth() is
// created (then `depthCut` is set). Returns false when cancelled.
bool BuildFirefoxTree(std::vector<FFBOOKMARK_T> rows, URLFOLDER_T *root, const ImportControl &control,
                      bool *depthCut = nullptr);

// The most entries ImportFirefox reads; a database holding more is refused.
constexpr qint64 kMaxFirefoxRows = 10000000;

// Reads the database at `path` and rebuilds its tree below a new import root
// folder. The database and the files beside it are not changed: the reading
// works on a copy. A database that another program holds locked, that cannot
// be read, whose moz_bookmarks or moz_places is not a plain table (a view, a
// virtual table), that holds more than kMaxFirefoxRows entries, or on which
// the query fails gives a failed outcome with the reason and the file. A
// cancel stops the query too.
ImportOutcome ImportFirefox(const QString &path, const ImportControl &control = {});

namespace firefox_testing {
// Makes ImportFirefox read at most `rows` entries; -1 brings back
// kMaxFirefoxRows. For tests only.
void setRowLimit(qint64 rows);
}  // namespace firefox_testing
