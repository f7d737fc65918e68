#include "support/davserver.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QTimer>
#include <QThread>

#include <unistd.h>

namespace testutil {

namespace {

const char *const kApache = "/usr/sbin/apache2";
const char *const kModules = "/usr/lib/apache2/modules";

quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

DavServer::DavServer(bool tls) : m_tls(tls)
{
    if (!QFileInfo(QString::fromLatin1(kApache)).isExecutable()) {
        m_error = QStringLiteral("apache2 is not installed (scripts/install-deps.sh installs it)");
        return;
    }
    if (!QFileInfo(QString::fromLatin1(kModules) + "/mod_dav_fs.so").exists()) {
        m_error = QStringLiteral("Apache's mod_dav_fs is missing");
        return;
    }
    if (m_tls && !makeCertificate())
        return;
    for (int attempt = 0; attempt < 3 && !start(); ++attempt) {
    }
}

DavServer::~DavServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QString DavServer::url(const QString &name) const
{
    return QStringLiteral("%1://127.0.0.1:%2/dav/%3").arg(m_tls ? "https" : "http").arg(m_port).arg(name);
}

QByteArray DavServer::certificate() const
{
    QFile file(m_dir.filePath("cert.pem"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool DavServer::makeCertificate()
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                              m_dir.filePath("key.pem"), "-out", m_dir.filePath("cert.pem")});
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl could not make a certificate: ") + openssl.errorString()
                  + QString::fromLocal8Bit(openssl.readAll());
        return false;
    }
    QFile::setPermissions(m_dir.filePath("key.pem"), QFileDevice::Permissions(0x7444));
    return true;
}

QString DavServer::file(const QString &name) const
{
    return m_dir.filePath(QStringLiteral("www/dav/") + name);
}

bool DavServer::start()
{
    const QString dir = m_dir.path();
    QDir().mkpath(dir + "/www/dav");
    QDir().mkpath(dir + "/www/forbidden");
    // Run as root, Apache serves as nobody, who must reach and write these.
    for (const QString &path : {dir, dir + "/www", dir + "/www/dav", dir + "/www/forbidden"})
        QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
    const QByteArray digest = QCryptographicHash::hash(password().toUtf8(), QCryptographicHash::Sha1).toBase64();
    if (!writeText(dir + "/htpasswd", user().toUtf8() + ":{SHA}" + digest + "\n")) {
        m_error = QStringLiteral("cannot write the password file");
        return false;
    }
    m_port = freePort();
    const QByteArray d = dir.toUtf8();
    const QByteArray m = QByteArray(kModules);
    QByteArray conf = "ServerName 127.0.0.1\n"
                      "Listen 127.0.0.1:" + QByteArray::number(m_port) + "\n"
                      "PidFile " + d + "/apache.pid\n"
                      "ErrorLog " + d + "/error.log\n"
                      "LogLevel warn\n"
                      "Mutex file:" + d + " default\n"
                      "DefaultRuntimeDir " + d + "\n"
                      "StartServers 1\nServerLimit 2\nThreadsPerChild 16\nMaxRequestWorkers 32\n";
    if (geteuid() == 0)
        conf += "User nobody\nGroup nogroup\n";
    for (const char *module : {"mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic", "dav",
                               "dav_fs"})
        conf += "LoadModule " + QByteArray(module) + "_module " + m + "/mod_" + module + ".so\n";
    if (m_tls)
        conf += "LoadModule ssl_module " + m + "/mod_ssl.so\n"
                "SSLEngine on\nSSLCertificateFile " + d + "/cert.pem\nSSLCertificateKeyFile " + d + "/key.pem\n";
    conf += "DavLockDB " + d + "/davlock\n"
            "DocumentRoot " + d + "/www\n"
            "<Directory " + d + "/www>\n"
            "  Dav On\n  AuthType Basic\n  AuthName \"dav\"\n"
            "  AuthUserFile " + d + "/htpasswd\n  Require valid-user\n"
            "</Directory>\n"
            "<Directory " + d + "/www/forbidden>\n  Require all denied\n</Directory>\n";
    if (!writeText(dir + "/apache.conf", conf)) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QString::fromLatin1(kApache), {"-f", dir + "/apache.conf", "-DFOREGROUND"});
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("apache2 did not start: ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        if (m_process.state() == QProcess::NotRunning)
            break;
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200)) {
            m_error.clear();
            return true;
        }
        QThread::msleep(50);
    }
    m_process.kill();
    m_process.waitForFinished(5000);
    QFile log(dir + "/error.log");
    log.open(QIODevice::ReadOnly);
    m_error = QStringLiteral("apache2 did not answer: ") + QString::fromLocal8Bit(m_process.readAll() + log.readAll());
    return false;
}

