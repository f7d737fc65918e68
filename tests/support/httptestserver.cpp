#include "support/httptestserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

namespace testutil {

namespace {

QByteArray response(int status, const QByteArray &phrase, const QByteArray &headers = {},
                    const QByteArray &body = {}, bool withBody = true)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(status) + ' ' + phrase + "\r\n" + headers +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: keep-alive\r\n\r\n";
    if (withBody)
        text += body;
    return text;
}

QByteArray redirect(int status, const QByteArray &to)
{
    return response(status, status == 301 ? "Moved Permanently" : "Found", "Location: " + to + "\r\n");
}

}  // namespace

HttpTestServer::HttpTestServer(QObject *parent) : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

quint16 HttpTestServer::port() const
{
    return m_server.serverPort();
}

QString HttpTestServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void HttpTestServer::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
        if (words.size() < 2)
            continue;
        const QByteArray method = words.at(0);
        const QByteArray path = words.at(1);
        m_requests << QString::fromLatin1(method + ' ' + path);
        answer(socket, method, path);
        if (!m_buffers.contains(socket))
            return;  // the connection went
    }
}

void HttpTestServer::answer(QTcpSocket *socket, const QByteArray &method, const QByteArray &path)
{
    if (path.startsWith("/page/")) {
        answerPage(socket, path);
        return;
    }
    const bool head = method == "HEAD";
    if (path == "/ok") {
        socket->write(response(200, "OK", {}, "ok", !head));
    } else if (path == "/old") {
        socket->write(redirect(301, "/ok"));
    } else if (path == "/temp") {
        socket->write(redirect(302, url(QStringLiteral("/ok")).toLatin1()));
    } else if (path == "/loop/a") {
        socket->write(redirect(302, "/loop/b"));
    } else if (path == "/loop/b") {
        socket->write(redirect(302, "/loop/a"));
    } else if (path.startsWith("/hop/")) {
        socket->write(redirect(302, "/hop/" + QByteArray::number(path.mid(5).toInt() + 1)));
    } else if (path == "/nowhere") {
        socket->write(response(302, "Found"));
    } else if (path == "/nohead" || (path.startsWith("/endless") && head)) {
        socket->write(head ? response(405, "Method Not Allowed", "Allow: GET\r\n", {}, false)
                           : response(200, "OK", {}, "ok"));
    } else if (path == "/endless" || path == "/endless/404") {
        startStream(socket, path == "/endless" ? "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\n\r\n"
                                               : "HTTP/1.1 404 Not Found\r\nContent-Length: 1073741824\r\n\r\n");
    } else if (path == "/silent") {
        // Nothing, ever.
    } else if (path == "/reset") {
        const linger abortive{1, 0};
        ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                     sizeof abortive);
        m_buffers.remove(socket);
        socket->abort();
        socket->deleteLater();
    } else if (path.startsWith("/slow")) {
        m_maxInFlight = std::max(m_maxInFlight, ++m_inFlight);
        QTimer::singleShot(slowMs, this, [this, socket = QPointer<QTcpSocket>(socket), head, path] {
            --m_inFlight;
            if (!socket)
                return;
            if (path.startsWith("/slowhop/"))
                socket->write(redirect(302, "/slowhop/" + QByteArray::number(path.mid(9).toInt() + 1)));
            else
                socket->write(response(200, "OK", {}, "slow", !head));
        });
    } else {
        socket->write(response(404, "Not Found", {}, "missing", !head));
    }
}

void HttpTestServer::answerPage(QTcpSocket *socket, const QByteArray &path)
{
    const QByteArray html = "Content-Type: text/html\r\n";
    if (path == "/page/plain") {
        socket->write(response(200, "OK", "Content-Type: text/html; charset=utf-8\r\n",
                               "<!DOCTYPE html>\n<html><head>\n<title>\n  A plain\n  title </title>\n</head><body>x</body></html>"));
    } else if (path == "/page/entities") {
        socket->write(response(200, "OK", html, "<title>Tom &amp; Jerry &#8212; &lt;b&gt; &#x4E2D;</title>"));
    } else if (path == "/page/gbk") {
        // 中文标题 in GBK, declared by the page alone.
        socket->write(response(200, "OK", html,
                               "<html><head><meta charset=\"gbk\"><title>\xd6\xd0\xce\xc4\xb1\xea\xcc\xe2</title></head>"));
    } else if (path == "/page/og") {
        socket->write(response(200, "OK", html, "<head><meta property=\"og:title\" content=\"Only &quot;og&quot;\"></head>"));
    } else if (path == "/page/moved") {
        socket->write(redirect(302, "/page/plain"));
    } else if (path == "/page/endless") {
        startStream(socket, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 1073741824\r\n\r\n"
                            "<html><head><title>Never ends</title></head><body>");
    } else if (path == "/page/binary" || path == "/page/untyped") {
        QByteArray bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        bytes += QByteArray(4096, '\0');
        socket->write(response(200, "OK", path == "/page/binary" ? "Content-Type: application/octet-stream\r\n" : "",
                               bytes));
    } else {
        socket->write(response(404, "Not Found", {}, "missing"));
    }
}

void HttpTestServer::startStream(QTcpSocket *socket, const QByteArray &head)
{
    socket->write(head);
    ++m_openStreams;
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { stream(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { --m_openStreams; });
    stream(socket);
}

void HttpTestServer::stream(QTcpSocket *socket)
{
    // A little more whenever the last piece has left, until the client goes.
    if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
        return;
    const QByteArray piece(64 * 1024, 'x');
    socket->write(piece);
    m_endlessBytes += piece.size();
}

quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace testutil
