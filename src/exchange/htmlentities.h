#pragma once
// Named character references of HTML.

#include <string_view>

// The character of the reference &name; (name without '&' and ';', letter
// case significant); 0 when there is none of that name.
char32_t LookupHtmlEntity(std::string_view name);
