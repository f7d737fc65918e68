/*
 * Reads XML in two ways for one XmlHandler. XmlPieceLexer scans PieceReader's buffer by hand and
 * takes only a plain subset: UTF-8, ASCII names, the predefined and character references, and a
 * doctype without an internal subset. Anything else gives NotTaken, so a caller can read again
 * with ReadXmlDocument, which drives QXmlStreamReader. The lexer checks the bytes as UTF-8 of
 * allowed characters as they arrive, then scans one token at a time. When a token runs past the
 * buffer's end, it refills from the token's start and scans the token again. The names of open
 * elements and the declared prefixes are stacks, trimmed at each element's end.
 */
#include "formats/xmlreader.h"

#include "formats/textscan.h"
#include "formats/xmltext.h"

#include <QCoreApplication>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace textscan;

// How a scan ended. Done took a token and moved m_pos past it. Bad means the text is not
// well-formed or is something this reader does not take. More means the buffer ended inside the
// token, which is scanned again from its start once more has been read.
enum Scan { Done, Bad, More };

inline bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Passes `p` over white space; whether there was any.
inline bool skipSpace(const char *&p, const char *end)
{
    const char *const from = p;
    while (p < end && isSpace(*p))
        ++p;
    return p > from;
}

// Names are ASCII only; a name starting with any other byte makes the element Bad, and the reading
// gives NotTaken.
inline bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The characters of a public identifier.
inline bool isPubidChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || std::strchr(" \r\n-'()+,./:=?;!*#@$_%", c) != nullptr;
}

// The reference at `p` (an ampersand) before `end`, its text appended to
// `out`; the bytes it takes, 0 when it is none of the predefined entities or
// a character reference to a character XML allows.
size_t reference(const char *p, const char *end, std::string &out)
{
    // The semicolon must come within twelve bytes of the ampersand. "&#x10FFFF;" takes ten, so
    // only longer forms, such as the zero-padded "&#00000000065;" with fourteen, go past the limit
    // and are not taken.
    const char *semicolon = static_cast<const char *>(std::memchr(p, ';', size_t(std::min<ptrdiff_t>(end - p, 12))));
    if (!semicolon)
        return 0;
    const std::string_view name(p + 1, size_t(semicolon - p - 1));
    const size_t length = size_t(semicolon - p) + 1;
    static const struct {
        const char *name;
        char text;
    } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto &entity : kEntities) {
        if (name == entity.name) {
            out += entity.text;
            return length;
        }
    }
    // Any other name must be a character reference. "&#X41;" with a capital X is not taken, since
    // only a lower-case x marks hexadecimal.
    if (name.size() < 2 || name[0] != '#')
        return 0;
    const bool hex = name[1] == 'x';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty())
        return 0;
    char32_t value = 0;
    for (const char c : digits) {
        const int digit = digitValue(c, hex);
        if (digit < 0)
            return 0;
        value = value * (hex ? 16 : 10) + char32_t(digit);
        // Stopping once past U+10FFFF also keeps the value from overflowing, however many digits
        // follow.
        if (value > 0x10FFFF)
            return 0;
    }
    if (!IsXmlChar(value))
        return 0;
    appendUtf8(out, value);
    return length;
}

// Character data between `p` and `end` as a reader hands it out, appended
// to `out`: references replaced, line ends (CR LF, a lone CR) as line feeds;
// in an attribute's value every white space character a space. False for a
// reference it does not take, a "<" in a value or "]]>" in text.
bool characterData(const char *p, const char *end, bool attribute, std::string &out)
{
    // `plain` marks the start of the run not yet copied, so runs without special bytes are
    // appended in one piece.
    const char *plain = p;
    for (; p < end; ++p) {
        const char c = *p;
        if (c != '&' && c != '\r' && c != '<' && c != ']' && !(attribute && (c == '\t' || c == '\n')))
            continue;
        // A ']' matters only as the start of "]]>" in text; in an attribute value it is plain.
        if (c == ']') {
            if (!attribute && end - p >= 3 && p[1] == ']' && p[2] == '>')
                return false;
            continue;
        }
        out.append(plain, size_t(p - plain));
        if (c == '<')
            return false;
        if (c == '&') {
            const size_t n = reference(p, end, out);
            if (n == 0)
                return false;
            // The loop's own increment passes the last byte of the reference.
            p += n - 1;
        } else {
            // CR LF becomes one line feed, and so does a lone CR. In a value, tab, line feed and
            // carriage return each become a space, as XML's attribute-value normalization asks.
            if (c == '\r' && p + 1 < end && p[1] == '\n')
                ++p;
            out += attribute ? ' ' : '\n';
        }
        plain = p + 1;
    }
    out.append(plain, size_t(end - plain));
    return true;
}

