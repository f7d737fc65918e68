/*
 * Parses an HTML page with gumbo and writes it again as one self-contained file. PageDocument
 * parses once, takes its base from the first <base> with a web address, and answers title and text
 * from the tree. resources() and write() both run one Walk over the tree. Without a ResourceSource
 * the walk only records the stylesheets and binary resources it would need. With one it writes the
 * page: it leaves out scripts, frames, plugins, event attributes and outside addresses, turns
 * stylesheet links into style elements, turns each fetched picture, font or sheet into a data:
 * address, and puts kCopyPolicy first in the head. scanCss reads CSS for both CssResources, which
 * lists references, and WriteCss, which rewrites them, so both see the same references.
 */
#include "web/pagecopyhtml.h"

#include "web/pagehtml.h"
#include "web/weburl.h"

#include <gumbo.h>

#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

// Allows only inline styles and data: addresses for images, styles, fonts and media, and nothing
// else. Walk writes it as a meta element at the top of the head.
const char kCopyPolicy[] =
    "default-src 'none'; img-src data:; style-src 'unsafe-inline' data:; font-src data:; media-src data:; "
    "script-src 'none'; object-src 'none'; frame-src 'none'; form-action 'none'; base-uri 'none'";

namespace {

// Deeper than this, a tree's nodes are left out (browsers stop nesting far
// earlier than the parser does).
constexpr int kMaxDepth = 400;

// gumbo may hand out null for absent text; this reads it as empty.
QString utf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

QString attribute(const GumboElement &element, const char *name)
{
    const GumboAttribute *a = gumbo_get_attribute(&element.attributes, name);
    return a ? utf8(a->value) : QString();
}

bool hasAttribute(const GumboElement &element, const char *name)
{
    return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

// A known tag gets gumbo's name, and an SVG tag gets its mixed-case form where gumbo has one. An
// unknown tag's name is read back from its source text and lower-cased in HTML.
QString tagName(const GumboNode *node)
{
    const GumboElement &e = node->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN) {
        if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
            if (const char *svg = gumbo_normalize_svg_tagname(&e.original_tag))
                return QString::fromLatin1(svg);
        }
        return QString::fromLatin1(gumbo_normalized_tagname(e.tag));
    }
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    QString name = QString::fromUtf8(piece.data, qsizetype(piece.length));
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML)
        name = name.toLower();
    // A name of other characters ("i<mg") is written as a neutral element,
    // never cut down into another one's name.
    const bool plain = !name.isEmpty() && name[0].isLetter() &&
                       std::all_of(name.begin(), name.end(), [](QChar c) {
                           // Only ASCII letters and digits count, together with '-', '_' and '.'.
                           // For example, "i<mg" fails this test and is written as span.
                           return (c.unicode() < 128 && c.isLetterOrNumber()) || c == '-' || c == '_' || c == '.';
                       });
    return plain ? name : QStringLiteral("span");
}

QString rels(const GumboElement &element)
{
    // Padded with blanks after collapsing whitespace, so tokens match as whole words.
    // rel="Alternate  Stylesheet" gives " alternate stylesheet ", which is therefore not a
    // stylesheet link.
    return ' ' + attribute(element, "rel").toLower().simplified() + ' ';
}

bool isStylesheetLink(const GumboElement &e)
{
    return e.tag == GUMBO_TAG_LINK && rels(e).contains(QLatin1String(" stylesheet ")) &&
           !rels(e).contains(QLatin1String(" alternate "));
}

bool isIconLink(const GumboElement &e)
{
    const QString r = rels(e);
    return e.tag == GUMBO_TAG_LINK && (r.contains(QLatin1String(" icon ")) || r.contains(QLatin1String(" apple-touch-icon ")));
}

bool isAddressAttribute(const QString &name)
{
    // The attributes that hold addresses. After the special cases in Walk::element, any of these
    // keeps only an anchor or a data: value.
    static const QSet<QString> names = {"src",      "href",     "srcset", "poster",   "background", "data",
                                        "action",   "formaction", "lowsrc", "longdesc", "manifest",   "codebase",
                                        "cite",     "ping",     "xlink:href", "imagesrcset", "dynsrc", "archive",
                                        "classid",  "profile",  "usemap", "itemtype"};
    return names.contains(name);
}

// Empty, anchor-only and data: values need no fetch. Empty counts too, so callers test for
// emptiness themselves wherever an empty value must be dropped.
bool isInlineAddress(const QString &value)
{
    const QString v = value.trimmed();
    return v.isEmpty() || v.startsWith('#') || v.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// For text content: quotes stay, and a no-break space is written as an entity.
QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case 0xA0: out += QLatin1String("&nbsp;"); break;
        default: out += c;
        }
    }
    return out;
}

// Every attribute is written in double quotes, so of the quotes only '"' needs escaping.
QString escapeAttribute(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case 0xA0: out += QLatin1String("&nbsp;"); break;
        default: out += c;
        }
    }
    return out;
}

