/*
 * Checks web addresses by speaking HTTP/1.1 over its own QTcpSocket or QSslSocket connections and
 * reading only the answer's header. start makes one job per distinct address, queued by host, and
 * pump starts jobs within the overall and per-host limits. A job runs request, send, readAnswer,
 * then answered or failed, which go back to request for a GET retry or a redirect; settle writes
 * the outcome into every row sharing the address. settle then emits rowsSettled and progress and
 * pumps or finishes. m_generation and m_running show whether a receiver cancelled or restarted the
 * check, and finished is emitted only from the event loop.
 */
#include "find/linkcheck.h"

#include "web/weburl.h"

#include "platform/language.h"
#include "platform/networkroutes.h"

#include <QCoreApplication>
#include <QSet>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("Mozilla/5.0 (compatible; Linkery link check)");

// The fully encoded form is the key that merges equal addresses and spots redirect loops, and it
// is the final address reported.
QString addressOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace

// Every item of every folder, repeated addresses included, in walk order; a row's index becomes
// its result's index.
std::vector<ResultRow> LinkTargets(const FolderWalk &walk)
{
    std::vector<ResultRow> rows;
    for (const FolderStep &step : walk)
        for (URLITEM_T *item : step.folder->items)
            rows.push_back(ResultRow{item, step.folder, item->title, item->address, step.path});
    return rows;
}

QUrl CheckableUrl(const QString &address)
{
    return WebRequestUrl(address);
}

namespace {

// A failure that a machine without any network gives every address.
bool unreachable(WebFault fault)
{
    return fault == WebFault::HostNotFound || fault == WebFault::TimedOut || fault == WebFault::Network;
}

}  // namespace

// Pending and skipped results are ignored; any other outcome with a status, or with a fault that
// needs a reachable server, means the network works. Example: HostNotFound, TimedOut and a skipped
// result give two asked and true; a single failure is too few to tell.
bool LooksOffline(const std::vector<LinkResult> &results)
{
    int asked = 0;
    for (const LinkResult &r : results) {
        if (r.state == LinkState::Skipped || r.state == LinkState::Pending)
            continue;
        if (r.state != LinkState::Dead || r.status != 0)
            return false;
        if (!unreachable(r.fault))
            return false;
        ++asked;
    }
    return asked >= 2;
}

QString LinkReasonText(const LinkResult &r)
{
    auto say = [](const char *english) { return QCoreApplication::translate("LinkCheck", english); };
    switch (r.state) {
    case LinkState::Pending: return say(QT_TRANSLATE_NOOP("LinkCheck", "not checked"));
    case LinkState::Ok: return say(QT_TRANSLATE_NOOP("LinkCheck", "ok"));
    case LinkState::Skipped: return say(QT_TRANSLATE_NOOP("LinkCheck", "not a web address, not checked"));
    case LinkState::Moved:
        return (r.permanent ? say(QT_TRANSLATE_NOOP("LinkCheck", "moved permanently to %1")) : say(QT_TRANSLATE_NOOP("LinkCheck", "redirected to %1")))
            .arg(r.finalAddress);
    case LinkState::Dead: break;
    }
    // The facts let WebFaultText word the fault with what the check learned.
    WebFaultFacts facts;
    facts.status = r.status;
    facts.reasonPhrase = r.reasonPhrase;
    facts.detail = r.detail;
    facts.redirects = static_cast<int>(r.hops.size());
    // A dead link's status is the status alone ("404 Not Found").
    QString reason = r.fault == WebFault::HttpStatus ? HttpStatusText(r.status, r.reasonPhrase)
                     : r.fault == WebFault::None || r.fault == WebFault::NotWeb
                         ? WebFaultText(WebFault::Network, facts)
                         : WebFaultText(r.fault, facts);
    // When redirects came before the failure, it is reported at the address where it happened,
    // unless the fault is about the redirecting itself. Example: a 301 to X and then a 404 give
    // the status text followed by " at X".
    const bool elsewhere = !r.hops.empty() && r.fault != WebFault::TooManyRedirects &&
                           r.fault != WebFault::RedirectLoop && r.fault != WebFault::RedirectNowhere;
    if (elsewhere)
        reason += say(QT_TRANSLATE_NOOP("LinkCheck", " at %1")).arg(r.finalAddress);
    return reason;
}

