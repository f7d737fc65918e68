#pragma once
// How the item dialog fetches a page's title when the user presses
// "获取标题". The dialog lives below the network code, so whoever makes the
// dialog hands it the means (web/pagetitle.h makes one); without it the
// dialog offers no fetch. No window here.

#include <QString>

#include <functional>

class QObject;

// What a fetch brought: a title, or why none came.
struct FetchedTitle {
    QString title;    // on one line, within an item's title limit; empty on failure
    QString note;     // what was done to the title (cut to the limit); may be empty
    QString failure;  // why no title came, in the dialog's words; empty on success
    bool ok() const { return failure.isEmpty(); }
};

// Starts fetching the title of `address` and returns at once; `done` is
// called once, from the event loop, unless `owner` is destroyed first, which
// ends the fetch.
using TitleFetch = std::function<void(QObject *owner, const QString &address,
                                      std::function<void(const FetchedTitle &)> done)>;