// Walk writes these without children or an end tag, but only in the HTML namespace. An SVG image
// element is not in that namespace and still gets its end tag.
bool isVoid(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR: case GUMBO_TAG_COL: case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR: case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_LINK: case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR: case GUMBO_TAG_KEYGEN:
    case GUMBO_TAG_BASEFONT: case GUMBO_TAG_BGSOUND: case GUMBO_TAG_FRAME: case GUMBO_TAG_IMAGE:
        return true;
    default:
        return false;
    }
}

// The children of these are written as escaped text only. STYLE is handled before this test, since
// its text is rewritten as CSS.
bool isRawText(GumboTag tag)
{
    return tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_XMP || tag == GUMBO_TAG_NOEMBED ||
           tag == GUMBO_TAG_NOFRAMES || tag == GUMBO_TAG_PLAINTEXT;
}

// Elements a copy leaves out with everything inside them.
bool isLeftOut(const GumboElement &e)
{
    // Each of these goes with everything inside it.
    switch (e.tag) {
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_IFRAME: case GUMBO_TAG_FRAME: case GUMBO_TAG_FRAMESET:
    case GUMBO_TAG_OBJECT: case GUMBO_TAG_EMBED: case GUMBO_TAG_APPLET: case GUMBO_TAG_BASE:
    case GUMBO_TAG_PARAM: case GUMBO_TAG_BGSOUND:
        return true;
    case GUMBO_TAG_META: {
        const QString equiv = attribute(e, "http-equiv").trimmed().toLower();
        // Charset and content-type metas go because the copy writes its own UTF-8 meta. A page's
        // own refresh, policy and cookie metas go too.
        return hasAttribute(e, "charset") || equiv == QLatin1String("refresh") ||
               equiv == QLatin1String("content-security-policy") ||
               equiv == QLatin1String("content-security-policy-report-only") || equiv == QLatin1String("content-type") ||
               equiv == QLatin1String("set-cookie");
    }
    case GUMBO_TAG_LINK:
        // A link is kept only as a stylesheet or an icon. Everything else, such as preload or
        // manifest, is dropped.
        return !isStylesheetLink(e) && !isIconLink(e);
    default:
        return false;
    }
}

// CSS ----------------------------------------------------------------------

struct CssRef {
    // start and end bound the text that WriteCss replaces with a new url(...).
    qsizetype start = 0;
    qsizetype end = 0;  // one past the reference
    QString url;
    bool import = false;
    bool spare = false;  // a later source of a @font-face: never fetched
};

bool isIdentChar(QChar c)
{
    // Every character from 0x80 up counts as part of an identifier.
    return c.isLetterOrNumber() || c == '-' || c == '_' || c.unicode() >= 0x80;
}

// Reads a CSS string starting at the quote at `i`; returns one past its end.
qsizetype readString(const QString &css, qsizetype i, QString *value)
{
    // The string runs to the matching quote or to a line break. A backslash before a line break
    // adds nothing, and before any other character keeps that character as it is, so `"a\"b"`
    // gives a"b; hexadecimal escapes are not decoded.
    const QChar quote = css[i++];
    while (i < css.size() && css[i] != quote && css[i] != '\n') {
        if (css[i] == '\\' && i + 1 < css.size()) {
            ++i;
            if (css[i] != '\n' && value)
                *value += css[i];
        } else if (value) {
            *value += css[i];
        }
        ++i;
    }
    // One past the closing quote or the line break that ended the string, but never beyond the
    // text.
    return std::min(css.size(), i + 1);
}

