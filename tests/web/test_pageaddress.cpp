// linkery: addresses read as outside input: what is taken, what is refused
// with which message, and what is cut.
#include "web/pageaddress.h"
#include "model/itemrules.h"

#include <gtest/gtest.h>

namespace {

using F = PageAddressFault;

// Each case goes through ParsePageAddress. An accepted case must give the expected address, title
// and remark, with no cut flag and no fault text. A refused case must give the expected detail,
// leave the address empty, and produce a message that contains the detail.
TEST(PageAddress, TakesPagesAndRefusesEverythingElse)
{
    // The address, title and remark columns are compared only when fault is F::None, and detail
    // only when it is not.
    struct Case {
        const char *what;
        QString text;
        F fault;
        QString detail;  // the refused part a message names
        QString address, title, remark;
    };
    const QString longAddress = "https://example.org/" + QString(kAddressLimit - 20, 'a');
    // Accepted cases come first, then refusals. Escapes are decoded once: %2525 becomes %25 and
    // stays there. So the double-encoded address keeps "https%3A..." with no scheme and is refused
    // as BadAddress, with the once-decoded text as the detail. The megabytes case carries 3 << 20
    // = 3,145,728 'x's in the remark.
    const QList<Case> cases = {
        {"the bookmarklet's form", "linkery://add?url=https%3A%2F%2Fexample.org%2Fa%3Fb%3D1%26c%3D2&title=A%20page",
         F::None, {}, "https://example.org/a?b=1&c=2", "A page", {}},
        {"all three, Chinese as UTF-8",
         "linkery://add?url=http%3A%2F%2Fexample.org%2F&title=%E4%B8%AD%E6%96%87&remark=line%201%0Aline%202",
         F::None, {}, "http://example.org/", "中文", "line 1\nline 2"},
        {"ftp", "linkery://add?url=ftp%3A%2F%2Fftp.example.org%2Fpub%2F", F::None, {}, "ftp://ftp.example.org/pub/", {}, {}},
        {"blanks around the address and the whole", "  linkery://add?url=%20%20https%3A%2F%2Fexample.org%2F%0A  ",
         F::None, {}, "https://example.org/", {}, {}},
        {"upper-case schemes, action and names", "LINKERY://ADD?URL=HTTPS%3A%2F%2FExample.org%2FPath&Title=T",
         F::None, {}, "https://Example.org/Path", "T", {}},
        {"linkery:add without slashes, and a slash after the action",
         "linkery:add/?url=https://example.org/", F::None, {}, "https://example.org/", {}, {}},
        {"+ is a blank in the title and remark, %2B a plus, %20 a blank",
         "linkery://add?url=https://example.org/&title=a+b%2Bc%20d&remark=x+y", F::None, {},
         "https://example.org/", "a b+c d", "x y"},
        {"+ stays in the address", "linkery://add?url=https://example.org/c++?q=a+b", F::None, {},
         "https://example.org/c++?q=a+b", {}, {}},
        {"decoded once: a double-encoded title keeps one layer",
         "linkery://add?url=https://example.org/&title=100%2525%2520sure", F::None, {},
         "https://example.org/", "100%25%20sure", {}},
        {"an encoded escape in the page's own address stays",
         "linkery://add?url=https%3A%2F%2Fexample.org%2Fa%2520b", F::None, {}, "https://example.org/a%20b", {}, {}},
        {"line breaks and tabs of a title become blanks",
         "linkery://add?url=https://example.org/&title=%0A%09One%0D%0A%20two%09", F::None, {},
         "https://example.org/", "One two", {}},
        {"other fields and a fragment are ignored", "linkery://add?url=https://example.org/&from=x#frag",
         F::None, {}, "https://example.org/", {}, {}},
        {"an address at the limit", "linkery://add?url=" + longAddress, F::None, {}, longAddress, {}, {}},

        {"not linkery", "https://example.org/", F::NotLinkery, {}, {}, {}, {}},
        {"unknown action", "linkery://delete?url=https://example.org/", F::UnknownAction, "delete", {}, {}, {}},
        {"no action", "linkery://?url=https://example.org/", F::UnknownAction, "", {}, {}, {}},
        {"missing url", "linkery://add?title=x", F::MissingUrl, {}, {}, {}, {}},
        {"empty url", "linkery://add?url=%20&title=x", F::MissingUrl, {}, {}, {}, {}},
        {"no query", "linkery://add", F::MissingUrl, {}, {}, {}, {}},
        {"javascript", "linkery://add?url=javascript%3Aalert(1)", F::SchemeRefused, "javascript", {}, {}, {}},
        {"JavaScript after blanks", "linkery://add?url=%20%0AJavaScript:alert(1)", F::SchemeRefused, "JavaScript",
         {}, {}, {}},
        {"data", "linkery://add?url=data%3Atext%2Fhtml%2C%3Cb%3Ex", F::SchemeRefused, "data", {}, {}, {}},
        {"file", "linkery://add?url=file%3A%2F%2F%2Fetc%2Fpasswd", F::SchemeRefused, "file", {}, {}, {}},
        {"mailto", "linkery://add?url=mailto:a@example.org", F::SchemeRefused, "mailto", {}, {}, {}},
        {"linkery itself", "linkery://add?url=linkery%3A%2F%2Fadd%3Furl%3Dx", F::SchemeRefused, "linkery", {}, {}, {}},
        {"a tab inside the scheme", "linkery://add?url=java%09script:alert(1)", F::BadAddress, "java\tscript:alert(1)",
         {}, {}, {}},
        {"double-encoded address: no scheme once decoded",
         "linkery://add?url=https%253A%252F%252Fexample.org%252F", F::BadAddress, "https%3A%2F%2Fexample.org%2F", {},
         {}, {}},
        {"no host", "linkery://add?url=http%3A%2F%2F%2Fpath", F::BadAddress, "http:///path", {}, {}, {}},
        {"a blank inside", "linkery://add?url=http://exa mple.org/", F::BadAddress, "http://exa mple.org/", {}, {},
         {}},
        {"no scheme", "linkery://add?url=example.org", F::BadAddress, "example.org", {}, {}, {}},
        {"an address over the limit", "linkery://add?url=" + longAddress + "b", F::AddressTooLong,
         QString::number(kAddressLimit + 1), {}, {}, {}},
        {"a bad escape", "linkery://add?url=https://example.org/&title=100%", F::BadEscape, "%", {}, {}, {}},
        {"a bad escape with letters", "linkery://add?url=https://example.org/%zz", F::BadEscape, "%zz", {}, {}, {}},
        {"a url twice", "linkery://add?url=https://a.example/&url=https://b.example/", F::RepeatedField, "url", {},
         {}, {}},
        {"no UTF-8", "linkery://add?url=https://example.org/&title=%FF", F::NotUtf8, "title", {}, {}, {}},
        {"UTF-8 cut at the end", "linkery://add?url=https://example.org/&title=%E4%B8", F::NotUtf8, "title", {}, {},
         {}},
        {"megabytes", "linkery://add?url=https://example.org/&remark=" + QString(3 << 20, 'x'), F::TooLong, {}, {}, {},
         {}},
    };
    for (const Case &c : cases) {
        // The result carries the fault, the refused detail, and a request holding address, title,
        // remark and the two cut flags.
        const PageAddressResult result = ParsePageAddress(c.text);
        EXPECT_EQ(result.fault, c.fault) << c.what;
        if (c.fault == F::None) {
            EXPECT_EQ(result.request.address, c.address) << c.what;
            EXPECT_EQ(result.request.title, c.title) << c.what;
            EXPECT_EQ(result.request.remark, c.remark) << c.what;
            // No accepted case comes near the title or remark limit, so neither cut flag may be
            // set.
            EXPECT_FALSE(result.request.titleCut || result.request.remarkCut) << c.what;
            EXPECT_TRUE(PageAddressFaultText(result).isEmpty()) << c.what;
        } else {
            EXPECT_EQ(result.detail, c.detail) << c.what;
            // A refusal must never leave a partly filled address that a caller could still use.
            EXPECT_TRUE(result.request.address.isEmpty()) << c.what;
            // The message names what was refused.
            const QString text = PageAddressFaultText(result);
            EXPECT_FALSE(text.isEmpty()) << c.what;
            // The message is printed on failure so a wording change shows what it lost.
            EXPECT_TRUE(text.contains(c.detail)) << c.what << ": " << text.toStdString();
        }
    }
}

// A refused text is shown shortened, never whole (what each refusal names
// is checked with the table above).
TEST(PageAddress, MessagesSayWhatIsWrong)
{
    // The text before the colon is 5000 characters, which is enough to be refused as a scheme. The
    // test only bounds how long the message may grow.
    const PageAddressResult huge = ParsePageAddress("linkery://add?url=" + QString(5000, 'x') + ":y");
    EXPECT_EQ(huge.fault, F::SchemeRefused);
    // Whatever the message quotes of that scheme has to be shortened to keep it under 200
    // characters.
    EXPECT_LT(PageAddressFaultText(huge).size(), 200);
}

TEST(PageAddress, LongTitlesAndRemarksAreCutAndSaySo)
{
    // The emoji is one code point stored as two QChars.
    const QString pair = QStringLiteral("😀");  // a surrogate pair
    const QString title = QString(kTitleLimit - 1, 't') + pair;
    // The remark is "r\n" kRemarkLimit times, 2 * kRemarkLimit QChars. Its bound is checked with
    // RemarkLength, which decides how the line breaks count.
    const QString remark = QString("r\n").repeated(kRemarkLimit);
    // MakePageAddress builds the linkery address from the three fields, so the cut happens while
    // parsing, not while making.
    const PageAddressResult result = ParsePageAddress(MakePageAddress("https://example.org/", title, remark));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.request.titleCut);
    EXPECT_EQ(result.request.title, QString(kTitleLimit - 1, 't')) << "never half a surrogate pair";
    EXPECT_TRUE(result.request.remarkCut);
    EXPECT_LE(RemarkLength(result.request.remark), kRemarkLimit);
    EXPECT_TRUE(result.request.remark.startsWith("r\nr\n"));
    // The whole sentence is compared, wording and numbers alike, so changing either limit or the
    // wording must change this line too.
    EXPECT_EQ(PageAddressCutText(result.request),
              QStringLiteral("The title was longer than 255 characters and was cut. The remark was longer than 1023 "
                             "characters and was cut."));

