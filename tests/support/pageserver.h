#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the page copies' tests, serving
// in the test thread's event loop what the test puts at each path: a body
// with its type, a redirect, a body of a given size, an endless body. Any
// other path is a 404. It remembers every path asked.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

namespace testutil {

class PageServer : public QObject {
    Q_OBJECT

public:
    explicit PageServer(QObject *parent = nullptr);
    ~PageServer() override;

    // "http://<host>:<port><path>"; `host` may be "localhost" for a test
    // that names it a public host.
    QString url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const;

    void put(const QString &path, const QByteArray &type, const QByteArray &body, int status = 200);
    void redirect(const QString &path, const QString &location, int status = 302);
    // A body of `size` bytes ('a'), its length announced.
    void large(const QString &path, qint64 size);
    // A 200 whose body never ends (no length, written as it is taken).
    void endless(const QString &path);
    // A 200 whose body starts and then waits, never ending.
    void stalled(const QString &path);

    const QStringList &requests() const { return m_requests; }

private:
    struct Answer {
        int status = 200;
        QByteArray type;
        QByteArray body;
        QString location;
        qint64 largeSize = -1;
        bool endless = false;
        bool stalled = false;
    };
    void serve(class QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<class QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requests;
};

}  // namespace testutil