// Comments are skipped. Strings are skipped too, unless they follow @import, where the string is
// the imported address. A url( that follows no identifier character (so not "myurl(") is a
// reference. Braces track the depth, so a @font-face block can be recognized.
QVector<CssRef> scanCss(const QString &css)
{
    QVector<CssRef> refs;
    bool importPending = false;
    int depth = 0;
    int fontFaceDepth = -1;
    bool pendingFontFace = false;
    int urlsInDeclaration = 0;
    qsizetype i = 0;
    const qsizetype n = css.size();
    while (i < n) {
        const QChar c = css[i];
        if (c == '/' && i + 1 < n && css[i + 1] == '*') {
            const qsizetype close = css.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        if (c == '"' || c == '\'') {
            QString value;
            const qsizetype end = readString(css, i, &value);
            if (importPending) {
                refs.append({i, end, value.trimmed(), true, false});
                importPending = false;
            }
            i = end;
            continue;
        }
        if (c == '@') {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(css[j]))
                ++j;
            const QString word = css.mid(i + 1, j - i - 1).toLower();
            // Any at-word sets both flags from itself, so "@media" clears a pending import.
            importPending = word == QLatin1String("import");
            pendingFontFace = word == QLatin1String("font-face");
            i = j;
            continue;
        }
        if ((c == 'u' || c == 'U') && css.mid(i, 4).compare(QLatin1String("url("), Qt::CaseInsensitive) == 0 &&
            (i == 0 || !isIdentChar(css[i - 1]))) {
            qsizetype j = i + 4;
            while (j < n && css[j].isSpace())
                ++j;
            QString value;
            // A quoted address is read as a string, then the scan skips to ')'. An unquoted one
            // takes each backslash's next character literally and runs to ')' or to the end.
            if (j < n && (css[j] == '"' || css[j] == '\'')) {
                j = readString(css, j, &value);
                while (j < n && css[j] != ')')
                    ++j;
            } else {
                while (j < n && css[j] != ')') {
                    if (css[j] == '\\' && j + 1 < n)
                        ++j;
                    value += css[j];
                    ++j;
                }
            }
            const qsizetype end = std::min(n, j + 1);
            const bool inFontFace = fontFaceDepth >= 0 && depth > fontFaceDepth;
            // A url() right after @import is an import. Inside @font-face, the second and later
            // url() of one declaration are spare: in `src: url(a.woff2) format("woff2"),
            // url(a.woff)` only a.woff2 is fetched.
            refs.append({i, end, value.trimmed(), importPending, inFontFace && urlsInDeclaration > 0});
            if (inFontFace)
                ++urlsInDeclaration;
            importPending = false;
            i = end;
            continue;
        }
        if (c == '{') {
            // The depth of the @font-face block is recorded, so declarations inside it (depth >
            // fontFaceDepth) count as font sources.
            if (pendingFontFace)
                fontFaceDepth = depth;
            pendingFontFace = false;
            ++depth;
            urlsInDeclaration = 0;
            importPending = false;
        } else if (c == '}') {
            // A stray '}' cannot push the depth below 0, and leaving the font-face block ends it.
            depth = std::max(0, depth - 1);
            if (depth <= fontFaceDepth)
                fontFaceDepth = -1;
            urlsInDeclaration = 0;
        } else if (c == ';') {
            // ';' ends a declaration, which resets the source count and any pending import.
            urlsInDeclaration = 0;
            importPending = false;
        }
        ++i;
    }
    return refs;
}

QUrl resolve(const QUrl &base, const QString &reference)
{
    // An empty reference gives an invalid address. The fragment is dropped, so "a.png#x" and
    // "a.png" share one key. Anything other than http or https, file: or javascript: for example,
    // comes back invalid and is never fetched.
    const QString trimmed = reference.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    QUrl url = base.resolved(QUrl(trimmed));
    url.setFragment(QString());
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QUrl();
    return url;
}

QString cssString(const QByteArray &value)
{
    // The values passed in come from MakeDataUrl, the import branch of WriteCss or "data:,", and
    // these hold no quote or backslash.
    return '"' + QString::fromLatin1(value) + '"';
}

// Srcset -------------------------------------------------------------------

struct Candidate {
    QString url;
    // A width of 0 or a density of 0 means the descriptor was not given.
    double width = 0;    // w descriptor
    double density = 0;  // x descriptor
};

QVector<Candidate> parseSrcset(const QString &srcset)
{
    QVector<Candidate> out;
    qsizetype i = 0;
    const qsizetype n = srcset.size();
    while (i < n) {
        // Candidates are separated by commas and blanks. The address runs to the next blank, and
        // commas stuck to its end mean it has no descriptors.
        while (i < n && (srcset[i].isSpace() || srcset[i] == ','))
            ++i;
        if (i >= n)
            break;
        qsizetype start = i;
        while (i < n && !srcset[i].isSpace())
            ++i;
        QString url = srcset.mid(start, i - start);
        bool descriptors = true;
        while (url.endsWith(',')) {
            url.chop(1);
            descriptors = false;
        }
        Candidate candidate{url, 0, 0};
        if (descriptors) {
            start = i;
            while (i < n && srcset[i] != ',')
                ++i;
            const QString d = srcset.mid(start, i - start).trimmed().toLower();
            // Each token is a number followed by 'w' or 'x': "a.png 640w, b.png 2x" gives a with
            // width 640 and b with density 2. Other tokens, such as "100h", are ignored.
            for (const QString &part : d.split(' ', Qt::SkipEmptyParts)) {
                bool ok = false;
                const double value = part.left(part.size() - 1).toDouble(&ok);
                if (ok && part.endsWith('w'))
                    candidate.width = value;
                else if (ok && part.endsWith('x'))
                    candidate.density = value;
            }
        }
        if (!url.isEmpty())
            out.append(candidate);
    }
    return out;
}

}  // namespace