    // Exactly at the limits nothing is cut.
    const PageAddressResult fits =
        ParsePageAddress(MakePageAddress("https://example.org/", QString(kTitleLimit, 't'), QString(kRemarkLimit, 'r')));
    // kTitleLimit 't's and kRemarkLimit 'r's, with no line breaks, sit exactly on the bounds.
    ASSERT_TRUE(fits.ok());
    EXPECT_FALSE(fits.request.titleCut || fits.request.remarkCut);
    EXPECT_TRUE(PageAddressCutText(fits.request).isEmpty());
}

TEST(PageAddress, MadeAddressesReadBackAsGiven)
{
    // The address has a non-ASCII host, a blank, an escape already in the query and a fragment.
    // All must survive encoding, and the blank is meant to be refused later.
    const QString address = QStringLiteral("https://例子.example/a b?q=1&r=%41#frag");
    // The title holds &, +, = and %, which would split or change a query field if they were not
    // escaped.
    const QString title = QStringLiteral("A & B + C = 100% «中文» 'x' (y) *z* ~!");
    const QString remark = QStringLiteral("line 1\r\nline 2");
    const QString made = MakePageAddress(address, title, remark);
    // The url field itself is percent-encoded, so "://" shows as %3A%2F%2F.
    EXPECT_TRUE(made.startsWith("linkery://add?url=https%3A%2F%2F")) << made.toStdString();
    // encodeURIComponent's own set is left as it is.
    EXPECT_TRUE(made.contains("'x'%20(y)%20*z*%20~!")) << made.toStdString();
    const PageAddressResult result = CheckPageFields("https://example.org/", title, remark);
    const PageAddressResult parsed = ParsePageAddress(MakePageAddress("https://example.org/", title, remark));
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed.request.title, title);
    EXPECT_EQ(parsed.request.remark, remark);
    EXPECT_EQ(parsed.request.title, result.request.title);
    // An address with a blank is refused by the same checks either way.
    EXPECT_EQ(ParsePageAddress(made).fault, F::BadAddress);
    // Called with the address alone, so title and remark take their declared defaults.
    EXPECT_EQ(CheckPageFields(address).fault, F::BadAddress);
}

TEST(PageAddress, ArgumentsAreToldApart)
{
    // IsPageAddress separates a linkery address from the other command-line arguments, such as a
    // record file path. It accepts leading blanks, any case and the form without slashes, but not
    // a scheme that merely begins with "linkery" or a "linkery:" later in the text.
    EXPECT_TRUE(IsPageAddress("linkery://add?url=x"));
    EXPECT_TRUE(IsPageAddress(" Linkery:add"));
    EXPECT_FALSE(IsPageAddress("/home/u/Record.LKB"));
    EXPECT_FALSE(IsPageAddress("https://example.org/?linkery:"));
    EXPECT_FALSE(IsPageAddress("linkeryx://add"));
}

}  // namespace
