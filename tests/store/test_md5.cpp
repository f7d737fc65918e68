#include "store/md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DigestCase {
    std::string input;
    const char *hex;
};

std::string alphabetRun(size_t length)
{
    std::string s;
    for (size_t i = 0; i < length; ++i)
        s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

std::string allByteValues()
{
    std::string s;
    for (int i = 0; i < 256; ++i)
        s.push_back(static_cast<char>(i));
    return s;
}

std::string hexOf(const std::array<uint8_t, 16> &digest)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : digest) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xf]);
    }
    return hex;
}

}  // namespace

TEST(Md5, Rfc1321TestSuite)
{
    const DigestCase cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const DigestCase &c : cases)
        EXPECT_EQ(Md5Hex(c.input), c.hex) << "input: \"" << c.input << '"';
}

// Bytes with the high bit set must hash as unsigned values.
TEST(Md5, HighBytes)
{
    EXPECT_EQ(Md5Hex(allByteValues()), "e2c865db4162bed963bfaa9ef6ac18f0");
}

// Lengths around the padding limit (56) and the block size (64), where the
// length field spills into an extra block, fed whole and in two pieces split
// at every position, and byte by byte.
TEST(Md5, PiecesAcrossBlockBoundary)
{
    const DigestCase cases[] = {
        {alphabetRun(55), "0d7ae056b2f015cd7dc67494efd658f1"},
        {alphabetRun(56), "31fcfb5165169eb55898e7e4cf34d19a"},
        {alphabetRun(63), "1b30c0670c15e7da3c2ba7bce77ebe99"},
        {alphabetRun(64), "a2eaf6295c32adc403865fd96a2f182b"},
        {alphabetRun(65), "eba2cce0ca8df47e62414a736b3105a2"},
        {alphabetRun(128), "3e8c1ccbd71838ef3df4b72e57fb9bf6"},
    };
    for (const DigestCase &c : cases) {
        SCOPED_TRACE(c.input.size());
        EXPECT_EQ(Md5Hex(c.input), c.hex);

        for (size_t split = 0; split <= c.input.size(); ++split) {
            Md5 md5;
            md5.update(std::string_view(c.input).substr(0, split));
            md5.update(std::string_view(c.input).substr(split));
            EXPECT_EQ(hexOf(md5.finish()), c.hex) << "split at " << split;
        }

        Md5 bytewise;
        for (char ch : c.input)
            bytewise.update(&ch, 1);
        EXPECT_EQ(hexOf(bytewise.finish()), c.hex);
    }
}

TEST(Md5, PasswordDigestIsMd5OfTheNarrowBytes)
{
    EXPECT_EQ(PasswordDigest("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // "密码" in GBK: the digest covers the code page's bytes as they are.
    EXPECT_EQ(PasswordDigest("\xc3\xdc\xc2\xeb"), "d2293e30f0c964c5f6242486aa8a483c");
    EXPECT_EQ(PasswordDigest(""), "d41d8cd98f00b204e9800998ecf8427e");
}
