// The link check against a server on 127.0.0.1: every kind of answer, the
// servers that never answer, reset or stream forever, redirects, the limits
// on requests at once, and cancelling.
#include "find/linkcheck.h"
#include "support/httptestserver.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <gtest/gtest.h>

using testutil::HttpTestServer;

namespace {

ResultRow rowOf(const QString &address)
{
    return ResultRow{nullptr, nullptr, "title", address.toStdString(), QStringLiteral("\\F")};
}

class LinkCheck : public ::testing::Test {
protected:
    LinkCheck() { m_checker.setProxy(QNetworkProxy::NoProxy); }

    // Checks the addresses and waits for the end.
    std::vector<LinkResult> check(const QStringList &addresses, LinkCheckOptions options = quick(),
                                  int waitMs = 10000)
    {
        std::vector<ResultRow> rows;
        for (const QString &address : addresses)
            rows.push_back(rowOf(address));
        QSignalSpy finished(&m_checker, &LinkChecker::finished);
        m_checker.start(rows, options);
        EXPECT_TRUE(finished.wait(waitMs));
        EXPECT_EQ(finished.count(), 1);
        return m_checker.results();
    }

    static LinkCheckOptions quick()
    {
        LinkCheckOptions options;
        options.timeoutMs = 1000;
        return options;
    }

    HttpTestServer m_server;
    LinkChecker m_checker;
};

struct Expected {
    const char *path;
    LinkState state;
    WebFault fault;
    int status;
    const char *finalPath;  // null: the address itself
    size_t hops;
};

TEST_F(LinkCheck, EveryKindOfAnswerGetsItsVerdict)
{
    const Expected cases[] = {
        {"/ok", LinkState::Ok, WebFault::None, 200, nullptr, 0},
        {"/missing", LinkState::Dead, WebFault::HttpStatus, 404, nullptr, 0},
        {"/old", LinkState::Moved, WebFault::None, 200, "/ok", 1},
        {"/temp", LinkState::Moved, WebFault::None, 200, "/ok", 1},
        {"/loop/a", LinkState::Dead, WebFault::RedirectLoop, 302, "/loop/a", 2},
        {"/hop/0", LinkState::Dead, WebFault::TooManyRedirects, 302, "/hop/11", 11},
        {"/nowhere", LinkState::Dead, WebFault::RedirectNowhere, 302, nullptr, 1},
        {"/nohead", LinkState::Ok, WebFault::None, 200, nullptr, 0},
        {"/endless", LinkState::Ok, WebFault::None, 200, nullptr, 0},
        {"/endless/404", LinkState::Dead, WebFault::HttpStatus, 404, nullptr, 0},
        {"/silent", LinkState::Dead, WebFault::TimedOut, 0, nullptr, 0},
        {"/reset", LinkState::Dead, WebFault::Closed, 0, nullptr, 0},
    };
    QStringList addresses;
    for (const Expected &c : cases)
        addresses << m_server.url(QString::fromLatin1(c.path));
    const QString refused = QStringLiteral("http://127.0.0.1:%1/").arg(testutil::ClosedPort());
    addresses << refused << QStringLiteral("ftp://127.0.0.1/file") << QStringLiteral("mailto:someone@127.0.0.1")
              << QString();

    const std::vector<LinkResult> results = check(addresses);

    ASSERT_EQ(results.size(), std::size(cases) + 4);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Expected &c = cases[i];
        const LinkResult &r = results[i];
        SCOPED_TRACE(c.path);
        EXPECT_EQ(r.row.addressText(), addresses[int(i)]);
        EXPECT_EQ(r.state, c.state) << LinkReasonText(r).toStdString();
        EXPECT_EQ(r.fault, c.fault);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.finalAddress, m_server.url(QString::fromLatin1(c.finalPath ? c.finalPath : c.path)));
        EXPECT_EQ(r.hops.size(), c.hops);
    }
    EXPECT_TRUE(results[2].permanent);
    EXPECT_FALSE(results[3].permanent);
    EXPECT_EQ(results[2].hops.front().address, m_server.url(QStringLiteral("/old")));
    EXPECT_EQ(results[2].hops.front().status, 301);
    EXPECT_EQ(results[std::size(cases)].state, LinkState::Dead);
    EXPECT_EQ(results[std::size(cases)].fault, WebFault::Refused);
    for (size_t i = std::size(cases) + 1; i < results.size(); ++i)
        EXPECT_EQ(results[i].state, LinkState::Skipped);

    // A refused HEAD is asked again with GET; the endless bodies were cut
    // short at their headers, their connections closed.
    EXPECT_TRUE(m_server.requests().contains(QStringLiteral("GET /nohead")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_server.openStreams() == 0; }, 2000));
    EXPECT_LT(m_server.endlessBytes(), 64 * 1024 * 1024);
    EXPECT_FALSE(m_server.requests().contains(QStringLiteral("GET /ok")));
    EXPECT_EQ(LinkReasonText(results[1]), QStringLiteral("404 Not Found"));
    EXPECT_EQ(LinkReasonText(results[2]), QStringLiteral("moved permanently to ") + m_server.url("/ok"));
}

