/*
 * Fetches a page's title with one bounded GET at a time. start() resets the state and arms the
 * deadline; request() sends each hop and routes the reply's three signals to answered(),
 * received() and ended(), which share m_reply, m_body and m_headersTaken. answered() reads the
 * status and headers once per hop, then either follows a redirect with a new request or ends on an
 * error or a non-page type. received() and ended() gather bytes for finishWithBody(). Every path
 * ends in settle(), which queues finished() guarded by m_generation, so a cancelled or restarted
 * fetch emits nothing.
 */
#include "web/pagetitle.h"

#include "web/pageaddress.h"
#include "web/pagehtml.h"
#include "web/weburl.h"

#include "platform/language.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {

// The media type of a Content-Type, without its parameters.
QByteArray mediaType(const QByteArray &contentType)
{
    // Drops parameters such as the charset: "Text/HTML; charset=utf-8" gives "text/html" after
    // trimming and lowering.
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

// Whether a Content-Type names a web page; a missing one may be one.
bool isPageType(const QByteArray &contentType)
{
    // An empty type counts as a page, so a body sent without a Content-Type is still read;
    // looksBinary() judges it later.
    const QByteArray type = mediaType(contentType);
    return type.isEmpty() || type == "text/html" || type == "application/xhtml+xml";
}

// A NUL among the first bytes of a page that is not UTF-16: a binary file
// served without a type, or as the wrong one.
bool looksBinary(const QByteArray &bytes)
{
    // A UTF-16 byte order mark means NUL bytes are ordinary in the text, so such a body is not
    // called binary.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    // Only the first 1024 bytes are checked; a NUL further on does not count.
    return bytes.left(1024).contains('\0');
}

}  // namespace

QString PageTitleFaultText(const PageTitleResult &r)
{
    WebFaultFacts facts;
    facts.status = r.status;
    facts.reasonPhrase = r.reasonPhrase;
    facts.detail = r.detail;
    facts.redirects = r.redirects;
    facts.contentType = r.contentType;
    facts.bytesRead = r.bytesRead;
    facts.cutShort = r.cutShort;
    return WebFaultText(r.fault, facts);
}

// Without a given manager, one is made as the fetcher's child and so deleted with it; a given
// manager is not owned.
PageTitleFetcher::PageTitleFetcher(QObject *parent, QNetworkAccessManager *manager)
    : QObject(parent),
      m_manager(manager ? manager : new QNetworkAccessManager(this)),
      m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    // start() arms the deadline once and request() never restarts it, so it covers the whole
    // fetch, every redirect hop included.
    connect(m_deadline, &QTimer::timeout, this, [this] { settle(WebFault::TimedOut); });
}

PageTitleFetcher::~PageTitleFetcher()
{
    dropReply();
}

void PageTitleFetcher::start(const QString &address, const PageTitleOptions &options)
{
    // cancel() bumps the generation, so a finished() already queued by an earlier settle() is
    // discarded.
    cancel();
    m_options = options;
    m_result = PageTitleResult();
    m_seen.clear();
    m_running = true;
    const QUrl url = WebRequestUrl(address);
    // An invalid URL means no http(s) address with a host; m_running is already true, so settle()
    // still queues finished().
    if (!url.isValid()) {
        m_result.finalAddress = address;
        settle(WebFault::NotWeb);
        return;
    }
    m_seen.insert(UrlKey(url));
    // A zero or negative timeoutMs is clamped to 1 ms.
    m_deadline->start(std::max(1, m_options.timeoutMs));
    request(url);
}

void PageTitleFetcher::cancel()
{
    ++m_generation;
    m_running = false;
    m_deadline->stop();
    dropReply();
}

