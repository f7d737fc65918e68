#pragma once
// Reading XML for the formats built on it, in two ways that hand a handler
// the same tokens:
//
// - the quick way, a piece at a time without an XML library, for the
//   documents most files are (UTF-8 XML with the five predefined entities
//   and character references, comments, processing instructions, CDATA
//   sections, name spaces, a document type without an internal subset). For
//   any other text, errors included, it gives up (NotTaken) and the caller
//   reads the document the other way, which then gives its own message; for
//   the documents it reads, it hands out exactly what that way hands out.
// - the document way, QXmlStreamReader, for any XML.

#include "formats/pieceinput.h"

#include <QString>

#include <string>
#include <string_view>

class QXmlStreamReader;

// The attributes of the element just started.
class XmlAttributes {
public:
    virtual ~XmlAttributes() = default;
    // The value of the attribute of the qualified name `name` as a reader
    // hands it out (references replaced, white space as spaces), in UTF-8;
    // false when the element has none of that name.
    virtual bool value(std::string_view name, std::string &out) const = 0;
};

// What a format makes of the tokens, in document order.
class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // An element starts (its local name, without a prefix); false stops the
    // reading (Refused), the handler knowing why.
    virtual bool startElement(std::string_view name, const XmlAttributes &attributes) = 0;
    virtual void endElement() = 0;
    // Where character data directly inside the element open now goes (CDATA
    // sections included, references replaced, line ends as line feeds), in
    // UTF-8; nullptr when it is not kept.
    virtual std::string *textTarget() = 0;
    // A comment's text (UTF-8).
    virtual void comment(std::string_view text) = 0;
    // Every few hundred tokens: the input read so far against its size (0
    // when unknown); false stops the reading (Cancelled).
    virtual bool proceed(qint64 done, qint64 total) = 0;
};

enum class XmlRead {
    Done,
    NotTaken,   // the quick way does not take the document (the handler heard part of it)
    Failed,     // not well-formed: the reason and where
    Refused,    // the handler stopped it
    Cancelled,  // proceed said no
};

// The quick way over at most `maxBytes` bytes of `input` (an input larger
// or unreadable is NotTaken); `total` is its size for progress.
XmlRead ReadXmlPieces(TextInput &input, qint64 total, qint64 maxBytes, XmlHandler &handler);

// The document way over the reader's input, all of it (anything after the
// document element must be well-formed too). Failed with the parser's
// reason, its line and column in `error`.
XmlRead ReadXmlDocument(QXmlStreamReader &xml, qint64 total, XmlHandler &handler, QString *error);