// When any candidate gives a width, only those with widths count. The smallest at or above 1000
// wins, and until one reaches 1000 the widest wins: widths 320, 800, 1600 and 2400 give 1600.
// Otherwise a missing density counts as 1, and the highest up to 2 wins; a best above 2 gives way
// to any lower one, so 3x, 1x, 2x end on 2x.
QString ChooseSrcsetCandidate(const QString &srcset)
{
    const QVector<Candidate> candidates = parseSrcset(srcset);
    if (candidates.isEmpty())
        return QString();
    const Candidate *best = nullptr;
    bool byWidth = false;
    for (const Candidate &c : candidates)
        byWidth = byWidth || c.width > 0;
    for (const Candidate &c : candidates) {
        if (byWidth) {
            if (c.width <= 0)
                continue;
            if (!best)
                best = &c;
            else if (best->width < 1000 ? c.width > best->width : (c.width >= 1000 && c.width < best->width))
                best = &c;
        } else {
            const double d = c.density > 0 ? c.density : 1;
            const double b = best ? (best->density > 0 ? best->density : 1) : 0;
            if (!best || (b > 2 ? d < b : (d <= 2 && d > b)))
                best = &c;
        }
    }
    return best ? best->url : candidates.first().url;
}

QVector<ResourceNeed> CssResources(const QString &css, const QUrl &base)
{
    QVector<ResourceNeed> out;
    for (const CssRef &ref : scanCss(css)) {
        // Spare font sources and inline values need nothing. References from @import are fetched
        // as stylesheets and all others as binary resources.
        if (ref.spare || isInlineAddress(ref.url))
            continue;
        const QUrl url = resolve(base, ref.url);
        if (url.isValid())
            out.append({url, ref.import ? ResourceKind::Stylesheet : ResourceKind::Binary});
    }
    return out;
}

QString WriteCss(const QString &css, const QUrl &base, ResourceSource &source)
{
    QString out;
    out.reserve(css.size());
    qsizetype from = 0;
    for (const CssRef &ref : scanCss(css)) {
        // The text between references is copied unchanged, and each reference's span is replaced.
        // For `@import "x.css"` the span is only the string, so it becomes `@import
        // url("data:...")`.
        out += QStringView(css).mid(from, ref.start - from);
        from = ref.end;
        if (!ref.spare && isInlineAddress(ref.url) && !ref.url.trimmed().isEmpty()) {
            // Anchors (url(#filter)) and data: addresses stay as they are.
            if (!ref.url.contains('"') && !ref.url.contains('\\'))
                out += QLatin1String("url(\"") + ref.url.trimmed() + QLatin1String("\")");
            else
                out += QLatin1String("url(\"data:,\")");
            continue;
        }
        // Spare sources, empty references and anything not fetched all end as url("data:,").
        const QUrl url = ref.spare ? QUrl() : resolve(base, ref.url);
        QByteArray data;
        if (url.isValid()) {
            if (ref.import) {
                if (const std::optional<QString> sheet = source.styleSheet(url))
                    data = "data:text/css;charset=utf-8;base64," + sheet->toUtf8().toBase64();
            } else {
                data = source.dataUrl(url);
            }
        }
        out += QLatin1String("url(") + cssString(data.isEmpty() ? QByteArray("data:,") : data) + ')';
    }
    out += QStringView(css).mid(from);
    return out;
}

QString DecodeStyleSheet(const QByteArray &bytes, const QByteArray &contentType, const QByteArray &fallbackCharset)
{
    // The charset comes from the Content-Type, else from a leading `@charset "..."` whose closing
    // quote lies within 60 bytes. Ten is the length of `@charset "`, so '@charset "ISO-8859-1";'
    // gives "iso-8859-1". After that comes strict UTF-8, if the bytes decode without error, then
    // the page's charset, and finally DecodePageBytes' own default for text/css.
    QByteArray charset = CharsetOfContentType(contentType);
    if (charset.isEmpty() && bytes.startsWith("@charset \"")) {
        const qsizetype end = bytes.indexOf('"', 10);
        if (end > 10 && end < 60)
            charset = bytes.mid(10, end - 10).toLower();
    }
    if (charset.isEmpty()) {
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = strict(bytes);
        if (!strict.hasError())
            return text;
        charset = fallbackCharset;
    }
    return DecodePageBytes(bytes, charset.isEmpty() ? QByteArray("text/css") : "text/css; charset=" + charset);
}

