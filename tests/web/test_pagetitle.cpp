// Fetching a page's title from a server on 127.0.0.1: each kind of page and
// of failure gives its title or its reason, within the fetch's deadline.
#include "web/pagetitle.h"
#include "support/httptestserver.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using testutil::HttpTestServer;

namespace {

// NoProxy sends the requests straight to the local test server, whatever proxy the system has set.
// The manager outlives every fetcher a test creates.
class PageTitle : public ::testing::Test {
protected:
    PageTitle() { m_manager.setProxy(QNetworkProxy::NoProxy); }

    // A 1500 ms deadline keeps the /silent case short while leaving enough time for local pages.
    static PageTitleOptions quick()
    {
        PageTitleOptions options;
        options.timeoutMs = 1500;
        return options;
    }

    // Fetches and waits for the one finished(); the wait is only a guard
    // against a fetch that never ends, well beyond its own deadline.
    PageTitleResult fetch(const QString &address, const PageTitleOptions &options = quick())
    {
        PageTitleFetcher fetcher(nullptr, &m_manager);
        QSignalSpy finished(&fetcher, &PageTitleFetcher::finished);
        fetcher.start(address, options);
        // Checked before waiting: finished() must come from the event loop, never synchronously
        // from inside start().
        EXPECT_EQ(finished.count(), 0) << "never from inside start()";
        EXPECT_TRUE(finished.wait(options.timeoutMs + 10000)) << address.toStdString();
        // Letting pending events run gives any second emission a chance to arrive, so a count of
        // exactly one means exactly one.
        QCoreApplication::processEvents();
        EXPECT_EQ(finished.count(), 1) << address.toStdString();
        EXPECT_FALSE(fetcher.isRunning());
        return fetcher.result();
    }

