/*
 * Reads HTML as flat text, without building a tree. nextTag walks it one tag at a time,
 * nextStartTag adds skipping over raw-text content and stopping at <body>, and attributesOf splits
 * a tag's attribute text into lower-case names and raw values. DeclaredMetaCharset and
 * PageTitleInHtml scan the head with these. DecodePageBytes picks a decoder from a byte-order
 * mark, then the Content-Type charset, then the meta declaration, then a UTF-8 validity test.
 * LinkTextInHtml finds the first <a> whose href matches and gathers the text up to its </a>. A
 * walk's only state is the position each caller passes by reference, plus one HtmlTag that each
 * call refills.
 */
#include "web/pagehtml.h"

#include "web/pageaddress.h"
#include "formats/htmlentities.h"
#include "model/trimming.h"

#include <QStringDecoder>
#include <QStringView>
#include <QUrl>

#include <utility>
#include <vector>

namespace {

// A tag name must start with one of these; any other character after '<' leaves the '<' as text.
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// Only these five count as blanks inside a tag; other Unicode spaces become part of a name or
// value.
bool isHtmlSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == u'\t' || u == u'\n' || u == u'\r' || u == u'\f';
}

// One tag as nextTag finds it; `attributes` views the scanned html, so it is valid only while that
// text lives.
struct HtmlTag {
    QString name;  // lower case
    bool closing = false;
    QStringView attributes;
    qsizetype begin = 0;       // its '<'
    qsizetype end = 0;         // just after its '>'
    // Set only by nextStartTag; for a tag that is not raw text it equals `end`.
    qsizetype contentEnd = 0;  // a raw text element's: where its content ends
};

// The next tag at or after `pos`, which moves past it. Comments, doctypes
// and processing instructions are passed over, and so is a '<' that starts
// no tag. False at the end, or when the last tag is cut off.
bool nextTag(QStringView html, qsizetype &pos, HtmlTag &tag)
{
    const qsizetype size = html.size();
    while (pos < size) {
        const qsizetype lt = html.indexOf(QLatin1Char('<'), pos);
        // A '<' as the very last character cannot start anything, so the walk ends there.
        if (lt < 0 || lt + 1 >= size) {
            pos = size;
            return false;
        }
        const QChar next = html.at(lt + 1);
        // Tested before '!' so that a comment ends at its "-->", not at the first '>' inside it.
        if (html.mid(lt).startsWith(QLatin1String("<!--"))) {
            // The search starts after "<!--" so those dashes cannot close it; an unclosed comment
            // swallows the rest.
            const qsizetype close = html.indexOf(QLatin1String("-->"), lt + 4);
            pos = close < 0 ? size : close + 3;
            continue;
        }
        // A doctype or processing instruction ends at its first '>'.
        if (next == QLatin1Char('!') || next == QLatin1Char('?')) {
            const qsizetype gt = html.indexOf(QLatin1Char('>'), lt);
            pos = gt < 0 ? size : gt + 1;
            continue;
        }
        const bool closing = next == QLatin1Char('/');
        const qsizetype nameStart = lt + 1 + (closing ? 1 : 0);
        // Text such as "a < b" or "</ 3": step one character past the '<' and look again.
        if (nameStart >= size || !isAsciiLetter(html.at(nameStart))) {
            pos = lt + 1;
            continue;
        }
        qsizetype p = nameStart;
        // The name stops at '/', so "<br/>" gives "br" and leaves "/" to the attributes, where
        // attributesOf skips it.
        while (p < size && !isHtmlSpace(html.at(p)) && html.at(p) != QLatin1Char('>') && html.at(p) != QLatin1Char('/'))
            ++p;
        const qsizetype nameEnd = p;
        // Up to the '>' that is not inside a quoted attribute value.
        while (p < size && html.at(p) != QLatin1Char('>')) {
            if (html.at(p) == QLatin1Char('=')) {
                ++p;
                while (p < size && isHtmlSpace(html.at(p)))
                    ++p;
                if (p < size && (html.at(p) == QLatin1Char('"') || html.at(p) == QLatin1Char('\''))) {
                    // An unclosed quote runs to the end of the text, and the tag then counts as
                    // cut off.
                    const qsizetype close = html.indexOf(html.at(p), p + 1);
                    p = close < 0 ? size : close + 1;
                }
                continue;
            }
            ++p;
        }
        // No closing '>': the tag is cut off, and the walk stops rather than return part of it.
        if (p >= size) {
            pos = size;
            return false;
        }
        // "<A HREF=x>" gives name "a", attributes " HREF=x", and end just past the '>'.
        tag.name = html.mid(nameStart, nameEnd - nameStart).toString().toLower();
        tag.closing = closing;
        tag.attributes = html.mid(nameEnd, p - nameEnd);
        tag.begin = lt;
        tag.end = p + 1;
        pos = tag.end;
        return true;
    }
    return false;
}

