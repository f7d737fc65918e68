// A page's title from its bytes: where the title is looked for, and the
// character set it is read in.
#include "web/pagehtml.h"
#include "model/itemrules.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Each row pairs raw page bytes with the title expected from them. Together the rows show these
// rules: a non-empty <title> wins over og:title, and og:title is found by property or name in
// either quote style. Comments, scripts, styles and quoted '>' inside tags are skipped, nothing is
// taken from the body, and an unclosed title runs to the end of the bytes. Unknown references and
// "&amp" without its semicolon stay as written.
TEST(PageHtml, TitleFromTitleElseOgTitle)
{
    // The label in what is streamed into the failure message, so a failing row names itself.
    struct Case {
        const char *what;
        QByteArray html;
        QString title;
    };
    const QList<Case> cases = {
        {"blanks collapsed", "<html><head><title>\n  A plain\t  title </title></head>", "A plain title"},
        {"references decoded",
         "<title>Tom &amp; Jerry &lt;3 &#x4E2D;&#25991; &quot;q&quot; &nbsp;x &unknown; &amp</title>",
         QStringLiteral("Tom & Jerry <3 中文 \"q\" \u00A0x &unknown; &amp")},
        {"any letter case, attributes", "<HEAD><TITLE lang=\"en\">Upper</TITLE>", "Upper"},
        {"og:title only", "<head><meta property=\"og:title\" content=\"Open &amp; Graph\"></head>", "Open & Graph"},
        {"og:title by name, single quotes, content first", "<meta content='Named' name='og:title'>", "Named"},
        {"title before og:title", "<meta property=og:title content=Og><title>Title</title>", "Title"},
        {"an empty title gives way to og:title", "<title> </title><meta property=\"og:title\" content=\"Og\">", "Og"},
        {"comments passed over", "<!-- <title>no</title> --><title>yes</title>", "yes"},
        {"scripts and styles passed over",
         "<script>var s = \"<title>no</title>\";</script><style>/*<title>no</title>*/</style><title>yes</title>", "yes"},
        {"a quoted > inside a tag", "<meta name=\"x\" content=\"a>b<title>no</title>\"><title>yes</title>", "yes"},
        {"nothing from the body (an icon's title)", "<body><svg><title>icon</title></svg></body>", ""},
        {"a title cut off by the end of what was read", "<title>Cut off here", "Cut off here"},
        {"none at all", "<html><p>text</p></html>", ""},
        {"not HTML", "just some text < 3 > 2", ""},
    };
    // Every row passes "text/html" as the content type, so these cases test only where the title
    // is found, not how its bytes are decoded.
    for (const Case &c : cases)
        EXPECT_EQ(PageTitleFromBytes(c.html, "text/html"), c.title) << c.what;

    // The third argument reports whether the title was cut to kTitleLimit characters. With
    // kTitleLimit + 10 'x's the result is exactly kTitleLimit 'x's and the flag is true. The later
    // short title turns the same flag back to false, so it is written on every call, not only when
    // set.
    bool cut = false;
    const QByteArray longTitle = "<title>" + QByteArray(kTitleLimit + 10, 'x') + "</title>";
    // An empty content type still finds the title. Only the character set could depend on it.
    EXPECT_EQ(PageTitleFromBytes(longTitle, {}, &cut), QString(kTitleLimit, 'x'));
    EXPECT_TRUE(cut);
    PageTitleFromBytes("<title>short</title>", {}, &cut);
    EXPECT_FALSE(cut);
}