    HttpTestServer m_server;
    QNetworkAccessManager m_manager;
};

// The expected reason is the untranslated text from PageTitleFaultText. ok() must hold exactly
// when the fault is None.
TEST_F(PageTitle, EachPageGivesItsTitleOrItsReason)
{
    struct Case {
        const char *path;
        WebFault fault;
        QString title;
        QString reason;  // the source text (translations give the language)
    };
    const QList<Case> cases = {
        {"/page/plain", WebFault::None, "A plain title", ""},
        {"/page/entities", WebFault::None, QStringLiteral("Tom & Jerry — <b> 中"), ""},
        {"/page/gbk", WebFault::None, QStringLiteral("中文标题"), ""},
        {"/page/og", WebFault::None, "Only \"og\"", ""},
        {"/page/moved", WebFault::None, "A plain title", ""},
        {"/page/endless", WebFault::None, "Never ends", ""},
        {"/missing", WebFault::HttpStatus, "", QStringLiteral("the server answered 404 Not Found")},
        {"/loop/a", WebFault::RedirectLoop, "", QStringLiteral("redirect loop")},
        {"/hop/0", WebFault::TooManyRedirects, "", QStringLiteral("too many redirects (11)")},
        {"/nowhere", WebFault::RedirectNowhere, "", QStringLiteral("redirect without a usable new address")},
        {"/page/binary", WebFault::NotHtml, "", QStringLiteral("not a web page (application/octet-stream)")},
        {"/page/untyped", WebFault::NotHtml, "", QStringLiteral("not a web page (binary)")},
        {"/ok", WebFault::NoTitle, "", QStringLiteral("the page has no title")},
        {"/endless", WebFault::NoTitle, "", QStringLiteral("no title in the first 256 KB of the page")},
        {"/silent", WebFault::TimedOut, "", QStringLiteral("no answer in time")},
    };
    // Each row uses a new fetcher but shares the one server and manager.
    for (const Case &c : cases) {
        const PageTitleResult result = fetch(m_server.url(c.path));
        EXPECT_EQ(result.fault, c.fault) << c.path;
        EXPECT_EQ(result.title, c.title) << c.path;
        EXPECT_EQ(PageTitleFaultText(result), c.reason) << c.path;
        EXPECT_EQ(result.ok(), c.fault == WebFault::None) << c.path;
    }
}

TEST_F(PageTitle, ReadsNoMoreThanItNeeds)
{
    // The head of an endless page is enough; a page without a title is read
    // up to the cap, and the connection is dropped either way.
    const PageTitleResult titled = fetch(m_server.url("/page/endless"));
    EXPECT_EQ(titled.title, "Never ends");
    EXPECT_FALSE(titled.cutShort);
    EXPECT_LT(titled.bytesRead, 256 * 1024);
    const PageTitleResult endless = fetch(m_server.url("/endless"));
    EXPECT_EQ(endless.bytesRead, 256 * 1024);
    EXPECT_TRUE(endless.cutShort);
    QTRY_COMPARE_WITH_TIMEOUT(m_server.openStreams(), 0, 5000);

    // A binary answer is given up at its headers when it says what it is.
    const PageTitleResult binary = fetch(m_server.url("/page/binary"));
    // Zero bytes read shows the decision was made from the Content-Type header alone.
    EXPECT_EQ(binary.bytesRead, 0);

    // One redirect reaches /page/plain with one GET per hop and no HEAD request.
    const PageTitleResult moved = fetch(m_server.url("/page/moved"));
    EXPECT_EQ(moved.redirects, 1);
    EXPECT_EQ(moved.finalAddress, m_server.url("/page/plain"));
    EXPECT_TRUE(m_server.requests().contains("GET /page/plain"));
    EXPECT_FALSE(m_server.requests().join(' ').contains("HEAD")) << "one GET per hop, nothing else";
}

TEST_F(PageTitle, OnlyWebAddressesAreAsked)
{
    const int before = m_server.requests().size();
    // ftp, file, javascript and an empty address are all refused with NotWeb before anything is
    // sent, as the unchanged request count shows.
    for (const QString &address : {QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("file:///etc/hostname"),
                                   QStringLiteral("javascript:alert(1)"), QString()}) {
        const PageTitleResult result = fetch(address);
        EXPECT_EQ(result.fault, WebFault::NotWeb) << address.toStdString();
        EXPECT_EQ(PageTitleFaultText(result), "only the titles of http and https pages can be fetched");
    }
    EXPECT_EQ(m_server.requests().size(), before);
    // An address without a scheme is asked as http.
    EXPECT_EQ(fetch(QStringLiteral("127.0.0.1:%1/page/plain#part").arg(m_server.port())).title, "A plain title");
    // A port with no listener gives Refused rather than a timeout.
    const PageTitleResult refused = fetch(QStringLiteral("http://127.0.0.1:%1/").arg(testutil::ClosedPort()));
    EXPECT_EQ(refused.fault, WebFault::Refused);
    EXPECT_EQ(PageTitleFaultText(refused), "connection refused");
}

TEST_F(PageTitle, ACancelledOrRestartedFetchSaysNothing)
{
    PageTitleFetcher fetcher(nullptr, &m_manager);
    QSignalSpy finished(&fetcher, &PageTitleFetcher::finished);
    fetcher.start(m_server.url("/silent"), quick());
    // Starting again while /silent is still pending replaces the first fetch. Only one finished()
    // follows, and it carries the second page's title.
    fetcher.start(m_server.url("/page/plain"), quick());
    ASSERT_TRUE(finished.wait(10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<PageTitleResult>().title, "A plain title");

    fetcher.start(m_server.url("/page/plain"), quick());
    // After cancel() no finished() arrives within 300 ms and the fetcher no longer runs.
    fetcher.cancel();
    EXPECT_FALSE(finished.wait(300));
    EXPECT_FALSE(fetcher.isRunning());
}

TEST_F(PageTitle, TheBlockingFormForPrograms)
{
    // The blocking form returns the result directly, with no signal to wait for.
    const PageTitleResult result = FetchPageTitle(m_server.url("/page/gbk"), quick(), &m_manager);
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.title, QStringLiteral("中文标题"));
    EXPECT_EQ(FetchPageTitle(m_server.url("/missing"), quick(), &m_manager).fault, WebFault::HttpStatus);
}

}  // namespace
