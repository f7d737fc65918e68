#pragma once
// Why a web request gave nothing to use, for every part that asks a server
// (the link check, the title fetch), and the one table of words for it.

#include <QString>

enum class WebFault {
    None,
    NotWeb,            // not an http or https address
    HttpStatus,        // a 4xx or 5xx answer: see status
    HostNotFound,
    Refused,
    Closed,            // the connection was closed or reset without an answer
    TimedOut,
    TooManyRedirects,
    RedirectLoop,
    RedirectNowhere,   // a redirect without a usable http(s) Location
    Tls,               // no secure connection (certificate, handshake): see detail
    Network,           // any other failure: see detail
    NotHtml,           // the answer is no web page: see contentType
    NoTitle,           // a page without <title> or og:title in what was read
};

// What a fault's words name.
struct WebFaultFacts {
    int status = 0;          // the last HTTP status
    QString reasonPhrase;    // the server's words for it
    QString detail;          // the network layer's message
    int redirects = 0;       // redirects followed
    QString contentType;
    qint64 bytesRead = 0;
    bool cutShort = false;   // reading stopped at its limit
};

// "404 Not Found", or the bare number without the server's words.
QString HttpStatusText(int status, const QString &reasonPhrase);

// The fault in plain words ("host not found", "the server answered 404 Not
// Found"), translated. Empty for None.
QString WebFaultText(WebFault fault, const WebFaultFacts &facts);
