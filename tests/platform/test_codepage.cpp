/*
 * Checks the narrow code page conversion: choosing a named code page, turning text into narrow
 * bytes and back, and refusing names that are unknown or that do not keep ASCII. Characters a code
 * page cannot hold, and bytes it cannot read, each come out as one '?'. Every test that picks a
 * code page resets it with an empty name afterwards, which the tests treat as the locale's
 * default. Later tests therefore start from the same state.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace {

// Restores the locale's code page when a test leaves.
struct CodePageScope {
    // The EXPECT lets a refused name fail the test, while the destructor still resets the code
    // page when the scope ends.
    explicit CodePageScope(const QString &name) { EXPECT_TRUE(platform::setCodePage(name)); }
    ~CodePageScope() { platform::setCodePage(QString()); }
};

}  // namespace

TEST(CodePage, Cp936RoundTripsChineseAndMarksWhatItCannotHold)
{
    CodePageScope scope("CP936");
    const QString text = QStringLiteral("文件夹 abc");
    const std::string narrow = platform::toNarrow(text);
    EXPECT_EQ(narrow, "\xce\xc4\xbc\xfe\xbc\xd0 abc");
    EXPECT_EQ(platform::fromNarrow(narrow), text);

    // Greek is in GBK, the emoji and Arabic are not: each unrepresentable
    // character becomes one '?'.
    EXPECT_EQ(platform::toNarrow(QStringLiteral("a\U0001F600b\u0627c")), "a?b?c");
    // A lead byte without its trail byte, and an invalid byte.
    EXPECT_EQ(platform::fromNarrow(std::string("x\xce", 2)), QStringLiteral("x?"));
    // The invalid byte comes first, so the 'y' after it shows that decoding goes on past the bad
    // byte with a single '?'.
    EXPECT_EQ(platform::fromNarrow(std::string("\xff" "y", 2)), QStringLiteral("?y"));
}

TEST(CodePage, SingleByteCodePageAndUnknownNames)
{
    {
        CodePageScope scope("CP1252");
        EXPECT_EQ(platform::toNarrow(QStringLiteral("caf\u00e9 \u20ac")), "caf\xe9 \x80");
        EXPECT_EQ(platform::fromNarrow("caf\xe9"), QStringLiteral("caf\u00e9"));
        EXPECT_EQ(platform::toNarrow(QStringLiteral("中")), "?");
    }
    // This is taken after the inner scope has closed, so the refused name is compared against the
    // restored default.
    const QString before = platform::codePage();
    EXPECT_FALSE(platform::setCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_EQ(platform::codePage(), before);
}

TEST(CodePage, LocaleDefaultKeepsUnicodeText)
{
    // ASSERT stops here if the default cannot be restored, because the round trip below relies on
    // the locale's own encoding.
    ASSERT_TRUE(platform::setCodePage(QString()));
    const QString text = QStringLiteral("书签 \U0001F600 bookmarks");
    EXPECT_EQ(platform::fromNarrow(platform::toNarrow(text)), text);
    EXPECT_TRUE(platform::toNarrow(QString()).empty());
    EXPECT_TRUE(platform::fromNarrow("").isEmpty());
}

TEST(CodePage, ACodePageThatDoesNotKeepAsciiIsRefused)
{
    const QString before = platform::codePage();
    const struct {
        const char *name;
        platform::CodePageFit fit;
    } cases[] = {{"UTF-16", platform::CodePageFit::NotAscii},  {"UTF-16LE", platform::CodePageFit::NotAscii},
                 {"UTF-32", platform::CodePageFit::NotAscii},  {"UCS-2", platform::CodePageFit::NotAscii},
                 {"UTF-7", platform::CodePageFit::NotAscii},   {"NO-SUCH-CODEPAGE", platform::CodePageFit::Unknown},
                 {"CP936", platform::CodePageFit::Usable},     {"UTF-8", platform::CodePageFit::Usable}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::checkCodePage(c.name), c.fit);
        // Only names that are not Usable are passed to setCodePage, so the loop never changes the
        // code page and needs no scope.
        if (c.fit != platform::CodePageFit::Usable) {
            EXPECT_FALSE(platform::setCodePage(c.name));
            EXPECT_EQ(platform::codePage(), before);
        }
    }
}
