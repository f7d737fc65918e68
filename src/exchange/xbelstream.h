#pragma once
// Reading an XBEL file a piece at a time, without an XML library: the quick
// way for the documents most files are (UTF-8 XML with the five predefined
// entities and character references, comments, processing instructions,
// CDATA sections, name spaces, a document type without an internal subset).
// For any other text, errors included, it gives nothing and the caller
// reads the document with QXmlStreamReader, which then gives its own
// message; for the documents it reads, it makes exactly what that way makes.

#include "exchange/importtree.h"
#include "exchange/pieceinput.h"

#include <optional>

// Reads the XBEL document of `input` below a new import root folder named
// `rootName`, with the rules of ReadXbel; `total` is the input's size for
// progress (0 when unknown). Done or Cancelled; nothing when the document is
// none it takes.
std::optional<ImportOutcome> ReadXbelPieces(TextInput &input, qint64 total, const QString &rootName,
                                            const ImportControl &control);