// The characters of an address (RFC 3986).
inline bool isAddressChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || std::strchr("-._~:/?#[]@!$()*+,;=%", c) != nullptr;
}

// A qualified name at `p`, ASCII only: its length (up to `end` when the
// buffer ends inside it), 0 when there is none (or it is no name this
// reader takes).
size_t qualifiedName(const char *p, const char *end, size_t *colon)
{
    *colon = 0;
    if (p >= end || !isNameStart(*p))
        return 0;
    const char *q = p + 1;
    while (q < end && isNameChar(*q))
        ++q;
    if (q < end && *q == ':') {
        *colon = size_t(q - p);
        ++q;
        if (q >= end)
            return size_t(q - p);
        if (!isNameStart(*q))
            return 0;
        while (q < end && isNameChar(*q))
            ++q;
    }
    return size_t(q - p);
}

// The lexer is its own XmlAttributes and passes itself to startElement. The attribute views point
// into the buffer, so they hold only during that call, because the next refill moves the bytes.
class XmlPieceLexer : public PieceReader, private XmlAttributes {
public:
    XmlPieceLexer(TextInput &input, qint64 total, qint64 maxBytes, XmlHandler &handler)
        : PieceReader(input, maxBytes), m_total(total), m_handler(handler)
    {
    }

    XmlRead read();

private:
    enum Part { Prolog, Content, Epilog };
    struct Attribute {
        std::string_view name;
        size_t colon;
        std::string_view value;
    };
    // The qualified names of open elements are kept end to end in m_names. `declared` is the size
    // of the prefix stack, restored when the element ends.
    struct Open {
        size_t nameStart;  // in m_names
        size_t nameLength;
        size_t declared;  // m_prefixes' size before the element
    };

    // The values were checked in start(), so characterData cannot fail here. The first attribute
    // with that qualified name wins.
    bool value(std::string_view name, std::string &out) const override
    {
        for (const Attribute &a : m_attributes) {
            if (a.name == name) {
                out.clear();
                characterData(a.value.data(), a.value.data() + a.value.size(), true, out);
                return true;
            }
        }
        return false;
    }

    bool more(size_t from);
    void validate();
    bool token();
    Scan text();
    Scan markup();
    Scan startTag();
    Scan endTag();
    Scan comment();
    Scan processingInstruction();
    Scan cdata();
    Scan doctype();
    Scan declaration();
    bool start(std::string_view name, size_t colon);
    void finish();
    bool declaredPrefix(std::string_view prefix) const;

    const qint64 m_total;
    XmlHandler &m_handler;
    size_t m_validated = 0;  // bytes of the buffer known to be characters XML allows
    bool m_bad = false;
    bool m_refused = false;
    bool m_doctype = false;
    Part m_part = Prolog;
    std::vector<Open> m_open;
    std::string m_names;
    std::vector<std::string> m_prefixes;
    std::vector<Attribute> m_attributes;
    std::string m_scratch;  // references checked and dropped
    // Counts tokens, so that proceed is called at the first token and then at every 1024th.
    unsigned m_tokens = 0;
};

bool XmlPieceLexer::more(size_t from)
{
    const qint64 consumed = m_consumed;
    const bool got = refill(from);
    // refill dropped `from` bytes from the front, and the validated count moves with them: with
    // from 100 and 500 bytes validated, 400 stay validated.
    m_validated -= size_t(m_consumed - consumed);
    if (got)
        validate();
    else if (m_atEnd && m_validated != m_end)
        m_bad = true;  // ends inside a UTF-8 sequence
    return got && !m_bad;
}

