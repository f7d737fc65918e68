/*
 * Checks and repairs text so that XML 1.0 can hold it, and escapes UTF-8 text for element content
 * or attribute values. IsXmlSafeUtf8 scans the bytes for control characters and U+FFFE or U+FFFF,
 * then validates the UTF-8. XmlSafeUtf8 returns safe input unchanged and otherwise repairs it
 * through XmlSafeText. AppendXmlEscaped picks one of two builds of the escaping loop, and the
 * build for text known to be safe skips the non-character check.
 */
#include "formats/xmltext.h"

#include <QByteArrayView>


bool IsXmlSafeUtf8(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // In UTF-8 every lead and continuation byte is 0x80 or above, so a byte below 0x20 can
        // only be a control character.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return false;
        // U+FFFE and U+FFFF
        if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF
            && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
            return false;
    }
    // The scan above ignores UTF-8 structure, so a malformed sequence passes it and is rejected
    // only here.
    return QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8();
}

QString XmlSafeText(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A paired surrogate is a character from U+10000 on, which XML allows; stepping past its
        // low half keeps that half from being replaced as unpaired.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        const bool allowed = (c >= 0x20 && !QChar::isSurrogate(c) && c != 0xFFFE && c != 0xFFFF) || c == u'\t'
                             || c == u'\n' || c == u'\r';
        if (!allowed)
            text[i] = QChar(QChar::ReplacementCharacter);
    }
    return text;
}

std::string XmlSafeUtf8(std::string text)
{
    if (IsXmlSafeUtf8(text))
        return text;
    return XmlSafeText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))).toStdString();
}

namespace {

template <bool kNonCharacters>
void appendEscaped(QByteArray &out, std::string_view text, XmlEscape where)
{
    const bool attribute = where == XmlEscape::Attribute;
    const bool quotes = where != XmlEscape::Text;
    const char *const data = text.data();
    const std::size_t size = text.size();
    std::size_t plain = 0;  // start of the bytes not yet written
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(data[i]);
        // Bytes from 0x80 on stay in the plain run, so multi-byte characters are copied in bulk;
        // 0xEF stops the loop only when non-characters are checked.
        if (c >= 0x20 && c != '&' && c != '<' && c != '>' && c != '"' && (!kNonCharacters || c != 0xEF))
            continue;
        const char *reference;
        std::size_t length = 1;
        switch (c) {
        case '<': reference = "&lt;"; break;
        case '>': reference = "&gt;"; break;
        case '&': reference = "&amp;"; break;
        case '"':
            // Continuing leaves the byte in the plain run, to be copied unchanged with it.
            if (!quotes)
                continue;
            reference = "&quot;";
            break;
        case '\r': reference = "&#13;"; break;
        case '\t':
            if (!attribute)
                continue;
            reference = "&#9;";
            break;
        case '\n':
            if (!attribute)
                continue;
            reference = "&#10;";
            break;
        case 0xEF:  // U+FFFE and U+FFFF
            // Masking with 0xFE matches both EF BF BE (U+FFFE) and EF BF BF (U+FFFF).
            if (i + 2 < size && static_cast<unsigned char>(data[i + 1]) == 0xBF
                && (static_cast<unsigned char>(data[i + 2]) & 0xFE) == 0xBE) {
                reference = "\xEF\xBF\xBD";
                length = 3;
                break;
            }
            continue;
        default: reference = "\xEF\xBF\xBD"; break;
        }
        // For example, "a<b" writes "a", then "&lt;", and the final append adds "b". For a
        // three-byte non-character, i moves to its last byte, so the plain run restarts after it.
        out.append(data + plain, static_cast<qsizetype>(i - plain));
        out.append(reference);
        i += length - 1;
        plain = i + 1;
    }
    out.append(data + plain, static_cast<qsizetype>(size - plain));
}

}  // namespace

void AppendXmlEscaped(QByteArray &out, std::string_view text, XmlEscape where, bool xmlSafe)
{
    if (xmlSafe)
        appendEscaped<false>(out, text, where);
    else
        appendEscaped<true>(out, text, where);
}
