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
// HeaderFloodServer below stands for a server that never ends its header.
//
// Anything else is a 404; a query ("?...") plays no part. The server counts
// requests, remembers them as "METHOD /path?query", and the largest number
// answered at the same time.

#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QStringList>
#include <QTcpServer>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class QTcpSocket;

namespace testutil {

class HttpTestServer : public QObject {
    Q_OBJECT

public:
    // `secure`: TLS with a certificate of its own (certificate()) for
    // 127.0.0.1 and localhost, which no one trusts unless told.
    explicit HttpTestServer(QObject *parent = nullptr, bool secure = false);

    static QSslCertificate certificate();

    // "http://127.0.0.1:<port><path>", https for a secure server.
    QString url(const QString &path) const;
    quint16 port() const;

    int slowMs = 300;

    const QStringList &requests() const { return m_requests; }
    int maxInFlight() const { return m_maxInFlight; }
    // Bytes of endless bodies sent so far.
    qint64 endlessBytes() const { return m_endlessBytes; }
    // Endless bodies whose connection is still open.
    int openStreams() const { return m_openStreams; }
    // Connections the client has not closed.
    int openConnections() const { return m_openConnections; }

private:
    void serve(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &method, const QByteArray &path);
    void stream(QTcpSocket *socket);
    // An answer that goes on forever after `head` (status line, headers and
    // the start of the body); see stream().
    void startStream(QTcpSocket *socket, const QByteArray &head);
    // Web pages for fetching titles, any method:
    //   /page/plain     a UTF-8 page whose title spreads over lines
    //   /page/entities  a title with character references
    //   /page/gbk       a GBK page that declares its charset by <meta charset>
    //   /page/og        og:title and no <title>
    //   /page/moved     302 to /page/plain
    //   /page/endless   a page whose head and title come first, then a body
    //                   that never ends
    //   /page/binary    a PNG's bytes as application/octet-stream
    //   /page/untyped   the same without a Content-Type
    void answerPage(QTcpSocket *socket, const QByteArray &path);

    QTcpServer *m_server = nullptr;
    bool m_secure = false;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QStringList m_requests;
    int m_inFlight = 0;
    int m_maxInFlight = 0;
    qint64 m_endlessBytes = 0;
    int m_openStreams = 0;
    int m_openConnections = 0;
};

// A hostile server on 127.0.0.1: every request is answered with a status
// line and then header lines without end, written as fast as the connection
// takes them by threads of its own, so nothing in the test's event loop
// paces it; a path starting with /drip gets one short header line every
// 50 ms instead, never ending either. It counts the connections and those
// the client has not closed.
class HeaderFloodServer {
public:
    HeaderFloodServer();
    ~HeaderFloodServer();
    HeaderFloodServer(const HeaderFloodServer &) = delete;
    HeaderFloodServer &operator=(const HeaderFloodServer &) = delete;

    // "http://127.0.0.1:<port><path>".
    QString url(const QString &path) const;
    int connections() const { return m_connections.load(); }
    int openConnections() const { return m_open.load(); }
    qint64 bytesSent() const { return m_bytes.load(); }

private:
    void acceptLoop();
    void flood(int fd);

    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_open{0};
    std::atomic<qint64> m_bytes{0};
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort();

}  // namespace testutil