// ---- LinkChecker ----

struct LinkChecker::Job {
    QUrl current;  // the address of the request under way
    QString host;
    // Indices into m_results of every row with this address.
    std::vector<size_t> rows;
    QAbstractSocket *socket = nullptr;  // the connection of the request under way
    QByteArray answer;                  // what came of its answer so far: the header
    QString tlsDetail;                  // why the certificate was refused, when it was
    // One deadline for the whole job, redirects and the GET retry included: it is started in pump
    // and stopped only by release.
    QTimer *deadline = nullptr;
    // Whether the request under way is a GET rather than a HEAD.
    bool get = false;
    // Guards against a second outcome, such as a deadline firing after an answer.
    bool settled = false;
    std::vector<LinkHop> hops;
    // Keys of every address asked for, the first included, for loop detection.
    QSet<QString> seen;
    // Set by any 301 or 308 hop.
    bool permanent = false;
    int status = 0;
    QString reasonPhrase;
    QString detail;
};

LinkChecker::LinkChecker(QObject *parent) : QObject(parent) {}

LinkChecker::~LinkChecker()
{
    // release disconnects and aborts each job's socket and stops its deadline before the checker
    // goes.
    for (const std::unique_ptr<Job> &job : m_jobs)
        release(job.get());
}

void LinkChecker::start(std::vector<ResultRow> rows, const LinkCheckOptions &options)
{
    // Old jobs are released and the generation moves on, so a finish timer or a handler still
    // running for the previous check sees that it is stale.
    for (const std::unique_ptr<Job> &job : m_jobs)
        release(job.get());
    ++m_generation;
    m_jobs.clear();
    m_hosts.clear();
    m_hostOrder.clear();
    m_active = 0;
    m_done = 0;
    m_offline = false;
    m_options = options;
    // Clamped so that at least one job, one per host and a positive timeout apply; zero redirects
    // means none are followed.
    m_options.jobs = std::max(1, m_options.jobs);
    m_options.perHost = std::max(1, m_options.perHost);
    m_options.timeoutMs = std::max(1, m_options.timeoutMs);
    m_options.maxRedirects = std::max(0, m_options.maxRedirects);

    m_results.clear();
    m_results.reserve(rows.size());
    // The same address in many items is asked for once.
    std::map<QString, Job *> byAddress;
    for (ResultRow &row : rows) {
        const size_t index = m_results.size();
        LinkResult result;
        result.row = std::move(row);
        const QUrl url = CheckableUrl(result.row.addressText());
        // An address that CheckableUrl cannot make valid is skipped and counted as done at once,
        // with no job.
        if (!url.isValid()) {
            result.state = LinkState::Skipped;
            result.fault = WebFault::NotWeb;
            ++m_done;
        } else {
            const QString key = addressOf(url);
            // The reference into byAddress lets a later row with the same key join the existing
            // job. Example: rows 0 and 2 with one address and row 1 with another give two jobs,
            // with rows {0, 2} and {1}, and m_unsettled 2.
            Job *&job = byAddress[key];
            if (!job) {
                m_jobs.push_back(std::make_unique<Job>());
                job = m_jobs.back().get();
                job->current = url;
                job->host = url.host();
                job->seen.insert(key);
                Host &host = m_hosts[job->host];
                // A host joins the turn order when its first job is queued.
                if (host.waiting.empty())
                    m_hostOrder.push_back(job->host);
                host.waiting.push_back(job);
            }
            job->rows.push_back(index);
        }
        m_results.push_back(std::move(result));
    }
    m_unsettled = static_cast<int>(m_jobs.size());
    m_running = true;
    // With nothing to ask, finished still comes from the event loop.
    if (m_unsettled == 0)
        finishLater(false);
    else
        pump();
}

