/*
 * Sends WebDAV requests (GET, HEAD, PUT, DELETE, LOCK, UNLOCK) through one QNetworkAccessManager
 * and turns each finished QNetworkReply into a DavReply passed to a callback. request() gives
 * every call the same headers: the credentials from setCredentials, no caching, no cookies, no
 * automatic redirects. track() handles each reply's life. It parents the reply to the client so
 * abortAll can find it and arms a deadline. It accepts a bad certificate only when its SHA-256
 * fingerprint equals the trusted one. It reads the body into one bounded buffer and sorts out
 * time-outs and cut transfers. Fingerprints, both made from certificates and typed by the user,
 * take one form: 32 uppercase hex pairs joined by colons.
 */
#include "sync/webdav.h"

#include "sync/floccusxbel.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <cctype>

namespace {

// An HTTP date (RFC 7231: IMF-fixdate, and the two obsolete forms).
QDateTime httpDate(const QByteArray &text)
{
    // The C locale is used so English day and month names match whatever the system language is.
    // Each format is tried in turn and the first valid parse wins; no match gives an invalid
    // QDateTime.
    const QString value = QString::fromLatin1(text).trimmed();
    const QLocale c = QLocale::c();
    for (const char *format : {"ddd, dd MMM yyyy HH:mm:ss 'GMT'", "dddd, dd-MMM-yy HH:mm:ss 'GMT'", "ddd MMM d HH:mm:ss yyyy"}) {
        QDateTime time = c.toDateTime(value, QString::fromLatin1(format));
        if (time.isValid()) {
            // HTTP dates are in GMT, so the time is marked UTC rather than local.
            time.setTimeSpec(Qt::UTC);
            // The two-digit year of the obsolete dd-MMM-yy form parses into the 1900s. A year
            // before 1970 is moved on a century, so "05" reads as 2005 and "94" stays 1994.
            if (time.date().year() < 1970)
                time = time.addYears(100);
            return time;
        }
    }
    return {};
}

// Marks a reply abortAll() ended, so its cancellation is no time-out.
const char *const kAbortedProperty = "linkeryAborted";

QString withColons(const QString &hex)
{
    QString text;
    // "ABCDEF" becomes "AB:CD:EF"; the reserve allows about three characters per two hex digits.
    text.reserve(hex.size() * 3 / 2);
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        if (i > 0)
            text += u':';
        text += hex.mid(i, 2);
    }
    return text;
}

}  // namespace

QString CertificateFingerprint(const QSslCertificate &certificate)
{
    // The digest's 32 bytes become 64 uppercase hex digits, then 32 colon-joined pairs, the same
    // form NormalizedFingerprint gives.
    return withColons(QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex().toUpper()));
}

QString NormalizedFingerprint(const QString &typed)
{
    QString text = typed.trimmed();
    // As OpenSSL prints it: "sha256 Fingerprint=AB:CD:...", or "SHA256:AB...".
    const qsizetype equals = text.lastIndexOf(u'=');
    if (equals >= 0)
        text = text.mid(equals + 1);
    // A leading "sha256" is dropped in any case; a colon after it is skipped below along with the
    // others.
    if (text.startsWith(QLatin1String("sha256"), Qt::CaseInsensitive))
        text = text.mid(6);
    QString hex;
    for (const QChar c : std::as_const(text)) {
        if (c == u':' || c.isSpace())
            continue;
        // Any character other than a hex digit, a colon or whitespace rejects the whole text. The
        // 0x7F test keeps non-ASCII values away from std::isxdigit.
        if (c.unicode() > 0x7F || !std::isxdigit(c.unicode()))
            return QString();
        hex += c.toUpper();
    }
    // Exactly 64 hex digits are needed. Anything else, an empty text included, gives an empty
    // result.
    return hex.size() == 64 ? withColons(hex) : QString();
}

