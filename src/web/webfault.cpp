/*
 * Turns a WebFault and its facts into one translated sentence. Each message is marked with
 * QT_TRANSLATE_NOOP under the "WebFault" context so translation tools collect it, and say() looks
 * it up at run time under that same context.
 */
#include "web/webfault.h"

#include <QCoreApplication>

QString HttpStatusText(int status, const QString &reasonPhrase)
{
    // 404 with "Not Found" gives "404 Not Found"; with no phrase, just "404".
    return reasonPhrase.isEmpty() ? QString::number(status) : QStringLiteral("%1 %2").arg(status).arg(reasonPhrase);
}

QString WebFaultText(WebFault fault, const WebFaultFacts &facts)
{
    auto say = [](const char *english) { return QCoreApplication::translate("WebFault", english); };
    switch (fault) {
    case WebFault::None: return QString();
    case WebFault::NotWeb:
        return say(QT_TRANSLATE_NOOP("WebFault", "only the titles of http and https pages can be fetched"));
    case WebFault::HttpStatus:
        return say(QT_TRANSLATE_NOOP("WebFault", "the server answered %1"))
            .arg(HttpStatusText(facts.status, facts.reasonPhrase));
    case WebFault::HostNotFound: return say(QT_TRANSLATE_NOOP("WebFault", "host not found"));
    case WebFault::Refused: return say(QT_TRANSLATE_NOOP("WebFault", "connection refused"));
    case WebFault::Closed: return say(QT_TRANSLATE_NOOP("WebFault", "connection closed without an answer"));
    case WebFault::TimedOut: return say(QT_TRANSLATE_NOOP("WebFault", "no answer in time"));
    case WebFault::TooManyRedirects:
        return say(QT_TRANSLATE_NOOP("WebFault", "too many redirects (%1)")).arg(facts.redirects);
    case WebFault::RedirectLoop: return say(QT_TRANSLATE_NOOP("WebFault", "redirect loop"));
    case WebFault::RedirectNowhere:
        return say(QT_TRANSLATE_NOOP("WebFault", "redirect without a usable new address"));
    case WebFault::Tls: return say(QT_TRANSLATE_NOOP("WebFault", "secure connection failed: %1")).arg(facts.detail);
    case WebFault::Network: return say(QT_TRANSLATE_NOOP("WebFault", "network error: %1")).arg(facts.detail);
    case WebFault::NotHtml:
        // An empty content type shows as "binary".
        return say(QT_TRANSLATE_NOOP("WebFault", "not a web page (%1)"))
            .arg(facts.contentType.isEmpty() ? QStringLiteral("binary") : facts.contentType);
    case WebFault::NoTitle:
        // Only when reading stopped at the byte limit does the message name the amount read, in
        // whole KB: 262144 bytes give 256.
        if (facts.cutShort)
            return say(QT_TRANSLATE_NOOP("WebFault", "no title in the first %1 KB of the page"))
                .arg(facts.bytesRead / 1024);
        return say(QT_TRANSLATE_NOOP("WebFault", "the page has no title"));
    }
    // Every listed case returns, so only a value outside the enumerators reaches this.
    return QString();
}