QByteArray MakeDataUrl(const QByteArray &bytes, const QByteArray &contentType)
{
    QByteArray type = contentType;
    if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0)
        type.truncate(semicolon);
    type = type.trimmed().toLower();
    // Parameters are dropped and the type is lower-cased. It is plain only with exactly one '/'
    // and these characters, so no quote or blank can reach the address.
    const bool plain = !type.isEmpty() && type.count('/') == 1 &&
                       std::all_of(type.begin(), type.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
                                  c == '+' || c == '-';
                       });
    // When the type is missing, odd or generic, the first bytes choose a known image or font type,
    // and "<svg" within the first 512 bytes means SVG. If none matches, an odd type becomes
    // application/octet-stream, and a plain generic one is kept.
    if (!plain || type == "application/octet-stream" || type == "text/plain" || type == "text/html") {
        if (bytes.startsWith("\x89PNG"))
            type = "image/png";
        else if (bytes.startsWith("\xFF\xD8\xFF"))
            type = "image/jpeg";
        else if (bytes.startsWith("GIF8"))
            type = "image/gif";
        else if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
            type = "image/webp";
        else if (bytes.startsWith(QByteArray("\0\0\1\0", 4)))
            type = "image/x-icon";
        else if (bytes.startsWith("wOF2"))
            type = "font/woff2";
        else if (bytes.startsWith("wOFF"))
            type = "font/woff";
        else if (bytes.startsWith(QByteArray("\0\1\0\0", 4)))
            type = "font/ttf";
        else if (bytes.startsWith("OTTO"))
            type = "font/otf";
        else if (bytes.left(512).contains("<svg"))
            type = "image/svg+xml";
        else if (!plain)
            type = "application/octet-stream";
    }
    return "data:" + type + ";base64," + bytes.toBase64();
}

// The page -------------------------------------------------------------------

