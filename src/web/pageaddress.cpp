/*
 * Reads, checks and builds `linkery:` addresses. ParsePageAddress trims the input, drops the
 * scheme and the fragment, and accepts only the add action. It then percent-decodes each of url,
 * title and remark exactly once with percentDecoded, followed by a strict UTF-8 decoder. It hands
 * the three values to CheckPageFields, which can also be called with fields given apart.
 * CheckPageFields tests the scheme, the form and the length, puts the scheme in lower case, and
 * fills the request with a one-line title and a trimmed remark, each cut to its limit. A refusal
 * carries a fault and a short detail, which PageAddressFaultText turns into translated words;
 * MakePageAddress writes the form that ParsePageAddress reads.
 */
#include "web/pageaddress.h"

#include "model/itemrules.h"
#include "model/trimming.h"

#include "platform/language.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QUrl>

#include <optional>

namespace {

// Compared in any letter case by IsPageAddress; its length is what ParsePageAddress skips, so the
// rest begins with "//add", "add" or some other action.
const QLatin1String kScheme("linkery:");

// Far beyond any page's address, title and a long selection as remark, and
// within what browsers pass on; more is refused rather than decoded.
constexpr qsizetype kMaxInput = 2 * 1024 * 1024;

// How much of a refused text a message shows.
constexpr qsizetype kShownLength = 80;

// Only fault and detail are set and the request stays default, so a caller must test ok() before
// reading the request.
PageAddressResult refused(PageAddressFault fault, const QString &detail = QString())
{
    PageAddressResult result;
    result.fault = fault;
    result.detail = detail;
    return result;
}

// Gives 0 to 15 for a hexadecimal digit in either case, for example 'B' gives 11, and -1 for
// anything else.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One field's value percent-decoded once. `plusIsBlank`: a '+' is a blank
// (form encoding). Empty optional on a '%' that starts no escape; `bad` then
// holds it.
std::optional<QByteArray> percentDecoded(const QString &value, bool plusIsBlank, QString &bad)
{
    // Decoding works on UTF-8 bytes so that escapes can spell the bytes of one character: "%C3%A9"
    // yields two bytes that the UTF-8 decoder later reads as é.
    const QByteArray bytes = value.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '%') {
            // A '%' at the end, or with one character after it, reads as -1, so a trailing "%4" is
            // refused with "%4" as the detail.
            const int high = i + 1 < bytes.size() ? hexValue(bytes.at(i + 1)) : -1;
            const int low = i + 2 < bytes.size() ? hexValue(bytes.at(i + 2)) : -1;
            if (high < 0 || low < 0) {
                bad = QString::fromUtf8(bytes.mid(i, 3));
                return std::nullopt;
            }
            // For example "%2B" gives 2*16+11 = 43, a '+'. It is appended as a byte and is never
            // turned into a blank, and since decoding runs once, "%252B" stays "%2B".
            out.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c == '+' && plusIsBlank) {
            out.append(' ');
        } else {
            out.append(c);
        }
    }
    return out;
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ).
bool isSchemeName(const QString &name)
{
    // CheckPageFields passes an empty name when the text has no colon or starts with one.
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        // The first character must be a letter and every later one a letter or one of the others:
        // "1http" fails at i = 0, and "web+x" passes.
        if (!letter && (i == 0 || !other))
            return false;
    }
    return true;
}

QString shown(const QString &text)
{
    // At most 80 characters plus an ellipsis, so a message stays short even for a refused input of
    // megabytes.
    return text.size() <= kShownLength ? text : text.left(kShownLength) + QChar(0x2026);
}

}  // namespace

bool IsPageAddress(const QString &argument)
{
    // Trimming first means blanks around a command-line argument do not hide the scheme.
    return TrimBlanks(argument).startsWith(kScheme, Qt::CaseInsensitive);
}

// Every character with a code up to 32, control characters among them, only marks a gap. The blank
// is written before the next visible character and never at the start, so "\n A\t\tB \n" becomes
// "A B".
QString OneLineTitle(const QString &text, bool *cut)
{
    QString line;
    line.reserve(text.size());
    bool blank = false;
    for (const QChar c : text) {
        if (c.unicode() <= 32) {
            blank = true;
            continue;
        }
        if (blank && !line.isEmpty())
            line += QLatin1Char(' ');
        blank = false;
        line += c;
    }
    const bool tooLong = line.size() > kTitleLimit;
    if (tooLong) {
        // If the last kept unit is a high surrogate, the cut steps back one so a pair is never
        // split. The result is trimmed again because the cut may end on a blank.
        qsizetype end = kTitleLimit;
        if (line.at(end - 1).isHighSurrogate())
            --end;
        line = TrimBlanks(line.left(end));
    }
    if (cut)
        *cut = tooLong;
    return line;
}

