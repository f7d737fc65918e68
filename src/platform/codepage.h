#pragma once
// Conversion between wide text (QString) and the narrow code page in which
// the book, settings and shortcut files keep their texts.
//
// The code page is the locale's codeset unless setCodePage() names another
// (from [SETTINGS] CODEPAGE of Linkery.ini, for example "CP936"), so a data
// file written on a machine with another code page opens with its texts and
// its password. A character the code page cannot hold becomes '?'; a byte
// sequence that is not valid in it reads as '?' (U+FFFD under UTF-8).

#include <QString>

#include <string>
#include <string_view>

namespace platform {

// Sets the narrow code page by its iconv name; an empty name selects the
// locale's codeset. Returns false, leaving the code page unchanged, when
// iconv does not know the name or the code page does not keep ASCII text as
// the same bytes (UTF-16, UTF-32, UTF-7, EBCDIC, ...).
bool setCodePage(const QString &name);

enum class CodePageFit { Usable, Unknown, NotAscii };
// Whether setCodePage(name) would take the code page, and if not, why.
CodePageFit checkCodePage(const QString &name);

// The iconv name of the code page in use.
QString codePage();

// Whether the code page in use is UTF-8, so that UTF-8 bytes need no
// conversion.
bool isUtf8CodePage();

// Both are safe to call from any thread.
std::string toNarrow(const QString &text);
// The same, setting `lossy` when a character of `text` had to become '?'
// (or was converted so that it does not read back the same).
std::string toNarrow(const QString &text, bool *lossy);
QString fromNarrow(std::string_view bytes);

}  // namespace platform