FaultProxy::FaultProxy(quint16 upstreamPort, Rule rule) : m_upstream(upstreamPort), m_rule(std::move(rule))
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *client = m_server.nextPendingConnection())
            serve(client);
    });
}

QString FaultProxy::url(const QString &name) const
{
    return QStringLiteral("http://127.0.0.1:%1/dav/%2").arg(port()).arg(name);
}

void FaultProxy::serve(QTcpSocket *client)
{
    auto buffer = std::make_shared<QByteArray>();
    connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    connect(client, &QTcpSocket::readyRead, this, [this, client, buffer] {
        buffer->append(client->readAll());
        const qsizetype headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : buffer->left(headEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (buffer->size() < headEnd + 4 + length)
            return;
        const QByteArray request = buffer->left(headEnd + 4 + length);
        buffer->clear();
        disconnect(client, &QTcpSocket::readyRead, this, nullptr);
        handle(client, request);
    });
}

void FaultProxy::handle(QTcpSocket *client, const QByteArray &request)
{
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QByteArray method = words.value(0);
    const QByteArray path = words.value(1);
    const Fault fault = m_rule ? m_rule(method, path) : Fault();
    m_seen << method + ' ' + path;
    if (fault.kind == Fault::Stall)
        return;
    if (fault.kind == Fault::Trickle || fault.kind == Fault::Huge) {
        const QByteArray length = fault.kind == Fault::Huge ? "629145600" : "100000";
        client->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: " + length + "\r\n\r\n<?xml");
        if (fault.kind == Fault::Trickle) {
            auto *drip = new QTimer(client);
            connect(drip, &QTimer::timeout, client, [client] { client->write(" "); });
            drip->start(100);
        }
        return;
    }
    if (fault.kind == Fault::Answer) {
        client->write("HTTP/1.1 " + QByteArray::number(fault.status) + " Injected\r\nContent-Length: 0\r\n"
                      "Connection: close\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    // Passed on with the connection closed after the answer.
    QByteArray head = request.left(request.indexOf("\r\n\r\n"));
    const QByteArray body = request.mid(head.size() + 4);
    QByteArray rewritten;
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray lower = line.toLower();
        if (lower.startsWith("connection:") || lower.startsWith("keep-alive:"))
            continue;
        if (fault.kind == Fault::Unconditional
            && (lower.startsWith("if-match:") || lower.startsWith("if-none-match:")
                || lower.startsWith("if-unmodified-since:") || lower.startsWith("if:")))
            continue;
        rewritten += line.endsWith('\r') ? line + "\n" : line + "\r\n";
    }
    rewritten += "Connection: close\r\n\r\n" + body;
    auto *upstream = new QTcpSocket(client);
    auto answer = std::make_shared<QByteArray>();
    connect(upstream, &QTcpSocket::readyRead, upstream, [upstream, answer] { answer->append(upstream->readAll()); });
    connect(upstream, &QTcpSocket::disconnected, client, [client, upstream, answer, fault] {
        answer->append(upstream->readAll());
        if (fault.kind == Fault::CutBody) {
            const qsizetype bodyStart = answer->indexOf("\r\n\r\n") + 4;
            const qsizetype bodySize = answer->size() - bodyStart;
            client->write(answer->left(bodyStart + bodySize / 2));
            client->disconnectFromHost();
            return;
        }
        client->write(*answer);
        client->disconnectFromHost();
    });
    upstream->connectToHost(QHostAddress::LocalHost, m_upstream);
    upstream->write(rewritten);
}

}  // namespace testutil