// Checks the bytes read since: well-formed UTF-8 of characters XML allows
// (no control characters but tab, line feed and carriage return, no U+FFFE
// or U+FFFF). A sequence the buffer ends inside waits for more.
void XmlPieceLexer::validate()
{
    const auto *const base = reinterpret_cast<const unsigned char *>(m_buffer.get());
    const unsigned char *p = base + m_validated;
    const unsigned char *const end = base + m_end;
    while (p < end) {
        p = reinterpret_cast<const unsigned char *>(skipWords(reinterpret_cast<const char *>(p),
                                                              reinterpret_cast<const char *>(end), [](uint64_t word) {
                                                                  // Stops at any control byte and any non-ASCII byte,
                                                                  // so runs of printable ASCII pass eight bytes at a
                                                                  // time.
                                                                  return bytesBelow(word, 0x20) | (word & kHighs);
                                                              }));
        if (p >= end)
            break;
        if (*p < 0x80) {
            if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') {
                m_bad = true;
                return;
            }
            ++p;
            continue;
        }
        const int n = utf8Length(p, end);
        // The buffer's end cuts a sequence: m_validated stops before it, and the next call resumes
        // there.
        if (n < 0)
            break;
        // EF BF BE and EF BF BF encode U+FFFE and U+FFFF, which XML does not allow.
        if (n == 0 || (n == 3 && p[0] == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)) {
            m_bad = true;
            return;
        }
        p += n;
    }
    m_validated = size_t(p - base);
}

XmlRead XmlPieceLexer::read()
{
    // Enough for a byte order mark and the start of a declaration.
    while (m_end < 8 && more(0)) {
    }
    // Empty or unreadable input, or bad bytes at the start, is left to the other way.
    if (m_bad || m_failed || m_end == 0)
        return XmlRead::NotTaken;
    // A UTF-8 byte order mark is passed over.
    if (m_end >= 3 && std::memcmp(m_buffer.get(), "\xEF\xBB\xBF", 3) == 0)
        m_pos = 3;
    if (m_end - m_pos >= 5 && std::memcmp(m_buffer.get() + m_pos, "<?xml", 5) == 0) {
        Scan scan;
        while ((scan = declaration()) == More) {
            if (!more(m_pos))
                return XmlRead::NotTaken;
        }
        if (scan == Bad)
            return XmlRead::NotTaken;
    }
    for (;;) {
        if ((m_tokens++ & 1023) == 0 && !m_handler.proceed(std::min(offset(), m_total), m_total))
            return XmlRead::Cancelled;
        // The input is used up; the reading is Done only when the document element has closed.
        if (m_pos == m_end && !more(m_pos)) {
            if (m_bad || m_failed || m_part != Epilog)
                return XmlRead::NotTaken;
            return XmlRead::Done;
        }
        if (!token())
            return m_refused ? XmlRead::Refused : XmlRead::NotTaken;
    }
}

// Reads one token (text or markup) from m_pos, reading more as it needs.
bool XmlPieceLexer::token()
{
    bool ended = false;  // scanned again knowing the input ends
    for (;;) {
        const Scan scan = m_buffer[m_pos] == '<' ? markup() : text();
        if (scan == Done)
            return !m_bad;
        if (scan == Bad || ended)
            return false;
        // When more fails at the input's end, the token is scanned once again with m_atEnd set.
        // This lets text() take trailing white space with no '<' after it; a second More gives up.
        if (!more(m_pos)) {
            if (m_bad || m_failed)
                return false;
            ended = true;
        }
    }
}

Scan XmlPieceLexer::text()
{
    const char *const p = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    // Text is appended only once the '<' after it is in the buffer. A More leaves `out` untouched,
    // so a scan repeated after a refill never appends twice.
    const char *lt = static_cast<const char *>(std::memchr(p, '<', size_t(end - p)));
    if (!lt) {
        // Inside the document element, text is always followed by markup; outside it, at the
        // input's end, the rest is white space after the element.
        if (m_part == Content || !m_atEnd)
            return More;
        lt = end;
    }
    if (m_part != Content) {
        // Only white space may stand before or after the document element.
        if (!std::all_of(p, lt, isSpace))
            return Bad;
    } else {
        std::string *const kept = m_handler.textTarget();
        std::string &out = kept ? *kept : m_scratch;
        if (!kept)
            m_scratch.clear();
        // Without references, line ends or "]]>", text not kept needs no look.
        if (kept || std::memchr(p, '&', size_t(lt - p)) || std::memchr(p, ']', size_t(lt - p))) {
            if (!characterData(p, lt, false, out))
                return Bad;
        }
    }
    m_pos += size_t(lt - p);
    return Done;
}

