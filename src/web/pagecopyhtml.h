#pragma once
// A web page made into one self-contained HTML file, no window and no
// network: the page is parsed by an HTML5 parser (gumbo) the way a browser
// builds its tree, and written anew with
//   - every stylesheet (<link rel=stylesheet>, <style>, style attributes,
//     @import, url() in CSS), image (src, srcset, <picture>, posters, icons,
//     background) and font put inline as data: addresses, from what a
//     ResourceSource holds;
//   - scripts, event-handler attributes, frames and embedded objects,
//     <base>, integrity attributes, meta refreshes, earlier policies and
//     comments left out; javascript: addresses dropped;
//   - links (<a>, <area>, forms) made absolute, so they still lead to the
//     site; any other address that is not inline dropped;
//   - a Content-Security-Policy meta first in the head that lets the copy
//     load nothing from the network, and the text in UTF-8.
// The same walk tells which resources the page needs (resources()), so what
// is fetched and what is written never differ.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVector>

#include <memory>
#include <optional>

enum class ResourceKind { Stylesheet, Binary };

struct ResourceNeed {
    QUrl url;
    ResourceKind kind = ResourceKind::Binary;
};

// What the writer puts in place of an address.
class ResourceSource {
public:
    virtual ~ResourceSource() = default;
    // A data: address of the resource, empty when it is not at hand.
    virtual QByteArray dataUrl(const QUrl &url) = 0;
    // The stylesheet as written by WriteCss, when at hand.
    virtual std::optional<QString> styleSheet(const QUrl &url) = 0;
};

// The policy every copy carries: nothing from the network, scripts never.
extern const char kCopyPolicy[];

class PageDocument {
public:
    // `html` is the page's text (see DecodePageBytes); `pageUrl` the
    // address that gave it (relative addresses are resolved against it, or
    // against its <base>).
    PageDocument(const QString &html, const QUrl &pageUrl);
    ~PageDocument();
    PageDocument(const PageDocument &) = delete;
    PageDocument &operator=(const PageDocument &) = delete;

    QString title() const;
    // What a person reads of the page: its body's text, blanks collapsed,
    // blocks on lines of their own.
    QString text() const;
    // Every resource the copy needs, each once, in document order.
    QVector<ResourceNeed> resources() const;
    // The copy, UTF-8.
    QByteArray write(ResourceSource &source) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> m_parsed;
};

// The resources a stylesheet needs (@import as Stylesheet, url() as Binary),
// resolved against `base`.
QVector<ResourceNeed> CssResources(const QString &css, const QUrl &base);
// The stylesheet with every address in it inline (or emptied).
QString WriteCss(const QString &css, const QUrl &base, ResourceSource &source);
// A stylesheet's bytes as text: a byte-order mark, the header's charset, its
// @charset rule, `fallbackCharset` (the page's), UTF-8.
QString DecodeStyleSheet(const QByteArray &bytes, const QByteArray &contentType, const QByteArray &fallbackCharset);
// "data:<type>;base64,...": the type as the server named it when it is a
// plain media type, else sniffed from the bytes.
QByteArray MakeDataUrl(const QByteArray &bytes, const QByteArray &contentType);
// The candidate of a srcset a copy keeps: the smallest of 1000 pixels wide
// or more, else the widest; by density the largest up to 2x.
QString ChooseSrcsetCandidate(const QString &srcset);
