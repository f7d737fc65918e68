/*
 * Turns a saved page file into a PageCopy with no network involved. ReadMultipart splits a MIME
 * multipart message into decoded parts. CopyFromSavedFile takes the first text/html part as the
 * page, or the whole file when it looks like plain HTML, and hands it to PageDocument. PartSource
 * answers the document's requests for images and stylesheets from the other parts, keyed by
 * Content-Location, so each resource either comes from the file or is counted missing.
 */
#include "web/mhtml.h"

#include "web/pagecopyhtml.h"
#include "web/pagehtml.h"

#include <QHash>
#include <QSet>

namespace {

QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

// Headers up to the first empty line; `end` gets the body's start.
QList<QPair<QByteArray, QByteArray>> readHeaders(const QByteArray &text, qsizetype from, qsizetype *end)
{
    // Worked: "A: 1\r\n b\r\n\r\nX" gives one header A = "1 b" and sets end at X; a line with no
    // colon, or one starting with a colon, is skipped.
    QList<QPair<QByteArray, QByteArray>> headers;
    qsizetype at = from;
    while (at < text.size()) {
        qsizetype lineEnd = text.indexOf('\n', at);
        if (lineEnd < 0)
            lineEnd = text.size();
        QByteArray line = text.mid(at, lineEnd - at);
        if (line.endsWith('\r'))
            line.chop(1);
        at = lineEnd + 1;
        if (line.isEmpty())
            break;
        // A line that starts with a blank continues the previous header (folding) and is joined to
        // it by one space.
        if ((line[0] == ' ' || line[0] == '\t') && !headers.isEmpty()) {
            headers.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    *end = std::min(at, text.size());
    return headers;
}

QByteArray parameter(const QByteArray &value, const QByteArray &name)
{
    // `name` must be given in lower case, since each parameter name is lowered before the
    // comparison. Worked: in `multipart/related; boundary="b1"`, the first piece has no '=', and
    // the second gives b1 with its quotes removed.
    for (const QByteArray &part : value.split(';')) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != name)
            continue;
        QByteArray v = part.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    return QByteArray();
}

QString keyOf(const QUrl &url)
{
    // The parts' addresses and the requested ones both pass through this, so they match as fully
    // encoded strings.
    return url.toString(QUrl::FullyEncoded);
}

class PartSource : public ResourceSource {
public:
    PartSource(const QVector<MimePart> &parts, const QByteArray &charset) : m_charset(charset)
    {
        // Stores pointers into `parts`, which must outlive the source. Parts with no
        // Content-Location are left out, a fragment is ignored, and a later part with the same
        // address replaces an earlier one.
        for (const MimePart &p : parts) {
            QUrl url(p.location);
            url.setFragment(QString());
            if (url.isValid() && !p.location.isEmpty())
                m_parts.insert(keyOf(url), &p);
        }
    }

    QByteArray dataUrl(const QUrl &url) override
    {
        const MimePart *p = m_parts.value(keyOf(url));
        return p ? MakeDataUrl(p->body, p->contentType) : QByteArray();
    }

    std::optional<QString> styleSheet(const QUrl &url) override
    {
        const QString key = keyOf(url);
        const MimePart *p = m_parts.value(key);
        // WriteCss may ask this source for the sheets that a sheet imports; m_writing answers
        // nullopt, as for a missing part, to a sheet already being written, so a sheet that
        // imports itself, directly or in a cycle, cannot recurse forever.
        if (!p || m_writing.contains(key))
            return std::nullopt;
        m_writing.insert(key);
        const QString css = WriteCss(DecodeStyleSheet(p->body, p->contentType, m_charset), url, *this);
        m_writing.remove(key);
        return css;
    }

    int found(const QVector<ResourceNeed> &needs) const
    {
        int n = 0;
        for (const ResourceNeed &need : needs)
            n += m_parts.contains(keyOf(need.url)) ? 1 : 0;
        return n;
    }

private:
    QHash<QString, const MimePart *> m_parts;
    QSet<QString> m_writing;
    QByteArray m_charset;
};

}  // namespace

QByteArray DecodeQuotedPrintable(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=') {
            out += c;
            continue;
        }
        // An '=' at a line end is a soft break: it and the newline, LF or CRLF, are dropped.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
            continue;
        }
        // Worked: "=3D" gives the byte 3*16+13 = 61; an '=' not followed by two hex digits is kept
        // as it stands.
        if (i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
            continue;
        }
        out += c;
    }
    return out;
}