// The attributes of a tag as written: names in lower case, values raw.
std::vector<std::pair<QString, QStringView>> attributesOf(QStringView text)
{
    std::vector<std::pair<QString, QStringView>> out;
    const qsizetype size = text.size();
    qsizetype p = 0;
    while (p < size) {
        // Blanks and a stray '/' (as in "<img src=x />") between attributes are skipped.
        while (p < size && (isHtmlSpace(text.at(p)) || text.at(p) == QLatin1Char('/')))
            ++p;
        const qsizetype nameStart = p;
        while (p < size && !isHtmlSpace(text.at(p)) && text.at(p) != QLatin1Char('=') && text.at(p) != QLatin1Char('/'))
            ++p;
        // Only a character that cannot start a name, such as a lone '=', lands here; dropping it
        // keeps the loop moving.
        if (p == nameStart) {
            ++p;
            continue;
        }
        const QString name = text.mid(nameStart, p - nameStart).toString().toLower();
        while (p < size && isHtmlSpace(text.at(p)))
            ++p;
        QStringView value;
        // A name with no '=' gets a null value, as "disabled" does.
        if (p < size && text.at(p) == QLatin1Char('=')) {
            ++p;
            while (p < size && isHtmlSpace(text.at(p)))
                ++p;
            if (p < size && (text.at(p) == QLatin1Char('"') || text.at(p) == QLatin1Char('\''))) {
                const QChar quote = text.at(p);
                // An unclosed quote runs to the end of the text; p then passes size and the loop
                // ends.
                const qsizetype close = text.indexOf(quote, p + 1);
                const qsizetype end = close < 0 ? size : close;
                value = text.mid(p + 1, end - p - 1);
                p = end + 1;
            } else {
                const qsizetype start = p;
                // An unquoted value runs to the next blank: "href=a.html title=x" gives "a.html".
                while (p < size && !isHtmlSpace(text.at(p)))
                    ++p;
                value = text.mid(start, p - start);
            }
        }
        out.emplace_back(name, value);
    }
    return out;
}

// The first attribute of that name wins. When there is none the view is null, which callers read
// as empty. Names must be given in lower case to match.
QStringView attribute(const std::vector<std::pair<QString, QStringView>> &attributes, QLatin1String name)
{
    for (const auto &[key, value] : attributes)
        if (key == name)
            return value;
    return QStringView();
}