struct PageDocument::Parsed {
    GumboOutput *output = nullptr;
    // gumbo's nodes point into the parsed input (original_tag among them), so the UTF-8 bytes must
    // live as long as the output.
    QByteArray utf8;
    QUrl pageUrl;
    QUrl base;
    ~Parsed()
    {
        if (output)
            gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

namespace {

// One walk for both needs: collecting what to fetch (`source` null) and
// writing the copy.
class Walk {
public:
    // With a null source the walk only collects `needs`; with a source it writes `out`.
    Walk(const QUrl &base, ResourceSource *source) : m_base(base), m_source(source) {}

    QVector<ResourceNeed> needs;
    QString out;

    void document(const GumboNode *document)
    {
        // Every copy is written as HTML5. The page's own doctype node falls to node()'s default
        // case and is not written.
        out += QLatin1String("<!DOCTYPE html>\n");
        const GumboVector &children = document->v.document.children;
        for (unsigned i = 0; i < children.length; ++i)
            node(static_cast<const GumboNode *>(children.data[i]), 0);
    }

private:
    // When collecting, the address is recorded and the result is empty. When writing, the source
    // is asked, so empty means invalid or not fetched alike.
    QByteArray dataOf(const QUrl &url, ResourceKind kind)
    {
        if (!url.isValid())
            return QByteArray();
        if (!m_source) {
            need(url, kind);
            return QByteArray();
        }
        return m_source->dataUrl(url);
    }

    void need(const QUrl &url, ResourceKind kind)
    {
        // m_seen keeps each address once per walk, whatever element or stylesheet names it.
        const QString key = url.toString(QUrl::FullyEncoded);
        if (!m_seen.contains(key)) {
            m_seen.insert(key);
            needs.append({url, kind});
        }
    }

    QString css(const QString &text)
    {
        // When collecting, only the references are recorded. The empty result is never written,
        // because style attributes are written only with a source.
        if (!m_source) {
            for (const ResourceNeed &n : CssResources(text, m_base))
                need(n.url, n.kind);
            return QString();
        }
        return WriteCss(text, m_base, *m_source);
    }

    void attr(const QString &name, const QString &value)
    {
        out += ' ' + name + QLatin1String("=\"") + escapeAttribute(value) + '"';
    }

    // The image address an element shows: src, else a lazy loader's
    // data-src; srcset's chosen candidate before either.
    QUrl imageOf(const GumboElement &e, bool *fromSrcset)
    {
        // The chosen srcset candidate comes first. If it is inline, src is tried, and an empty or
        // inline src gives way to data-src, so src="data:..." with data-src="real.jpg" yields
        // real.jpg.
        const QString srcset = attribute(e, "srcset");
        const QString chosen = srcset.isEmpty() ? QString() : ChooseSrcsetCandidate(srcset);
        *fromSrcset = !chosen.isEmpty();
        if (*fromSrcset && !isInlineAddress(chosen))
            return resolve(m_base, chosen);
        QString src = attribute(e, "src");
        if (isInlineAddress(src) || src.trimmed().isEmpty()) {
            const QString lazy = attribute(e, "data-src");
            if (!lazy.isEmpty())
                src = lazy;
        }
        return isInlineAddress(src) ? QUrl() : resolve(m_base, src);
    }

    void element(const GumboNode *n, int depth)
    {
        const GumboElement &e = n->v.element;
        // Each test below depends on the ones above it: left-out subtrees go first, then noscript,
        // whose tag is dropped while its children are written, then stylesheet links.
        if (isLeftOut(e))
            return;
        if (e.tag == GUMBO_TAG_NOSCRIPT) {
            // Scripts never run in a copy: what a page shows without them
            // is what it shows.
            children(n, depth);
            return;
        }
        if (isStylesheetLink(e)) {
            const QUrl url = resolve(m_base, attribute(e, "href"));
            if (!url.isValid())
                return;
            if (!m_source) {
                need(url, ResourceKind::Stylesheet);
                return;
            }
            const std::optional<QString> sheet = m_source->styleSheet(url);
            // A sheet that could not be fetched drops the link entirely. "</style" inside a sheet
            // is written as "<\/style", so the text cannot end the element early.
            if (!sheet)
                return;
            out += QLatin1String("<style");
            const QString media = attribute(e, "media");
            if (!media.isEmpty())
                attr(QStringLiteral("media"), media);
            out += '>';
            out += QString(*sheet).replace(QLatin1String("</style"), QLatin1String("<\\/style"), Qt::CaseInsensitive);
            out += QLatin1String("</style>");
            return;
        }

        const QString name = tagName(n);
        out += '<' + name;
        // Images are img and input type=image; picture sources are source elements whose parent is
        // a picture. Their address goes in src, or in srcset for a source, as the fetched data.
        // When nothing can be fetched, a data: value already there is kept; otherwise no address
        // is written.
        const bool image = e.tag == GUMBO_TAG_IMG || (e.tag == GUMBO_TAG_INPUT && attribute(e, "type").toLower() == "image");
        const bool pictureSource = e.tag == GUMBO_TAG_SOURCE && n->parent && n->parent->type == GUMBO_NODE_ELEMENT &&
                                   tagName(n->parent) == QLatin1String("picture");
        if (image || pictureSource) {
            bool fromSrcset = false;
            const QUrl url = imageOf(e, &fromSrcset);
            const QByteArray data = dataOf(url, ResourceKind::Binary);
            const QString src = attribute(e, pictureSource ? "srcset" : "src").trimmed();
            if (!data.isEmpty())
                attr(pictureSource ? QStringLiteral("srcset") : QStringLiteral("src"), QString::fromLatin1(data));
            else if (!url.isValid() && src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
                attr(pictureSource ? QStringLiteral("srcset") : QStringLiteral("src"), src);
        }
        const GumboVector &attributes = e.attributes;
        for (unsigned i = 0; i < attributes.length; ++i) {
            const auto *a = static_cast<const GumboAttribute *>(attributes.data[i]);
            QString attrName = utf8(a->name);
            // gumbo keeps namespaced attributes by their local name, so the prefix is put back.
            if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XLINK)
                attrName = QLatin1String("xlink:") + attrName;
            else if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XML)
                attrName = QLatin1String("xml:") + attrName;
            else if (a->attr_namespace == GUMBO_ATTR_NAMESPACE_XMLNS && attrName != QLatin1String("xmlns"))
                attrName = QLatin1String("xmlns:") + attrName;
            const QString lower = attrName.toLower();
            const QString value = utf8(a->value);
            // Event handlers, integrity, nonce and srcdoc are dropped in any letter case.
            if (lower.startsWith(QLatin1String("on")) || lower == QLatin1String("integrity") ||
                lower == QLatin1String("nonce") || lower == QLatin1String("srcdoc"))
                continue;
            // A name with quotes, angle brackets, '/', '=' or blanks would not survive being
            // written as `name="value"`, so it is skipped.
            if (attrName.isEmpty() || attrName.contains('"') || attrName.contains('<') || attrName.contains('>') ||
                attrName.contains('/') || attrName.contains('=') || attrName.contains('\'') ||
                std::any_of(attrName.begin(), attrName.end(), [](QChar c) { return c.isSpace(); }))
                continue;
            if (lower == QLatin1String("style")) {
                const QString written = css(value);
                if (m_source)
                    attr(attrName, written);
                continue;
            }
            // These were written above from imageOf, so they are not copied as given.
            if ((image || pictureSource) &&
                (lower == QLatin1String("src") || lower == QLatin1String("srcset") || lower == QLatin1String("sizes") ||
                 lower == QLatin1String("data-src") || lower == QLatin1String("data-srcset")))
                continue;
            if (lower == QLatin1String("loading"))
                continue;
            if ((e.tag == GUMBO_TAG_A || e.tag == GUMBO_TAG_AREA) && lower == QLatin1String("href")) {
                // Links lead on to the site, absolute; a script in one never runs.
                if (value.trimmed().startsWith('#')) {
                    attr(attrName, value);
                } else {
                    const QUrl target = m_base.resolved(QUrl(value.trimmed()));
                    const QString scheme = target.scheme().toLower();
                    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                        scheme == QLatin1String("mailto") || scheme == QLatin1String("ftp"))
                        attr(attrName, target.toString(QUrl::FullyEncoded));
                }
                continue;
            }
            // The form's action is made absolute and never fetched. It is dropped unless it is
            // http or https.
            if (e.tag == GUMBO_TAG_FORM && lower == QLatin1String("action")) {
                const QUrl target = resolve(m_base, value);
                if (target.isValid())
                    attr(attrName, target.toString(QUrl::FullyEncoded));
                continue;
            }
            const bool iconHref = isIconLink(e) && lower == QLatin1String("href");
            // Icon links, poster, background and an SVG image's href are pictures to inline. A
            // nonempty inline value stays; one that was not fetched is dropped.
            const bool picture = iconHref || lower == QLatin1String("poster") || lower == QLatin1String("background") ||
                                 (e.tag == GUMBO_TAG_IMAGE && (lower == QLatin1String("href") || lower == QLatin1String("xlink:href")));
            if (picture) {
                if (isInlineAddress(value)) {
                    if (!value.trimmed().isEmpty())
                        attr(attrName, value);
                    continue;
                }
                const QByteArray data = dataOf(resolve(m_base, value), ResourceKind::Binary);
                if (!data.isEmpty())
                    attr(attrName, QString::fromLatin1(data));
                continue;
            }
            // Any other address, including every namespaced :href, stays only as a nonempty anchor
            // or data: value.
            if (isAddressAttribute(lower) || lower.endsWith(QLatin1String(":href"))) {
                // Any other address: only an anchor or a data: address stays.
                if (!value.trimmed().isEmpty() && isInlineAddress(value))
                    attr(attrName, value);
                continue;
            }
            attr(attrName, value);
        }
        out += '>';
        // Only when writing, as the head's first children, so the policy covers everything after
        // it.
        if (e.tag == GUMBO_TAG_HEAD && m_source) {
            // The policy first, before anything it governs.
            out += QLatin1String("<meta charset=\"utf-8\"><meta http-equiv=\"Content-Security-Policy\" content=\"");
            out += QLatin1String(kCopyPolicy);
            out += QLatin1String("\">");
        }
        // Void HTML elements end here, with no children and no end tag.
        if (isVoid(e.tag) && e.tag_namespace == GUMBO_NAMESPACE_HTML)
            return;
        if (e.tag == GUMBO_TAG_STYLE) {
            // Text, whitespace and CDATA children are joined and rewritten as CSS, with "</style"
            // escaped as for links; comment children are dropped.
            QString text;
            const GumboVector &kids = e.children;
            for (unsigned i = 0; i < kids.length; ++i) {
                const auto *kid = static_cast<const GumboNode *>(kids.data[i]);
                if (kid->type == GUMBO_NODE_TEXT || kid->type == GUMBO_NODE_WHITESPACE || kid->type == GUMBO_NODE_CDATA)
                    text += utf8(kid->v.text.text);
            }
            out += css(text).replace(QLatin1String("</style"), QLatin1String("<\\/style"), Qt::CaseInsensitive);
        } else if (isRawText(e.tag)) {
            const GumboVector &kids = e.children;
            for (unsigned i = 0; i < kids.length; ++i) {
                const auto *kid = static_cast<const GumboNode *>(kids.data[i]);
                if (kid->type == GUMBO_NODE_TEXT || kid->type == GUMBO_NODE_WHITESPACE)
                    out += escapeText(utf8(kid->v.text.text));
            }
        } else {
            children(n, depth);
        }
        // The same name as the start tag, span for a name that failed tagName's test.
        out += QLatin1String("</") + name + '>';
    }

    void children(const GumboNode *n, int depth)
    {
        const GumboVector &kids = n->v.element.children;
        for (unsigned i = 0; i < kids.length; ++i)
            node(static_cast<const GumboNode *>(kids.data[i]), depth + 1);
    }

    void node(const GumboNode *n, int depth)
    {
        // Anything deeper than kMaxDepth is dropped with its whole subtree. Template contents go
        // through element(), and comments are dropped.
        if (depth > kMaxDepth)
            return;
        switch (n->type) {
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE:
            element(n, depth);
            break;
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            out += escapeText(utf8(n->v.text.text));
            break;
        default:  // comments and the document
            break;
        }
    }

    QUrl m_base;
    ResourceSource *m_source;
    QSet<QString> m_seen;
};

// The tags that put line breaks around their text in text().
bool isBlock(GumboTag tag)
{
    switch (tag) {
    case GUMBO_TAG_P: case GUMBO_TAG_DIV: case GUMBO_TAG_BR: case GUMBO_TAG_LI: case GUMBO_TAG_H1:
    case GUMBO_TAG_H2: case GUMBO_TAG_H3: case GUMBO_TAG_H4: case GUMBO_TAG_H5: case GUMBO_TAG_H6:
    case GUMBO_TAG_TR: case GUMBO_TAG_SECTION: case GUMBO_TAG_ARTICLE: case GUMBO_TAG_HEADER:
    case GUMBO_TAG_FOOTER: case GUMBO_TAG_TABLE: case GUMBO_TAG_UL: case GUMBO_TAG_OL: case GUMBO_TAG_PRE:
    case GUMBO_TAG_BLOCKQUOTE: case GUMBO_TAG_DD: case GUMBO_TAG_DT: case GUMBO_TAG_NAV: case GUMBO_TAG_ASIDE:
    case GUMBO_TAG_MAIN: case GUMBO_TAG_FIGURE: case GUMBO_TAG_FIGCAPTION: case GUMBO_TAG_HR: case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
        return true;
    default:
        return false;
    }
}

void collectText(const GumboNode *n, QString &out, int depth)
{
    if (depth > kMaxDepth)
        return;
    // Text and CDATA are kept as they are, and a whitespace node adds one blank.
    if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_CDATA) {
        out += utf8(n->v.text.text);
        return;
    }
    if (n->type == GUMBO_NODE_WHITESPACE) {
        out += ' ';
        return;
    }
    if (n->type != GUMBO_NODE_ELEMENT)
        return;
    const GumboElement &e = n->v.element;
    switch (e.tag) {
    // Scripts, styles, templates, head, frames, objects and SVG give no text. title() still works
    // because it starts at the title node itself.
    case GUMBO_TAG_SCRIPT: case GUMBO_TAG_STYLE: case GUMBO_TAG_TEMPLATE: case GUMBO_TAG_HEAD:
    case GUMBO_TAG_IFRAME: case GUMBO_TAG_OBJECT: case GUMBO_TAG_SVG:
        return;
    default:
        break;
    }
    const bool block = isBlock(e.tag);
    if (block)
        out += '\n';
    // An image's alt text stands in for it, with a blank on each side.
    if (e.tag == GUMBO_TAG_IMG) {
        const QString alt = attribute(e, "alt").simplified();
        if (!alt.isEmpty())
            out += ' ' + alt + ' ';
    }
    const GumboVector &kids = e.children;
    for (unsigned i = 0; i < kids.length; ++i)
        collectText(static_cast<const GumboNode *>(kids.data[i]), out, depth + 1);
    if (block)
        out += '\n';
}

