#pragma once
// Fetching a page's title over the network, no window: one bounded request
// of the address as WebRequestUrl (web/weburl.h) takes it, made when
// the user asks for it ("获取标题", or linkery-cli adding a page without a
// title), never otherwise.
//
// Bounds: http and https only; one GET, its redirects followed hop by hop
// (at most `maxRedirects`, loops caught, never to another scheme); one
// deadline of `timeoutMs` for the whole fetch; at most `maxBytes` of the
// page read, and reading stops as soon as the page's head is complete. An
// answer that is no web page (an image, a download) is given up at its
// headers. The title is what PageTitleFromBytes finds (web/pagehtml.h):
// <title>, else og:title, in the page's declared character set.

#include "organise/titlefetch.h"
#include "web/webfault.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

struct PageTitleOptions {
    int timeoutMs = 10000;
    int maxRedirects = 10;
    qint64 maxBytes = 256 * 1024;
};


struct PageTitleResult {
    WebFault fault = WebFault::None;
    QString title;           // when fault is None: on one line, within the title's limit
    bool titleCut = false;   // the page's title was longer than an item's title
    int status = 0;          // the last HTTP status; 0 when none came
    QString reasonPhrase;
    QString detail;          // the network layer's message of a failure
    QString contentType;
    QString finalAddress;    // the address that gave the page (after redirects)
    int redirects = 0;
    qint64 bytesRead = 0;
    bool cutShort = false;   // reading stopped at maxBytes
    bool ok() const { return fault == WebFault::None; }
};

Q_DECLARE_METATYPE(PageTitleResult)

// Why no title came, in plain words ("the server answered 404 Not Found",
// "no title in the first 256 KB of the page"). Empty for a result with a
// title.
QString PageTitleFaultText(const PageTitleResult &result);

class PageTitleFetcher : public QObject {
    Q_OBJECT

public:
    // Uses `manager` when given (tests set its proxy), otherwise one of its
    // own.
    explicit PageTitleFetcher(QObject *parent = nullptr, QNetworkAccessManager *manager = nullptr);
    ~PageTitleFetcher() override;

    // Starts fetching the title of `address`; a fetch under way is dropped
    // first, without its finished(). Returns at once.
    void start(const QString &address, const PageTitleOptions &options = {});
    // Drops the fetch under way; no finished() follows.
    void cancel();

    bool isRunning() const { return m_running; }
    const PageTitleResult &result() const { return m_result; }

signals:
    // Once per start() that was not cancelled, always from the event loop.
    void finished(const PageTitleResult &result);

private:
    void request(const QUrl &url);
    void answered(QNetworkReply *reply);
    void received(QNetworkReply *reply);
    void ended(QNetworkReply *reply);
    void readBody(QNetworkReply *reply);
    void finishWithBody();
    void settle(WebFault fault);
    void dropReply();

    QNetworkAccessManager *m_manager;
    PageTitleOptions m_options;
    PageTitleResult m_result;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_deadline;
    QUrl m_current;
    QSet<QString> m_seen;
    QByteArray m_body;
    QByteArray m_contentType;
    qsizetype m_headScanned = 0;
    bool m_headersTaken = false;
    bool m_running = false;
    unsigned m_generation = 0;
};

// Fetches the title of `address` in an event loop of its own and returns the
// result: for programs without a window of their own (linkery-cli). Needs a
// QCoreApplication.
PageTitleResult FetchPageTitle(const QString &address, const PageTitleOptions &options = {},
                               QNetworkAccessManager *manager = nullptr);

// The item dialog's "获取标题": each fetch a PageTitleFetcher owned by the
// dialog, its outcome in the dialog's words. `manager` as for
// PageTitleFetcher; it must outlive every fetch.
TitleFetch MakeTitleFetch(const PageTitleOptions &options = {}, QNetworkAccessManager *manager = nullptr);
