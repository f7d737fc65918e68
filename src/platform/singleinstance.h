#pragma once
// One running instance per user.
//
// The instance is guarded by a per-user lock file and reached through a
// per-user local socket, both named after a base name ("SingleLinkeryRun")
// and the user id. Both live in the user's runtime folder
// (QStandardPaths::RuntimeLocation, which only the user can enter), or in the
// temporary folder when there is none.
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
// Wire format: a client sends the message number in decimal ASCII ending in
// '\n'; the server answers "ok\n" and closes. A request (linkery-cli handing
// a change to the window) is "REQ <kind> <length>\n" and that many bytes;
// the answer is "<length>\n" and that many bytes. Anything else is dropped.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLockFile;
class QLocalSocket;

namespace platform {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The message a second start sends to bring the running window back.
    static constexpr int RestoreMessage = 32868;

    explicit SingleInstance(QString baseName = QStringLiteral("SingleLinkeryRun"), QObject *parent = nullptr);
    ~SingleInstance() override;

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
    std::optional<QByteArray> sendRequest(const QByteArray &kind, const QByteArray &payload, int connectTimeoutMs,
                                          int replyTimeoutMs);

    // How the listening instance answers requests: the handler gets the kind,
    // the bytes and a function to call once with the answer (at once or
    // later, on this object's thread; a client gone meanwhile is ignored).
    // Without a handler, requests are dropped.
    using Reply = std::function<void(const QByteArray &answer)>;
    using RequestHandler = std::function<void(const QByteArray &kind, const QByteArray &payload, Reply reply)>;
    void setRequestHandler(RequestHandler handler) { m_requestHandler = std::move(handler); }

    // Starts accepting messages (user-only access). A socket left by a crash
    // is removed first. False when another instance already listens under
    // this name or the socket cannot be created; true when listening (also
    // when this object already was).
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

    QString m_lockFilePath;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
    QLocalServer *m_server = nullptr;
    RequestHandler m_requestHandler;
};

}  // namespace platform