// A depth-first search in document order. A non-element node ends its branch, so text is never
// searched.
const GumboNode *findFirst(const GumboNode *n, GumboTag tag, int depth = 0)
{
    if (depth > kMaxDepth || n->type != GUMBO_NODE_ELEMENT)
        return nullptr;
    if (n->v.element.tag == tag)
        return n;
    const GumboVector &kids = n->v.element.children;
    for (unsigned i = 0; i < kids.length; ++i)
        if (const GumboNode *found = findFirst(static_cast<const GumboNode *>(kids.data[i]), tag, depth + 1))
            return found;
    return nullptr;
}

}  // namespace

PageDocument::PageDocument(const QString &html, const QUrl &pageUrl) : m_parsed(std::make_unique<Parsed>())
{
    m_parsed->utf8 = html.toUtf8();
    m_parsed->pageUrl = pageUrl;
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    m_parsed->output = gumbo_parse_with_options(&options, m_parsed->utf8.constData(), size_t(m_parsed->utf8.size()));
    m_parsed->base = pageUrl;
    // The first <base> whose href is nonempty and resolves to a web address becomes the base.
    // Otherwise the page's address is kept. The base element itself is left out of the copy, where
    // links are absolute.
    if (const GumboNode *base = findFirst(m_parsed->output->root, GUMBO_TAG_BASE)) {
        const QString href = attribute(base->v.element, "href").trimmed();
        const QUrl resolved = pageUrl.resolved(QUrl(href));
        if (!href.isEmpty() && IsWebScheme(resolved))
            m_parsed->base = resolved;
    }
}

