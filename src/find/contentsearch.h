#pragma once
// Finding bookmarks by the words of their pages' copies, no window: the
// copies' hits (web/pagestore.h) joined to the items whose address they
// belong to, in the walk's order, each with a few words around the match.
// The same hits for the window's "网页内容" and linkery-cli's
// `search --content`.

#include "find/search.h"

#include <QHash>
#include <QString>

#include <vector>

class PageStore;

struct ContentRow {
    ResultRow row;
    QString snippet;
    qint64 copyId = 0;
};

std::vector<ContentRow> SearchPageContents(const FolderWalk &walk, const PageStore &store, const QString &words);

// The items of a walk with an http(s) address, each address once, in walk
// order: what a folder's copies are made of.
QStringList CopyableAddresses(const FolderWalk &walk);
