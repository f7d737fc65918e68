// libFuzzer target: the bookmark HTML reader must take any bytes without a
// crash, a leak, undefined behaviour or a hang.
#include "exchange/bookmarkhtml.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DetachedFolder root(std::string("root"));
    bool depthCut = false;
    ReadBookmarkHtml(QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), root.get(),
                     {}, &depthCut);
    DecodeHtmlText(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
