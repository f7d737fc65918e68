/*
 * Copies a web page over the network into one self-contained file. PageCopier::start resets the
 * state, checks the address with an AddressGuard and fetches the page with a BoundedGet.
 * pageFetched parses it into a PageDocument and queues each resource the page needs. pump keeps up
 * to `jobs` requests running, and resourceFetched records each result and queues what a fetched
 * stylesheet refers to. Once the queue and the running requests are both empty, writeCopy hands
 * everything to the document through a FetchedSource. A byte budget, a request count and a
 * generation counter are shared across these steps, and cancel raises the generation so callbacks
 * that arrive late do nothing. PageCopyBatch runs several PageCopiers side by side.
 */
#include "web/pagecopier.h"

#include "web/weburl.h"
#include "web/pagecopyhtml.h"
#include "web/pagehtml.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSet>
#include <QTimer>

namespace {

// One key function is used for m_fetched, m_styleText and FetchedSource, so the writer's lookups
// match the entries made while fetching.
QString keyOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

// Parameters after ';' are ignored ("Text/HTML; charset=utf-8" becomes "text/html"), and a missing
// type counts as a page.
bool isPageType(const QByteArray &contentType)
{
    QByteArray type = contentType;
    if (const qsizetype semicolon = type.indexOf(';'); semicolon >= 0)
        type.truncate(semicolon);
    type = type.trimmed().toLower();
    return type.isEmpty() || type == "text/html" || type == "application/xhtml+xml";
}

// What the writer is handed: the fetched resources, stylesheets written on
// demand (each once, an import cycle cut).
class FetchedSource : public ResourceSource {
public:
    FetchedSource(const QHash<QString, QByteArray> &types, const QHash<QString, QByteArray> &bytes,
                  const QHash<QString, QString> &styles)
        : m_types(types), m_bytes(bytes), m_styles(styles)
    {
    }

    // Empty for an address that was not fetched. writeCopy leaves stylesheets out of `bytes`, so
    // they are empty here too. A data address is built once and cached, so an image used many
    // times is encoded once.
    QByteArray dataUrl(const QUrl &url) override
    {
        const QString key = keyOf(url);
        const auto found = m_bytes.constFind(key);
        if (found == m_bytes.constEnd())
            return QByteArray();
        if (const auto known = m_data.constFind(key); known != m_data.constEnd())
            return *known;
        const QByteArray data = MakeDataUrl(*found, m_types.value(key));
        m_data.insert(key, data);
        return data;
    }

    // m_writing holds the sheets now being written. If a imports b and b imports a, then while b
    // is written the import of a returns nullopt, which WriteCss writes as "data:,", so the cycle
    // ends.
    std::optional<QString> styleSheet(const QUrl &url) override
    {
        const QString key = keyOf(url);
        if (const auto done = m_written.constFind(key); done != m_written.constEnd())
            return *done;
        const auto text = m_styles.constFind(key);
        if (text == m_styles.constEnd() || m_writing.contains(key))
            return std::nullopt;
        m_writing.insert(key);
        // WriteCss calls back into this source for the sheet's own url() and @import references,
        // so the recursion follows the import chain.
        const QString written = WriteCss(*text, url, *this);
        m_writing.remove(key);
        m_written.insert(key, written);
        return written;
    }

private:
    // Held by reference: the hashes must outlive this source, as the locals in writeCopy do.
    const QHash<QString, QByteArray> &m_types;
    const QHash<QString, QByteArray> &m_bytes;
    const QHash<QString, QString> &m_styles;
    QHash<QString, QByteArray> m_data;
    QHash<QString, QString> m_written;
    QSet<QString> m_writing;
};

}  // namespace

// With no manager given, the copier makes one as its own child.
PageCopier::PageCopier(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent), m_manager(manager ? manager : new QNetworkAccessManager(this))
{
}

PageCopier::~PageCopier() = default;

void PageCopier::start(const QString &address, const PageCopyOptions &options)
{
    // Cancelling first drops every request and pending callback of an earlier copy before its
    // state is reset.
    cancel();
    m_options = options;
    m_copy = PageCopy();
    m_copy.address = address;
    m_copy.taken = QDateTime::currentDateTimeUtc();
    // The budget covers the page and all its resources together; each fetch subtracts what it
    // received.
    m_budget = options.maxBytes;
    m_running = true;
    m_guard = new AddressGuard(this, options.hostTest);
    const QUrl url = WebRequestUrl(address);
    // A failure this early still reaches finished() only through settle's queued call, after start
    // has returned.
    if (!url.isValid()) {
        m_copy.fault = GetFault::NotWeb;
        fail(QStringLiteral("not an http or https address"));
        return;
    }
    // Captured so the guard's callback does nothing if the copier was cancelled or restarted
    // meanwhile; QPointer covers a copier that was deleted.
    const unsigned generation = m_generation;
    QPointer<PageCopier> self(this);
    m_guard->checkOrigin(url, [self, generation, url](bool) {
        if (!self || generation != self->m_generation || !self->m_running)
            return;
        self->m_page = new BoundedGet(self->m_manager, self->m_guard, self);
        connect(self->m_page, &BoundedGet::finished, self, &PageCopier::pageFetched);
        self->m_page->start(url, self->m_budget, self->m_options.pageTimeoutMs);
    });
}

