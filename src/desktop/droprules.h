#pragma once
// What a drag from another program may drop on the item list, no window:
// which drags carry an address, the address and title they carry, and the
// effect the drop reports back to the source.

#include <QString>
#include <Qt>

class QMimeData;

// The effect of a drop by the keys held and what the source allows: Ctrl
// (with or without Shift) copies and Shift alone moves, where the source
// allows it; otherwise a move where allowed, else a copy, else nothing.
// Never a link.
Qt::DropAction ChooseDropEffect(Qt::KeyboardModifiers keys, Qt::DropActions allowed);

// Whether the drag offers a link (text/x-moz-url), text (text/plain) or a
// URI list (text/uri-list). A URI list of local files only (a file manager's
// drag) carries no address, even when it comes with a text form of the paths.
bool CarriesAddress(const QMimeData &data);

// A page a drag carries: its address and, when the source gives it, its
// title.
struct DroppedPage {
    QString address;
    QString title;
};

// The page a drag carries. The address exactly as given, neither trimmed nor
// checked: the first line of a browser's link (text/x-moz-url: address, line
// break, title; UTF-16 or UTF-8), else the plain text, else the first entry
// of the URI list, each up to its first NUL. The title from the browser's
// link, else the text of the link to that address in the drag's HTML
// (text/html), on one line and within the title's limit; empty when the
// drag names none. Both empty when the drag carries no address.
DroppedPage DroppedLink(const QMimeData &data);
