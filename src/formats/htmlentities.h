#pragma once
// HTML text: its named character references, and decoding every reference
// of a text. Shared by the readers of bookmark files and of web pages.

#include <string>
#include <string_view>

// The character of the reference &name; (name without '&' and ';', letter
// case significant); 0 when there is none of that name.
char32_t LookupHtmlEntity(std::string_view name);

// Decodes the character references of HTML text (named, decimal and
// hexadecimal, each ended by ';') in UTF-8 bytes. References that are not
// known or not ended stay as written; a number that is no character becomes
// U+FFFD.
std::string DecodeHtmlText(std::string_view text);