// Taken together, the rows give an order of precedence: a byte-order mark, then the header's
// charset, then a <meta> declaration in the head, then UTF-8 if the bytes are valid UTF-8, and
// GB18030 otherwise.
TEST(PageHtml, CharacterSetAsDeclared)
{
    const QByteArray gbk = "\xd6\xd0\xce\xc4\xb1\xea\xcc\xe2";  // 中文标题
    const QString chinese = QStringLiteral("中文标题");
    const QByteArray utf8 = chinese.toUtf8();
    // WriteBom makes the encoded bytes begin with a byte-order mark. That mark is what lets the
    // "UTF-16 with its mark" row be decoded when neither the header nor the page names UTF-16.
    auto utf16 = [](const QString &text, QStringEncoder::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
        return QByteArray(encoder.encode(text));
    };
    struct Case {
        const char *what;
        QByteArray contentType;
        QByteArray bytes;
        QString title;
    };
    // In "the header before the page" the header says utf-8 while the meta says gbk, and the UTF-8
    // bytes still decode, so the header wins. In the windows-1252 row, bytes 0x93 and 0x94 become
    // curly quotes, which plain iso-8859-1 would not give.
    const QList<Case> cases = {
        {"<meta charset>", "text/html", "<meta charset=\"gbk\"><title>" + gbk + "</title>", chinese},
        // Declarations whose bytes GB18030, the fallback, would read otherwise.
        {"<meta charset> of Big5", "text/html", "<meta charset=big5><title>\xa4\xa4\xa4\xe5</title>",
         QStringLiteral("中文")},
        {"<meta http-equiv> of windows-1252", {},
         "<meta http-equiv=content-type content='text/html;charset=windows-1252'><title>caf\xe9</title>",
         QStringLiteral("café")},
        {"<meta http-equiv>", "text/html",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=gb2312\"><title>" + gbk + "</title>", chinese},
        {"the header's charset", "text/html; charset=GBK", "<title>" + gbk + "</title>", chinese},
        {"the header's quoted charset", "text/html;charset=\"gb2312\"", "<title>" + gbk + "</title>", chinese},
        {"the header before the page", "text/html; charset=utf-8",
         "<meta charset=\"gbk\"><title>" + utf8 + "</title>", chinese},
        {"a byte-order mark before the header", "text/html; charset=gbk", "\xEF\xBB\xBF<title>" + utf8 + "</title>",
         chinese},
        {"UTF-16 with its mark", "text/html", utf16("<title>中文标题</title>", QStringEncoder::Utf16LE), chinese},
        {"undeclared UTF-8", "text/html", "<title>" + utf8 + "</title>", chinese},
        {"undeclared and not UTF-8: GB18030", {}, "<title>" + gbk + "</title>", chinese},
        {"iso-8859-1 read as windows-1252", "text/html; charset=iso-8859-1", "<title>caf\xe9 \x93q\x94</title>",
         QStringLiteral("café “q”")},
        {"a page read as ASCII that says UTF-16 is UTF-8", {},
         "<meta charset=utf-16><title>" + utf8 + "</title>", chinese},
        {"an unknown label is passed over", "text/html; charset=x-bogus", "<title>" + utf8 + "</title>", chinese},
        {"a declaration after the body is not looked at", {},
         "<title>" + utf8 + "</title><body><meta charset=gbk>", chinese},
        {"UTF-8 cut mid-character at the end", {}, "<title>" + utf8 + "</title>" + utf8.left(utf8.size() - 1),
         chinese},
    };
    // Unlike the first test, each row supplies its own content type, including an empty one.
    for (const Case &c : cases)
        EXPECT_EQ(PageTitleFromBytes(c.bytes, c.contentType), c.title) << c.what;

    // The parameter name is matched in any letter case, spaces around '=' and the quotes are
    // dropped, and the label comes back lowercased.
    EXPECT_EQ(CharsetOfContentType("text/html; Charset = \"UTF-8\""), "utf-8");
    // Only the first declaration counts, and its label is lowercased: "Big5" gives "big5" and the
    // later gbk is ignored.
    EXPECT_EQ(DeclaredMetaCharset("<head><meta charset='Big5'></head><meta charset=gbk>"), "big5");
}

// The head counts as complete once </head> or a <body> tag appears, in any letter case and with
// attributes. An open head with a finished title is not yet complete.
TEST(PageHtml, HeadCompleteOnceTheHeadEnds)
{
    EXPECT_FALSE(PageHeadComplete("<html><head><title>x</title>"));
    EXPECT_TRUE(PageHeadComplete("<html><head><title>x</title></HEAD>"));
    EXPECT_TRUE(PageHeadComplete("<title>x</title><BODY class=a>"));
}

// The link whose href, once &amp; is decoded, equals the address supplies its text. Inner tags are
// dropped and runs of blanks collapse to one space. A link with only an image gives "", and a link
// never closed runs to the end of the fragment.
TEST(PageHtml, LinkTextForTheAddress)
{
    // The '&' in the address is what makes the first row's "&amp;" need decoding before the hrefs
    // can match.
    const QString address = QStringLiteral("https://example.org/a?b=1&c=2");
    struct Case {
        const char *what;
        QString html;
        QString text;
    };
    const QList<Case> cases = {
        {"the link's text", "<a href=\"https://example.org/a?b=1&amp;c=2\">The  <b>page</b>\n</a>", "The page"},
        {"the link to the address among others",
         "<a href='https://other.example/'>Other</a> <a href=https://example.org/a?b=1&c=2>Mine</a>", "Mine"},
        {"a fragment with a meta line first",
         "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"><a href=\"" + address +
             "\">中文 &amp; more</a>",
         QStringLiteral("中文 & more")},
        {"an image link has no text", "<a href=\"" + address + "\"><img src=x alt=y></a>", ""},
        {"no link to this address", "<a href=\"https://other.example/\">Other</a>", ""},
        {"a link never closed", "<a href=\"" + address + "\">Open end", "Open end"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LinkTextInHtml(c.html, address), c.text) << c.what;
}

}  // namespace
