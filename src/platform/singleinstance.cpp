#include "platform/singleinstance.h"

#include "platform/datafilelock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QCoreApplication>
#include <QLocalSocket>
#include <QLockFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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
constexpr qint64 MaxRequestBytes = SingleInstance::kMaxPendingBytes;
// After a failed accept the server listens again after this pause, doubled
// for each failure in a row up to the longest.
constexpr int FirstAcceptPauseMs = 50;
constexpr int LongestAcceptPauseMs = 2000;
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

QString userName()
{
    if (const passwd *entry = ::getpwuid(::getuid()))
        return QString::fromLocal8Bit(entry->pw_name);
    return QString::number(::getuid());
}

// The user's private runtime folder: $XDG_RUNTIME_DIR, else
// $TMPDIR/runtime-<user>, made with mode 0700 when missing. Taken only when
// it is a real folder of this user that nobody else may enter (a folder of
// this user's that others could enter is closed first); empty with the
// reason in `why` otherwise.
QString privateFolder(QString *why)
{
    QString dir = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/runtime-") + userName();
    const QByteArray path = QFile::encodeName(dir);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        *why = QCoreApplication::translate("platform::SingleInstance", "the folder %1 cannot be made: %2").arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
        return QString();
    }
    struct stat st = {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = QCoreApplication::translate("platform::SingleInstance", "%1 is not a folder (a link is not taken)").arg(dir);
        return QString();
    }
    if (st.st_uid != ::getuid()) {
        *why = QCoreApplication::translate("platform::SingleInstance", "the folder %1 belongs to another user").arg(dir);
        return QString();
    }
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        *why = QCoreApplication::translate("platform::SingleInstance", "others may enter the folder %1, and it cannot be closed to them").arg(dir);
        return QString();
    }
    return dir;
}

sockaddr_un socketAddress(const QByteArray &path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return address;
}

// Whether the peer of a connected socket has not closed it: a sender gone
// leaves the end of the stream to be read.
bool peerStillThere(QLocalSocket *socket)
{
    if (!socket || socket->state() != QLocalSocket::ConnectedState)
        return false;
    char byte = 0;
    const ssize_t got = ::recv(int(socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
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
    const QString folder = privateFolder(&m_why);
    if (folder.isEmpty())
        return;
    const QDir dir(folder);
    if (QFile::encodeName(dir.filePath(name)).size() > MaxSocketPath) {
        m_why = tr("the path of the folder %1 is too long for a socket").arg(folder);
        return;
    }
    m_lockFilePath = dir.filePath(name + QStringLiteral(".lock"));
    m_serverName = dir.filePath(name);
    m_lock = std::make_unique<QLockFile>(m_lockFilePath);
    // Only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance()
{
    stopListening();
}

bool SingleInstance::acquire()
{
    if (m_acquired)
        return true;
    if (!isAvailable())
        return false;
    m_acquired = TryTakeLock(*m_lock, m_lockFilePath);
    return m_acquired;
}

bool SingleInstance::notifyRunningInstance(int message, int timeoutMs)
{
    if (!isAvailable())
        return false;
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
                                                     int connectTimeoutMs, int replyTimeoutMs, bool *delivered)
{
    if (delivered)
        *delivered = false;
    if (!isAvailable())
        return std::nullopt;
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
    if (delivered)
        *delivered = true;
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
    return m_listenFd >= 0;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    if (!isAvailable())
        return false;

    {
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        if (probe.waitForConnected(ProbeTimeoutMs)) {
            probe.abort();
            return false;
        }
    }
    // Nobody answers: whatever sits at the name in the private folder was
    // left by a crash.
    const QByteArray path = QFile::encodeName(m_serverName);
    struct stat st = {};
    if (::lstat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(path.constData());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const sockaddr_un address = socketAddress(path);
    // The folder is the user's alone; the socket is too.
    ::fchmod(fd, 0600);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 50) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::lstat(path.constData(), &st) != 0) {
        ::close(fd);
        return false;
    }
    m_listenFd = fd;
    m_socketInode = quint64(st.st_ino);
    m_acceptPauseMs = 0;
    m_notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::stopListening()
{
    if (m_listenFd < 0)
        return;
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_listenFd);
    m_listenFd = -1;
    // The name goes with the server, unless another has taken it since.
    const QByteArray path = QFile::encodeName(m_serverName);
    struct stat st = {};
    if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && quint64(st.st_ino) == m_socketInode)
        ::unlink(path.constData());
}

void SingleInstance::acceptConnections()
{
    while (m_listenFd >= 0) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                m_acceptPauseMs = 0;
                return;
            }
            // No descriptor or no memory left: the waiting connection stays
            // queued, and the server listens again a moment later.
            m_acceptPauseMs = m_acceptPauseMs == 0 ? FirstAcceptPauseMs
                                                   : std::min(m_acceptPauseMs * 2, LongestAcceptPauseMs);
            m_notifier->setEnabled(false);
            QTimer::singleShot(m_acceptPauseMs, this, [this] {
                if (m_notifier)
                    m_notifier->setEnabled(true);
            });
            return;
        }
        auto *client = new QLocalSocket(this);
        if (!client->setSocketDescriptor(fd)) {
            ::close(fd);
            delete client;
            continue;
        }
        serve(client);
    }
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

    // What one connection holds; what it may still receive counts against
    // the bound of all connections together until it is handed on or gone.
    struct Pending {
        QPointer<SingleInstance> owner;
        QByteArray line;
        QByteArray kind;
        qint64 length = -1;  // of a request's bytes, once its line was read
        qint64 reserved = 0;
        QByteArray payload;
        bool answered = false;
        void release()
        {
            if (owner)
                owner->m_pendingBytes -= reserved;
            reserved = 0;
        }
        ~Pending() { release(); }
    };
    auto pending = std::make_shared<Pending>();
    pending->owner = this;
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
            if (m_pendingBytes + pending->length > kMaxPendingBytes) {
                client->abort();
                client->deleteLater();
                return;
            }
            pending->reserved = pending->length;
            m_pendingBytes += pending->reserved;
            pending->payload = line.mid(end + 1);
            client->setReadBufferSize(0);
            timeout->start(RequestTimeoutMs);
        }
        pending->payload += client->read(pending->length - pending->payload.size());
        if (pending->payload.size() < pending->length)
            return;
        pending->answered = true;
        client->setReadBufferSize(MaxRequestLine);  // what follows is not read
        QPointer<QLocalSocket> alive(client);
        // A sender that has gone (it gave up, or it was ended) has its
        // request dropped: it was told nothing was done, or nothing at all.
        if (!peerStillThere(client)) {
            pending->release();
            client->abort();
            client->deleteLater();
            return;
        }
        const QByteArray payload = std::move(pending->payload);
        pending->payload = QByteArray();
        pending->release();
        m_requestHandler(pending->kind, payload,
                         Reply(
                             [alive](const QByteArray &answer) {
                                 if (!alive)
                                     return;
                                 alive->write(QByteArray::number(answer.size()) + '\n');
                                 alive->write(answer);
                                 alive->flush();
                                 alive->disconnectFromServer();
                             },
                             [alive] { return peerStillThere(alive); }));
    };
    connect(client, &QLocalSocket::readyRead, this, read);
    // The message may have arrived with the connection.
    if (client->bytesAvailable() > 0)
        read();
}

}  // namespace platform
