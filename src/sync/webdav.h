#pragma once
// The WebDAV requests of sync over Qt Network, on the caller's event loop:
// each request calls its callback once, with what came back. Nothing waits.
//
// Credentials go as Basic authentication with every request. Redirects are
// not followed (the reply is handed back as it came). HTTPS certificates
// are checked by Qt's defaults; the one exception is a certificate the user
// confirmed by its SHA-256 fingerprint (a server with a certificate of its
// own), and only that very certificate. A body larger than
// kMaxSyncFileBytes is not read. Every request has one deadline for the
// whole of it, beside the one for silence, so a server that trickles
// never holds a sync.

#include <QByteArray>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QSslCertificate;

// A certificate's SHA-256 fingerprint as "AB:CD:...".
QString CertificateFingerprint(const QSslCertificate &certificate);
// A typed SHA-256 fingerprint (64 hexadecimal digits, with or without
// colons or blanks, either case) as CertificateFingerprint writes it; empty
// when it is none.
QString NormalizedFingerprint(const QString &typed);

struct DavReply {
    int status = 0;  // the HTTP status; 0 when no answer came
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;  // Qt's words for `error`
    QByteArray body;
    bool cut = false;  // the body ended before its announced length, or was too large
    bool timedOut = false;  // the request's deadline passed (or no data came for too long)
    bool tooLarge = false;  // the body is larger than kMaxSyncFileBytes
    // The fingerprint of a certificate refused (no authority vouches for it,
    // or it is not the one trusted); empty otherwise.
    QString untrustedFingerprint;
    QByteArray etag;   // as sent, quotes and a W/ included
    QDateTime lastModified;
    QDateTime serverDate;
    QString location;  // of a redirect
    QByteArray lockToken;  // LOCK: the Lock-Token header, angle brackets included

    bool answered() const { return status != 0; }
    bool success() const { return status >= 200 && status < 300 && !cut; }
    // Apache's ETag of a file changed less than a second before the answer:
    // it never satisfies If-Match.
    bool weakEtag() const { return etag.startsWith("W/"); }
};

class WebDavClient : public QObject {
    Q_OBJECT

public:
    explicit WebDavClient(QObject *parent = nullptr);

    void setCredentials(const QString &user, const QString &password);
    // A request with no data moving for this long ends with a timeout.
    void setTransferTimeout(int milliseconds) { m_timeout = milliseconds; }
    // A request not over after this long ends with a timeout, however
    // steadily data comes.
    void setRequestDeadline(int milliseconds) { m_deadline = milliseconds; }
    // The certificate, besides those an authority vouches for, that HTTPS
    // accepts (NormalizedFingerprint's form); empty: none.
    void setTrustedFingerprint(const QString &fingerprint) { m_trusted = fingerprint; }

    using Done = std::function<void(const DavReply &)>;

    enum class Condition {
        None,
        IfMatch,            // the file is still the one of `etag`
        IfNoneMatchAny,     // no file is there yet
        IfUnmodifiedSince,  // the file is unchanged since `since` (servers without ETags)
    };
    struct Precondition {
        Condition condition = Condition::None;
        QByteArray etag;
        QDateTime since;
        QByteArray lockToken;  // a WebDAV lock held on the file (RFC 4918 If header)
    };

    void get(const QUrl &url, Done done);
    // `ifNoneMatch`: 304 while the file still has that ETag, with no body.
    void head(const QUrl &url, Done done, const QByteArray &ifNoneMatch = QByteArray());
    void put(const QUrl &url, const QByteArray &body, const QByteArray &contentType, const Precondition &precondition,
             Done done);
    // `deadlineMs` > 0: this request's own deadline, in place of the client's.
    void remove(const QUrl &url, Done done, int deadlineMs = 0);
    // A WebDAV write lock (RFC 4918) on a file that is there (LOCK with
    // If-Match: *, so no empty file is made), for `seconds`: 200 with the
    // token, 423 when another holds one, 412 when there is no file; servers
    // without locks answer 405 or 501.
    void lock(const QUrl &url, int seconds, Done done);
    void unlock(const QUrl &url, const QByteArray &lockToken, Done done);

    // Ends every request under way; each calls its callback with
    // OperationCanceledError.
    void abortAll();

private:
    QNetworkRequest request(const QUrl &url) const;
    void track(QNetworkReply *reply, Done done, bool readBody, int deadlineMs = 0);

    QNetworkAccessManager m_manager;
    QByteArray m_authorization;
    QString m_trusted;
    int m_timeout = 60000;
    int m_deadline = 120000;
};