void LinkChecker::cancel()
{
    if (!m_running)
        return;
    // Results already settled are kept, the rest stay pending, and finished(true) follows.
    for (const std::unique_ptr<Job> &job : m_jobs)
        release(job.get());
    m_hosts.clear();
    m_hostOrder.clear();
    m_active = 0;
    finishLater(true);
}

// No way out of the machine: what could not be reached is not dead, and
// the rest cannot be reached either.
void LinkChecker::goOffline()
{
    for (const std::unique_ptr<Job> &job : m_jobs)
        release(job.get());
    m_hosts.clear();
    m_hostOrder.clear();
    m_active = 0;
    // Each such row is reset to a fresh pending result that keeps its item, and it leaves the done
    // count. The job whose failure led here is not settled, so its rows stay pending too.
    for (LinkResult &result : m_results) {
        if (result.state == LinkState::Dead && unreachable(result.fault)) {
            LinkResult pending;
            pending.row = std::move(result.row);
            result = std::move(pending);
            --m_done;
        }
    }
    m_offline = true;
    finishLater(false);
}

void LinkChecker::finishLater(bool cancelled)
{
    // m_running drops at once so pump and settle stop; finished is skipped if start ran again
    // before the timer fired.
    m_running = false;
    const unsigned generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, cancelled] {
        if (generation == m_generation)
            emit finished(cancelled);
    });
}

// Starts waiting jobs while the overall and the per-host limits allow, the
// hosts taking turns. A job's deadline starts here, when its turn comes.
void LinkChecker::pump()
{
    // A request that fails at once settles its job from inside the loop
    // below, which calls pump() again: that call only asks for one more round.
    if (m_pumping) {
        m_pumpAgain = true;
        return;
    }
    m_pumping = true;
    do {
        m_pumpAgain = false;
        bool started = true;
        // Passes repeat while the previous one started something and room is left; each pass gives
        // each host at most one new job, so hosts take turns. Example: with jobs 2 and perHost 1,
        // host A with three jobs and B with one, the first pass starts one job of A and one of B,
        // and the rest wait for a settle.
        while (started && m_running && m_active < m_options.jobs) {
            started = false;
            const unsigned round = m_generation;
            for (auto it = m_hostOrder.begin(); it != m_hostOrder.end() && m_active < m_options.jobs;) {
                Host &host = m_hosts[*it];
                if (host.waiting.empty()) {
                    // A host with nothing waiting leaves the order.
                    it = m_hostOrder.erase(it);
                    continue;
                }
                if (host.active >= m_options.perHost) {
                    ++it;
                    continue;
                }
                Job *job = host.waiting.front();
                host.waiting.pop_front();
                ++host.active;
                ++m_active;
                started = true;
                // The host leaves the order when its last waiting job starts, though that job is
                // still active.
                it = host.waiting.empty() ? m_hostOrder.erase(it) : std::next(it);
                job->deadline = new QTimer(this);
                job->deadline->setSingleShot(true);
                connect(job->deadline, &QTimer::timeout, this, [this, job] { timedOut(job); });
                job->deadline->start(m_options.timeoutMs);
                request(job, false);
                if (!m_running || round != m_generation)
                    break;  // cancelled, or started anew from a receiver: the lists are new
            }
        }
    } while (m_pumpAgain && m_running);
    m_pumping = false;
}

