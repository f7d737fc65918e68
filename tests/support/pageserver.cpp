/*
 * Serves canned HTTP answers for tests: each setter stores one Answer under a path, replacing any
 * earlier one, and serve() cuts whole request heads from each connection's buffer, records the
 * target and writes the stored answer or a 404.
 */
#include "support/pageserver.h"

#include <QTcpSocket>

namespace testutil {

PageServer::PageServer(QObject *parent) : QObject(parent)
{
    // No port is given, so the system picks a free one; url() reads it back from the server.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer goes first so a later socket at the same address starts empty;
                // deleteLater because this runs inside the socket's own signal.
                m_buffers.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

PageServer::~PageServer()
{
    // The sockets are children of m_server, which is destroyed after m_buffers; cutting their
    // links to this keeps a disconnect during that teardown from reaching a handler that touches
    // the gone buffer.
    const auto sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets)
        socket->disconnect(this);
}

QString PageServer::url(const QString &path, const QString &host) const
{
    return QStringLiteral("http://%1:%2%3").arg(host).arg(m_server.serverPort()).arg(path);
}

void PageServer::put(const QString &path, const QByteArray &type, const QByteArray &body, int status)
{
    Answer a;
    a.status = status;
    a.type = type;
    a.body = body;
    m_answers.insert(path, a);
}

void PageServer::redirect(const QString &path, const QString &location, int status)
{
    Answer a;
    a.status = status;
    a.location = location;
    m_answers.insert(path, a);
}

void PageServer::large(const QString &path, qint64 size)
{
    Answer a;
    a.type = "text/html";
    a.largeSize = size;
    m_answers.insert(path, a);
}

void PageServer::endless(const QString &path)
{
    Answer a;
    a.type = "text/html";
    a.endless = true;
    m_answers.insert(path, a);
}

void PageServer::stalled(const QString &path)
{
    Answer a;
    a.type = "text/html";
    a.stalled = true;
    m_answers.insert(path, a);
}

void PageServer::serve(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    while (true) {
        // Only request heads are parsed; several pipelined requests are answered in turn, and a
        // partial head waits in the buffer for the next readyRead.
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end);
        buffer.remove(0, end + 4);
        const QList<QByteArray> words = head.left(head.indexOf("\r\n")).split(' ');
        QString path = QString::fromLatin1(words.value(1));
        // The target is recorded with its query but looked up without it: "/a?x=1" is listed as
        // such and answered as "/a".
        m_requests << path;
        if (const qsizetype q = path.indexOf('?'); q >= 0)
            path.truncate(q);
        const auto found = m_answers.constFind(path);
        if (found == m_answers.constEnd()) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nnot found");
            continue;
        }
        const Answer &a = *found;
        // The reason phrase only follows the range: 200 gives OK, 302 Found, 404 Error.
        QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status < 300 ? " OK" : a.status < 400 ? " Found" : " Error") + "\r\n";
        if (!a.location.isEmpty())
            out += "Location: " + a.location.toUtf8() + "\r\n";
        if (!a.type.isEmpty())
            out += "Content-Type: " + a.type + "\r\n";
        if (a.stalled) {
            socket->write(out + "Connection: close\r\n\r\n<html><body>");
            return;
        }
        if (a.endless) {
            socket->write(out + "Connection: close\r\n\r\n<html><body>");
            // The filler is a child of the socket, so the feeding link ends with it; each
            // bytesWritten adds 64 KiB while under 256 KiB waits, and the first call starts it.
            auto *filler = new QObject(socket);
            auto feed = [socket] {
                if (socket->bytesToWrite() < 256 * 1024)
                    socket->write(QByteArray(64 * 1024, 'x'));
            };
            connect(socket, &QTcpSocket::bytesWritten, filler, feed);
            feed();
            return;
        }
        if (a.largeSize >= 0) {
            // Everything is queued at once in pieces of at most 1 MiB, stopping if the client
            // goes: 2.5 MiB is written as 1, 1 and 0.5 MiB.
            socket->write(out + "Content-Length: " + QByteArray::number(a.largeSize) + "\r\n\r\n");
            qint64 left = a.largeSize;
            while (left > 0 && socket->state() == QAbstractSocket::ConnectedState) {
                const qint64 piece = std::min<qint64>(left, 1024 * 1024);
                socket->write(QByteArray(piece, 'a'));
                left -= piece;
            }
            continue;
        }
        out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n\r\n" + a.body;
        socket->write(out);
    }
}

}  // namespace testutil
