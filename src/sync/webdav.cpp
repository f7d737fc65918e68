#include "sync/webdav.h"

#include "sync/floccusxbel.h"

#include <QLocale>
#include <QNetworkRequest>

namespace {

// An HTTP date (RFC 7231: IMF-fixdate, and the two obsolete forms).
QDateTime httpDate(const QByteArray &text)
{
    const QString value = QString::fromLatin1(text).trimmed();
    const QLocale c = QLocale::c();
    for (const char *format : {"ddd, dd MMM yyyy HH:mm:ss 'GMT'", "dddd, dd-MMM-yy HH:mm:ss 'GMT'", "ddd MMM d HH:mm:ss yyyy"}) {
        QDateTime time = c.toDateTime(value, QString::fromLatin1(format));
        if (time.isValid()) {
            time.setTimeSpec(Qt::UTC);
            if (time.date().year() < 1970)
                time = time.addYears(100);
            return time;
        }
    }
    return {};
}

}  // namespace

WebDavClient::WebDavClient(QObject *parent) : QObject(parent)
{
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void WebDavClient::setCredentials(const QString &user, const QString &password)
{
    m_authorization.clear();
    if (!user.isEmpty())
        m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

QNetworkRequest WebDavClient::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Cache-Control", "no-cache");
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    return request;
}

void WebDavClient::get(const QUrl &url, Done done)
{
    track(m_manager.get(request(url)), std::move(done), true);
}

void WebDavClient::head(const QUrl &url, Done done)
{
    track(m_manager.head(request(url)), std::move(done), false);
}

void WebDavClient::put(const QUrl &url, const QByteArray &body, const QByteArray &contentType,
                       const Precondition &precondition, Done done)
{
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    switch (precondition.condition) {
    case Condition::None: break;
    case Condition::IfMatch: req.setRawHeader("If-Match", precondition.etag); break;
    case Condition::IfNoneMatchAny: req.setRawHeader("If-None-Match", "*"); break;
    case Condition::IfUnmodifiedSince:
        req.setRawHeader("If-Unmodified-Since",
                         QLocale::c().toString(precondition.since.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1());
        break;
    }
    if (!precondition.lockToken.isEmpty())
        req.setRawHeader("If", "(" + precondition.lockToken + ")");
    track(m_manager.put(req, body), std::move(done), true);
}

void WebDavClient::remove(const QUrl &url, Done done)
{
    track(m_manager.deleteResource(request(url)), std::move(done), true);
}

void WebDavClient::lock(const QUrl &url, int seconds, Done done)
{
    static const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                                   "<D:locktype><D:write/></D:locktype><D:owner>Linkery</D:owner></D:lockinfo>\n";
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
    req.setRawHeader("Timeout", "Second-" + QByteArray::number(seconds));
    req.setRawHeader("Depth", "0");
    req.setRawHeader("If-Match", "*");
    track(m_manager.sendCustomRequest(req, "LOCK", body), std::move(done), true);
}

void WebDavClient::unlock(const QUrl &url, const QByteArray &lockToken, Done done)
{
    QNetworkRequest req = request(url);
    req.setRawHeader("Lock-Token", lockToken);
    track(m_manager.sendCustomRequest(req, "UNLOCK"), std::move(done), true);
}

void WebDavClient::abortAll()
{
    for (QNetworkReply *reply : findChildren<QNetworkReply *>())
        reply->abort();
}

void WebDavClient::track(QNetworkReply *reply, Done done, bool readBody)
{
    reply->setParent(this);
    reply->setReadBufferSize(0);
    auto received = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    if (readBody) {
        connect(reply, &QNetworkReply::readyRead, reply, [reply, received, tooLarge] {
            if (*tooLarge)
                return;
            if (received->size() + reply->bytesAvailable() > kMaxSyncFileBytes) {
                *tooLarge = true;
                reply->abort();
                return;
            }
            received->append(reply->readAll());
        });
    }
    connect(reply, &QNetworkReply::finished, this, [reply, received, tooLarge, done = std::move(done)] {
        DavReply result;
        if (!*tooLarge)
            received->append(reply->readAll());
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = reply->error();
        result.errorText = reply->errorString();
        result.etag = reply->rawHeader("ETag").trimmed();
        result.lastModified = httpDate(reply->rawHeader("Last-Modified"));
        result.serverDate = httpDate(reply->rawHeader("Date"));
        result.location = QString::fromUtf8(reply->rawHeader("Location"));
        result.lockToken = reply->rawHeader("Lock-Token").trimmed();
        result.body = std::move(*received);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool bodyExpected = reply->operation() == QNetworkAccessManager::GetOperation;
        result.cut = *tooLarge
                     || (bodyExpected && length.isValid() && length.toLongLong() != result.body.size())
                     || (result.status != 0 && (result.error == QNetworkReply::RemoteHostClosedError
                                                || result.error == QNetworkReply::ProtocolFailure
                                                || result.error == QNetworkReply::OperationCanceledError));
        // A status that is no error to Qt but an abort or a cut is one to us.
        if (result.cut && result.error == QNetworkReply::NoError)
            result.error = QNetworkReply::RemoteHostClosedError;
        reply->deleteLater();
        done(result);
    });
}
