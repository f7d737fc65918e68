#pragma once
// A WebDAV server for the sync tests: Apache 2 with mod_dav and mod_dav_fs,
// started on 127.0.0.1 (a free port) with a configuration of its own in a
// temporary folder (Basic authentication, its own pid file, logs and lock
// database), stopped when the object goes. No system service is touched.
//
//   /dav/        the user's folder, read and written by WebDAV
//   /forbidden/  every request refused (403)
//
// And FaultProxy: a small HTTP proxy in front of it that answers chosen
// requests itself (a status such as 412, 507 or 401), cuts a body in half,
// passes them on without their conditions (a server that does not check
// them atomically grants two uploads on the same ETag), never answers,
// trickles a body one byte at a time, announces a body larger than sync
// reads, or passes them on.

#include <QByteArray>
#include <QtGlobal>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>

// In a test that needs `server`: where Apache cannot start, the test is
// skipped saying why, or fails in CI, whose test command installs it.
#define LINKERY_NEEDS_DAV_SERVER(server)                                                         \
    do {                                                                                         \
        if (!(server).error().isEmpty()) {                                                       \
            if (qEnvironmentVariableIsSet("CI"))                                                 \
                FAIL() << "no WebDAV server: " << (server).error().toStdString();                \
            GTEST_SKIP() << "no WebDAV server: " << (server).error().toStdString();              \
        }                                                                                        \
    } while (false)

namespace testutil {

class DavServer {
public:
    // With `tls`, the server speaks HTTPS with a new self-signed
    // certificate for 127.0.0.1 (certificate()).
    explicit DavServer(bool tls = false);
    ~DavServer();
    DavServer(const DavServer &) = delete;
    DavServer &operator=(const DavServer &) = delete;

    // Empty when the server runs; otherwise why it could not start.
    const QString &error() const { return m_error; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>/dav/<name>" (https with TLS).
    QString url(const QString &name) const;
    // The file on disk behind /dav/<name>.
    QString file(const QString &name) const;

    // The server's certificate (PEM) when it speaks HTTPS.
    QByteArray certificate() const;

    static QString user() { return QStringLiteral("alice"); }
    static QString password() { return QStringLiteral("secret"); }

private:
    bool start();

    bool makeCertificate();

    QTemporaryDir m_dir;
    bool m_tls;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};

class FaultProxy : public QObject {
    Q_OBJECT

public:
    struct Fault {
        enum Kind {
            Pass,
            Answer,   // `status`, no body
            CutBody,  // half of the server's answer
            Stall,    // no answer at all
            Trickle,  // 200 and one byte of the body every 100 ms
            Huge,     // 200 announcing 600 MB, then a few bytes and nothing more
            Unconditional,  // passed on without If-Match, If-None-Match, If-Unmodified-Since or If
        } kind = Pass;
        int status = 0;
    };
    // Decides for each request by its method and path.
    using Rule = std::function<Fault(const QByteArray &method, const QByteArray &path)>;

    FaultProxy(quint16 upstreamPort, Rule rule);
    quint16 port() const { return m_server.serverPort(); }
    // The URL of `name` in /dav/ through the proxy.
    QString url(const QString &name) const;
    void setRule(Rule rule) { m_rule = std::move(rule); }
    // Requests seen, as "METHOD path".
    const QList<QByteArray> &seen() const { return m_seen; }

private:
    void serve(class QTcpSocket *client);
    void handle(class QTcpSocket *client, const QByteArray &request);

    QTcpServer m_server;
    quint16 m_upstream;
    Rule m_rule;
    QList<QByteArray> m_seen;
};

}  // namespace testutil