TEST_F(LinkCheck, TheTimeOutCoversTheWholeRedirectChain)
{
    // Every hop answers well within the time-out, the chain as a whole does
    // not: the address times out before the hop limit is reached.
    m_server.slowMs = 150;
    const std::vector<LinkResult> results = check({m_server.url("/slowhop/0")});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].fault, WebFault::TimedOut);
    EXPECT_GT(results[0].hops.size(), 2u);
    EXPECT_LT(results[0].hops.size(), 10u);
    EXPECT_TRUE(LinkReasonText(results[0]).startsWith(QStringLiteral("no answer in time")));
}

TEST_F(LinkCheck, RequestsAtOnceStayWithinBothLimits)
{
    struct Case {
        int jobs;
        int perHost;
        int expected;
    };
    for (const Case c : {Case{8, 2, 2}, Case{1, 4, 1}, Case{3, 8, 3}}) {
        SCOPED_TRACE(c.jobs * 10 + c.perHost);
        HttpTestServer server;
        // Long enough for every request of a round to arrive while the
        // others are still waiting for their answers.
        server.slowMs = 250;
        QStringList addresses;
        for (int i = 0; i < 6; ++i)
            addresses << server.url(QStringLiteral("/slow/%1").arg(i));
        LinkCheckOptions options = quick();
        options.jobs = c.jobs;
        options.perHost = c.perHost;
        const std::vector<LinkResult> results = check(addresses, options);
        EXPECT_EQ(server.maxInFlight(), c.expected);
        for (const LinkResult &r : results)
            EXPECT_EQ(r.state, LinkState::Ok);
    }
}

// A server that sends a header without end holds no request past its
// deadline and no connection slot past its request: good addresses on its
// host and on another come back ok, however long they waited in the queue
// behind it.
TEST_F(LinkCheck, AServerFloodingItsHeaderCostsTheGoodAddressesNothing)
{
    testutil::HeaderFloodServer flood;
    HttpTestServer other;
    QStringList addresses;
    for (int i = 0; i < 2; ++i)
        addresses << flood.url(QStringLiteral("/flood/%1").arg(i)) << flood.url(QStringLiteral("/drip/%1").arg(i));
    for (int i = 0; i < 30; ++i) {
        addresses << m_server.url(QStringLiteral("/ok?%1").arg(i));
        addresses << QStringLiteral("http://localhost:%1/ok?%2").arg(other.port()).arg(i);
    }
    LinkCheckOptions options;
    options.jobs = 4;
    options.perHost = 2;
    options.timeoutMs = 1500;
    const std::vector<LinkResult> results = check(addresses, options, 60000);
    ASSERT_EQ(results.size(), size_t(addresses.size()));
    for (size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(addresses[int(i)].toStdString());
        if (i < 4) {
            // The flood ends at the header's bound, the drip at the deadline.
            EXPECT_EQ(results[i].state, LinkState::Dead);
            EXPECT_EQ(results[i].fault, i % 2 == 0 ? WebFault::Network : WebFault::TimedOut);
            if (i % 2 == 0) {
                EXPECT_TRUE(results[i].detail.contains("longer than 64 KB")) << results[i].detail.toStdString();
            }
        } else {
            EXPECT_EQ(results[i].state, LinkState::Ok) << LinkReasonText(results[i]).toStdString();
        }
    }
    EXPECT_GE(flood.connections(), 4);
    // Every flooding connection was closed by the check.
    EXPECT_TRUE(QTest::qWaitFor([&flood] { return flood.openConnections() == 0; }, 5000))
        << flood.openConnections() << " still open";
}

