#pragma once
// Rules for the fields of a URL item as the item dialog stores them, apart
// from any window.

#include "model/trimming.h"

#include <QString>
#include <QStringList>

// Length limits of the three fields, in characters (UTF-16 code units); a
// line break of the remark counts as the two characters (CR LF) it is
// stored as.
constexpr int kTitleLimit = 255;
constexpr int kAddressLimit = 511;
constexpr int kRemarkLimit = 1023;

// The remark as the book keeps it: every line break of the memo text (line
// feed, carriage return, CR LF, and the paragraph and line separators of a
// text document) written as CR LF, then trimmed, so blank lines at either end
// are dropped.
QString RemarkForBook(const QString &memoText);

// The length `text` has in a remark once its line breaks are CR LF: every
// line break (CR LF, a lone CR or LF, a paragraph or line separator) counts
// two. This is the length the remark's typing limit applies to.
int RemarkLength(const QString &text);

// The longest start of `text` whose RemarkLength is at most `room`; it never
// ends inside a surrogate pair or a CR LF. Empty when `room` is 0 or less.
QString FitRemarkText(const QString &text, int room);

// The remark on one line, as the item list's remark column shows it.
QString RemarkOnOneLine(const QString &remark);

// Whether `title` equals one of `otherCaptions` exactly (case-sensitive). The
// captions are those of every row of the item list, folder rows included,
// except the row of the item being edited.
bool TitleTaken(const QStringList &otherCaptions, const QString &title);
