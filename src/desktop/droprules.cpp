/*
 * Decides from a drag's MIME data whether it carries a web address, and extracts that address with
 * a title. Three formats can give the address: the URI list, the browser link (address and title
 * lines) and plain text; HTML is read only for a title. CarriesAddress gates DroppedLink, which
 * then prefers the browser link, then the plain text, then the first URI-list entry.
 * ChooseDropEffect stands apart and maps the held keys and allowed actions to the effect reported.
 */
#include "desktop/droprules.h"

#include "web/pageaddress.h"
#include "web/pagehtml.h"

#include <QMimeData>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kMozUrl = QStringLiteral("text/x-moz-url");
const QString kHtml = QStringLiteral("text/html");

// A plain-text format may carry parameters, as in "text/plain;charset=utf-8", so those count too.
bool hasPlainText(const QMimeData &data)
{
    const QStringList formats = data.formats();
    for (const QString &format : formats)
        if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;")))
            return true;
    return false;
}

// A dropped text ends at its first NUL, as a C string does.
QString upToNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// The entries of a URI list (RFC 2483): lines ending in CR LF (a lone LF
// is taken too), comments starting with '#'. The entries keep their bytes.
QStringList uriListEntries(const QMimeData &data)
{
    // The URI list is read as UTF-8 and cut at its first NUL before splitting.
    const QString text = upToNul(QString::fromUtf8(data.data(kUriList)));
    QStringList entries;
    // Splitting on LF and chopping a trailing CR accepts both line ends: "a\r\n#c\r\nb" gives the
    // entries a and b.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        entries.append(line);
    }
    return entries;
}

bool isFileUri(const QString &entry)
{
    return entry.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

// Text a browser puts in a drag: UTF-16 (Firefox's link and HTML, in the
// machine's byte order and often without a byte-order mark) or UTF-8.
QString browserText(const QByteArray &bytes)
{
    // A byte-order mark names the order and is stripped before decoding.
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(QByteArrayView(bytes).sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(QByteArrayView(bytes).sliced(2));
    // Without a mark, an even length with exactly one zero among the first two bytes is taken as
    // UTF-16 of an ASCII first character: "h\0t\0" reads as little-endian. Odd lengths and other
    // data fall through to UTF-8.
    if (bytes.size() >= 2 && bytes.size() % 2 == 0) {
        if (bytes.at(0) != 0 && bytes.at(1) == 0)
            return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
        if (bytes.at(0) == 0 && bytes.at(1) != 0)
            return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// The first address and title of a browser's link: lines of address, title,
// address, title...
QStringList mozUrlLines(const QMimeData &data)
{
    if (!data.hasFormat(kMozUrl))
        return QStringList();
    QStringList lines = upToNul(browserText(data.data(kMozUrl))).split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // split always gives at least one line, so constFirst is safe; an empty first line means there
    // is no link.
    if (lines.constFirst().isEmpty())
        return QStringList();
    // The address and title, or only the address when the data has one line.
    return lines.mid(0, 2);
}

}  // namespace

Qt::DropAction ChooseDropEffect(Qt::KeyboardModifiers keys, Qt::DropActions allowed)
{
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    // Ctrl wins even when Shift is held too; Shift alone moves.
    if (ctrl && allowed.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    if (shift && !ctrl && allowed.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    // With no deciding key, move is preferred over copy.
    if (allowed.testFlag(Qt::MoveAction))
        return Qt::MoveAction;
    if (allowed.testFlag(Qt::CopyAction))
        return Qt::CopyAction;
    return Qt::IgnoreAction;
}

bool CarriesAddress(const QMimeData &data)
{
    if (data.hasFormat(kUriList)) {
        const QStringList entries = uriListEntries(data);
        // A non-empty list of only file: entries is refused at once, even when a plain-text form
        // is also offered; a list mixing in one other URI carries an address.
        if (!entries.isEmpty() && std::all_of(entries.cbegin(), entries.cend(), isFileUri))
            return false;
        if (!entries.isEmpty())
            return true;
    }
    // Reached when there is no URI list or it has no entries.
    const QStringList link = mozUrlLines(data);
    if (!link.isEmpty() && !isFileUri(link.constFirst()))
        return true;
    return hasPlainText(data);
}

DroppedPage DroppedLink(const QMimeData &data)
{
    DroppedPage page;
    if (!CarriesAddress(data))
        return page;
    const QStringList link = mozUrlLines(data);
    // The same test as in CarriesAddress: a browser link that is not a file: URI takes precedence,
    // with its second line as the title.
    if (!link.isEmpty() && !isFileUri(link.constFirst())) {
        page.address = link.constFirst();
        page.title = OneLineTitle(link.value(1));
        return page;
    }
    if (hasPlainText(data)) {
        // Plain text is preferred over the URI list; data.text() is Qt's reading of text/plain.
        page.address = upToNul(data.text());
    } else {
        const QStringList entries = uriListEntries(data);
        page.address = entries.isEmpty() ? QString() : entries.constFirst();
    }
    // The HTML gives the text of the link to this address as the title, when there is one.
    if (data.hasFormat(kHtml))
        page.title = LinkTextInHtml(upToNul(browserText(data.data(kHtml))), page.address);
    return page;
}
