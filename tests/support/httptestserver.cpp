#include "support/httptestserver.h"

#include <QPointer>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <string>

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

// A certificate of its own for 127.0.0.1 and localhost (EC P-256, valid
// for a hundred years), trusted by no one unless a test says so.
const char kCertificate[] = R"(-----BEGIN CERTIFICATE-----
MIIBrjCCAVWgAwIBAgIUdziSWXTmvzatExHeqZjw2+DSN3IwCgYIKoZIzj0EAwIw
HjEcMBoGA1UEAwwTTGlua2VyeSB0ZXN0IHNlcnZlcjAgFw0yNjEyMTQwMDM0MzVa
GA8yMTI2MTEyMDAwMzQzNVowHjEcMBoGA1UEAwwTTGlua2VyeSB0ZXN0IHNlcnZl
cjBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABBq5Xq8cHMqF47JgPWAUj3JSEdh6
k902dLiamFBJEX6oZ7kseQrhAUMLFF7Yu25GiPwIjtOkPKkreiC8YC6ARWejbzBt
MB0GA1UdDgQWBBQ77Mu9WPg52bzKk8n+NG+g8ZgH/DAfBgNVHSMEGDAWgBQ77Mu9
WPg52bzKk8n+NG+g8ZgH/DAPBgNVHRMBAf8EBTADAQH/MBoGA1UdEQQTMBGHBH8A
AAGCCWxvY2FsaG9zdDAKBggqhkjOPQQDAgNHADBEAiBNK7wzKzTjeQuOwrAz4Hqe
i6YqeoLwtijnrsHz3RlpDwIgLkMKb/dx2FTr2QXli0btyCIui+oQQElQ9i2TRltl
ZKY=
-----END CERTIFICATE-----
)";
const char kPrivateKey[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgOsFQA4jqsFWCllJt
UJlRmn2SHgdp0nhk7yX5pCMYVxihRANCAAQauV6vHBzKheOyYD1gFI9yUhHYepPd
NnS4mphQSRF+qGe5LHkK4QFDCxRe2LtuRoj8CI7TpDypK3ogvGAugEVn
-----END PRIVATE KEY-----
)";

}  // namespace

QSslCertificate HttpTestServer::certificate()
{
    return QSslCertificate(QByteArray(kCertificate), QSsl::Pem);
}

HttpTestServer::HttpTestServer(QObject *parent, bool secure) : QObject(parent), m_secure(secure)
{
    if (secure) {
        auto *server = new QSslServer(this);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(certificate());
        configuration.setPrivateKey(QSslKey(QByteArray(kPrivateKey), QSsl::Ec, QSsl::Pem));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        server->setSslConfiguration(configuration);
        m_server = server;
    } else {
        m_server = new QTcpServer(this);
    }
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            socket->setParent(this);
            ++m_openConnections;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                --m_openConnections;
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

quint16 HttpTestServer::port() const
{
    return m_server->serverPort();
}

QString HttpTestServer::url(const QString &path) const
{
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_secure ? "https" : "http").arg(port()).arg(path);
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
        const QByteArray target = words.at(1);
        m_requests << QString::fromLatin1(method + ' ' + target);
        const qsizetype query = target.indexOf('?');
        answer(socket, method, query < 0 ? target : target.left(query));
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

HeaderFloodServer::HeaderFloodServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 64) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

HeaderFloodServer::~HeaderFloodServer()
{
    m_stopping = true;
    if (m_listener >= 0)
        ::shutdown(m_listener, SHUT_RDWR);
    if (m_acceptor.joinable())
        m_acceptor.join();
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &thread : m_threads)
        thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QString HeaderFloodServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void HeaderFloodServer::acceptLoop()
{
    while (!m_stopping) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        ++m_connections;
        ++m_open;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_sockets.push_back(fd);
        m_threads.emplace_back([this, fd] { flood(fd); });
    }
}

void HeaderFloodServer::flood(int fd)
{
    // The request, up to its blank line; then the header that never ends.
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    if (request.find(" /drip") != std::string::npos) {
        // A line now and then: never long, never ending.
        std::string line = "HTTP/1.1 200 OK\r\n";
        while (!m_stopping && ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) >= 0) {
            m_bytes += static_cast<qint64>(line.size());
            line = "X-Drip: d\r\n";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        --m_open;
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_sockets.erase(std::find(m_sockets.begin(), m_sockets.end(), fd));
        ::close(fd);
        return;
    }
    std::string piece = "HTTP/1.1 200 OK\r\n";
    for (int line = 0; piece.size() < 60000; ++line)
        piece += "X-Flood-" + std::to_string(line) + ": " + std::string(200, 'f') + "\r\n";
    bool first = true;
    while (!m_stopping) {
        const char *data = piece.data() + (first ? 0 : 17);  // the status line once
        const size_t size = piece.size() - (first ? 0 : 17);
        first = false;
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0)
            break;  // the client has gone
        m_bytes += n;
    }
    --m_open;
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_sockets.erase(std::find(m_sockets.begin(), m_sockets.end(), fd));
    ::close(fd);
}

quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace testutil