PageAddressResult CheckPageFields(const QString &address, const QString &title, const QString &remark)
{
    QString text = TrimBlanks(address);
    if (text.isEmpty())
        return refused(PageAddressFault::MissingUrl);
    // The scheme is what precedes the first colon. A colon at index 0 or no colon gives an empty
    // scheme, which is refused as BadAddress.
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString scheme = colon > 0 ? text.left(colon) : QString();
    if (!isSchemeName(scheme))
        return refused(PageAddressFault::BadAddress, shown(text));
    const QString lower = scheme.toLower();
    // The scheme is tested before the length, so an overlong mailto: address reports the scheme
    // rather than its size.
    if (lower != QLatin1String("http") && lower != QLatin1String("https") && lower != QLatin1String("ftp"))
        return refused(PageAddressFault::SchemeRefused, shown(scheme));
    // Measured on the trimmed text before it is parsed. It is refused rather than cut, since a cut
    // address names another page.
    if (text.size() > kAddressLimit)
        return refused(PageAddressFault::AddressTooLong, QString::number(text.size()));
    text.replace(0, colon, lower);
    const QUrl url(text, QUrl::StrictMode);
    // An address that StrictMode still accepts but that has no host, such as "http:foo", is
    // refused here.
    if (!url.isValid() || url.host().isEmpty())
        return refused(PageAddressFault::BadAddress, shown(text));

    PageAddressResult result;
    PageAddRequest &request = result.request;
    request.address = text;
    request.title = OneLineTitle(title, &request.titleCut);
    request.remark = TrimBlanks(remark);
    // The remark is measured with RemarkLength rather than its size. It is cut with FitRemarkText
    // and trimmed again, and remarkCut lets PageAddressCutText tell the user.
    if (RemarkLength(request.remark) > kRemarkLimit) {
        request.remark = TrimBlanks(FitRemarkText(request.remark, kRemarkLimit));
        request.remarkCut = true;
    }
    return result;
}

PageAddressResult ParsePageAddress(const QString &input)
{
    const QString text = TrimBlanks(input);
    if (!IsPageAddress(text))
        return refused(PageAddressFault::NotLinkery);
    // The size is checked before any splitting or decoding, so megabytes of input are never
    // decoded.
    if (text.size() > kMaxInput)
        return refused(PageAddressFault::TooLong);

    // linkery://add?query#fragment; "linkery:add?..." and "linkery://add/?..."
    // are taken too.
    QString rest = text.mid(kScheme.size());
    // The fragment is dropped first, so a '?' that comes after '#' is not taken as the start of
    // the query.
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        rest.truncate(hash);
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    QString action = question >= 0 ? rest.left(question) : rest;
    const QString query = question >= 0 ? rest.mid(question + 1) : QString();
    if (action.startsWith(QLatin1String("//")))
        action.remove(0, 2);
    if (action.endsWith(QLatin1Char('/')))
        action.chop(1);
    if (action.compare(QLatin1String("add"), Qt::CaseInsensitive) != 0)
        return refused(PageAddressFault::UnknownAction, shown(action));

    // Index 0 is url, which is why `field != 0` decides whether a '+' is a blank.
    const char *const names[] = {"url", "title", "remark"};
    std::optional<QString> values[3];
    // Empty pairs from "&&" are skipped. Names are matched in any letter case and are not decoded,
    // and a pair without '=' gives a field that is present but empty.
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const QString name = equals >= 0 ? pair.left(equals) : pair;
        const QString value = equals >= 0 ? pair.mid(equals + 1) : QString();
        for (int field = 0; field < 3; ++field) {
            if (name.compare(QLatin1String(names[field]), Qt::CaseInsensitive) != 0)
                continue;
            // A second url, title or remark refuses the whole address, even when both values are
            // equal.
            if (values[field])
                return refused(PageAddressFault::RepeatedField, QLatin1String(names[field]));
            QString bad;
            const std::optional<QByteArray> bytes = percentDecoded(value, field != 0, bad);
            if (!bytes)
                return refused(PageAddressFault::BadEscape, bad);
            // Each field gets a fresh stateless decoder, so an invalid byte sequence in it, such
            // as a lone "%FF", sets hasError for that field alone.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = utf8.decode(*bytes);
            if (utf8.hasError())
                return refused(PageAddressFault::NotUtf8, QLatin1String(names[field]));
            values[field] = decoded;
        }
        // Other fields are left to later versions and ignored.
    }
    // A url that is missing or made only of blanks is refused here, before CheckPageFields.
    if (!values[0] || TrimBlanks(*values[0]).isEmpty())
        return refused(PageAddressFault::MissingUrl);
    return CheckPageFields(*values[0], values[1].value_or(QString()), values[2].value_or(QString()));
}

