#pragma once
// Text in XML 1.0 for every reader and writer of an XML format: which
// characters XML can hold, text made safe for it, and text escaped for an
// element's content or an attribute's value.

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

// A character XML 1.0 allows in a document: tab, line feed, carriage return
// and the characters from U+0020 on, without surrogates, U+FFFE and U+FFFF.
constexpr bool IsXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether `text` is well-formed UTF-8 of characters XML 1.0 allows.
bool IsXmlSafeUtf8(std::string_view text);

// The text with every character XML 1.0 cannot hold (an unpaired surrogate
// among them) as U+FFFD.
QString XmlSafeText(QString text);

// The same for UTF-8 text: as it is when IsXmlSafeUtf8, else decoded (a
// malformed sequence as U+FFFD) and made safe.
std::string XmlSafeUtf8(std::string text);

// Where escaped text goes.
enum class XmlEscape {
    Text,        // an element's content: & < > as references
    QuotedText,  // the same, and " as &quot; too
    Attribute,   // a value in double quotes: & < > " and tab and line feed as references
};

// Appends UTF-8 `text` to `out` escaped for `where`: everywhere a carriage
// return as &#13; (a reader would turn it into a line feed); the other
// control characters and U+FFFE, U+FFFF, which XML 1.0 cannot hold, as
// U+FFFD. The text is expected to be well-formed UTF-8 (XmlSafeUtf8);
// where it is known to be XML-safe (`xmlSafe`, IsXmlSafeUtf8) the look for
// U+FFFE and U+FFFF is spared.
void AppendXmlEscaped(QByteArray &out, std::string_view text, XmlEscape where, bool xmlSafe = false);