// https: a certificate no one trusts is a failed secure connection with its
// reason, a trusted one answers as over http, and a server that never
// completes the handshake is closed at the deadline.
TEST_F(LinkCheck, SecureAddressesGoThroughTls)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS on this system";
    HttpTestServer secure(nullptr, true);
    const QString plainAsSecure = QStringLiteral("https://127.0.0.1:%1/ok").arg(m_server.port());
    std::vector<LinkResult> results = check({secure.url("/ok"), plainAsSecure});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].fault, WebFault::Tls);
    EXPECT_TRUE(results[0].detail.contains("self signed", Qt::CaseInsensitive)
                || results[0].detail.contains("self-signed", Qt::CaseInsensitive))
        << results[0].detail.toStdString();
    EXPECT_EQ(results[1].fault, WebFault::TimedOut);

    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.addCaCertificate(HttpTestServer::certificate());
    QSslConfiguration::setDefaultConfiguration(trusting);
    results = check({secure.url("/ok"), secure.url("/old"), secure.url("/missing")});
    QSslConfiguration::setDefaultConfiguration(original);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].state, LinkState::Ok) << LinkReasonText(results[0]).toStdString();
    EXPECT_EQ(results[1].state, LinkState::Moved);
    EXPECT_EQ(results[1].finalAddress, secure.url("/ok"));
    EXPECT_EQ(results[2].status, 404);
}

TEST_F(LinkCheck, OneAddressInManyItemsIsAskedForOnce)
{
    const std::vector<LinkResult> results =
        check({m_server.url("/missing"), m_server.url("/ok"), m_server.url("/missing#part")});
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].state, LinkState::Dead);
    EXPECT_EQ(results[2].state, LinkState::Dead);
    EXPECT_EQ(m_server.requests().count(QStringLiteral("HEAD /missing")), 1);
    EXPECT_EQ(m_checker.done(), 3);
}

TEST_F(LinkCheck, CancelStopsEveryRequestAndSaysSo)
{
    QSignalSpy finished(&m_checker, &LinkChecker::finished);
    QSignalSpy progress(&m_checker, &LinkChecker::progress);
    m_checker.start({rowOf(m_server.url("/ok")), rowOf(m_server.url("/silent")), rowOf(m_server.url("/silent/2"))},
                    quick());
    EXPECT_TRUE(m_checker.isRunning());
    ASSERT_TRUE(progress.wait(3000));
    m_checker.cancel();
    EXPECT_FALSE(m_checker.isRunning());
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(m_checker.results()[0].state, LinkState::Ok);
    EXPECT_EQ(m_checker.results()[1].state, LinkState::Pending);
    // Nothing more comes once cancelled, not even the time-outs.
    EXPECT_FALSE(finished.wait(1500));
    EXPECT_EQ(progress.count(), 1);
}