QString PageAddressFaultText(const PageAddressResult &result)
{
    // The texts are marked with QT_TRANSLATE_NOOP under the "PageAddress" context so they can be
    // extracted, and translate looks them up at run time.
    auto say = [](const char *english) { return QCoreApplication::translate("PageAddress", english); };
    const QString &d = result.detail;
    switch (result.fault) {
    case PageAddressFault::None: return QString();
    case PageAddressFault::NotLinkery: return say(QT_TRANSLATE_NOOP("PageAddress", "not a linkery: address"));
    case PageAddressFault::TooLong: return say(QT_TRANSLATE_NOOP("PageAddress", "the linkery: address is too long"));
    case PageAddressFault::UnknownAction:
        if (d.isEmpty())
            return say(QT_TRANSLATE_NOOP("PageAddress", "the linkery: address names no action (linkery://add?url=...)"));
        return say(QT_TRANSLATE_NOOP("PageAddress", "unknown action \"%1\" in the linkery: address (only \"add\" is known)"))
            .arg(d);
    case PageAddressFault::BadEscape:
        return say(QT_TRANSLATE_NOOP("PageAddress", "the linkery: address is malformed: \"%1\" is no percent-escape"))
            .arg(d);
    case PageAddressFault::RepeatedField:
        return say(QT_TRANSLATE_NOOP("PageAddress", "the linkery: address is malformed: %1 is given more than once"))
            .arg(d);
    case PageAddressFault::NotUtf8:
        return say(QT_TRANSLATE_NOOP("PageAddress", "the linkery: address is malformed: %1 is no UTF-8 text"))
            .arg(d);
    case PageAddressFault::MissingUrl:
        return say(QT_TRANSLATE_NOOP("PageAddress", "the linkery: address gives no page address (url=...)"));
    case PageAddressFault::BadAddress:
        return say(QT_TRANSLATE_NOOP("PageAddress", "\"%1\" is not a valid web address")).arg(d);
    case PageAddressFault::SchemeRefused:
        return say(QT_TRANSLATE_NOOP("PageAddress", "only http:, https: and ftp: addresses can be added, not \"%1:\""))
            .arg(d);
    case PageAddressFault::AddressTooLong:
        return say(QT_TRANSLATE_NOOP("PageAddress", "the address has %1 characters; an item's address holds at most %2"))
            .arg(d)
            .arg(kAddressLimit);
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString PageAddressCutText(const PageAddRequest &request)
{
    QStringList parts;
    if (request.titleCut)
        parts << QCoreApplication::translate("PageAddress", "The title was longer than %1 characters and was cut.").arg(kTitleLimit);
    if (request.remarkCut)
        parts << QCoreApplication::translate("PageAddress", "The remark was longer than %1 characters and was cut.").arg(kRemarkLimit);
    // Chinese sentences follow each other without a blank.
    return parts.join(platform::CurrentLanguage() == platform::kChinese ? QString() : QStringLiteral(" "));
}

// QUrl::toPercentEncoding leaves the unreserved characters and those in `kept` as they are and
// escapes everything else, '+', '&' and blanks among them. ParsePageAddress therefore reads each
// field back unchanged: the title "a+b" is written as "a%2Bb" and stays "a+b".
QString MakePageAddress(const QString &address, const QString &title, const QString &remark)
{
    // What encodeURIComponent leaves as it is, beyond the unreserved characters.
    const QByteArray kept = QByteArrayLiteral("!'()*");
    QString text = QStringLiteral("linkery://add?url=") + QString::fromLatin1(QUrl::toPercentEncoding(address, kept));
    if (!title.isEmpty())
        text += QStringLiteral("&title=") + QString::fromLatin1(QUrl::toPercentEncoding(title, kept));
    if (!remark.isEmpty())
        text += QStringLiteral("&remark=") + QString::fromLatin1(QUrl::toPercentEncoding(remark, kept));
    return text;
}