Scan XmlPieceLexer::markup()
{
    // Two bytes tell the kind of markup. The longest opening to compare, "<![CDATA[", needs nine.
    if (m_end - m_pos < 2)
        return More;
    const char next = m_buffer[m_pos + 1];
    if (next == '/')
        return endTag();
    if (next == '?')
        return processingInstruction();
    if (next != '!')
        return startTag();
    if (m_end - m_pos < 9)
        return More;
    const char *p = m_buffer.get() + m_pos;
    if (std::memcmp(p, "<!--", 4) == 0)
        return comment();
    if (std::memcmp(p, "<![CDATA[", 9) == 0)
        return m_part == Content ? cdata() : Bad;
    // Only one doctype, and only in the prolog before any element.
    if (std::memcmp(p, "<!DOCTYPE", 9) == 0)
        return m_part == Prolog && !m_doctype && m_open.empty() ? doctype() : Bad;
    return Bad;
}

Scan XmlPieceLexer::startTag()
{
    // No element may start after the document element has closed.
    if (m_part == Epilog)
        return Bad;
    const char *const begin = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    const char *p = begin + 1;
    size_t colon;
    const size_t nameLength = qualifiedName(p, end, &colon);
    if (nameLength == 0)
        return p + 1 >= end ? More : Bad;
    const std::string_view name(p, nameLength);
    p += nameLength;
    m_attributes.clear();
    bool selfClosing = false;
    for (;;) {
        // Each attribute must be separated by white space from what comes before it, so "<a
        // x='1'y='2'>" is Bad.
        const bool spaced = skipSpace(p, end);
        if (p >= end)
            return More;
        if (*p == '>') {
            ++p;
            break;
        }
        if (*p == '/') {
            if (p + 1 >= end)
                return More;
            if (p[1] != '>')
                return Bad;
            p += 2;
            selfClosing = true;
            break;
        }
        if (!spaced)
            return Bad;
        Attribute attribute;
        const size_t length = qualifiedName(p, end, &attribute.colon);
        // A name running into the buffer's end may go on, so the scan asks for more.
        if (length == 0 || p + length >= end)
            return p + length >= end ? More : Bad;
        attribute.name = std::string_view(p, length);
        p += length;
        skipSpace(p, end);
        if (p >= end)
            return More;
        if (*p++ != '=')
            return Bad;
        skipSpace(p, end);
        if (p >= end)
            return More;
        const char quote = *p++;
        if (quote != '"' && quote != '\'')
            return Bad;
        // The value is raw here; its references and any '<' in it are checked in start().
        const char *close = static_cast<const char *>(std::memchr(p, quote, size_t(end - p)));
        if (!close)
            return More;
        attribute.value = std::string_view(p, size_t(close - p));
        p = close + 1;
        m_attributes.push_back(attribute);
    }
    m_pos += size_t(p - begin);
    if (!start(name, colon))
        return Bad;
    if (selfClosing)
        finish();
    return Done;
}

bool XmlPieceLexer::declaredPrefix(std::string_view prefix) const
{
    if (prefix == "xml")
        return true;
    return std::find(m_prefixes.begin(), m_prefixes.end(), prefix) != m_prefixes.end();
}

