#pragma once
// Web addresses as they are requested from a server, for everything that
// asks one (the link check, fetching a page's title): which addresses are
// asked and how, and where a redirect leads.

#include <QByteArray>
#include <QString>
#include <QUrl>

class QNetworkReply;
class QNetworkRequest;

// The address as it is requested: an http or https address as it stands; an
// address without a scheme the way a browser takes it ("www.example.com" is
// http://www.example.com); anything else (ftp:, file:, mailto:, ...) gives an
// invalid QUrl. The fragment, never sent to a server, is dropped.
QUrl WebRequestUrl(const QString &address);

// Whether `url` is an http or https address.
bool IsWebScheme(const QUrl &url);

// Whether an HTTP status is a redirect to the address in its Location
// header (301, 302, 303, 307, 308).
bool IsRedirectStatus(int status);

// Where a redirect from `from` with the Location header `location` leads:
// resolved against `from`, without a fragment. Invalid when the header is
// missing or leads to no http(s) address with a host.
QUrl RedirectTarget(const QUrl &from, const QByteArray &location);

// The spelling under which addresses are compared (a redirect loop) and
// reported.
QString UrlKey(const QUrl &url);

// A GET as Linkery asks a page: redirects left to the caller (each hop is
// checked), never answered from a cache, Linkery's user agent.
QNetworkRequest WebGetRequest(const QUrl &url);

// Lets go of a reply no longer wanted: disconnected from `receiver`, ended
// and deleted later. An answer of 400 or above has its error on the way
// already, and an abort would cross it; a reply deleted while running stops
// too.
void DropWebReply(QNetworkReply *reply, const QObject *receiver);
