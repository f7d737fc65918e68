#pragma once
// Making the copy of a page over the network, no window: the page fetched
// (BoundedGet), read (PageDocument), every stylesheet, image and font it
// needs fetched within the bounds, and the page written as one
// self-contained file.
//
// Bounds: only http and https; the page and everything it needs together at
// most `maxBytes`; at most `maxResources` resources (stylesheets imported by
// stylesheets among them); each request its own deadline; `jobs` requests at
// a time; every hop checked by an AddressGuard (a public page never reaches
// a local address). A resource that fails, is refused or does not fit is
// left out and counted; the page itself failing fails the copy.
//
// PageCopyBatch runs copies of many addresses, a few at a time, with
// progress and cancel.

#include "web/addressguard.h"
#include "web/boundedget.h"
#include "web/pagecopyhtml.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>

class QNetworkAccessManager;
class PageDocument;

struct PageCopyOptions {
    qint64 maxBytes = 20 * 1024 * 1024;
    int maxResources = 300;
    int pageTimeoutMs = 30000;
    int resourceTimeoutMs = 20000;
    int jobs = 6;
    AddressGuard::HostTest hostTest;  // tests name their public hosts
};

struct PageCopy {
    QString address;        // as asked
    QString finalAddress;   // after redirects
    QDateTime taken;        // UTC
    int status = 0;
    QString title;
    QString text;
    QByteArray html;        // the self-contained copy, UTF-8
    int resources = 0;      // put inline
    int resourcesMissing = 0;
    qint64 bytesFetched = 0;
    GetFault fault = GetFault::None;
    bool notHtml = false;   // the address gives no web page
    QString failure;        // plain words when the copy failed
    bool ok() const { return failure.isEmpty(); }
};

class PageCopier : public QObject {
    Q_OBJECT

public:
    explicit PageCopier(QNetworkAccessManager *manager = nullptr, QObject *parent = nullptr);
    ~PageCopier() override;

    // Starts; finished() follows once unless cancelled.
    void start(const QString &address, const PageCopyOptions &options = {});
    void cancel();
    bool isRunning() const { return m_running; }
    const PageCopy &result() const { return m_copy; }

signals:
    void finished();

private:
    struct Fetched {
        QByteArray bytes;
        QByteArray contentType;
        bool ok = false;
    };
    void pageFetched();
    void enqueue(const QUrl &url, ResourceKind kind);
    void pump();
    void resourceFetched(BoundedGet *get, const QString &key, ResourceKind kind);
    void writeCopy();
    void fail(const QString &failure);
    void settle();

    QNetworkAccessManager *m_manager;
    AddressGuard *m_guard = nullptr;
    BoundedGet *m_page = nullptr;
    PageCopyOptions m_options;
    PageCopy m_copy;
    std::unique_ptr<PageDocument> m_document;
    QByteArray m_pageCharset;
    std::deque<std::pair<QUrl, ResourceKind>> m_queue;
    QHash<QString, Fetched> m_fetched;
    QHash<QString, QString> m_styleText;  // decoded stylesheets by address
    int m_inFlight = 0;
    int m_asked = 0;
    qint64 m_budget = 0;
    bool m_running = false;
    unsigned m_generation = 0;
};

// One copy in an event loop of its own (linkery-cli). Needs a
// QCoreApplication.
PageCopy CopyPage(const QString &address, const PageCopyOptions &options = {}, QNetworkAccessManager *manager = nullptr);

class PageCopyBatch : public QObject {
    Q_OBJECT

public:
    explicit PageCopyBatch(QNetworkAccessManager *manager = nullptr, QObject *parent = nullptr);

    // Copies every address, `atOnce` at a time; copied() for each, then
    // finished().
    void start(const QStringList &addresses, const PageCopyOptions &options = {}, int atOnce = 3);
    void cancel();
    bool isRunning() const { return m_running; }
    int done() const { return m_done; }
    int total() const { return m_total; }

signals:
    void copied(const PageCopy &copy);
    void finished(bool cancelled);

private:
    void next();

    QNetworkAccessManager *m_manager;
    PageCopyOptions m_options;
    QStringList m_waiting;
    int m_active = 0;
    int m_done = 0;
    int m_total = 0;
    bool m_running = false;
};
