/*
 * Runs one GET through a chain of redirects. start resets the state, hop has the AddressGuard
 * clear each address, request issues the reply, and answered, received and ended react to its
 * signals until settle records the outcome. m_reply holds the one live reply, and every handler
 * ignores any other. A generation counter, bumped by cancel and so by every start, silences guard
 * callbacks and queued signals left over from an earlier run.
 */
#include "web/boundedget.h"

#include "web/weburl.h"
#include "web/addressguard.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <algorithm>

QString GetFaultText(const GetResult &r)
{
    switch (r.fault) {
    case GetFault::None: return QString();
    case GetFault::NotWeb: return QStringLiteral("not an http or https address");
    case GetFault::Refused: return QStringLiteral("refused: a public page leading to a local address");
    case GetFault::HttpStatus: return QStringLiteral("the server answered %1").arg(r.status);
    case GetFault::TooLarge: return QStringLiteral("larger than allowed");
    case GetFault::TimedOut: return QStringLiteral("no answer in time");
    case GetFault::TooManyRedirects: return QStringLiteral("too many redirects");
    case GetFault::RedirectLoop: return QStringLiteral("redirect loop");
    case GetFault::RedirectNowhere: return QStringLiteral("redirect without a usable new address");
    case GetFault::Network: return QStringLiteral("network error: %1").arg(r.detail);
    }
    return QString();
}

BoundedGet::BoundedGet(QNetworkAccessManager *manager, AddressGuard *guard, QObject *parent)
    : QObject(parent), m_manager(manager), m_guard(guard), m_deadline(new QTimer(this))
{
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] { settle(GetFault::TimedOut); });
}

BoundedGet::~BoundedGet()
{
    dropReply();
}

void BoundedGet::start(const QUrl &url, qint64 maxBytes, int timeoutMs, int maxRedirects)
{
    cancel();
    m_result = GetResult();
    m_result.finalUrl = url;
    m_seen.clear();
    m_maxBytes = maxBytes;
    m_maxRedirects = maxRedirects;
    m_running = true;
    if (!IsWebScheme(url) || url.host().isEmpty()) {
        settle(GetFault::NotWeb);
        return;
    }
    // The starting address counts as seen, so a redirect back to it is a loop.
    m_seen.insert(UrlKey(url));
    m_deadline->start(std::max(1, timeoutMs));
    hop(url);
}

void BoundedGet::cancel()
{
    ++m_generation;
    m_running = false;
    m_deadline->stop();
    dropReply();
}

void BoundedGet::hop(const QUrl &url)
{
    m_result.finalUrl = url;
    const unsigned generation = m_generation;
    QPointer<BoundedGet> self(this);
    m_guard->check(url, [self, generation, url](bool allowed) {
        // Drops a verdict that arrives after cancel, a restart or the end of the run.
        if (!self || generation != self->m_generation || !self->m_running)
            return;
        if (!allowed)
            self->settle(GetFault::Refused);
        else
            self->request(url);
    });
}

void BoundedGet::request(const QUrl &url)
{
    m_headersTaken = false;
    m_result.body.clear();
    QNetworkReply *reply = m_manager->get(WebGetRequest(url));
    // Caps what Qt buffers ahead of readAll at 256 KiB, so the body is taken in pieces that
    // received checks against maxBytes.
    reply->setReadBufferSize(256 * 1024);
    m_reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { answered(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { received(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { ended(reply); });
}

void BoundedGet::dropReply()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    DropWebReply(reply, this);
}

void BoundedGet::answered(QNetworkReply *reply)
{
    // Called from every reply signal, so the headers are taken before any body is kept, whichever
    // signal comes first; an invalid status attribute means no HTTP headers yet, and the next
    // signal tries again.
    if (reply != m_reply || m_headersTaken)
        return;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid())
        return;
    m_headersTaken = true;
    const int status = statusAttribute.toInt();
    m_result.status = status;
    m_result.contentType = reply->rawHeader("Content-Type");
    if (IsRedirectStatus(status)) {
        const QUrl target = RedirectTarget(m_result.finalUrl, reply->rawHeader("Location"));
        dropReply();
        ++m_result.redirects;
        if (!target.isValid()) {
            settle(GetFault::RedirectNowhere);
            return;
        }
        const QString key = UrlKey(target);
        if (m_seen.contains(key)) {
            m_result.finalUrl = target;
            settle(GetFault::RedirectLoop);
            return;
        }
        // Redirects are counted before this test, so with maxRedirects 10 the tenth redirect is
        // followed and the eleventh settles TooManyRedirects.
        if (m_result.redirects > m_maxRedirects) {
            m_result.finalUrl = target;
            settle(GetFault::TooManyRedirects);
            return;
        }
        m_seen.insert(key);
        hop(target);
        return;
    }
    if (status >= 400) {
        settle(GetFault::HttpStatus);
        return;
    }
    // A missing or unreadable Content-Length gives 0 and passes; received and ended still cap the
    // body as it arrives.
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (length > m_maxBytes)
        settle(GetFault::TooLarge);
}

void BoundedGet::received(QNetworkReply *reply)
{
    answered(reply);
    if (reply != m_reply || !m_headersTaken)
        return;
    m_result.body += reply->readAll();
    if (m_result.body.size() > m_maxBytes)
        settle(GetFault::TooLarge);
}

void BoundedGet::ended(QNetworkReply *reply)
{
    answered(reply);
    if (reply != m_reply)
        return;
    if (m_headersTaken && reply->error() == QNetworkReply::NoError) {
        m_result.body += reply->readAll();
        settle(m_result.body.size() > m_maxBytes ? GetFault::TooLarge : GetFault::None);
        return;
    }
    m_result.detail = reply->errorString();
    // Any reply error, or an end with no HTTP status taken, lands here; Qt's own timeout is
    // reported as TimedOut, everything else as Network with Qt's error text.
    settle(reply->error() == QNetworkReply::TimeoutError ? GetFault::TimedOut : GetFault::Network);
}

void BoundedGet::settle(GetFault fault)
{
    if (!m_running)
        return;
    m_running = false;
    m_deadline->stop();
    dropReply();
    m_result.fault = fault;
    // A failed result keeps status and finalUrl for the message, but never a partial body.
    if (fault != GetFault::None)
        m_result.body.clear();
    const unsigned generation = m_generation;
    // Emitting on the next turn lets start return before finished() arrives, even for NotWeb; a
    // cancel or restart in between changes the generation and silences it.
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            emit finished();
    });
}
