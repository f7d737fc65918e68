#pragma once
// Copies brought from the person's own browser, no window and no network:
// a page saved as one file (".mhtml" from Chromium-based browsers: MIME
// multipart/related with quoted-printable and base64 parts; or a
// single-file ".html" whose resources are inline already) made into a copy
// the way a fetched page is: its parts put inline, scripts and everything
// that would reach the network left out, the copy's policy added.

#include "web/pagecopier.h"

#include <QByteArray>
#include <QString>
#include <QVector>

struct MimePart {
    QByteArray contentType;
    QString location;   // Content-Location
    QByteArray id;      // Content-ID without its brackets
    QByteArray body;    // decoded
};

// The parts of a MIME multipart message (an .mhtml file); empty when it is
// none. At most `maxParts` parts are read.
QVector<MimePart> ReadMultipart(const QByteArray &message, int maxParts = 2000);

// Quoted-printable as RFC 2045 writes it.
QByteArray DecodeQuotedPrintable(const QByteArray &text);

// The copy of `address` from a saved file (MHTML or HTML, told by its
// bytes); failure says why when it is neither.
PageCopy CopyFromSavedFile(const QString &address, const QByteArray &bytes);
