#pragma once
// Finding URL items in the book, without any window: the text search and the
// duplicate-address search. Both walk the folders in a given pre-order (the
// folder tree's order in the main window) and give one result row per item
// found.
//
// A result row keeps the item and the folder that held it by pointer, for
// deleting, and copies of the texts it shows, so a row can still be shown
// and opened after the book changed; see ResultRow.

#include "model/folderwalk.h"
#include "store/urlbook.h"

#include <QLocale>
#include <QString>

#include <string>
#include <vector>

// One row of the results pane. `item` and `folder` may be stale once the book
// has changed: compare them as pointers (see ItemHolders), never follow
// them without checking first. The title and address are copies of the
// item's stored (narrow) texts, converted only when shown.
struct ResultRow {
    URLITEM_T *item = nullptr;
    URLFOLDER_T *folder = nullptr;  // the folder that held the item at the search
    std::string title;
    std::string address;  // as stored; opening the row opens this text
    QString folderPath;   // the folder path of `folder` at the search

    QString titleText() const;
    QString addressText() const;
};

// The fields the text search looks at.
struct SearchFields {
    bool title = true;
    bool address = true;
    bool remark = true;
};

// The search text as it is searched for: without blanks and control
// characters (codes up to 32) at either end. Empty means no search at all.
QString SearchText(const QString &typed);

// The items of the walk, folder by folder in walk order and each folder's
// items in list order, in which at least one ticked field holds `text` as a
// contiguous substring, both in upper case by the rules of `locale`. One row
// per item however many fields match. An empty text or no ticked field finds
// nothing.
std::vector<ResultRow> SearchItems(const FolderWalk &walk, const QString &text,
                                   SearchFields fields, const QLocale &locale);

// The comparison key of an address: without the first of "http://www.",
// "https://www.", "https://", "http://", "www." that it starts with
// (case-sensitive, only one), then without one trailing "/".
QString DuplicateKey(const QString &address);

// The items whose keys are equal by `locale`'s collation without regard to
// case, in groups of two or more: each group's rows together, each item once,
// the groups in ascending key order, the rows of a group in walk order.
std::vector<ResultRow> FindDuplicates(const FolderWalk &walk, const QLocale &locale);