// An element starts: its name spaces, its attributes checked, and what it
// is to the reader.
bool XmlPieceLexer::start(std::string_view name, size_t colon)
{
    const std::vector<Attribute> &attributes = m_attributes;
    const size_t declared = m_prefixes.size();
    for (size_t i = 0; i < attributes.size(); ++i) {
        const Attribute &a = attributes[i];
        // Prefixes are not resolved. "a:x" and "b:x" on one element count as the same name even
        // when a and b name different name spaces, and such an element is left to the other way.
        for (size_t j = 0; j < i; ++j) {
            const Attribute &b = attributes[j];
            // The same name, or maybe the same name space and local name.
            if (a.name == b.name || (a.colon && b.colon && a.name.substr(a.colon) == b.name.substr(b.colon)))
                return false;
        }
        m_scratch.clear();
        // Every value is decoded into m_scratch once, which checks its references and rejects a
        // '<'.
        if (!characterData(a.value.data(), a.value.data() + a.value.size(), true, m_scratch))
            return false;
        // No name space may be bound to XML's own two.
        if ((a.name == "xmlns" || (a.colon && a.name.substr(0, a.colon) == "xmlns"))
            && (m_scratch == "http://www.w3.org/XML/1998/namespace" || m_scratch == "http://www.w3.org/2000/xmlns/"))
            return false;
        // A prefix declared here is pushed before the element's own name is checked, so it counts
        // for that name; finish() drops it again.
        if (a.colon && a.name.substr(0, a.colon) == "xmlns") {
            const std::string_view prefix = a.name.substr(a.colon + 1);
            // An empty value cannot undeclare a prefix here, and the prefixes xml and xmlns cannot
            // be declared.
            if (m_scratch.empty() || prefix == "xml" || prefix == "xmlns")
                return false;
            m_prefixes.emplace_back(prefix);
        }
    }
    // The element's prefix must be declared by the element itself or by an open ancestor; "xml"
    // always counts as declared.
    if (colon && !declaredPrefix(name.substr(0, colon)))
        return false;
    for (const Attribute &a : attributes) {
        // xmlns:* attributes are the declarations themselves and need no declared prefix.
        if (a.colon && a.name.substr(0, a.colon) != "xmlns" && !declaredPrefix(a.name.substr(0, a.colon)))
            return false;
    }
    // The handler sees the local name, so "x:xbel" reaches it as "xbel".
    const std::string_view local = colon ? name.substr(colon + 1) : name;
    if (m_part == Prolog)
        m_part = Content;
    // The qualified name is stored before the handler is called, so the end tag can be matched
    // against it.
    m_open.push_back({m_names.size(), name.size(), declared});
    m_names.append(name);
    // m_refused lets read() give Refused rather than NotTaken.
    if (!m_handler.startElement(local, *this)) {
        m_refused = true;
        return false;
    }
    return true;
}

void XmlPieceLexer::finish()
{
    // A copy, since pop_back destroys the element it is read from.
    const Open element = m_open.back();
    m_open.pop_back();
    m_names.resize(element.nameStart);
    m_prefixes.resize(element.declared);
    // Closing the document element ends the content. After it, text() takes only white space and
    // startTag refuses any element.
    if (m_open.empty())
        m_part = Epilog;
    m_handler.endElement();
}

Scan XmlPieceLexer::endTag()
{
    if (m_part != Content)
        return Bad;
    const char *const begin = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    // m_part is Content only while an element is open, so back() exists.
    const Open &open = m_open.back();
    const char *p = begin + 2;
    // Needs the whole name and one byte after it.
    if (size_t(end - p) < open.nameLength + 1)
        return More;
    // Compared byte for byte with the qualified name. With <ab> open, "</abc>" matches "ab" and
    // then fails because 'c' is not '>'.
    if (std::memcmp(p, m_names.data() + open.nameStart, open.nameLength) != 0)
        return Bad;
    p += open.nameLength;
    skipSpace(p, end);
    if (p >= end)
        return More;
    if (*p != '>')
        return Bad;
    m_pos += size_t(p + 1 - begin);
    finish();
    return Done;
}

Scan XmlPieceLexer::comment()
{
    const char *const begin = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    // Looks at each '-' in turn. A "--" must be the end "-->", and the text between "<!--" and
    // "--" goes to the handler.
    for (const char *p = begin + 4; p + 1 < end; ++p) {
        p = static_cast<const char *>(std::memchr(p, '-', size_t(end - p)));
        // A '-' needs the two bytes after it in the buffer before it can be judged.
        if (!p || p + 2 >= end)
            return More;
        if (p[1] == '-') {
            if (p[2] != '>')
                return Bad;
            m_handler.comment(std::string_view(begin + 4, size_t(p - begin - 4)));
            m_pos += size_t(p + 3 - begin);
            return Done;
        }
    }
    return More;
}

