#pragma once
// XBEL, the XML Bookmark Exchange Language, read and written once for every
// program part that takes or gives it (the import and export, the server
// file of sync). The reader walks the document's folders and bookmarks and
// hands them to a sink, which makes of them what its part needs (an import
// tree, the sync's tree with its ids and metadata); the writer writes the
// lines every XBEL file is made of.
//
// What the reader takes: the document element <xbel>; in it and in each
// <folder> the folders, the bookmarks and the folder's first <title>; in
// each bookmark its first <title> and its first <desc>; in <xbel> the
// <metadata> of each <info>; the comments before <xbel> and among the
// entries. Every other element (<separator>, <alias>, ...) is passed over
// with all it holds, as are elements inside a <title> or <desc>.

#include "formats/xmlreader.h"
#include "formats/xmltext.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QIODevice;

class XbelSink {
public:
    virtual ~XbelSink() = default;
    // A <folder> starts in the folder open now (or at the top); false
    // refuses the whole document, with the reason in `refusal`.
    virtual bool folder(const XmlAttributes &attributes) = 0;
    // The first <title> of the folder open now (the sink may take the text).
    virtual void folderTitle(std::string &title) = 0;
    // The folder open now ends.
    virtual void folderEnd() = 0;
    // A <bookmark> starts in the folder open now; false passes it over with
    // all it holds.
    virtual bool bookmark(const XmlAttributes &attributes) = 0;
    // The bookmark that started ends: its first <title> (empty without one)
    // and its first <desc> (none without one); the sink may take them.
    virtual void bookmarkEnd(std::string &title, std::optional<std::string> &desc) = 0;
    // An <info><metadata> of the document element.
    virtual void metadata(const XmlAttributes &) {}
    // A comment before the document element or among the entries.
    virtual void comment(std::string_view) {}
    // How far the reading is (see XmlHandler::proceed); false cancels it.
    virtual bool proceed(qint64, qint64) { return true; }
    // The quick way gave up after handing out part of the document: what
    // the sink made is forgotten; the document way starts again.
    virtual void restart() = 0;

    QString refusal;
};

// Which way reads: the quick one where it takes the document, else the
// document way from the start again (Both); the document way alone; or the
// quick way alone, which may give NotTaken.
enum class XbelWays { Both, DocumentOnly, QuickOnly };

// Reads the XBEL document of `device` into `sink` (a sequential device the
// document way alone). Done; Cancelled; Failed with the reason (a document
// that is not well-formed, with its line and column; no XML element; another
// document element; the sink's refusal) in `error`. At most `maxBytes`
// bytes are taken the quick way.
XmlRead ReadXbelInto(QIODevice &device, qint64 maxBytes, XbelSink &sink, QString *error,
                 XbelWays ways = XbelWays::Both);
// The same over bytes in memory.
XmlRead ReadXbelInto(const QByteArray &bytes, XbelSink &sink, QString *error, XbelWays ways = XbelWays::Both);
// The quick way over `input` (its size `total` for progress, 0 when not
// known): NotTaken when it does not take the document or would refuse it
// (the document way then gives the reason).
XmlRead ReadXbelPiecesInto(TextInput &input, qint64 total, qint64 maxBytes, XbelSink &sink, QString *error);

// The first lines of every XBEL file written: the XML declaration (UTF-8)
// and the document type, each ended by a line feed.
extern const char kXbelProlog[];

// Writes the lines of an XBEL file into `out`: each line indented by two
// spaces a level and ended by a line feed, texts in UTF-8 escaped (in
// <title> and <desc> double quotes as references too where `quoteTexts`;
// `safeTexts`: every text is XML-safe already, see AppendXmlEscaped).
class XbelWriter {
public:
    XbelWriter(QByteArray &out, bool quoteTexts, bool safeTexts)
        : m_out(out), m_text(quoteTexts ? XmlEscape::QuotedText : XmlEscape::Text), m_safe(safeTexts)
    {
    }

    // Markup as it stands on a line of its own.
    void line(int level, std::string_view markup)
    {
        indent(level);
        append(markup);
        m_out += '\n';
    }
    // <folder> or <folder id="N"> (an id of 0 is none).
    void folderStart(int level, std::uint64_t id = 0);
    void folderEnd(int level) { line(level, "</folder>"); }
    // <title>...</title>
    void title(int level, std::string_view text) { element(level, "<title>", "</title>\n", text); }
    // A bookmark and its title, its <desc> when `desc` is not empty; its id
    // after href when not 0.
    void bookmark(int level, std::string_view href, std::string_view title, std::string_view desc,
                  std::uint64_t id = 0);
    // Bytes as they stand.
    void append(std::string_view bytes) { m_out.append(bytes.data(), qsizetype(bytes.size())); }
    void appendNumber(std::uint64_t value);

private:
    void indent(int level) { m_out.append(qsizetype(2) * level, ' '); }
    // `open`, the text escaped, `close` (with the line feed).
    void element(int level, std::string_view open, std::string_view close, std::string_view text)
    {
        indent(level);
        append(open);
        AppendXmlEscaped(m_out, text, m_text, m_safe);
        append(close);
    }

    QByteArray &m_out;
    const XmlEscape m_text;
    const bool m_safe;
};