PageDocument::~PageDocument() = default;

QString PageDocument::title() const
{
    const GumboNode *title = findFirst(m_parsed->output->root, GUMBO_TAG_TITLE);
    if (!title)
        return QString();
    QString text;
    collectText(title, text, 0);
    return text.simplified();
}

QString PageDocument::text() const
{
    // Each line is simplified, empty lines are dropped, and the rest are joined by single line
    // breaks: "\n Hello \n\n\n World\n" gives "Hello\nWorld". A page without a body gives an empty
    // text.
    const GumboNode *body = findFirst(m_parsed->output->root, GUMBO_TAG_BODY);
    QString raw;
    if (body)
        collectText(body, raw, 0);
    QString out;
    out.reserve(raw.size());
    for (const QString &line : raw.split('\n')) {
        const QString simple = line.simplified();
        if (simple.isEmpty())
            continue;
        if (!out.isEmpty())
            out += '\n';
        out += simple;
    }
    return out;
}

QVector<ResourceNeed> PageDocument::resources() const
{
    Walk walk(m_parsed->base, nullptr);
    // Both walks start from the document node, while findFirst starts at the root element.
    walk.document(m_parsed->output->document);
    return walk.needs;
}

QByteArray PageDocument::write(ResourceSource &source) const
{
    Walk walk(m_parsed->base, &source);
    walk.document(m_parsed->output->document);
    return walk.out.toUtf8();
}
