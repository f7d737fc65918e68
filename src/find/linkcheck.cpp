#include "find/linkcheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace {

const QByteArray kUserAgent = QByteArrayLiteral("Mozilla/5.0 (compatible; Linkery link check)");

bool isWebScheme(const QUrl &url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QString addressOf(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

}  // namespace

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
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QUrl();
    QUrl url(text, QUrl::TolerantMode);
    // "www.example.com/x" has no scheme, and "example.com:8080/x" reads as
    // the scheme "example.com"; a browser opens both as http.
    if (url.scheme().isEmpty() || url.scheme().contains(QLatin1Char('.')))
        url = QUrl::fromUserInput(text);
    if (!url.isValid() || !isWebScheme(url) || url.host().isEmpty())
        return QUrl();
    url.setFragment(QString());  // never sent to the server
    return url;
}

bool LooksOffline(const std::vector<LinkResult> &results)
{
    int asked = 0;
    for (const LinkResult &r : results) {
        if (r.state == LinkState::Skipped || r.state == LinkState::Pending)
            continue;
        if (r.state != LinkState::Dead || r.status != 0)
            return false;
        if (r.fault != LinkFault::HostNotFound && r.fault != LinkFault::TimedOut && r.fault != LinkFault::Network)
            return false;
        ++asked;
    }
    return asked >= 2;
}

QString LinkReasonText(const LinkResult &r, bool chinese)
{
    auto tr = [chinese](const char *english, const char *zh) {
        return chinese ? QString::fromUtf8(zh) : QString::fromUtf8(english);
    };
    switch (r.state) {
    case LinkState::Pending: return tr("not checked", "未检查");
    case LinkState::Ok: return tr("ok", "正常");
    case LinkState::Skipped: return tr("not a web address, not checked", "不是网页地址，未检查");
    case LinkState::Moved:
        return (r.permanent ? tr("moved permanently to %1", "已永久转移到 %1") : tr("redirected to %1", "转到 %1"))
            .arg(r.finalAddress);
    case LinkState::Dead: break;
    }
    QString reason;
    switch (r.fault) {
    case LinkFault::HttpStatus:
        reason = (r.reasonPhrase.isEmpty() ? QString::number(r.status)
                                           : QStringLiteral("%1 %2").arg(r.status).arg(r.reasonPhrase));
        reason = chinese ? QStringLiteral("服务器答复 ") + reason : reason;
        break;
    case LinkFault::HostNotFound: reason = tr("host not found", "找不到主机"); break;
    case LinkFault::Refused: reason = tr("connection refused", "连接被拒绝"); break;
    case LinkFault::Closed: reason = tr("connection closed without an answer", "连接被关闭，没有答复"); break;
    case LinkFault::TimedOut: reason = tr("no answer in time", "超时，没有答复"); break;
    case LinkFault::TooManyRedirects:
        reason = tr("too many redirects (%1)", "重定向次数过多 (%1)").arg(r.hops.size());
        break;
    case LinkFault::RedirectLoop: reason = tr("redirect loop", "重定向循环"); break;
    case LinkFault::RedirectNowhere:
        reason = tr("redirect without a usable new address", "重定向没有可用的新地址");
        break;
    case LinkFault::Tls: reason = tr("secure connection failed: %1", "安全连接失败：%1").arg(r.detail); break;
    case LinkFault::Network:
    case LinkFault::None:
    case LinkFault::NotWeb: reason = tr("network error: %1", "网络错误：%1").arg(r.detail); break;
    }
    const bool elsewhere = !r.hops.empty() && r.fault != LinkFault::TooManyRedirects &&
                           r.fault != LinkFault::RedirectLoop && r.fault != LinkFault::RedirectNowhere;
    if (elsewhere)
        reason += tr(" at %1", "，位于 %1").arg(r.finalAddress);
    return reason;
}

// ---- LinkChecker ----

