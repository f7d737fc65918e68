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
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace platform {

namespace {

// A message line is at most an int in decimal and its '\n'.
constexpr qsizetype MaxLine = 16;
// A client that has not sent its line by then is dropped.
constexpr int ClientTimeoutMs = 5000;
// How long listen() waits for an answer from a socket that may be live.
// Local sockets connect or fail at once; this only bounds a stuck peer.
constexpr int ProbeTimeoutMs = 500;
// sockaddr_un holds 108 bytes with the terminating NUL; keep a margin.
constexpr qsizetype MaxSocketPath = 100;

const QByteArray Ack = QByteArrayLiteral("ok\n");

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
    client->setReadBufferSize(MaxLine * 4);
    connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    QTimer::singleShot(ClientTimeoutMs, client, [client] {
        client->abort();
        client->deleteLater();
    });

    struct Pending {
        QByteArray line;
        bool answered = false;
    };
    auto pending = std::make_shared<Pending>();
    auto readLine = [this, client, pending] {
        if (pending->answered)
            return;  // anything after the line is ignored
        QByteArray &line = pending->line;
        line += client->read(MaxLine + 1 - line.size());
        const qsizetype end = line.indexOf('\n');
        if (end < 0 && line.size() <= MaxLine)
            return;  // wait for the rest

        int message = 0;
        if (end < 0 || !parseLine(line.left(end + 1), &message)) {
            client->abort();
            client->deleteLater();
            return;
        }
        pending->answered = true;
        client->write(Ack);
        client->flush();
        client->disconnectFromServer();
        emit messageReceived(message);
    };
    connect(client, &QLocalSocket::readyRead, this, readLine);
    // The line may have arrived with the connection.
    if (client->bytesAvailable() > 0)
        readLine();
}

}  // namespace platform