void PageCopier::cancel()
{
    ++m_generation;
    m_running = false;
    // Every request under way belongs to this copy's guard and page.
    const auto gets = findChildren<BoundedGet *>(QString(), Qt::FindDirectChildrenOnly);
    for (BoundedGet *get : gets) {
        get->cancel();
        get->deleteLater();
    }
    m_page = nullptr;
    if (m_guard)
        m_guard->deleteLater();
    m_guard = nullptr;
    m_document.reset();
    m_queue.clear();
    m_fetched.clear();
    m_styleText.clear();
    m_inFlight = 0;
    m_asked = 0;
}

void PageCopier::pageFetched()
{
    const GetResult &got = m_page->result();
    m_copy.status = got.status;
    m_copy.finalAddress = UrlKey(got.finalUrl);
    m_copy.fault = got.fault;
    if (!got.ok()) {
        fail(GetFaultText(got));
        return;
    }
    // A NUL byte in the first 1024 bytes marks the body as binary, even when its type claims HTML.
    if (!isPageType(got.contentType) || got.body.left(1024).contains('\0')) {
        m_copy.notHtml = true;
        fail(QStringLiteral("not a web page (%1)").arg(QString::fromLatin1(got.contentType)));
        return;
    }
    // The page's bytes come out of the budget first, and resources share what remains.
    m_budget -= got.body.size();
    m_copy.bytesFetched = got.body.size();
    // The charset comes from the Content-Type or else from a meta tag. It is kept as the fallback
    // for stylesheets that name none.
    m_pageCharset = CharsetOfContentType(got.contentType);
    if (m_pageCharset.isEmpty())
        m_pageCharset = DeclaredMetaCharset(got.body);
    m_document = std::make_unique<PageDocument>(DecodePageBytes(got.body, got.contentType), got.finalUrl);
    m_copy.title = m_document->title();
    m_copy.text = m_document->text();
    // resources() walks the page without a source, so it only lists needs and writes nothing.
    for (const ResourceNeed &need : m_document->resources())
        enqueue(need.url, need.kind);
    // pump also writes the copy at once when the page needs nothing.
    pump();
}

// The key goes into m_fetched, with ok false, when it is queued, so a second reference is never
// queued again, even while the first is still being fetched. Past maxResources, every reference to
// a new address adds one to resourcesMissing.
void PageCopier::enqueue(const QUrl &url, ResourceKind kind)
{
    const QString key = keyOf(url);
    if (m_fetched.contains(key))
        return;
    if (m_asked >= m_options.maxResources) {
        ++m_copy.resourcesMissing;
        return;
    }
    ++m_asked;
    m_fetched.insert(key, Fetched());
    m_queue.emplace_back(url, kind);
}

void PageCopier::pump()
{
    // A `jobs` value below 1 counts as 1. Once the budget is spent, each queued resource is
    // counted as missing without a request.
    while (m_running && m_inFlight < std::max(1, m_options.jobs) && !m_queue.empty()) {
        const auto [url, kind] = m_queue.front();
        m_queue.pop_front();
        if (m_budget <= 0) {
            ++m_copy.resourcesMissing;
            continue;
        }
        auto *get = new BoundedGet(m_manager, m_guard, this);
        const QString key = keyOf(url);
        const ResourceKind k = kind;
        // Key and kind are captured by value, so the result is filed under the address that was
        // asked for, even after a redirect.
        connect(get, &BoundedGet::finished, this, [this, get, key, k] { resourceFetched(get, key, k); });
        ++m_inFlight;
        // Each request may use the whole remaining budget, so several running at once can overrun
        // it together; resourceFetched tests each size again.
        get->start(url, m_budget, m_options.resourceTimeoutMs);
    }
    // This is the only call of writeCopy: nothing queued and nothing running.
    if (m_running && m_inFlight == 0 && m_queue.empty())
        writeCopy();
}