// DecodeHtmlText works on UTF-8 bytes, so the text goes through UTF-8 and back.
QString decodeReferences(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::string decoded = DecodeHtmlText(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    return QString::fromUtf8(decoded.data(), static_cast<qsizetype>(decoded.size()));
}

// Elements whose content is text, not tags: passed over whole.
bool isRawText(const QString &name)
{
    return name == QLatin1String("script") || name == QLatin1String("style") || name == QLatin1String("textarea")
           || name == QLatin1String("title") || name == QLatin1String("xmp");
}

// Where the content of the raw text element `name` that starts at `from`
// ends: at its end tag, or at the end of what was read.
qsizetype rawTextEnd(QStringView html, const QString &name, qsizetype from)
{
    // Case-insensitive, so "</SCRIPT" ends a script. With no end tag, everything after the start
    // tag is content.
    const qsizetype end = html.indexOf(QString(QStringLiteral("</") + name), from, Qt::CaseInsensitive);
    return end < 0 ? html.size() : end;
}

// The next start tag at or after `pos`, end tags passed over. The content of
// a raw text element is passed over too: its start tag comes with
// `contentEnd`. With `headOnly`, false at the start of the body.
bool nextStartTag(QStringView html, qsizetype &pos, HtmlTag &tag, bool headOnly)
{
    while (nextTag(html, pos, tag)) {
        if (tag.closing)
            continue;
        // A <meta> or <title> inside the body is never reached this way.
        if (headOnly && tag.name == QLatin1String("body"))
            return false;
        // Callers can then take end..contentEnd as the content for any tag.
        tag.contentEnd = tag.end;
        if (isRawText(tag.name)) {
            tag.contentEnd = rawTextEnd(html, tag.name, tag.end);
            // pos jumps to the end tag, which the next call passes over as a closing tag.
            pos = tag.contentEnd;
        }
        return true;
    }
    return false;
}

// The charset named in a content attribute ("text/html; charset=gbk").
QByteArray charsetIn(const QByteArray &content)
{
    // Lower-cased once, so "Charset=GBK" gives "gbk". Only the first "charset" in the text is
    // looked at.
    const QByteArray lower = content.toLower();
    const qsizetype at = lower.indexOf("charset");
    if (at < 0)
        return QByteArray();
    // 7 is the length of "charset". For "text/html; charset=\"gbk\"" the quote after '=' is
    // skipped, the closing quote stops the name, and the result is "gbk".
    qsizetype p = at + 7;
    while (p < lower.size() && (lower.at(p) == ' ' || lower.at(p) == '\t'))
        ++p;
    if (p >= lower.size() || lower.at(p) != '=')
        return QByteArray();
    ++p;
    while (p < lower.size() && (lower.at(p) == ' ' || lower.at(p) == '\t' || lower.at(p) == '"' || lower.at(p) == '\''))
        ++p;
    const qsizetype start = p;
    while (p < lower.size() && lower.at(p) != ';' && lower.at(p) != ' ' && lower.at(p) != '"' && lower.at(p) != '\''
           && lower.at(p) != '\t')
        ++p;
    return lower.mid(start, p - start);
}

// A decoder for a charset label as browsers read it; invalid when the label
// names nothing known.
QStringDecoder decoderFor(QByteArray label)
{
    // An empty label gives an invalid decoder, which callers test with isValid to fall through to
    // the next source.
    label = label.trimmed().toLower();
    if (label.isEmpty())
        return QStringDecoder();
    // All of these labels decode as GB18030, which covers GB2312 and GBK.
    static const char *const chinese[] = {"gb2312", "gbk", "x-gbk", "gb_2312-80", "gb_2312", "chinese",
                                          "csgb2312", "iso-ir-58", "csiso58gb231280", "gb18030"};
    for (const char *name : chinese)
        if (label == name)
            return QStringDecoder("GB18030");
    // Latin-1 and ASCII labels decode as windows-1252, as browsers do.
    static const char *const western[] = {"iso-8859-1", "iso8859-1", "latin1", "l1", "us-ascii", "ascii",
                                          "ansi_x3.4-1968", "cp1252", "windows-1252", "x-cp1252", "cp819"};
    for (const char *name : western)
        if (label == name)
            return QStringDecoder("windows-1252");
    // Spellings of UTF-8 that are passed to QStringDecoder by constant rather than by name.
    if (label == "utf8" || label == "unicode-1-1-utf-8")
        return QStringDecoder(QStringDecoder::Utf8);
    // Any other label is looked up by name; an unknown one gives an invalid decoder.
    return QStringDecoder(label.constData());
}

bool isValidUtf8(QByteArrayView bytes)
{
    // Not stateless: a character cut off at the end is no error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The text is discarded; only the error flag is wanted.
    const QString ignored = utf8.decode(bytes);
    Q_UNUSED(ignored);
    return !utf8.hasError();
}

}  // namespace

QByteArray CharsetOfContentType(const QByteArray &contentType)
{
    return charsetIn(contentType);
}

QByteArray DeclaredMetaCharset(QByteArrayView bytes)
{
    // Tags are ASCII in every charset a page may declare this way, and
    // Latin-1 keeps every byte.
    const QString head = QString::fromLatin1(bytes.data(), bytes.size());
    qsizetype pos = 0;
    HtmlTag tag;
    // Only the head is searched: the walk stops at <body>.
    while (nextStartTag(head, pos, tag, true)) {
        if (tag.name != QLatin1String("meta"))
            continue;
        const auto attributes = attributesOf(tag.attributes);
        const QStringView charset = attribute(attributes, QLatin1String("charset"));
        // A charset attribute wins over an http-equiv declaration in the same tag or a later one.
        if (!charset.isEmpty())
            return charset.toLatin1().trimmed().toLower();
        if (attribute(attributes, QLatin1String("http-equiv")).compare(QLatin1String("content-type"), Qt::CaseInsensitive)
            == 0) {
            const QByteArray named = charsetIn(attribute(attributes, QLatin1String("content")).toLatin1());
            if (!named.isEmpty())
                return named;
        }
    }
    return QByteArray();
}