namespace {

// Done with a connection: no more of its signals, closed at once.
void dropSocket(QObject *receiver, QAbstractSocket *&socket)
{
    if (!socket)
        return;
    QObject::disconnect(socket, nullptr, receiver, nullptr);
    // abort closes without waiting; deleteLater is used because this may run inside the socket's
    // own signal.
    socket->abort();
    socket->deleteLater();
    socket = nullptr;
}

// The request line and headers of a HEAD or GET of `url`, on a connection
// of its own that the server may close after the answer.
QByteArray requestBytes(const QUrl &url, bool get)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    const bool secure = url.scheme() == QLatin1String("https");
    if (url.port() != -1 && url.port() != (secure ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    return (get ? "GET " : "HEAD ") + target + " HTTP/1.1\r\nHost: " + host + "\r\nUser-Agent: " + kUserAgent
           + "\r\nAccept: */*\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n";
}

// The end of the first header block of `answer` (after its blank line), or
// -1 while it is not complete.
qsizetype headerEnd(const QByteArray &answer)
{
    // Bare LF line ends are accepted, and whichever blank line comes first ends the block.
    // Example: "HTTP/1.1 200 OK\r\n\r\n" has its CRLF pair at 15, so the header ends at 19.
    const qsizetype crlf = answer.indexOf("\r\n\r\n");
    const qsizetype lf = answer.indexOf("\n\n");
    if (crlf >= 0 && (lf < 0 || crlf < lf))
        return crlf + 4;
    return lf >= 0 ? lf + 2 : -1;
}

struct Answer {
    bool valid = false;
    int status = 0;
    QString reasonPhrase;
    QByteArray location;
};

// Reads a header block: the status line "HTTP/x.y NNN phrase" and the
// Location header, if any.
Answer parseHeader(const QByteArray &block)
{
    Answer answer;
    const QList<QByteArray> lines = block.split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    const QList<QByteArray> words = statusLine.split(' ');
    // The status must be exactly three characters. Example: "HTTP/1.1 301 Moved Permanently"
    // splits into "HTTP/1.1" and "301", and the phrase starts after 8 + 1 + 3 characters, giving
    // "Moved Permanently".
    if (words.size() < 2 || !words[0].startsWith("HTTP/") || words[1].size() != 3)
        return answer;
    bool number = false;
    answer.status = words[1].toInt(&number);
    if (!number || answer.status < 100)
        return answer;
    answer.valid = true;
    answer.reasonPhrase = QString::fromUtf8(statusLine.mid(words[0].size() + 1 + 3).trimmed());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // Only the first Location header counts; its name is compared without case.
        if (colon > 0 && line.left(colon).trimmed().compare("location", Qt::CaseInsensitive) == 0) {
            answer.location = line.mid(colon + 1).trimmed();
            break;
        }
    }
    return answer;
}

}  // namespace

void LinkChecker::request(Job *job, bool get)
{
    job->get = get;
    // Each request starts with an empty answer and TLS detail, so a retry or a redirect never
    // reads the previous request's.
    job->answer.clear();
    job->tlsDetail.clear();
    const QUrl url = job->current;
    const bool secure = url.scheme() == QLatin1String("https");
    const QString host = url.host(QUrl::FullyEncoded);
    // Without a port in the address, 443 is used for https and 80 otherwise.
    const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
    if (secure && !QSslSocket::supportsSsl()) {
        // This settles the job from inside pump, and the reentry guard there allows for that.
        failed(job, WebFault::Tls, tr("this system offers no TLS"));
        return;
    }
    QAbstractSocket *socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    job->socket = socket;
    socket->setProxy(m_proxy);
    // Qt takes no more from the system than a header may have.
    socket->setReadBufferSize(kMaxHeaderBytes);
    connect(socket, &QIODevice::readyRead, this, [this, job] { readAnswer(job); });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, job](QAbstractSocket::SocketError error) { socketFailed(job, error); });
    if (auto *ssl = qobject_cast<QSslSocket *>(socket)) {
        connect(ssl, &QSslSocket::encrypted, this, [this, job] { send(job); });
        // The first error's text is kept for socketFailed, which reports it in place of the
        // socket's own error string.
        connect(ssl, &QSslSocket::sslErrors, this, [job](const QList<QSslError> &errors) {
            // Not ignored: the handshake fails with them.
            if (!errors.isEmpty())
                job->tlsDetail = errors.first().errorString();
        });
        ssl->connectToHostEncrypted(host, port);
    } else {
        // The request is written once the connection is up, or for https once the handshake is
        // done.
        connect(socket, &QAbstractSocket::connected, this, [this, job] { send(job); });
        socket->connectToHost(host, port);
    }
}