void PageCopier::resourceFetched(BoundedGet *get, const QString &key, ResourceKind kind)
{
    --m_inFlight;
    const GetResult got = get->result();
    get->deleteLater();
    // A body larger than what is left now, after other requests finished first, is counted as
    // missing.
    if (!got.ok() || got.body.size() > m_budget) {
        ++m_copy.resourcesMissing;
    } else {
        m_budget -= got.body.size();
        m_copy.bytesFetched += got.body.size();
        Fetched &fetched = m_fetched[key];
        fetched.ok = true;
        fetched.contentType = got.contentType;
        // Stylesheets are stored as decoded text, not bytes. Their own references resolve against
        // the final address after redirects, or against the key when there is none.
        if (kind == ResourceKind::Stylesheet) {
            const QString css = DecodeStyleSheet(got.body, got.contentType, m_pageCharset);
            m_styleText.insert(key, css);
            for (const ResourceNeed &need : CssResources(css, got.finalUrl.isValid() ? got.finalUrl : QUrl(key)))
                enqueue(need.url, need.kind);
        } else {
            fetched.bytes = got.body;
        }
    }
    pump();
}

void PageCopier::writeCopy()
{
    QHash<QString, QByteArray> types;
    QHash<QString, QByteArray> bytes;
    // Every ok entry counts as put inline. Stylesheets stay out of `bytes`, so they reach the
    // writer only through styleSheet().
    for (auto it = m_fetched.cbegin(); it != m_fetched.cend(); ++it) {
        if (!it->ok)
            continue;
        ++m_copy.resources;
        if (!m_styleText.contains(it.key())) {
            types.insert(it.key(), it->contentType);
            bytes.insert(it.key(), it->bytes);
        }
    }
    FetchedSource source(types, bytes, m_styleText);
    m_copy.html = m_document->write(source);
    settle();
}

void PageCopier::fail(const QString &failure)
{
    m_copy.failure = failure;
    settle();
}

void PageCopier::settle()
{
    // Only the first settle after start acts. It frees the parsed page and the fetched data but
    // keeps m_copy for result().
    if (!m_running)
        return;
    m_running = false;
    m_document.reset();
    m_fetched.clear();
    m_styleText.clear();
    const unsigned generation = m_generation;
    // Queued so finished() comes after start() or the current callback returns. The generation
    // test drops it after a cancel or restart.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            emit finished();
    });
}

PageCopy CopyPage(const QString &address, const PageCopyOptions &options, QNetworkAccessManager *manager)
{
    PageCopier copier(manager);
    QEventLoop loop;
    QObject::connect(&copier, &PageCopier::finished, &loop, &QEventLoop::quit);
    copier.start(address, options);
    // A copy that failed inside start() is no longer running, so its result is returned without
    // running the loop.
    if (copier.isRunning())
        loop.exec();
    return copier.result();
}

PageCopyBatch::PageCopyBatch(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent), m_manager(manager ? manager : new QNetworkAccessManager(this))
{
}

void PageCopyBatch::start(const QStringList &addresses, const PageCopyOptions &options, int atOnce)
{
    cancel();
    m_options = options;
    m_waiting = addresses;
    m_total = int(addresses.size());
    m_done = 0;
    m_running = true;
    // Each next() starts one address, so at most `atOnce` copies (at least one) run at a time. A
    // shorter list simply stops early.
    for (int i = 0; i < std::max(1, atOnce); ++i)
        next();
    if (m_total == 0) {
        m_running = false;
        // An empty list still reports finished(false), later, from the event loop.
        QTimer::singleShot(0, this, [this] { emit finished(false); });
    }
}

void PageCopyBatch::cancel()
{
    // Only a running batch acts. It emits finished(true) at once, so calling start() again during
    // a batch first reports that batch as cancelled.
    if (!m_running)
        return;
    m_running = false;
    const auto copiers = findChildren<PageCopier *>(QString(), Qt::FindDirectChildrenOnly);
    for (PageCopier *copier : copiers) {
        copier->cancel();
        copier->deleteLater();
    }
    m_waiting.clear();
    m_active = 0;
    emit finished(true);
}

void PageCopyBatch::next()
{
    if (!m_running || m_waiting.isEmpty())
        return;
    auto *copier = new PageCopier(m_manager, this);
    ++m_active;
    // copied() is emitted before the running test, so a slot that cancels the batch there stops
    // any further copies. Each finished copy starts the next address, which keeps the number
    // running steady.
    connect(copier, &PageCopier::finished, this, [this, copier] {
        --m_active;
        ++m_done;
        const PageCopy copy = copier->result();
        copier->deleteLater();
        emit copied(copy);
        if (!m_running)
            return;
        if (m_waiting.isEmpty() && m_active == 0) {
            m_running = false;
            emit finished(false);
            return;
        }
        next();
    });
    copier->start(m_waiting.takeFirst(), m_options);
}