struct LinkChecker::Job {
    QUrl current;  // the address of the request under way
    QString host;
    std::vector<size_t> rows;
    QNetworkReply *reply = nullptr;
    QTimer *deadline = nullptr;
    bool get = false;
    bool settled = false;
    std::vector<LinkHop> hops;
    QSet<QString> seen;
    bool permanent = false;
    int status = 0;
    QString reasonPhrase;
    QString detail;
};

LinkChecker::LinkChecker(QObject *parent, QNetworkAccessManager *manager)
    : QObject(parent), m_manager(manager ? manager : new QNetworkAccessManager(this))
{
}

LinkChecker::~LinkChecker()
{
    for (const std::unique_ptr<Job> &job : m_jobs)
        release(job.get());
}

void LinkChecker::start(std::vector<ResultRow> rows, const LinkCheckOptions &options)
{
    for (const std::unique_ptr<Job> &job : m_jobs)
        release(job.get());
    ++m_generation;
    m_jobs.clear();
    m_hosts.clear();
    m_hostOrder.clear();
    m_active = 0;
    m_done = 0;
    m_options = options;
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
        if (!url.isValid()) {
            result.state = LinkState::Skipped;
            result.fault = LinkFault::NotWeb;
            ++m_done;
        } else {
            const QString key = addressOf(url);
            Job *&job = byAddress[key];
            if (!job) {
                m_jobs.push_back(std::make_unique<Job>());
                job = m_jobs.back().get();
                job->current = url;
                job->host = url.host();
                job->seen.insert(key);
                Host &host = m_hosts[job->host];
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
    if (m_unsettled == 0)
        finishLater(false);
    else
        pump();
}

void LinkChecker::cancel()
{
    if (!m_running)
        return;
    for (const std::unique_ptr<Job> &job : m_jobs)
        release(job.get());
    m_hosts.clear();
    m_hostOrder.clear();
    m_active = 0;
    finishLater(true);
}

void LinkChecker::finishLater(bool cancelled)
{
    m_running = false;
    const unsigned generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, cancelled] {
        if (generation == m_generation)
            emit finished(cancelled);
    });
}

// Starts waiting jobs while the overall and the per-host limits allow, the
// hosts taking turns.
void LinkChecker::pump()
{
    bool started = true;
    while (started && m_active < m_options.jobs) {
        started = false;
        for (auto it = m_hostOrder.begin(); it != m_hostOrder.end() && m_active < m_options.jobs;) {
            Host &host = m_hosts[*it];
            if (host.waiting.empty()) {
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
            job->deadline = new QTimer(this);
            job->deadline->setSingleShot(true);
            connect(job->deadline, &QTimer::timeout, this, [this, job] { timedOut(job); });
            job->deadline->start(m_options.timeoutMs);
            request(job, false);
            it = host.waiting.empty() ? m_hostOrder.erase(it) : std::next(it);
        }
    }
}

void LinkChecker::request(Job *job, bool get)
{
    QNetworkRequest request(job->current);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    request.setRawHeader("Accept", "*/*");
    job->get = get;
    QNetworkReply *reply = get ? m_manager->get(request) : m_manager->head(request);
    // Whatever body comes is never read: keep the network layer from
    // buffering much of it before the reply is aborted.
    reply->setReadBufferSize(4096);
    job->reply = reply;
    auto statusKnown = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid(); };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, job, reply, statusKnown] {
        if (statusKnown())
            answered(job, reply);
    });
    connect(reply, &QNetworkReply::finished, this, [this, job, reply, statusKnown] {
        if (statusKnown())
            answered(job, reply);
        else
            failed(job, reply);
    });
}

namespace {

// Done with a reply: no more of its signals, no more of its body.
void dropReply(QObject *receiver, QNetworkReply *reply)
{
    QObject::disconnect(reply, nullptr, receiver, nullptr);
    // An answer of 400 or above has its error on the way already, and an
    // abort would cross it; a reply deleted still running stops its transfer
    // too.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->isRunning() && status < 400)
        reply->abort();
    reply->deleteLater();
}

}  // namespace

