// libFuzzer target: reading a page for its copy and writing the copy must
// take any bytes without a crash, a leak, undefined behaviour or a hang, and
// what it writes must need nothing more from outside: read again, a copy
// asks for no resource. The same bytes go through the reader of saved
// pages (MHTML or HTML).
#include "web/mhtml.h"
#include "web/pagecopyhtml.h"
#include "web/pagehtml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every stylesheet comes back with addresses of its own, every other
// resource as a small picture.
class EverythingAtHand : public ResourceSource {
public:
    QByteArray dataUrl(const QUrl &) override { return "data:image/png;base64,iVBORw0KGgo="; }
    std::optional<QString> styleSheet(const QUrl &url) override
    {
        if (m_depth > 3)
            return std::nullopt;
        ++m_depth;
        const QString css = WriteCss(QStringLiteral("@import 'more.css'; a { background: url(x.png) }"), url, *this);
        --m_depth;
        return css;
    }

private:
    int m_depth = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QUrl page(QStringLiteral("https://example.com/dir/page.html"));
    const PageDocument document(DecodePageBytes(bytes, QByteArray()), page);
    document.resources();
    document.title();
    document.text();
    EverythingAtHand source;
    const QByteArray copy = document.write(source);
    const PageDocument again(QString::fromUtf8(copy), page);
    if (!again.resources().isEmpty())
        std::abort();
    CssResources(QString::fromUtf8(bytes), page);
    CopyFromSavedFile(QStringLiteral("https://example.com/"), bytes);
    return 0;
}
