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
