#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the link check's tests, serving
// in the event loop of the test's thread. Each path behaves one way:
//
//   /ok              200 (a short body for GET)
//   /missing         404
//   /old             301 to /ok          /temp   302 to /ok
//   /loop/a, /loop/b 302 to each other   /hop/N  302 to /hop/N+1, forever
//   /nowhere         302 without Location
//   /nohead          405 to HEAD, 200 to GET
//   /endless         405 to HEAD; to GET a 200 whose body never ends
//   /endless/404     the same with a 404
//   /silent          reads the request and never answers
//   /reset           resets the connection once the request is read
//   /slow...         200 after `slowMs` (any path starting so; for counting
//                    how many requests are under way at once)
//   /slowhop/N       302 to /slowhop/N+1 after `slowMs`, forever
//
// Anything else is a 404. The server counts requests, remembers them as
// "METHOD /path", and the largest number answered at the same time.

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

namespace testutil {

class HttpTestServer : public QObject {
    Q_OBJECT

public:
    explicit HttpTestServer(QObject *parent = nullptr);

    // "http://127.0.0.1:<port><path>".
    QString url(const QString &path) const;
    quint16 port() const;

    int slowMs = 300;

    const QStringList &requests() const { return m_requests; }
    int maxInFlight() const { return m_maxInFlight; }
    // Bytes of endless bodies sent so far.
    qint64 endlessBytes() const { return m_endlessBytes; }
    // Endless bodies whose connection is still open.
    int openStreams() const { return m_openStreams; }

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &method, const QByteArray &path);
    void stream(QTcpSocket *socket);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requests;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    qint64 m_endlessBytes = 0;
    int m_openStreams = 0;
};

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort();

}  // namespace testutil
