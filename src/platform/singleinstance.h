#pragma once
// One running instance per user.
//
// The instance is guarded by a per-user lock file and reached through a
// per-user local socket, both named after a base name ("SingleLinkeryRun")
// and the user id. Both live only in the user's private runtime folder
// ($XDG_RUNTIME_DIR, else $TMPDIR/runtime-<user>, made with mode 0700): a
// real folder (not a link) of this user that nobody else may enter. Where
// there is none (the folder belongs to another user, others may write into
// it), isAvailable() is false and why() says why: there is then no lock, no
// socket and no hand-over, and never a shared folder in their place.
//
// Start-up goes like this: acquire(); when that fails another instance runs,
// so notifyRunningInstance(restore message) and end when it was delivered. A
// full instance creates its main window and then calls listen(); every
// message a later start sends arrives as messageReceived().
//
// A lock or socket left behind by a crashed instance never blocks a start:
// the lock file names its owner's process id and is taken over when that
// process is gone, and a socket nobody answers on is removed by listen().
//
// The server outlives a failed accept (no descriptors left, no memory): it
// listens again a moment later. Requests being received hold at most
// kMaxPendingBytes of memory, all connections together.
//
// Wire format: a client sends the message number in decimal ASCII ending in
// '\n'; the server answers "ok\n" and closes. A request (linkery-cli handing
// a change to the window) is "REQ <kind> <length>\n" and that many bytes;
// the answer is "<length>\n" and that many bytes. Anything else is dropped.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class QLockFile;
class QLocalSocket;
class QSocketNotifier;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The message a second start sends to bring the running window back.
    static constexpr int RestoreMessage = 32868;

    // What requests being received may hold at once, all together.
    static constexpr qint64 kMaxPendingBytes = qint64(256) << 20;

    explicit SingleInstance(QString baseName = QStringLiteral("SingleLinkeryRun"), QObject *parent = nullptr);
    ~SingleInstance() override;

    // Whether there is a private folder for the lock and the socket; when
    // not, why() says why, and nothing here touches any file.
    bool isAvailable() const { return !m_serverName.isEmpty(); }
    QString why() const { return m_why; }

    // Takes the per-user lock. True when this object now holds it (also when
    // it already did); false when a live process holds it. The lock is kept
    // until this object is destroyed. A lock left by a process that is gone
    // is taken over; a live owner's lock never counts as stale, however old.
    bool acquire();
    bool isAcquired() const { return m_acquired; }

    // Sends `message` to the instance that listens and waits for its answer.
    // True when the instance acknowledged it; false at once when nobody
    // listens, or when no answer came within timeoutMs. Blocks the calling
    // thread for at most about timeoutMs.
    bool notifyRunningInstance(int message, int timeoutMs = 2000);

    // Sends a request to the instance that listens and waits for its answer:
    // none when nobody listens (within connectTimeoutMs), the instance
    // takes no requests, or no whole answer came within replyTimeoutMs.
    // `delivered` (when given) tells whether the whole request reached the
    // instance: without an answer, it may then have been carried out.
    std::optional<QByteArray> sendRequest(const QByteArray &kind, const QByteArray &payload, int connectTimeoutMs,
                                          int replyTimeoutMs, bool *delivered = nullptr);

    // The answer to one request: called once with the answer (at once or
    // later, on this object's thread; a client gone meanwhile is ignored).
    // senderWaits() tells whether the sender still waits for it: a request
    // whose sender has gone or given up is not carried out.
    class Reply {
    public:
        // A sender that always waits (an answer nobody reads, in tests).
        template <class Send, class = std::enable_if_t<!std::is_same_v<std::decay_t<Send>, Reply>>>
        Reply(Send send) : m_send(std::move(send))
        {
        }
        Reply(std::function<void(const QByteArray &)> send, std::function<bool()> waits)
            : m_send(std::move(send)), m_waits(std::move(waits))
        {
        }
        void operator()(const QByteArray &answer) const { m_send(answer); }
        bool senderWaits() const { return !m_waits || m_waits(); }

    private:
        std::function<void(const QByteArray &)> m_send;
        std::function<bool()> m_waits;
    };
    // How the listening instance answers requests: the handler gets the kind,
    // the bytes and the reply. Without a handler, requests are dropped.
    using RequestHandler = std::function<void(const QByteArray &kind, const QByteArray &payload, Reply reply)>;
    void setRequestHandler(RequestHandler handler) { m_requestHandler = std::move(handler); }

    // Starts accepting messages (user-only access). A socket left by a crash
    // is removed first. False when another instance already listens under
    // this name, the socket cannot be created or there is no private
    // folder; true when listening (also when this object already was).
    bool listen();
    bool isListening() const;

    QString lockFilePath() const { return m_lockFilePath; }
    QString serverName() const { return m_serverName; }

signals:
    // One per message a client delivered, on this object's thread.
    void messageReceived(int message);

private:
    void acceptConnections();
    void serve(QLocalSocket *client);
    void stopListening();

    QString m_lockFilePath;
    QString m_serverName;
    QString m_why;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
    int m_listenFd = -1;
    quint64 m_socketInode = 0;  // the socket file this object made
    QSocketNotifier *m_notifier = nullptr;
    int m_acceptPauseMs = 0;
    qint64 m_pendingBytes = 0;
    RequestHandler m_requestHandler;
};

}  // namespace platform
