/*
 * Turns typed addresses and redirect targets into http or https URLs without fragments, keys URLs
 * as fully encoded strings, and builds GET requests that skip the cache and leave redirects to the
 * caller. WebRequestUrl and RedirectTarget give an invalid QUrl for anything unusable.
 */
#include "web/weburl.h"

#include <QNetworkReply>
#include <QNetworkRequest>

QUrl WebRequestUrl(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    QUrl url(text, QUrl::TolerantMode);
    // "www.example.com/x" has no scheme, and "example.com:8080/x" reads as
    // the scheme "example.com"; a browser opens both as http.
    if (url.scheme().isEmpty() || url.scheme().contains(QLatin1Char('.')))
        url = QUrl::fromUserInput(text);
    // A URL still not http(s) after the fallback, such as mailto: or file:, or one without a host,
    // is rejected.
    if (!url.isValid() || !IsWebScheme(url) || url.host().isEmpty())
        return QUrl();
    // The fragment never reaches the server, so addresses differing only there share one UrlKey.
    url.setFragment(QString());
    return url;
}

bool IsWebScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool IsRedirectStatus(int status)
{
    // Only these five count as redirects; 300 and 304 do not.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QUrl RedirectTarget(const QUrl &from, const QByteArray &location)
{
    if (location.isEmpty())
        return QUrl();
    QUrl next = from.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
    if (!next.isValid() || !IsWebScheme(next) || next.host().isEmpty())
        return QUrl();
    next.setFragment(QString());
    return next;
}

QString UrlKey(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

QNetworkRequest WebGetRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // Manual redirects let the caller follow each hop itself, counting them and catching loops.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Mozilla/5.0 (compatible; Linkery)"));
    return request;
}

void DropWebReply(QNetworkReply *reply, const QObject *receiver)
{
    // Disconnecting first keeps any further signal of this reply, including the finished() an
    // abort() raises, from reaching the receiver.
    QObject::disconnect(reply, nullptr, receiver, nullptr);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isRunning() && status < 400)
        reply->abort();
    reply->deleteLater();
}
