#pragma once
// Checking the book's web addresses, without any window: every http(s)
// address is requested, redirects are followed hop by hop, and each item gets
// a verdict (ok, moved, dead, skipped) with its reason.
//
// The check runs in the event loop of its caller and never waits in a loop of
// its own: start() returns at once, progress() reports along the way and
// finished() comes once every address has its verdict or the check was
// cancelled. Each request is a connection of its own (TCP, or TLS for https)
// handled in that same event loop: only the status line and the headers of
// an answer are read, at most kMaxHeaderBytes of them, and the connection is
// closed as soon as they are; a body is never read, so a server sending an
// endless body or an endless header costs nothing.
//
// Limits: at most `jobs` addresses at a time, at most `perHost` of them on one
// host, at most `maxRedirects` hops, and `timeoutMs` for each address from its
// first request to its verdict, redirects and retries included. The time an
// address waits for its turn does not count; at its deadline its request is
// closed at once, whatever it is doing (looking up the host, connecting, the
// TLS handshake, the header), and its place goes to the next address.

#include "find/search.h"
#include "web/webfault.h"

#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

class QAbstractSocket;
class QTimer;

// The most bytes of an answer's status line and headers that are read; an
// answer whose header is longer is taken as a failure of the server.
constexpr qint64 kMaxHeaderBytes = 64 * 1024;

struct LinkCheckOptions {
    int jobs = 8;
    int perHost = 2;
    int timeoutMs = 10000;
    int maxRedirects = 10;
};

enum class LinkState {
    Pending,  // not checked (yet): the check was cancelled before it
    Ok,
    Moved,    // answers, but from another address: see finalAddress
    Dead,
    Skipped,  // not a web address (ftp:, file:, mailto:, a note, ...)
};

// Why an address is dead is a WebFault (web/webfault.h); None for ok and
// moved, NotWeb for skipped.

// One hop of a redirect chain: the address that answered with a redirect and
// its status.
struct LinkHop {
    QString address;
    int status = 0;
};

struct LinkResult {
    ResultRow row;  // the item, its folder and folder path, its texts
    LinkState state = LinkState::Pending;
    WebFault fault = WebFault::None;
    int status = 0;           // the last HTTP status; 0 when none came
    QString reasonPhrase;     // the server's words for the last status
    QString detail;           // the network layer's message of a failure
    std::vector<LinkHop> hops;  // every redirect followed, in order
    QString finalAddress;     // the last address requested (moved: the new one)
    bool permanent = false;   // a 301 or 308 among the hops
};

// The items of the walk, folder by folder in walk order and each folder's
// items in list order: what a check of these folders looks at.
std::vector<ResultRow> LinkTargets(const FolderWalk &walk);

// The address as it is requested: an http or https address as it stands; an
// address without a scheme the way a browser takes it ("www.example.com" is
// http://www.example.com); anything else (ftp:, file:, mailto:, ...) gives an
// invalid QUrl and is not checked.
QUrl CheckableUrl(const QString &address);

// The verdict in plain words, for people: "404 Not Found", "host not found",
// "moved permanently to https://...", ...
QString LinkReasonText(const LinkResult &result);

// Whether the results look like a machine without a working network rather
// than dead links: at least two web addresses were asked, and every one of
// them failed before any server answered (no such host, no answer in time, or
// the network layer's own failure). A listing of "dead" links is then no
// reason to delete anything.
bool LooksOffline(const std::vector<LinkResult> &results);

class LinkChecker : public QObject {
    Q_OBJECT

public:
    explicit LinkChecker(QObject *parent = nullptr);
    ~LinkChecker() override;

    // The proxy of every connection; by default the application's.
    void setProxy(const QNetworkProxy &proxy) { m_proxy = proxy; }

    // Starts checking the rows' addresses; a check already running is
    // cancelled first. The same address in several rows is requested once.
    void start(std::vector<ResultRow> rows, const LinkCheckOptions &options = {});
    // Stops at once: every request still open is aborted, the rows not yet
    // checked stay Pending, and finished(true) follows.
    void cancel();

    // Asked when an address cannot be reached (no host, no answer in time,
    // the network's own failure): whether the machine has a way out at all
    // (platform::HasNetworkRoute unless a test sets another).
    void setNetworkProbe(std::function<bool()> probe) { m_networkProbe = std::move(probe); }
    // The check stopped because the machine has no network: the addresses
    // that could not be reached went back to Pending, none of them dead.
    bool offline() const { return m_offline; }

    bool isRunning() const { return m_running; }
    // One result per row given to start(), in that order.
    const std::vector<LinkResult> &results() const { return m_results; }
    int done() const { return m_done; }
    int total() const { return static_cast<int>(m_results.size()); }

signals:
    // `done` of `total` rows have their verdict; `address` is the one just
    // checked.
    void progress(int done, int total, const QString &address);
    // The rows (indexes into results()) that just got their verdict; sent
    // right before the progress they count in.
    void rowsSettled(const QList<int> &rows);
    // Sent once per start(), always from the event loop (never from inside
    // start()).
    void finished(bool cancelled);

private:
    struct Job;
    struct Host {
        std::deque<Job *> waiting;
        int active = 0;
    };

    void pump();
    void request(Job *job, bool get);
    void send(Job *job);
    void readAnswer(Job *job);
    void answered(Job *job, int status, const QString &reasonPhrase, const QByteArray &location);
    void socketFailed(Job *job, int error);
    void failed(Job *job, WebFault fault, const QString &detail);
    void timedOut(Job *job);
    void settle(Job *job, LinkState state, WebFault fault);
    void release(Job *job);
    void finishLater(bool cancelled);
    void goOffline();

    QNetworkProxy m_proxy{QNetworkProxy::DefaultProxy};
    LinkCheckOptions m_options;
    std::vector<LinkResult> m_results;
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::map<QString, Host> m_hosts;
    std::list<QString> m_hostOrder;  // hosts with waiting jobs, in order of first use
    int m_active = 0;
    int m_done = 0;
    int m_unsettled = 0;
    bool m_pumping = false;    // pump() is under way: a call from inside it only asks for another round
    bool m_pumpAgain = false;
    bool m_running = false;
    bool m_offline = false;
    std::function<bool()> m_networkProbe;
    unsigned m_generation = 0;
};