void LinkChecker::send(Job *job)
{
    // The socket may already be gone, for example after the deadline.
    if (job->socket)
        job->socket->write(requestBytes(job->current, job->get));
}

void LinkChecker::readAnswer(Job *job)
{
    while (job->socket && job->socket->bytesAvailable() > 0) {
        // Reads no more than the header limit leaves room for; once the limit is reached nothing
        // more is read, and the check below fails the job.
        const qint64 room = kMaxHeaderBytes - job->answer.size();
        job->answer += job->socket->read(std::max<qint64>(room, 0));
        if (job->answer.size() >= 5 && !job->answer.startsWith("HTTP/")) {
            failed(job, WebFault::Network, tr("the server's answer is not HTTP"));
            return;
        }
        // Interim answers (100 Continue, 103 Early Hints) come before the
        // one that counts.
        for (qsizetype end = headerEnd(job->answer); end >= 0; end = headerEnd(job->answer)) {
            const Answer answer = parseHeader(job->answer.left(end));
            if (!answer.valid) {
                failed(job, WebFault::Network, tr("the server's answer is not HTTP"));
                return;
            }
            // 101 counts as final; any other 1xx block is cut off and the next block is read.
            if (answer.status >= 200 || answer.status == 101) {
                answered(job, answer.status, answer.reasonPhrase, answer.location);
                return;
            }
            job->answer.remove(0, end);
        }
        if (job->answer.size() >= kMaxHeaderBytes) {
            failed(job, WebFault::Network,
                   tr("the header of the server's answer is longer than %1 KB").arg(kMaxHeaderBytes / 1024));
            return;
        }
    }
}

void LinkChecker::answered(Job *job, int status, const QString &reasonPhrase, const QByteArray &location)
{
    job->status = status;
    job->reasonPhrase = reasonPhrase;
    // The header is all that is needed, so the connection closes here.
    dropSocket(this, job->socket);

    // Servers that refuse HEAD, or answer it otherwise than GET, get a GET;
    // its answer counts.
    if (!job->get && status >= 400) {
        request(job, true);
        return;
    }
    if (IsRedirectStatus(status)) {
        job->hops.push_back(LinkHop{addressOf(job->current), status});
        if (status == 301 || status == 308)
            job->permanent = true;
        // A relative Location resolves against the address just asked.
        const QUrl next = location.isEmpty()
                              ? QUrl()
                              : job->current.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
        if (!next.isValid() || !IsWebScheme(next) || next.host().isEmpty()) {
            settle(job, LinkState::Dead, WebFault::RedirectNowhere);
            return;
        }
        QUrl target = next;
        // The fragment is dropped before the address is compared and asked for.
        target.setFragment(QString());
        const QString key = addressOf(target);
        // An address seen before ends the job, with the repeated address as the final one.
        if (job->seen.contains(key)) {
            job->current = target;
            settle(job, LinkState::Dead, WebFault::RedirectLoop);
            return;
        }
        // Example: with maxRedirects 5, the sixth redirect makes six hops and ends the job, so at
        // most five are followed; with 0, the first redirect ends it.
        if (static_cast<int>(job->hops.size()) > m_options.maxRedirects) {
            job->current = target;
            settle(job, LinkState::Dead, WebFault::TooManyRedirects);
            return;
        }
        job->seen.insert(key);
        job->current = target;
        request(job, false);
        return;
    }
    if (status >= 400) {
        settle(job, LinkState::Dead, WebFault::HttpStatus);
        return;
    }
    // Any other answer below 400 counts as reached: Ok when there were no hops, Moved after
    // redirects.
    settle(job, job->hops.empty() ? LinkState::Ok : LinkState::Moved, WebFault::None);
}