// A machine without any network: the first address it cannot reach stops
// the check; what it could not reach is not dead, what answered keeps its
// verdict. With a network, the same address is dead as before.
TEST_F(LinkCheck, NoNetworkStopsTheCheckAndCallsNothingDead)
{
    LinkCheckOptions one = quick();
    one.jobs = 1;
    const QStringList addresses{m_server.url("/ok"), m_server.url("/missing"),
                                "http://nowhere.invalid/", "http://elsewhere.invalid/"};
    bool network = false;
    int asked = 0;
    m_checker.setNetworkProbe([&] {
        ++asked;
        return network;
    });
    std::vector<LinkResult> results = check(addresses, one);
    EXPECT_TRUE(m_checker.offline());
    EXPECT_EQ(asked, 1) << "asked only when an address could not be reached";
    EXPECT_EQ(results[0].state, LinkState::Ok);
    EXPECT_EQ(results[1].state, LinkState::Dead) << "a server answered 404";
    EXPECT_EQ(results[2].state, LinkState::Pending);
    EXPECT_EQ(results[3].state, LinkState::Pending);
    EXPECT_EQ(m_checker.done(), 2);

    network = true;
    results = check(addresses, one);
    EXPECT_FALSE(m_checker.offline());
    for (size_t i : {2, 3}) {
        EXPECT_EQ(results[i].state, LinkState::Dead) << i;
        EXPECT_TRUE(results[i].fault == WebFault::HostNotFound || results[i].fault == WebFault::TimedOut) << i;
    }
}

TEST_F(LinkCheck, NothingToCheckStillFinishesFromTheEventLoop)
{
    QSignalSpy finished(&m_checker, &LinkChecker::finished);
    m_checker.start({rowOf(QStringLiteral("file:///etc/passwd"))});
    EXPECT_EQ(finished.count(), 0);
    ASSERT_TRUE(finished.wait(1000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_EQ(m_checker.results()[0].state, LinkState::Skipped);
}

TEST(CheckableUrl, WebAddressesAsABrowserTakesThem)
{
    const std::pair<const char *, const char *> cases[] = {
        {"https://example.com/a?b=1", "https://example.com/a?b=1"},
        {"  HTTP://Example.COM/x#part  ", "http://example.com/x"},
        {"www.example.com/page", "http://www.example.com/page"},
        {"example.com:8080/x", "http://example.com:8080/x"},
        {"ftp://example.com/", ""},
        {"mailto:a@example.com", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"/home/user/notes.txt", ""},
        {"see the remark", ""},
        {"", ""},
    };
    for (const auto &[address, expected] : cases)
        EXPECT_EQ(CheckableUrl(QString::fromLatin1(address)).toString(), QString::fromLatin1(expected)) << address;
}

// A check where no server answered at all says so, so "dead" links are not
// deleted while the network is down; one answer, or a refusal, is no sign.
TEST(LooksOffline, OnlyWhenNoServerAnsweredAtAll)
{
    auto dead = [](WebFault fault, int status = 0) {
        LinkResult r;
        r.state = LinkState::Dead;
        r.fault = fault;
        r.status = status;
        return r;
    };
    LinkResult ok;
    ok.state = LinkState::Ok;
    ok.status = 200;
    LinkResult skipped;
    skipped.state = LinkState::Skipped;
    skipped.fault = WebFault::NotWeb;
    const auto host = dead(WebFault::HostNotFound);
    const auto late = dead(WebFault::TimedOut);
    const struct {
        const char *name;
        std::vector<LinkResult> results;
        bool offline;
    } cases[] = {
        {"no host anywhere", {host, late, dead(WebFault::Network), skipped}, true},
        {"one address only", {host, skipped}, false},
        {"one server answered", {host, late, ok}, false},
        {"one server said 404", {host, late, dead(WebFault::HttpStatus, 404)}, false},
        {"one refused", {host, late, dead(WebFault::Refused)}, false},
        {"nothing asked", {skipped, skipped}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LooksOffline(c.results), c.offline) << c.name;
}

}  // namespace