void PageTitleFetcher::request(const QUrl &url)
{
    m_current = url;
    // finalAddress follows each hop, so a failure reports the address that failed.
    m_result.finalAddress = UrlKey(url);
    m_body.clear();
    m_contentType.clear();
    m_headScanned = 0;
    m_headersTaken = false;
    QNetworkRequest request = WebGetRequest(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml;q=0.9,*/*;q=0.1");
    QNetworkReply *reply = m_manager->get(request);
    // What the network layer buffers ahead of reading stays small.
    reply->setReadBufferSize(64 * 1024);
    m_reply = reply;
    // Each lambda captures its own reply, so a handler can ignore signals from a reply that is no
    // longer m_reply.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { answered(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { received(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { ended(reply); });
}

void PageTitleFetcher::dropReply()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    DropWebReply(reply, this);
}

// The status and headers are known: a redirect is followed, an error or an
// answer that is no page ends the fetch.
void PageTitleFetcher::answered(QNetworkReply *reply)
{
    // All three reply signals call this, so m_headersTaken makes it act once per hop, and a stale
    // reply is ignored.
    if (reply != m_reply || m_headersTaken)
        return;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without the status attribute the headers are not complete yet; m_headersTaken stays false so
    // a later signal tries again.
    if (!statusAttribute.isValid())
        return;
    m_headersTaken = true;
    const int status = statusAttribute.toInt();
    m_result.status = status;
    m_result.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    m_contentType = reply->rawHeader("Content-Type");
    m_result.contentType = QString::fromLatin1(mediaType(m_contentType));

    // The hop is counted before any check, so with the default maxRedirects of 10, the 11th
    // redirect settles TooManyRedirects with redirects = 11.
    if (IsRedirectStatus(status)) {
        const QUrl target = RedirectTarget(m_current, reply->rawHeader("Location"));
        dropReply();
        ++m_result.redirects;
        if (!target.isValid()) {
            settle(WebFault::RedirectNowhere);
            return;
        }
        const QString key = UrlKey(target);
        m_result.finalAddress = key;
        // The loop check comes before the count check, so a redirect back to an earlier address
        // reports RedirectLoop even past the limit.
        if (m_seen.contains(key)) {
            settle(WebFault::RedirectLoop);
            return;
        }
        if (m_result.redirects > m_options.maxRedirects) {
            settle(WebFault::TooManyRedirects);
            return;
        }
        m_seen.insert(key);
        request(target);
        return;
    }
    if (status >= 400) {
        settle(WebFault::HttpStatus);
        return;
    }
    // A page type leaves the fetch running; its body arrives through received().
    if (!isPageType(m_contentType))
        settle(WebFault::NotHtml);
}

void PageTitleFetcher::received(QNetworkReply *reply)
{
    // readyRead may come before or without metaDataChanged, so headers are taken here first; if
    // that redirected or settled, the m_reply check returns.
    answered(reply);
    if (reply != m_reply || !m_headersTaken)
        return;
    readBody(reply);
    // Only the new bytes and the few before them can complete the head.
    const qsizetype from = std::max<qsizetype>(0, m_headScanned - 8);
    m_headScanned = m_body.size();
    if (m_body.size() >= m_options.maxBytes || PageHeadComplete(QByteArrayView(m_body).sliced(from)))
        finishWithBody();
}

void PageTitleFetcher::ended(QNetworkReply *reply)
{
    answered(reply);
    if (reply != m_reply)
        return;
    if (m_headersTaken) {
        readBody(reply);
        finishWithBody();
        return;
    }
    // No headers means no HTTP answer: the reply's error picks the fault, any other becomes
    // Network, with errorString as the detail.
    m_result.detail = reply->errorString();
    WebFault fault = WebFault::Network;
    switch (reply->error()) {
    case QNetworkReply::HostNotFoundError: fault = WebFault::HostNotFound; break;
    case QNetworkReply::ConnectionRefusedError: fault = WebFault::Refused; break;
    case QNetworkReply::RemoteHostClosedError: fault = WebFault::Closed; break;
    case QNetworkReply::TimeoutError: fault = WebFault::TimedOut; break;
    case QNetworkReply::SslHandshakeFailedError: fault = WebFault::Tls; break;
    default: break;
    }
    settle(fault);
}

void PageTitleFetcher::readBody(QNetworkReply *reply)
{
    // read() is capped at the remaining room, so m_body never exceeds maxBytes.
    const qint64 room = m_options.maxBytes - m_body.size();
    if (room > 0)
        m_body += reply->read(room);
    m_result.bytesRead = m_body.size();
    m_result.cutShort = m_body.size() >= m_options.maxBytes;
}

void PageTitleFetcher::finishWithBody()
{
    // A binary body ends as NotHtml even when its type claimed a page or was missing.
    if (looksBinary(m_body)) {
        settle(WebFault::NotHtml);
        return;
    }
    m_result.title = PageTitleFromBytes(m_body, m_contentType, &m_result.titleCut);
    settle(m_result.title.isEmpty() ? WebFault::NoTitle : WebFault::None);
}

void PageTitleFetcher::settle(WebFault fault)
{
    // m_running makes settle() act once per start(), whether the deadline, a reply signal or
    // finishWithBody() gets there first.
    if (!m_running)
        return;
    m_running = false;
    m_deadline->stop();
    dropReply();
    m_body.clear();
    m_result.fault = fault;
    if (fault != WebFault::None) {
        m_result.title.clear();
        m_result.titleCut = false;
    }
    // Queuing finished() makes it come from the event loop after the current handler returns; a
    // later cancel() or start() changes the generation and suppresses it.
    const unsigned generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            emit finished(m_result);
    });
}

PageTitleResult FetchPageTitle(const QString &address, const PageTitleOptions &options, QNetworkAccessManager *manager)
{
    // Blocks in a nested event loop that finished() quits; other events of the application run
    // meanwhile.
    PageTitleFetcher fetcher(nullptr, manager);
    QEventLoop loop;
    QObject::connect(&fetcher, &PageTitleFetcher::finished, &loop, &QEventLoop::quit);
    fetcher.start(address, options);
    loop.exec();
    return fetcher.result();
}

TitleFetch MakeTitleFetch(const PageTitleOptions &options, QNetworkAccessManager *manager)
{
    return [options, manager](QObject *owner, const QString &address,
                              std::function<void(const FetchedTitle &)> done) {
        // Each fetch has its own fetcher owned by `owner`, so it goes with the owner, or through
        // deleteLater() after finished().
        auto *fetcher = new PageTitleFetcher(owner, manager);
        QObject::connect(fetcher, &PageTitleFetcher::finished, fetcher,
                         [fetcher, done = std::move(done)](const PageTitleResult &result) {
                             FetchedTitle fetched;
                             if (result.ok()) {
                                 fetched.title = result.title;
                                 PageAddRequest cut;
                                 cut.titleCut = result.titleCut;
                                 fetched.note = PageAddressCutText(cut);
                             } else {
                                 fetched.failure = PageTitleFaultText(result);
                             }
                             // deleteLater() rather than delete, since this runs inside the
                             // fetcher's own signal.
                             fetcher->deleteLater();
                             done(fetched);
                         });
        fetcher->start(address, options);
    };
}
