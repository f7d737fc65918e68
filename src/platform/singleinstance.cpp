#include "platform/singleinstance.h"

#include "platform/datafilelock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QPointer>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace platform {

namespace {

// A client that has not sent its line by then is dropped.
constexpr int ClientTimeoutMs = 5000;
// How long listen() waits for an answer from a socket that may be live.
// Local sockets connect or fail at once; this only bounds a stuck peer.
constexpr int ProbeTimeoutMs = 500;
// sockaddr_un holds 108 bytes with the terminating NUL; keep a margin.
constexpr qsizetype MaxSocketPath = 100;

const QByteArray Ack = QByteArrayLiteral("ok\n");
// A request: "REQ <kind> <length>\n" and then that many bytes.
const QByteArray RequestTag = QByteArrayLiteral("REQ ");
constexpr qsizetype MaxRequestLine = 64;
constexpr qint64 MaxRequestBytes = qint64(256) << 20;
// How long a request may take to arrive whole, and its answer to come.
constexpr int RequestTimeoutMs = 120000;

// Parses "REQ <kind> <length>\n"; false for anything else.
bool parseRequestLine(const QByteArray &line, QByteArray *kind, qint64 *length)
{
    if (!line.startsWith(RequestTag) || !line.endsWith('\n'))
        return false;
    const QList<QByteArray> parts = line.mid(RequestTag.size()).chopped(1).split(' ');
    if (parts.size() != 2 || parts[0].isEmpty())
        return false;
    for (char c : parts[0])
        if (!((c >= 'a' && c <= 'z') || c == '-'))
            return false;
    bool ok = false;
    *length = parts[1].toLongLong(&ok);
    if (!ok || *length < 0 || *length > MaxRequestBytes)
        return false;
    *kind = parts[0];
    return true;
}

QString perUserFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty() || !QDir().mkpath(dir))
        dir = QDir::tempPath();
    return dir;
}

// Parses a whole message line ("32868\n"); false for anything else.
bool parseLine(const QByteArray &line, int *message)
{
    if (line.size() < 2 || !line.endsWith('\n'))
        return false;
    const QByteArray digits = line.chopped(1);
    for (char c : digits) {
        if (!((c >= '0' && c <= '9') || c == '-'))
            return false;
    }
    bool ok = false;
    *message = digits.toInt(&ok);
    return ok;
}

}  // namespace

SingleInstance::SingleInstance(QString baseName, QObject *parent)
    : QObject(parent)
{
    const QString name = baseName + QLatin1Char('-') + QString::number(::getuid());
    const QDir dir(perUserFolder());
    m_lockFilePath = dir.filePath(name + QStringLiteral(".lock"));
    m_serverName = dir.filePath(name);
    // Too long for a socket address: let Qt place it in the temporary folder.
    if (m_serverName.toUtf8().size() > MaxSocketPath)
        m_serverName = name;
    m_lock = std::make_unique<QLockFile>(m_lockFilePath);
    // Only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

bool SingleInstance::acquire()
{
    if (m_acquired)
        return true;
    m_acquired = TryTakeLock(*m_lock, m_lockFilePath);
    return m_acquired;
}

bool SingleInstance::notifyRunningInstance(int message, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;

    socket.write(QByteArray::number(message) + '\n');
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }

    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < Ack.size()) {
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            break;
        reply += socket.read(Ack.size() - reply.size());
    }
    return reply == Ack;
}

std::optional<QByteArray> SingleInstance::sendRequest(const QByteArray &kind, const QByteArray &payload,
                                                     int connectTimeoutMs, int replyTimeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return std::nullopt;
    const QDeadlineTimer deadline(replyTimeoutMs);
    socket.write(RequestTag + kind + ' ' + QByteArray::number(payload.size()) + '\n');
    socket.write(payload);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return std::nullopt;
    }
    // The answer: "<length>\n" and that many bytes.
    QByteArray answer;
    qint64 length = -1;
    while (true) {
        if (length < 0) {
            const qsizetype end = answer.indexOf('\n');
            if (end >= 0) {
                bool ok = false;
                length = answer.left(end).toLongLong(&ok);
                if (!ok || length < 0 || length > MaxRequestBytes)
                    return std::nullopt;
                answer.remove(0, end + 1);
            } else if (answer.size() > MaxRequestLine) {
                return std::nullopt;
            }
        }
        if (length >= 0 && answer.size() >= length)
            return answer.left(length);
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(int(deadline.remainingTime())))
            return std::nullopt;
        answer += socket.readAll();
    }
}

bool SingleInstance::isListening() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;

    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(ProbeTimeoutMs)) {
            probe.abort();
            return false;
        }
    }
    // Nobody answers: whatever sits at the name was left by a crash.
    QLocalServer::removeServer(m_serverName);

    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    }
    return m_server->listen(m_serverName);
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *client = m_server->nextPendingConnection())
        serve(client);
}

void SingleInstance::serve(QLocalSocket *client)
{
    client->setParent(this);
    client->setReadBufferSize(MaxRequestLine * 4);
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    auto *timeout = new QTimer(client);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, client, [client] {
        client->abort();
        client->deleteLater();
    });
    timeout->start(ClientTimeoutMs);

    struct Pending {
        QByteArray line;
        QByteArray kind;
        qint64 length = -1;  // of a request's bytes, once its line was read
        QByteArray payload;
        bool answered = false;
    };
    auto pending = std::make_shared<Pending>();
    auto read = [this, client, pending, timeout] {
        if (pending->answered)
            return;  // anything after the message is ignored
        if (pending->length < 0) {
            QByteArray &line = pending->line;
            line += client->read(MaxRequestLine + 1 - line.size());
            const qsizetype end = line.indexOf('\n');
            if (end < 0 && line.size() <= MaxRequestLine)
                return;  // wait for the rest
            int message = 0;
            if (end >= 0 && parseLine(line.left(end + 1), &message)) {
                pending->answered = true;
                client->write(Ack);
                client->flush();
                client->disconnectFromServer();
                emit messageReceived(message);
                return;
            }
            if (end < 0 || !m_requestHandler
                || !parseRequestLine(line.left(end + 1), &pending->kind, &pending->length)) {
                client->abort();
                client->deleteLater();
                return;
            }
            pending->payload = line.mid(end + 1);
            client->setReadBufferSize(0);
            timeout->start(RequestTimeoutMs);
        }
        pending->payload += client->read(pending->length - pending->payload.size());
        if (pending->payload.size() < pending->length)
            return;
        pending->answered = true;
        QPointer<QLocalSocket> alive(client);
        m_requestHandler(pending->kind, pending->payload, [alive](const QByteArray &answer) {
            if (!alive)
                return;
            alive->write(QByteArray::number(answer.size()) + '\n');
            alive->write(answer);
            alive->flush();
            alive->disconnectFromServer();
        });
    };
    connect(client, &QLocalSocket::readyRead, this, read);
    // The message may have arrived with the connection.
    if (client->bytesAvailable() > 0)
        read();
}

}  // namespace platform