QVector<MimePart> ReadMultipart(const QByteArray &message, int maxParts)
{
    QVector<MimePart> parts;
    qsizetype bodyStart = 0;
    const auto headers = readHeaders(message, 0, &bodyStart);
    const QByteArray type = headerValue(headers, "Content-Type");
    // An empty list means the file is not multipart, or has no boundary; CopyFromSavedFile then
    // tries it as plain HTML.
    if (!type.trimmed().toLower().startsWith("multipart/"))
        return parts;
    const QByteArray boundary = parameter(type, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype at = message.indexOf(delimiter, bodyStart);
    while (at >= 0 && parts.size() < maxParts) {
        qsizetype partStart = at + delimiter.size();
        // "--" right after the delimiter marks the closing one, which ends the parts.
        if (message.mid(partStart, 2) == "--")
            break;
        const qsizetype lineEnd = message.indexOf('\n', partStart);
        if (lineEnd < 0)
            break;
        partStart = lineEnd + 1;
        // Searching with a newline in front means the delimiter counts only at the start of a
        // line; the part ends at that newline, and the CR before it is chopped below.
        qsizetype next = message.indexOf("\n" + delimiter, partStart);
        const qsizetype partEnd = next < 0 ? message.size() : next;
        qsizetype contentStart = partStart;
        const auto partHeaders = readHeaders(message, partStart, &contentStart);
        QByteArray body = message.mid(contentStart, std::max<qsizetype>(0, partEnd - contentStart));
        if (body.endsWith('\r'))
            body.chop(1);
        const QByteArray encoding = headerValue(partHeaders, "Content-Transfer-Encoding").trimmed().toLower();
        if (encoding == "base64")
            body = QByteArray::fromBase64(body);
        else if (encoding == "quoted-printable")
            body = DecodeQuotedPrintable(body);
        MimePart part;
        part.contentType = headerValue(partHeaders, "Content-Type");
        part.location = QString::fromUtf8(headerValue(partHeaders, "Content-Location"));
        QByteArray id = headerValue(partHeaders, "Content-ID").trimmed();
        if (id.startsWith('<') && id.endsWith('>'))
            id = id.mid(1, id.size() - 2);
        part.id = id;
        part.body = body;
        parts.append(part);
        // Resumes at the delimiter itself, one past its newline, so the next turn reads the line
        // of that delimiter.
        at = next < 0 ? -1 : next + 1;
    }
    return parts;
}

PageCopy CopyFromSavedFile(const QString &address, const QByteArray &bytes)
{
    PageCopy copy;
    copy.address = address;
    copy.finalAddress = address;
    copy.taken = QDateTime::currentDateTimeUtc();
    copy.status = 200;
    const QVector<MimePart> parts = ReadMultipart(bytes);
    const MimePart *main = nullptr;
    for (const MimePart &p : parts) {
        if (p.contentType.trimmed().toLower().startsWith("text/html")) {
            main = &p;
            break;
        }
    }
    QByteArray html;
    QByteArray contentType = "text/html";
    QUrl base = QUrl(address);
    if (!parts.isEmpty()) {
        if (!main) {
            copy.failure = QStringLiteral("the file holds no web page");
            return copy;
        }
        html = main->body;
        contentType = main->contentType;
        // Relative addresses in the page resolve against its Content-Location when it has one, and
        // otherwise against the address given.
        if (!main->location.isEmpty()) {
            base = QUrl(main->location);
            copy.finalAddress = main->location;
        }
    } else {
        // Sniffing: there must be no NUL in the first 1024 bytes, and one of these tags must
        // appear in the first 4096, compared in lower case.
        const QByteArray start = bytes.left(4096).trimmed().toLower();
        if (bytes.left(1024).contains('\0') || !(start.contains("<html") || start.contains("<!doctype") ||
                                                   start.contains("<head") || start.contains("<body") ||
                                                   start.contains("<meta") || start.contains("<title"))) {
            copy.failure = QStringLiteral("the file is neither a saved web page (.mhtml) nor a web page (.html)");
            return copy;
        }
        html = bytes;
    }
    QByteArray charset = CharsetOfContentType(contentType);
    if (charset.isEmpty())
        charset = DeclaredMetaCharset(html);
    const PageDocument document(DecodePageBytes(html, contentType), base);
    // For a plain HTML file `parts` is empty, so every resource the page needs is counted missing.
    PartSource source(parts, charset);
    const QVector<ResourceNeed> needs = document.resources();
    copy.resources = source.found(needs);
    copy.resourcesMissing = int(needs.size()) - copy.resources;
    copy.title = document.title();
    copy.text = document.text();
    copy.html = document.write(source);
    copy.bytesFetched = bytes.size();
    return copy;
}