void LinkChecker::answered(Job *job, QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    job->status = status;
    job->reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    const QByteArray location = reply->rawHeader("Location");
    dropReply(this, reply);
    job->reply = nullptr;

    // Servers that refuse HEAD, or answer it otherwise than GET, get a GET;
    // its answer counts.
    if (!job->get && status >= 400) {
        request(job, true);
        return;
    }
    if (isRedirect(status)) {
        job->hops.push_back(LinkHop{addressOf(job->current), status});
        if (status == 301 || status == 308)
            job->permanent = true;
        const QUrl next = location.isEmpty()
                              ? QUrl()
                              : job->current.resolved(QUrl(QString::fromUtf8(location), QUrl::TolerantMode));
        if (!next.isValid() || !isWebScheme(next) || next.host().isEmpty()) {
            settle(job, LinkState::Dead, LinkFault::RedirectNowhere);
            return;
        }
        QUrl target = next;
        target.setFragment(QString());
        const QString key = addressOf(target);
        if (job->seen.contains(key)) {
            job->current = target;
            settle(job, LinkState::Dead, LinkFault::RedirectLoop);
            return;
        }
        if (static_cast<int>(job->hops.size()) > m_options.maxRedirects) {
            job->current = target;
            settle(job, LinkState::Dead, LinkFault::TooManyRedirects);
            return;
        }
        job->seen.insert(key);
        job->current = target;
        request(job, false);
        return;
    }
    if (status >= 400) {
        settle(job, LinkState::Dead, LinkFault::HttpStatus);
        return;
    }
    settle(job, job->hops.empty() ? LinkState::Ok : LinkState::Moved, LinkFault::None);
}

void LinkChecker::failed(Job *job, QNetworkReply *reply)
{
    const QNetworkReply::NetworkError error = reply->error();
    job->detail = reply->errorString();
    const bool wasGet = job->get;
    dropReply(this, reply);
    job->reply = nullptr;
    LinkFault fault = LinkFault::Network;
    switch (error) {
    case QNetworkReply::HostNotFoundError: fault = LinkFault::HostNotFound; break;
    case QNetworkReply::ConnectionRefusedError: fault = LinkFault::Refused; break;
    case QNetworkReply::RemoteHostClosedError: fault = LinkFault::Closed; break;
    case QNetworkReply::TimeoutError: fault = LinkFault::TimedOut; break;
    case QNetworkReply::SslHandshakeFailedError: fault = LinkFault::Tls; break;
    default: break;
    }
    // Some servers drop a HEAD they do not like; a GET tells.
    if (fault == LinkFault::Closed && !wasGet) {
        request(job, true);
        return;
    }
    settle(job, LinkState::Dead, fault);
}

void LinkChecker::timedOut(Job *job)
{
    if (job->reply) {
        dropReply(this, job->reply);
        job->reply = nullptr;
    }
    settle(job, LinkState::Dead, LinkFault::TimedOut);
}

void LinkChecker::release(Job *job)
{
    if (job->reply) {
        dropReply(this, job->reply);
        job->reply = nullptr;
    }
    if (job->deadline) {
        job->deadline->stop();
        job->deadline->deleteLater();
        job->deadline = nullptr;
    }
}

void LinkChecker::settle(Job *job, LinkState state, LinkFault fault)
{
    if (job->settled)
        return;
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
        result.finalAddress = addressOf(job->current);
        result.permanent = job->permanent;
    }
    m_done += static_cast<int>(job->rows.size());
    --m_active;
    --m_hosts[job->host].active;
    --m_unsettled;
    const unsigned generation = m_generation;
    const QString address = m_results[job->rows.front()].row.addressText();
    emit progress(m_done, total(), address);
    if (generation != m_generation || !m_running)
        return;  // cancelled or started anew from a receiver
    if (m_unsettled == 0)
        finishLater(false);
    else
        pump();
}
