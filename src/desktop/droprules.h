#pragma once
// What a drag from another program may drop on the item list, no window:
// which drags carry an address, the address they carry, and the effect the
// drop reports back to the source.

#include <QString>
#include <Qt>

class QMimeData;

// The effect of a drop by the keys held and what the source allows: Ctrl
// (with or without Shift) copies and Shift alone moves, where the source
// allows it; otherwise a move where allowed, else a copy, else nothing.
// Never a link.
Qt::DropAction ChooseDropEffect(Qt::KeyboardModifiers keys, Qt::DropActions allowed);

// Whether the drag offers text (text/plain) or a URI list (text/uri-list).
// A URI list of local files only (a file manager's drag) carries no address,
// even when it comes with a text form of the paths.
bool CarriesAddress(const QMimeData &data);

// The address a drag carries, exactly as given: the plain text, or else the
// first entry of the URI list, up to its first NUL, neither trimmed nor
// checked. Empty when the drag carries none.
QString DroppedAddress(const QMimeData &data);
