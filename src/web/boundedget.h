#pragma once
// One bounded GET for page copies, no window: redirects followed hop by hop
// (loops caught, only http and https), every hop let through by an
// AddressGuard first, one deadline for the whole request, at most
// `maxBytes` of the body read (a longer body is given up, not cut).

#include <QByteArray>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class AddressGuard;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

enum class GetFault {
    None,
    NotWeb,         // not http or https
    Refused,        // a hop to a private address from a public page
    HttpStatus,     // 4xx or 5xx: see status
    TooLarge,       // the body is longer than maxBytes
    TimedOut,
    TooManyRedirects,
    RedirectLoop,
    RedirectNowhere,
    Network,        // see detail
};

struct GetResult {
    GetFault fault = GetFault::None;
    int status = 0;
    QUrl finalUrl;
    QByteArray contentType;
    QByteArray body;
    QString detail;
    int redirects = 0;
    bool ok() const { return fault == GetFault::None; }
};

// Plain English words of a fault, for messages and the copies' list.
QString GetFaultText(const GetResult &result);

class BoundedGet : public QObject {
    Q_OBJECT

public:
    BoundedGet(QNetworkAccessManager *manager, AddressGuard *guard, QObject *parent = nullptr);
    ~BoundedGet() override;

    // Starts; finished() follows once, from the event loop.
    void start(const QUrl &url, qint64 maxBytes, int timeoutMs, int maxRedirects = 10);
    void cancel();
    const GetResult &result() const { return m_result; }

signals:
    void finished();

private:
    void hop(const QUrl &url);
    void request(const QUrl &url);
    void answered(QNetworkReply *reply);
    void received(QNetworkReply *reply);
    void ended(QNetworkReply *reply);
    void settle(GetFault fault);
    void dropReply();

    QNetworkAccessManager *m_manager;
    AddressGuard *m_guard;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_deadline;
    GetResult m_result;
    QSet<QString> m_seen;
    qint64 m_maxBytes = 0;
    int m_maxRedirects = 10;
    bool m_running = false;
    bool m_headersTaken = false;
    unsigned m_generation = 0;
};