Scan XmlPieceLexer::processingInstruction()
{
    const char *const begin = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    const char *p = begin + 2;
    size_t colon;
    const size_t length = qualifiedName(p, end, &colon);
    if (length == 0 || p + length >= end)
        return p + length >= end ? More : Bad;
    const std::string_view target(p, length);
    // A target with a colon, or "xml" in any letter case, is refused, so an XML declaration
    // anywhere but at the start is Bad.
    if (colon || (length == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l'))
        return Bad;
    p += length;
    // White space after the target, or the end at once.
    if (*p == '?') {
        if (p + 1 >= end)
            return More;
        if (p[1] != '>')
            return Bad;
    } else if (!isSpace(*p)) {
        return Bad;
    }
    // The search starts at the byte after the target, so "<?pi?>" ends at once.
    for (; p + 1 < end; ++p) {
        if (p[0] == '?' && p[1] == '>') {
            m_pos += size_t(p + 2 - begin);
            return Done;
        }
    }
    return More;
}

Scan XmlPieceLexer::cdata()
{
    const char *const begin = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    // The first "]]>" ends the section; the bytes between are taken as they stand, with no
    // references replaced.
    for (const char *p = begin + 9; p + 2 < end; ++p) {
        if (p[0] == ']' && p[1] == ']' && p[2] == '>') {
            if (std::string *const kept = m_handler.textTarget()) {
                // Line ends as in text; nothing else is replaced.
                for (const char *c = begin + 9; c < p; ++c) {
                    // CR LF and a lone CR each become one line feed.
                    if (*c != '\r')
                        *kept += *c;
                    else if (c + 1 == p || c[1] != '\n')
                        *kept += '\n';
                }
            }
            m_pos += size_t(p + 3 - begin);
            return Done;
        }
    }
    return More;
}

// <!DOCTYPE name>, with a SYSTEM or PUBLIC identifier or without; an
// internal subset is left to the other way (it may declare entities).
Scan XmlPieceLexer::doctype()
{
    const char *const begin = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    const char *p = begin + 9;
    const auto space = [&p, end] { return skipSpace(p, end); };
    // A quoted literal: a public id of the characters XML allows there, a
    // system id of those of an address (QXmlStreamReader refuses some
    // others, ">" among them, that XML allows).
    const auto literal = [&p, end](bool pubid) {
        if (p >= end)
            return More;
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return Bad;
        const char *close = static_cast<const char *>(std::memchr(p + 1, quote, size_t(end - p - 1)));
        if (!close)
            return More;
        if (!std::all_of(p + 1, close, pubid ? isPubidChar : isAddressChar))
            return Bad;
        p = close + 1;
        return Done;
    };
    // DOCTYPE must be followed by white space and then a name.
    if (!space())
        return p >= end ? More : Bad;
    size_t colon;
    const size_t length = qualifiedName(p, end, &colon);
    if (length == 0 || p + length >= end)
        return p + length >= end ? More : Bad;
    p += length;
    // After the name and white space, an external identifier may follow. A '[' or anything but the
    // two keywords is Bad.
    if (space() && p < end && *p != '>') {
        const std::string_view keyword(p, size_t(std::min<ptrdiff_t>(end - p, 6)));
        // Six bytes are needed to tell PUBLIC from SYSTEM.
        if (keyword.size() < 6)
            return More;
        const bool isPublic = keyword == "PUBLIC";
        if (!isPublic && keyword != "SYSTEM")
            return Bad;
        p += 6;
        if (!space())
            return p >= end ? More : Bad;
        Scan scan = literal(isPublic);
        if (scan != Done)
            return scan;
        // A public identifier must be followed by a system literal, with white space between.
        if (isPublic) {
            if (!space())
                return p >= end ? More : Bad;
            if ((scan = literal(false)) != Done)
                return scan;
        }
        space();
    }
    if (p >= end)
        return More;
    if (*p != '>')
        return Bad;
    m_pos += size_t(p + 1 - begin);
    m_doctype = true;
    return Done;
}

// <?xml version="1.0" encoding="UTF-8" standalone="yes"?> at the start of
// the text, encoding and standalone optional; any other encoding is left to
// the other way.
Scan XmlPieceLexer::declaration()
{
    const char *const begin = m_buffer.get() + m_pos;
    const char *const end = m_buffer.get() + m_end;
    const char *p = begin + 5;
    const auto space = [&p, end] { return skipSpace(p, end); };
    // ` name = "value"`: Done with the value, Skip (nothing taken) when the
    // text goes on otherwise, More or Bad.
    enum { Found, Absent, Short, Malformed };
    const auto pseudoAttribute = [&](std::string_view name, std::string_view *value) {
        const char *const from = p;
        space();
        // Needs the name and one more byte before it can tell what stands there.
        if (size_t(end - p) < name.size() + 1)
            return Short;
        // A pseudo-attribute must follow white space. Without it, or with another name, p goes
        // back to where it was and nothing is taken.
        if (p == from || std::string_view(p, name.size()) != name) {
            p = from;
            return Absent;
        }
        p += name.size();
        space();
        if (p >= end)
            return Short;
        if (*p++ != '=')
            return Malformed;
        space();
        if (p >= end)
            return Short;
        const char quote = *p;
        if (quote != '"' && quote != '\'')
            return Malformed;
        const char *close = static_cast<const char *>(std::memchr(p + 1, quote, size_t(end - p - 1)));
        if (!close)
            return Short;
        *value = std::string_view(p + 1, size_t(close - p - 1));
        p = close + 1;
        return Found;
    };
    std::string_view value;
    auto found = pseudoAttribute("version", &value);
    if (found != Found)
        return found == Short ? More : Bad;
    // Only version "1.0" is taken.
    if (value != "1.0")
        return Bad;
    found = pseudoAttribute("encoding", &value);
    if (found == Found) {
        // "utf" in any letter case, then "-8": "UTF-8" and "utf-8" pass, while "UTF8" is Bad.
        if (value.size() != 5 || (value[0] | 0x20) != 'u' || (value[1] | 0x20) != 't' || (value[2] | 0x20) != 'f'
            || value[3] != '-' || value[4] != '8')
            return Bad;
    } else if (found != Absent) {
        return found == Short ? More : Bad;
    }
    found = pseudoAttribute("standalone", &value);
    if (found == Found) {
        if (value != "yes" && value != "no")
            return Bad;
    } else if (found != Absent) {
        return found == Short ? More : Bad;
    }
    space();
    // The declaration ends with "?>", and white space is allowed before it.
    if (end - p < 2)
        return More;
    if (p[0] != '?' || p[1] != '>')
        return Bad;
    m_pos += size_t(p + 2 - begin);
    return Done;
}

// The tokens of QXmlStreamReader handed to the handler.
class StreamAttributes : public XmlAttributes {
public:
    explicit StreamAttributes(const QXmlStreamReader &xml) : m_xml(xml) {}
    // Found by qualified name. The value comes as QXmlStreamReader gives it, with references
    // resolved, converted to UTF-8.
    bool value(std::string_view name, std::string &out) const override
    {
        const QLatin1String key(name.data(), qsizetype(name.size()));
        for (const QXmlStreamAttribute &a : m_xml.attributes()) {
            if (a.qualifiedName() == key) {
                out = a.value().toString().toStdString();
                return true;
            }
        }
        return false;
    }

private:
    const QXmlStreamReader &m_xml;
};

}  // namespace

XmlRead ReadXmlPieces(TextInput &input, qint64 total, qint64 maxBytes, XmlHandler &handler)
{
    XmlPieceLexer lexer(input, total, maxBytes, handler);
    return lexer.read();
}

XmlRead ReadXmlDocument(QXmlStreamReader &xml, qint64 total, XmlHandler &handler, QString *error)
{
    // The wrapper reads the reader's current token, so its values hold only while startElement
    // runs.
    const StreamAttributes attributes(xml);
    std::string text;
    qint64 tokens = 0;
    while (!xml.atEnd()) {
        if ((tokens++ & 1023) == 0) {
            // characterOffset counts characters of the stream; the value is clamped to total
            // before it is reported.
            const qint64 at = xml.characterOffset();
            if (!handler.proceed(at < total ? at : total, total))
                return XmlRead::Cancelled;
        }
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // Passes the local name, as the piece-wise reader does; `text` is reused as the buffer
            // for it.
            text = xml.name().toString().toStdString();
            if (!handler.startElement(text, attributes))
                return XmlRead::Refused;
            break;
        case QXmlStreamReader::EndElement:
            handler.endElement();
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            // Text outside a kept title or desc is read and dropped.
            if (std::string *const kept = handler.textTarget())
                kept->append(xml.text().toString().toStdString());
            break;
        case QXmlStreamReader::Comment:
            text = xml.text().toString().toStdString();
            handler.comment(text);
            break;
        default:
            break;
        }
    }
    if (!xml.hasError())
        return XmlRead::Done;
    if (error) {
        QString reason = xml.errorString();
        // The reason loses its final full stop so that it fits the wording with line and column.
        if (reason.endsWith(u'.'))
            reason.chop(1);
        *error = QCoreApplication::translate("XmlReader", "%1 (line %2, column %3)")
                     .arg(reason)
                     .arg(xml.lineNumber())
                     .arg(xml.columnNumber());
    }
    return XmlRead::Failed;
}