WebDavClient::WebDavClient(QObject *parent) : QObject(parent)
{
    // Redirects are not followed; a 3xx reaches the callback with its Location header in
    // DavReply.location.
    m_manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

void WebDavClient::setCredentials(const QString &user, const QString &password)
{
    // An empty user leaves no Authorization header at all, whatever the password.
    m_authorization.clear();
    if (!user.isEmpty())
        m_authorization = "Basic " + (user + u':' + password).toUtf8().toBase64();
}

QNetworkRequest WebDavClient::request(const QUrl &url) const
{
    QNetworkRequest request(url);
    // m_timeout is Qt's limit on silence during a transfer; track arms the deadline for the whole
    // request separately.
    request.setTransferTimeout(m_timeout);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // No cache is read or written, and neither cookies nor earlier credentials are reused. Each
    // request therefore goes to the server and carries only the headers set here.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setRawHeader("Cache-Control", "no-cache");
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    return request;
}

void WebDavClient::get(const QUrl &url, Done done)
{
    track(m_manager.get(request(url)), std::move(done), true);
}

void WebDavClient::head(const QUrl &url, Done done, const QByteArray &ifNoneMatch)
{
    QNetworkRequest req = request(url);
    // An empty ETag sends no If-None-Match.
    if (!ifNoneMatch.isEmpty())
        req.setRawHeader("If-None-Match", ifNoneMatch);
    track(m_manager.head(req), std::move(done), false);
}

void WebDavClient::put(const QUrl &url, const QByteArray &body, const QByteArray &contentType,
                       const Precondition &precondition, Done done)
{
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    switch (precondition.condition) {
    case Condition::None: break;
    // With IfMatch the server writes only while its ETag still equals the one given; with
    // IfNoneMatchAny only when nothing exists at the URL yet.
    case Condition::IfMatch: req.setRawHeader("If-Match", precondition.etag); break;
    case Condition::IfNoneMatchAny: req.setRawHeader("If-None-Match", "*"); break;
    case Condition::IfUnmodifiedSince:
        // The date is written as an IMF-fixdate in UTC with C-locale names, the first form
        // httpDate reads.
        req.setRawHeader("If-Unmodified-Since",
                         QLocale::c().toString(precondition.since.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'")).toLatin1());
        break;
    }
    if (!precondition.lockToken.isEmpty())
        req.setRawHeader("If", "(" + precondition.lockToken + ")");
    track(m_manager.put(req, body), std::move(done), true);
}

void WebDavClient::remove(const QUrl &url, Done done, int deadlineMs)
{
    // A deadlineMs above 0 replaces the client's default deadline for this one request.
    track(m_manager.deleteResource(request(url)), std::move(done), true, deadlineMs);
}

void WebDavClient::lock(const QUrl &url, int seconds, Done done)
{
    static const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                   "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                                   "<D:locktype><D:write/></D:locktype><D:owner>Linkery</D:owner></D:lockinfo>\n";
    QNetworkRequest req = request(url);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/xml; charset=utf-8"));
    // For example, 300 seconds sends "Timeout: Second-300". Depth 0 locks the file alone, and
    // If-Match "*" makes the server refuse the lock when nothing exists at the URL.
    req.setRawHeader("Timeout", "Second-" + QByteArray::number(seconds));
    req.setRawHeader("Depth", "0");
    req.setRawHeader("If-Match", "*");
    track(m_manager.sendCustomRequest(req, "LOCK", body), std::move(done), true);
}

void WebDavClient::unlock(const QUrl &url, const QByteArray &lockToken, Done done)
{
    QNetworkRequest req = request(url);
    req.setRawHeader("Lock-Token", lockToken);
    track(m_manager.sendCustomRequest(req, "UNLOCK"), std::move(done), true);
}

void WebDavClient::abortAll()
{
    // Finds every reply that track() parented to this client, including those whose callbacks have
    // not run yet.
    for (QNetworkReply *reply : findChildren<QNetworkReply *>()) {
        // The mark is set before abort(), because the reply's finished handler reads it to tell
        // this cancel from a time-out.
        reply->setProperty(kAbortedProperty, true);
        reply->abort();
    }
}

void WebDavClient::track(QNetworkReply *reply, Done done, bool readBody, int deadlineMs)
{
    // Parented to the client, the reply can be found by abortAll and is deleted along with the
    // client.
    reply->setParent(this);
    // A read buffer size of 0 puts no limit on Qt's buffer; take enforces the size limit instead.
    reply->setReadBufferSize(0);
    struct State {
        QByteArray body;
        bool sized = false;
        bool tooLarge = false;
        bool timedOut = false;
        QString untrusted;
    };
    // The handlers below share this state and run after track returns, so it lives in a
    // shared_ptr.
    auto state = std::make_shared<State>();

    // One deadline for the whole request.
    auto *deadline = new QTimer(reply);
    // The timer is a child of the reply and goes with it. It fires once, after deadlineMs or else
    // the default m_deadline.
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, state] {
        state->timedOut = true;
        reply->abort();
    });
    deadline->start(deadlineMs > 0 ? deadlineMs : m_deadline);

    connect(reply, &QNetworkReply::sslErrors, reply, [this, reply, state](const QList<QSslError> &errors) {
        // The peer certificate is fingerprinted, or, if there is none, the first certificate named
        // by an error.
        QSslCertificate peer = reply->sslConfiguration().peerCertificate();
        for (qsizetype i = 0; peer.isNull() && i < errors.size(); ++i)
            peer = errors[i].certificate();
        const QString fingerprint = peer.isNull() ? QString() : CertificateFingerprint(peer);
        // An empty trusted fingerprint never matches, so in that case the errors stand.
        if (!m_trusted.isEmpty() && fingerprint == m_trusted) {
            reply->ignoreSslErrors(errors);  // the very certificate the user confirmed
            return;
        }
        // Otherwise the fingerprint is kept, and the callback gets it as untrustedFingerprint if
        // the handshake fails.
        state->untrusted = fingerprint;
    });

    // The body goes straight into one buffer, sized by the announced length
    // when there is one: no copy of it on the way.
    auto take = [reply, state] {
        if (state->tooLarge)
            return;
        if (!state->sized) {
            state->sized = true;
            // The announced Content-Length is checked once, on the first call. Above
            // kMaxSyncFileBytes the reply is aborted before any body is kept; otherwise the buffer
            // is reserved for it. A missing header reads as 0 and reserves nothing.
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > kMaxSyncFileBytes) {
                state->tooLarge = true;
                reply->abort();
                return;
            }
            if (announced > 0)
                state->body.reserve(announced);
        }
        const qint64 available = reply->bytesAvailable();
        if (available <= 0)
            return;
        // The running total is checked as well, so a body growing past kMaxSyncFileBytes is
        // aborted and marked too large whatever was announced.
        if (state->body.size() + available > kMaxSyncFileBytes) {
            state->tooLarge = true;
            reply->abort();
            return;
        }
        const qsizetype at = state->body.size();
        // The buffer grows by the bytes available and the reply reads straight into it. It is then
        // cut back to what was really read, with a failed read (-1) counting as 0.
        state->body.resize(at + available);
        const qint64 read = reply->read(state->body.data() + at, available);
        state->body.resize(at + std::max<qint64>(read, 0));
    };
    // Only requests with readBody connect take to readyRead; head passes false.
    if (readBody)
        connect(reply, &QNetworkReply::readyRead, reply, take);
    connect(reply, &QNetworkReply::finished, this, [reply, state, take, done = std::move(done)] {
        // One last take collects bytes that arrived after the last readyRead.
        take();
        DavReply result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = reply->error();
        result.errorText = reply->errorString();
        result.etag = reply->rawHeader("ETag").trimmed();
        result.lastModified = httpDate(reply->rawHeader("Last-Modified"));
        result.serverDate = httpDate(reply->rawHeader("Date"));
        result.location = QString::fromUtf8(reply->rawHeader("Location"));
        result.lockToken = reply->rawHeader("Lock-Token").trimmed();
        result.body = std::move(state->body);
        // An abort for size also ends as OperationCanceledError, so a too-large reply is never
        // counted as timed out.
        result.tooLarge = state->tooLarge;
        // Our deadline, or Qt's for silence (a cancel that abortAll did not ask for).
        result.timedOut = !result.tooLarge
                          && (state->timedOut || result.error == QNetworkReply::TimeoutError
                              || (result.error == QNetworkReply::OperationCanceledError
                                  && !reply->property(kAbortedProperty).toBool()));
        // The kept fingerprint is reported only when the handshake actually failed.
        if (result.error == QNetworkReply::SslHandshakeFailedError)
            result.untrustedFingerprint = state->untrusted;
        // A GET's body must be as long as Content-Length says; 1000 bytes announced and 600
        // received marks the reply cut.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool bodyExpected = reply->operation() == QNetworkAccessManager::GetOperation;
        // A status together with a closed connection, a protocol failure or a cancel means the
        // headers arrived and the body then broke off, which is also a cut.
        result.cut = result.tooLarge || result.timedOut
                     || (bodyExpected && length.isValid() && length.toLongLong() != result.body.size())
                     || (result.status != 0 && (result.error == QNetworkReply::RemoteHostClosedError
                                                || result.error == QNetworkReply::ProtocolFailure
                                                || result.error == QNetworkReply::OperationCanceledError));
        // A status that is no error to Qt but an abort or a cut is one to us.
        if (result.cut && result.error == QNetworkReply::NoError)
            result.error = QNetworkReply::RemoteHostClosedError;
        // deleteLater keeps the reply alive until control returns to the event loop; done gets a
        // DavReply that no longer refers to it.
        reply->deleteLater();
        done(result);
    });
}