void LinkChecker::socketFailed(Job *job, int error)
{
    // A socket already dropped has nothing left to report.
    if (!job->socket)
        return;
    QString detail = job->socket->errorString();
    WebFault fault = WebFault::Network;
    switch (static_cast<QAbstractSocket::SocketError>(error)) {
    case QAbstractSocket::HostNotFoundError: fault = WebFault::HostNotFound; break;
    case QAbstractSocket::ConnectionRefusedError: fault = WebFault::Refused; break;
    case QAbstractSocket::RemoteHostClosedError: fault = WebFault::Closed; break;
    case QAbstractSocket::SocketTimeoutError: fault = WebFault::TimedOut; break;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        fault = WebFault::Tls;
        // A refused certificate's reason, when sslErrors gave one, says more than the socket's
        // error string.
        if (!job->tlsDetail.isEmpty())
            detail = job->tlsDetail;
        break;
    default: break;
    }
    failed(job, fault, detail);
}

void LinkChecker::failed(Job *job, WebFault fault, const QString &detail)
{
    job->detail = detail;
    const bool wasGet = job->get;
    dropSocket(this, job->socket);
    // Some servers drop a HEAD they do not like; a GET tells.
    if (fault == WebFault::Closed && !wasGet) {
        request(job, true);
        return;
    }
    settle(job, LinkState::Dead, fault);
}

void LinkChecker::timedOut(Job *job)
{
    // The deadline covers the whole job, so its expiry ends the job whatever request was under
    // way.
    dropSocket(this, job->socket);
    settle(job, LinkState::Dead, WebFault::TimedOut);
}

void LinkChecker::release(Job *job)
{
    dropSocket(this, job->socket);
    if (job->deadline) {
        job->deadline->stop();
        // deleteLater is used because this may run inside the timer's own timeout.
        job->deadline->deleteLater();
        job->deadline = nullptr;
    }
}

void LinkChecker::settle(Job *job, LinkState state, WebFault fault)
{
    if (job->settled)
        return;
    // An unreachable failure with no network route stops the whole check instead; m_networkProbe,
    // when set, replaces the platform's route check.
    if (state == LinkState::Dead && unreachable(fault) && !(m_networkProbe ? m_networkProbe() : platform::HasNetworkRoute())) {
        goOffline();
        return;
    }
    job->settled = true;
    release(job);
    for (const size_t index : job->rows) {
        LinkResult &result = m_results[index];
        result.state = state;
        result.fault = fault;
        result.status = job->status;
        result.reasonPhrase = job->reasonPhrase;
        result.detail = job->detail;
        result.hops = job->hops;
        // The final address is the last one asked for, which is the start address when there was
        // no redirect.
        result.finalAddress = addressOf(job->current);
        result.permanent = job->permanent;
    }
    m_done += static_cast<int>(job->rows.size());
    --m_active;
    --m_hosts[job->host].active;
    --m_unsettled;
    const unsigned generation = m_generation;
    // Read before the signal, because a receiver that restarts the check clears m_results; every
    // job is made for at least one row.
    const QString address = m_results[job->rows.front()].row.addressText();
    QList<int> rows;
    for (const size_t index : job->rows)
        rows.append(static_cast<int>(index));
    emit rowsSettled(rows);
    if (generation != m_generation || !m_running)
        return;  // cancelled or started anew from a receiver
    emit progress(m_done, total(), address);
    if (generation != m_generation || !m_running)
        return;  // cancelled or started anew from a receiver
    // The last job to settle finishes the check; otherwise its place goes to a waiting job.
    if (m_unsettled == 0)
        finishLater(false);
    else
        pump();
}
