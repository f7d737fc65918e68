// Copies of pages made from a server on 127.0.0.1: every resource inline,
// nothing that reaches out, scripts and frames gone, the bounds and the
// local-address guard; pages brought as saved files.
#include "support/pageserver.h"
#include "web/mhtml.h"
#include "web/pagecopier.h"
#include "web/pagecopyhtml.h"

#include <QRegularExpression>
#include <QStringEncoder>

#include <gtest/gtest.h>

using testutil::PageServer;

namespace {

// Eight PNG signature bytes, then size bytes computed from the index and seed. For seed 1 they
// begin 1, 32, 63. Each seed gives different bytes, so each picture's data: address can be
// searched for in a copy.
QByteArray picture(char seed, int size = 3000)
{
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < size; ++i)
        bytes += char((i * 31 + seed) & 0xFF);
    return bytes;
}

QByteArray font()
{
    return "wOF2" + QByteArray(2500, 'f');
}

// What in a copy would reach outside it: any address but a link's (or a
// form's, which the copy's policy keeps from sending), an anchor or a data:
// address.
QStringList outsideAddresses(const QByteArray &html)
{
    QString text = QString::fromUtf8(html);
    // Opening tags of links and forms are removed whole, so their href and action are not counted
    // as reaching out.
    text.remove(QRegularExpression(QStringLiteral("<(a|form)\\s[^>]*>")));
    QStringList found;
    static const QRegularExpression attributes(
        QStringLiteral(R"P(\b(src|href|srcset|poster|background|action|data)\s*=\s*"(?!data:|#)([^"]*)")P"));
    for (auto m = attributes.globalMatch(text); m.hasNext();)
        found << m.next().captured(0);
    // CSS url(...) references, in any case, whose content (after an optional quote or &quot;) does
    // not start with data: or #.
    static const QRegularExpression urls(QStringLiteral(R"P(url\(\s*(?!(?:["']|&quot;)?(?:data:|#))[^)]*\))P"), QRegularExpression::CaseInsensitiveOption);
    for (auto m = urls.globalMatch(text); m.hasNext();)
        found << m.next().captured(0);
    if (text.contains(QLatin1String("127.0.0.1")))
        found << QStringLiteral("127.0.0.1 named");
    return found;
}

// Each test fetches through this fixture's server, which SetUp fills with four small sites and
// which records every path requested.
class PageCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This page uses nearly every kind of resource reference. There is a stylesheet with
        // integrity, an icon, a script preload, a url() in a style element, a style attribute
        // whose url is quoted with &quot;, an image, and a link and an anchor.
        server.put("/doc/index.html", "text/html; charset=utf-8", R"P(<!DOCTYPE html>
<html><head><title>Docs of the thing</title>
<link rel="stylesheet" href="style.css" integrity="sha384-xyz" crossorigin>
<link rel="icon" href="/favicon.ico">
<link rel="preload" href="/doc/late.js" as="script">
<style>body { background: url('bg.png') }</style>
</head><body><h1>Reading the manual</h1>
<p style="background-image:url(&quot;/doc/bg.png&quot;)">Words <img src="pic.png" alt="a picture"> here.</p>
<a href="other.html">next page</a> <a href="#top">top</a>
</body></html>)P");
        // The font has a woff2 and a ttf source, and only the first is served. "../doc/bg.png"
        // resolves to the same picture the page uses twice. url(#blur) is a fragment reference
        // that must stay.
        server.put("/doc/style.css", "text/css", R"P(@font-face { font-family: T; src: url(fonts/t.woff2) format("woff2"), url(fonts/t.ttf) format("truetype"); }
h1 { font-family: T; background: url("../doc/bg.png") }
.filter { filter: url(#blur) })P");
        server.put("/doc/fonts/t.woff2", "font/woff2", font());
        server.put("/doc/bg.png", "image/png", picture(1));
        server.put("/doc/pic.png", "application/octet-stream", picture(2));
        server.put("/favicon.ico", "image/x-icon", QByteArray("\0\0\1\0", 4) + QByteArray(100, 'i'));

        // @import with a media list, srcset with width and density descriptors, and a lazy image
        // whose real address is in data-src behind a data: placeholder.
        server.put("/set/index.html", "text/html", R"P(<html><head><style>@import url("a.css") screen; @import 'b.css';</style></head>
<body><picture><source srcset="w400.png 400w, w1200.png 1200w, w2400.png 2400w" type="image/png">
<img src="small.png" srcset="small.png 1x, big.png 2x, huge.png 3x"></picture>
<img data-src="lazy.png" src="data:image/gif;base64,R0lGODlhAQABAAAAACw=" loading="lazy"></body></html>)P");
        server.put("/set/a.css", "text/css", "@import 'c.css'; .a { background: url(a.png) }");
        server.put("/set/b.css", "text/css", ".b { background: url(b.png) }");
        // c.css imports a.css back, forming the cycle a -> c -> a that the copier has to end.
        server.put("/set/c.css", "text/css", ".c { background: url(c.png) } @import 'a.css';");
        for (const char *name : {"a", "b", "c", "w1200", "big", "lazy"})
            server.put(QStringLiteral("/set/%1.png").arg(name), "image/png", picture(name[0]));

        QStringEncoder gbk("GBK");
        // The page bytes are GBK, not UTF-8, and its meta charset says so.
        server.put("/gbk.html", "text/html",
                   gbk(QStringLiteral("<html><head><meta charset=\"gbk\"><title>书签管理器的说明</title></head>"
                                      "<body><p>把网页保存下来，离线也能阅读。</p></body></html>")));

        // Everything here must be stripped or made inert: base, refresh, a CSP allowing
        // everything, scripts, handlers, frames, a javascript: link, script inside svg, object and
        // embed. The noscript picture and the form must stay.
        server.put("/article.html", "text/html", R"P(<html><head><base href="/elsewhere/">
<meta http-equiv="refresh" content="0; url=http://example.com/">
<meta http-equiv="Content-Security-Policy" content="default-src *">
<script src="/tracker.js"></script><script>alert(1)</script></head>
<body onload="steal()"><p onclick="x()">The article's text.</p>
<iframe src="http://ads.example.com/frame"></iframe><iframe src="/same.html"></iframe>
<a href="javascript:alert(1)">bad link</a>
<svg><script>alert(2)</script><a href="#x"><text>svg text</text></a></svg>
<noscript><img src="/elsewhere/ns.png"></noscript>
<object data="/movie.swf"></object><embed src="/movie.swf">
<form action="/search"><input name="q"><button formaction="/other">go</button></form>
</body></html>)P");
        // The noscript picture is reachable only through the base href "/elsewhere/".
        server.put("/elsewhere/ns.png", "image/png", picture(9));
    }

    PageCopy copy(const QString &path, PageCopyOptions options = {}, const QString &host = QStringLiteral("127.0.0.1"))
    {
        // The host picks which name the server is addressed by.
        // PublicPageNeverReachesALocalAddress passes "localhost" so the page counts as public.
        return CopyPage(server.url(path, host), options);
    }

    // The requests it records show which resources the copier fetched and which it never asked
    // for.
    PageServer server;
};

TEST_F(PageCopyTest, DocumentationPageKeepsStylesheetsFontsAndPicturesInside)
{
    const PageCopy c = copy("/doc/index.html");
    ASSERT_TRUE(c.ok()) << c.failure.toStdString();
    EXPECT_EQ(c.title, "Docs of the thing");
    EXPECT_EQ(c.status, 200);
    EXPECT_TRUE(c.text.contains("Reading the manual"));
    EXPECT_TRUE(c.text.contains("a picture"));
    EXPECT_EQ(c.resourcesMissing, 0);
    // No reference in the copy may still point at the server.
    EXPECT_EQ(outsideAddresses(c.html), QStringList());
    const QString html = QString::fromUtf8(c.html);
    EXPECT_TRUE(html.contains(QLatin1String("Content-Security-Policy")));
    EXPECT_TRUE(html.contains(QString::fromLatin1(MakeDataUrl(picture(2), "image/png"))));
    EXPECT_TRUE(html.contains(QString::fromLatin1(MakeDataUrl(font(), "font/woff2"))));
    EXPECT_TRUE(html.contains(QLatin1String("data:image/x-icon;base64,")));
    // The fragment reference may be written with or without quotes.
    EXPECT_TRUE(html.contains(QLatin1String("url(#blur)")) || html.contains(QLatin1String("url(\"#blur\")")));
    EXPECT_FALSE(html.contains(QLatin1String("integrity")));
    EXPECT_FALSE(html.contains(QLatin1String("late.js")));
    // Links lead to the site; anchors stay.
    EXPECT_TRUE(html.contains(QLatin1String("href=\"") + server.url("/doc/other.html") + '"'));
    EXPECT_TRUE(html.contains(QLatin1String("href=\"#top\"")));
    // The font's second source is never fetched, the shared picture once.
    EXPECT_FALSE(server.requests().contains("/doc/fonts/t.ttf"));
    EXPECT_EQ(server.requests().count("/doc/bg.png"), 1);
}

TEST_F(PageCopyTest, SrcsetPictureAndImportsComeInline)
{
    const PageCopy c = copy("/set/index.html");
    ASSERT_TRUE(c.ok()) << c.failure.toStdString();
    EXPECT_EQ(outsideAddresses(c.html), QStringList());
    const QStringList asked = server.requests();
    for (const char *path : {"/set/a.css", "/set/b.css", "/set/c.css", "/set/a.png", "/set/b.png", "/set/c.png",
                             "/set/w1200.png", "/set/big.png", "/set/lazy.png"})
        EXPECT_TRUE(asked.contains(path)) << path;
    for (const char *path : {"/set/w400.png", "/set/w2400.png", "/set/huge.png", "/set/small.png"})
        EXPECT_FALSE(asked.contains(path)) << path;
    // The imports nest as data: stylesheets; the cycle a -> c -> a ends.
    EXPECT_TRUE(c.html.contains("@import url(\"data:text/css;charset=utf-8;base64,"));
    EXPECT_TRUE(c.html.contains(MakeDataUrl(picture('l'), "image/png")));
    // The loading attribute is dropped along with the placeholder, since the real picture is now
    // inline.
    EXPECT_FALSE(c.html.contains("loading="));
}

TEST_F(PageCopyTest, GbkPageComesOutInUtf8)
{
    const PageCopy c = copy("/gbk.html");
    ASSERT_TRUE(c.ok()) << c.failure.toStdString();
    EXPECT_EQ(c.title, QStringLiteral("书签管理器的说明"));
    EXPECT_EQ(c.text, QStringLiteral("把网页保存下来，离线也能阅读。"));
    EXPECT_TRUE(QString::fromUtf8(c.html).contains(QStringLiteral("离线也能阅读")));
    // The charset declaration is rewritten to match the UTF-8 bytes, and no mention of GBK is
    // left.
    EXPECT_TRUE(c.html.contains("<meta charset=\"utf-8\">"));
    EXPECT_FALSE(c.html.contains("gbk"));
}

TEST_F(PageCopyTest, ScriptsFramesHandlersBaseAndRefreshGo)
{
    const PageCopy c = copy("/article.html");
    ASSERT_TRUE(c.ok()) << c.failure.toStdString();
    // Lower-cased so that every check below ignores case.
    const QString html = QString::fromUtf8(c.html).toLower();
    for (const char *gone : {"<script", "onload", "onclick", "<iframe", "<base", "refresh", "javascript:", "alert",
                             "<object", "<embed", "default-src *", "tracker"})
        EXPECT_FALSE(html.contains(QLatin1String(gone))) << gone;
    EXPECT_TRUE(html.contains(QLatin1String("the article's text.")));
    EXPECT_TRUE(html.contains(QLatin1String("svg text")));
    // <noscript> shows its picture, resolved against <base>.
    EXPECT_TRUE(c.html.contains(MakeDataUrl(picture(9), "image/png")));
    // The form's action is kept as an absolute address; outsideAddresses skips form tags.
    EXPECT_TRUE(html.contains(QLatin1String("action=\"") + server.url("/search") + '"'));
    EXPECT_EQ(outsideAddresses(c.html), QStringList());
    EXPECT_FALSE(server.requests().contains("/tracker.js"));
    EXPECT_FALSE(server.requests().contains("/same.html"));
}

TEST_F(PageCopyTest, PublicPageNeverReachesALocalAddress)
{
    // "localhost" plays a public host; 127.0.0.1 stays what it is.
    PageCopyOptions options;
    options.hostTest = [](const QString &host) -> std::optional<bool> {
        if (host == QLatin1String("localhost"))
            return false;
        return std::nullopt;
    };
    server.put("/public.html", "text/html",
               "<html><body><p>public</p><img src=\"/hop.png\"><img src=\"" + server.url("/inside.png").toUtf8() +
                   "\"></body></html>");
    server.redirect("/hop.png", server.url("/inside.png"));
    server.put("/inside.png", "image/png", picture(5));
    server.redirect("/to-inside.html", server.url("/doc/index.html"));

    const PageCopy c = copy("/public.html", options, "localhost");
    ASSERT_TRUE(c.ok()) << c.failure.toStdString();
    // Both pictures are counted missing. /hop.png itself is asked for, but its redirect to the
    // local address is not followed.
    EXPECT_EQ(c.resourcesMissing, 2);
    EXPECT_FALSE(server.requests().contains("/inside.png"));

    // The page itself redirects to the local address, so the whole copy is refused rather than
    // left partial.
    const PageCopy moved = copy("/to-inside.html", options, "localhost");
    EXPECT_FALSE(moved.ok());
    EXPECT_EQ(moved.fault, GetFault::Refused);
    EXPECT_FALSE(server.requests().contains("/doc/index.html"));

    // A page on the local address itself may use it.
    const PageCopy local = copy("/public.html", options);
    EXPECT_EQ(local.resourcesMissing, 0);
}

TEST_F(PageCopyTest, BoundsAndFailures)
{
    server.large("/huge.html", 30LL * 1024 * 1024);
    server.endless("/endless.html");
    server.put("/gone.html", "text/html", "<html>gone</html>", 404);
    server.put("/image.png", "image/png", picture(3));
    server.redirect("/loop", "/loop2");
    server.redirect("/loop2", "/loop");
    PageCopyOptions small;
    // The endless page needs an explicit 1 MiB bound so that it ends as TooLarge.
    small.maxBytes = 1024 * 1024;
    small.pageTimeoutMs = 20000;

    struct Case {
        const char *path;
        PageCopyOptions options;
        GetFault fault;
        int status;
    } cases[] = {
        {"/huge.html", {}, GetFault::TooLarge, 200},
        {"/endless.html", small, GetFault::TooLarge, 200},
        {"/gone.html", {}, GetFault::HttpStatus, 404},
        {"/loop", {}, GetFault::RedirectLoop, 302},
        {"/image.png", {}, GetFault::None, 200},
    };
    for (const Case &k : cases) {
        const PageCopy c = copy(k.path, k.options);
        EXPECT_FALSE(c.ok()) << k.path;
        EXPECT_EQ(c.fault, k.fault) << k.path;
        EXPECT_EQ(c.status, k.status) << k.path;
    }
    EXPECT_TRUE(copy("/image.png").notHtml);
    // A scheme other than web addresses is refused before anything is fetched.
    EXPECT_EQ(CopyPage("ftp://127.0.0.1/x").fault, GetFault::NotWeb);

    // Resources beyond the count are left out, the page kept.
    PageCopyOptions few;
    few.maxResources = 2;
    const PageCopy c = copy("/doc/index.html", few);
    ASSERT_TRUE(c.ok());
    // With maxResources 2 only two resources are inlined. The rest are counted missing and lose
    // their addresses, so nothing reaches out.
    EXPECT_EQ(c.resources, 2);
    EXPECT_GT(c.resourcesMissing, 0);
    EXPECT_EQ(outsideAddresses(c.html), QStringList());
}

TEST(SavedPage, MhtmlPartsComeInline)
{
    const QByteArray png = picture(7);
    // The parts are split on "------B", and "------B--" ends the archive. In the quoted-printable
    // HTML, =3D is "=", "=\r\n" is a soft line break, and the title is written as escaped UTF-8
    // bytes.
    QByteArray mhtml =
        "From: <Saved by Blink>\r\nSubject: Saved\r\nMIME-Version: 1.0\r\n"
        "Content-Type: multipart/related;\r\n\ttype=\"text/html\";\r\n\tboundary=\"----B\"\r\n\r\n"
        "------B\r\nContent-Type: text/html; charset=\"utf-8\"\r\nContent-Transfer-Encoding: quoted-printable\r\n"
        "Content-Location: https://example.com/post/1\r\n\r\n"
        "<html><head><title>=E4=B9=A6=E7=AD=BE</title><link rel=3D\"stylesheet\" href=3D\"https://example.com/s.css\"></head>"
        "<body><p>Saved =\r\nby the browser</p><img src=3D\"/p.png\"><script>x()</script></body></html>\r\n"
        "------B\r\nContent-Type: text/css\r\nContent-Transfer-Encoding: quoted-printable\r\n"
        "Content-Location: https://example.com/s.css\r\n\r\nbody { color: red; background: url(p.png) }\r\n"
        "------B\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n"
        "Content-Location: https://example.com/p.png\r\n\r\n" +
        png.toBase64() + "\r\n------B--\r\n";
    // The page address is passed in, and the relative image /p.png resolves against it and against
    // the parts' Content-Location.
    const PageCopy c = CopyFromSavedFile("https://example.com/post/1", mhtml);
    ASSERT_TRUE(c.ok()) << c.failure.toStdString();
    EXPECT_EQ(c.title, QStringLiteral("书签"));
    EXPECT_EQ(c.text, QStringLiteral("Saved by the browser"));
    EXPECT_EQ(c.resources, 2);
    EXPECT_EQ(c.html.count(MakeDataUrl(png, "image/png")), 2);
    EXPECT_TRUE(c.html.contains("color: red"));
    EXPECT_FALSE(c.html.contains("<script"));
    EXPECT_EQ(outsideAddresses(c.html), QStringList());

    // A single HTML file is also taken. Its own data: picture stays and a Content-Security-Policy
    // is added.
    const PageCopy html = CopyFromSavedFile("https://example.com/", "<!DOCTYPE html><title>T</title><p>one file "
                                                                    "<img src=\"data:image/png;base64,AAAA\">");
    ASSERT_TRUE(html.ok());
    EXPECT_TRUE(html.html.contains("data:image/png;base64,AAAA"));
    EXPECT_TRUE(html.html.contains("Content-Security-Policy"));

    // Bytes that are neither HTML nor MHTML (here a zip signature) give no copy.
    EXPECT_FALSE(CopyFromSavedFile("https://example.com/", QByteArray("PK\3\4\0\0zip", 9)).ok());
}

TEST(SrcsetChoice, PicksAReadableCandidate)
{
    // 1200w wins over 400w and 2400w, 600w over 300w, and 2x over an undescribed candidate and 3x.
    EXPECT_EQ(ChooseSrcsetCandidate("a.png 400w, b.png 1200w, c.png 2400w"), "b.png");
    EXPECT_EQ(ChooseSrcsetCandidate("a.png 300w, b.png 600w"), "b.png");
    EXPECT_EQ(ChooseSrcsetCandidate("a.png, b.png 2x, c.png 3x"), "b.png");
    // The comma inside the data: address does not split the candidate.
    EXPECT_EQ(ChooseSrcsetCandidate("data:image/png;base64,AA,BB 1x"), "data:image/png;base64,AA,BB");
    // Only empty candidates leave nothing to choose.
    EXPECT_EQ(ChooseSrcsetCandidate(" , "), "");
}

}  // namespace

namespace {

// A ResourceSource that answers every request, so writing never runs short of content.
class AllAtHand : public ResourceSource {
public:
    QByteArray dataUrl(const QUrl &) override { return "data:image/png;base64,AAAA"; }
    std::optional<QString> styleSheet(const QUrl &) override { return QStringLiteral("p{}"); }
};

// What a copy writes, read again, asks for nothing: odd names and markup
// found by fuzzing among them.
TEST(CopyWriting, ACopyReadAgainNeedsNothing)
{
    const QUrl page("https://example.com/dir/page.html");
    // Odd markup found by fuzzing: a broken tag inside noscript, images inside svg and math, an
    // @import with a media list, an image and a cell background inside a table, and srcset in
    // picture.
    for (const char *html : {"<noscript><i<mg data-src=lazy.png></noscript>",
                             "<svg><image href=i.png /><use href=u.svg#a /></svg><math><img src=m.png></math>",
                             "<style>@import url(a.css) screen; p { background: url( 'b.png' ) }</style>",
                             "<table><img src=t.png><tr><td background=bg.png>x</table>",
                             "<picture><source srcset='a.png 1x, b.png 2x'><img srcset='c.png 500w'></picture>"}) {
        const PageDocument document(QString::fromUtf8(html), page);
        AllAtHand source;
        const QByteArray copy = document.write(source);
        // Parsing the written copy again against the same page must find no resource left to
        // fetch.
        EXPECT_EQ(PageDocument(QString::fromUtf8(copy), page).resources().size(), 0) << html << "\n" << copy.constData();
        // The lazy image must not come back in its data-src form.
        EXPECT_FALSE(copy.contains("<img data-src")) << html;
    }
}

}  // namespace