QString DecodePageBytes(QByteArrayView bytes, const QByteArray &contentType)
{
    // A byte-order mark wins over every label, and the mark itself is dropped from the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8).decode(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.sliced(2));
    // The header's charset comes first; with none, or an unknown one, the decoder is invalid.
    QStringDecoder decoder = decoderFor(CharsetOfContentType(contentType));
    if (!decoder.isValid()) {
        QByteArray declared = DeclaredMetaCharset(bytes);
        // A page read as ASCII that says it is UTF-16 is not.
        if (declared.startsWith("utf-16"))
            declared = "utf-8";
        decoder = decoderFor(declared);
    }
    if (!decoder.isValid())
        decoder = isValidUtf8(bytes) ? QStringDecoder(QStringDecoder::Utf8) : QStringDecoder("GB18030");
    return decoder.decode(bytes);
}

QString PageTitleInHtml(const QString &html, bool *cut)
{
    // Cleared first, so the caller never sees a value left from an earlier call.
    if (cut)
        *cut = false;
    QString og;
    bool ogCut = false;
    qsizetype pos = 0;
    HtmlTag tag;
    // Title content is raw text, so tags written inside a title stay in its text.
    while (nextStartTag(html, pos, tag, true)) {
        if (tag.name == QLatin1String("title")) {
            const QStringView text = QStringView(html).mid(tag.end, tag.contentEnd - tag.end);
            const QString title = OneLineTitle(decodeReferences(text), cut);
            // An empty title does not end the search; a later title or an og:title can still
            // supply one.
            if (!title.isEmpty())
                return title;
        } else if (tag.name == QLatin1String("meta") && og.isEmpty()) {
            const auto attributes = attributesOf(tag.attributes);
            // property= is read first, name= only when property is absent.
            QStringView property = attribute(attributes, QLatin1String("property"));
            if (property.isEmpty())
                property = attribute(attributes, QLatin1String("name"));
            if (property.trimmed().compare(QLatin1String("og:title"), Qt::CaseInsensitive) == 0)
                og = OneLineTitle(decodeReferences(attribute(attributes, QLatin1String("content"))), &ogCut);
        }
    }
    // Reached only without a usable <title>, so `cut` reports the og:title.
    if (cut)
        *cut = ogCut;
    return og;
}

QString PageTitleFromBytes(QByteArrayView bytes, const QByteArray &contentType, bool *cut)
{
    return PageTitleInHtml(DecodePageBytes(bytes, contentType), cut);
}

bool PageHeadComplete(QByteArrayView bytes)
{
    // The bytes are read as Latin-1 without decoding, which finds these ASCII markers in any
    // charset that keeps ASCII as is.
    const QLatin1String text(bytes.data(), bytes.size());
    return text.indexOf(QLatin1String("</head"), 0, Qt::CaseInsensitive) >= 0
           || text.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive) >= 0;
}

QString LinkTextInHtml(const QString &html, const QString &address)
{
    // A blank address matches no link.
    const QString wanted = TrimBlanks(address);
    if (wanted.isEmpty())
        return QString();
    qsizetype pos = 0;
    HtmlTag tag;
    while (nextStartTag(html, pos, tag, false)) {
        if (tag.name != QLatin1String("a"))
            continue;
        // The href is decoded, so "a?x=1&amp;y=2" matches "a?x=1&y=2".
        const QString href = TrimBlanks(decodeReferences(attribute(attributesOf(tag.attributes), QLatin1String("href"))));
        // When the strings differ, the two are also compared as parsed QUrls.
        if (href != wanted && QUrl(href) != QUrl(wanted))
            continue;
        // Its text: everything up to </a>, tags left out.
        QString text;
        qsizetype at = tag.end;
        HtmlTag inner;
        while (true) {
            // pos still sits just past the <a> start tag. Every tag up to the first </a> is cut
            // out, so "<a href=x>Hi <b>there</b></a>" gives "Hi there". Without </a> the text runs
            // to the end.
            const bool found = nextTag(html, pos, inner);
            text += QStringView(html).mid(at, (found ? inner.begin : html.size()) - at);
            if (!found || (inner.closing && inner.name == QLatin1String("a")))
                break;
            at = inner.end;
        }
        return OneLineTitle(decodeReferences(text));
    }
    return QString();
}
