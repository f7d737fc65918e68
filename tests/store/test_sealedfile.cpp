// A sealed file: it opens with its password and with its key, a save needs
// no key derivation, and every kind of damage is told apart, with nothing
// of the plain bytes given out.
#include "store/sealedfile.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <sodium.h>

namespace {

using sealed::Opened;

// Every test here runs at the smallest derivation cost. Afterwards the cost is set to 3 passes and
// 64u << 20 bytes, which is 64 MiB.
class SealedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The smallest cost: these tests are about the format, not the cost.
        sealed::SetDerivationCostForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    }
    void TearDown() override { sealed::SetDerivationCostForTests(3, 64u << 20); }

    // The plain bytes carry a distinctive marker, so a sealed file can be searched for it to show
    // the text is not stored in the clear.
    const QByteArray plain = QByteArrayLiteral("22 serialization::archive 19 0 0 1 0 MARKER-TITLE 书签");
};

TEST_F(SealedFile, OpensWithItsPasswordAndItsKeyAndEverySaveDiffers)
{
    const auto key = sealed::Key::Create(QStringLiteral("pässword 密码"));
    ASSERT_TRUE(key);
    const QByteArray first = sealed::Seal(plain, *key);
    const QByteArray second = sealed::Seal(plain, *key);
    EXPECT_TRUE(sealed::IsSealed(first));
    EXPECT_FALSE(first.contains("MARKER-TITLE"));
    EXPECT_NE(first, second) << "a fresh nonce for every save";
    // A sealed file is the header, a 24-byte body nonce, ciphertext as long as the plain bytes,
    // and a 16-byte tag, which is kHeaderBytes + 40 + plain.size() in all.
    EXPECT_EQ(first.size(), sealed::kHeaderBytes + 24 + plain.size() + 16);

    std::shared_ptr<const sealed::Key> opened;
    QByteArray out;
    // Opening by password gives the plain bytes and also hands back the key it derived, so a later
    // save can seal without deriving again.
    ASSERT_EQ(sealed::Open(second, QStringLiteral("pässword 密码"), opened, out), Opened::Ok);
    EXPECT_EQ(out, plain);
    ASSERT_TRUE(opened);
    // The key from the password seals what the first key opens.
    out.clear();
    EXPECT_EQ(sealed::Open(sealed::Seal(plain, *opened), *key, out), Opened::Ok);
    EXPECT_EQ(out, plain);

    // A new password wraps the same data key: old saves open with the new key.
    const auto rewrapped = key->Rewrapped(QStringLiteral("new"));
    ASSERT_TRUE(rewrapped);
    out.clear();
    EXPECT_EQ(sealed::Open(sealed::Seal(plain, *rewrapped), QStringLiteral("new"), opened, out), Opened::Ok);
    EXPECT_EQ(out, plain);
    EXPECT_EQ(sealed::Open(sealed::Seal(plain, *rewrapped), QStringLiteral("pässword 密码"), opened, out),
              Opened::WrongPassword);

    // An empty book seals and opens too.
    out = "x";
    EXPECT_EQ(sealed::Open(sealed::Seal(QByteArray(), *key), *key, out), Opened::Ok);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(SealedFile, EachDamageHasItsOwnOutcome)
{
    const auto key = sealed::Key::Create(QStringLiteral("right"));
    ASSERT_TRUE(key);
    const QByteArray file = sealed::Seal(plain, *key);
    // Copies the sealed file and flips the lowest bit of one byte, leaving every other byte as it
    // was.
    auto flipped = [&file](int at) {
        QByteArray damaged = file;
        damaged[at] = char(damaged[at] ^ 0x01);
        return damaged;
    };
    // The check is the header's last 16 bytes: an unkeyed 16-byte generic hash of every header
    // byte before it. It is recomputed here so that a changed field still passes the check.
    auto withCheck = [](QByteArray header) {  // a header changed and its check made again
        crypto_generichash(reinterpret_cast<unsigned char *>(header.data()) + sealed::kHeaderBytes - 16, 16,
                           reinterpret_cast<const unsigned char *>(header.constData()), sealed::kHeaderBytes - 16,
                           nullptr, 0);
        return header;
    };
    QByteArray hugeMemory = file;
    // Writes 1 << 40 as a little-endian 64-bit value at offset 14, the field the memory case
    // flips. Even with its check redone this must be refused as HeaderDamaged, so the size is
    // bounded apart from the check.
    qToLittleEndian<quint64>(quint64(1) << 40, reinterpret_cast<unsigned char *>(hugeMemory.data()) + 14);

    // The offsets follow the header fields the labels name: magic from 0, version at 8, derivation
    // at 9, passes at 10, memory at 14, salt at 22, key nonce at 38, wrapped key at 62, length at
    // 110, check at 118. Version and derivation bytes give UnknownVersion even though the check no
    // longer matches, while a salt changed with its check redone derives another key and so reads
    // as WrongPassword.
    const struct {
        const char *what;
        QByteArray file;
        QString password;
        Opened expected;
    } cases[] = {
        {"whole, the right password", file, "right", Opened::Ok},
        {"a wrong password", file, "Right", Opened::WrongPassword},
        {"an empty password", file, "", Opened::WrongPassword},
        {"a file in the clear", plain, "right", Opened::NotSealed},
        {"an empty file", QByteArray(), "right", Opened::NotSealed},
        {"the magic changed", flipped(0), "right", Opened::NotSealed},
        {"a newer version", flipped(8), "right", Opened::UnknownVersion},
        {"another key derivation", flipped(9), "right", Opened::UnknownVersion},
        {"the passes changed", flipped(10), "right", Opened::HeaderDamaged},
        {"the memory changed", flipped(14), "right", Opened::HeaderDamaged},
        {"the salt changed", flipped(22), "right", Opened::HeaderDamaged},
        {"the key's nonce changed", flipped(38), "right", Opened::HeaderDamaged},
        {"the wrapped key changed", flipped(62), "right", Opened::HeaderDamaged},
        {"the length changed", flipped(110), "right", Opened::HeaderDamaged},
        {"the check changed", flipped(118), "right", Opened::HeaderDamaged},
        {"the salt changed with its check", withCheck(flipped(22)), "right", Opened::WrongPassword},
        {"a memory of a terabyte asked", withCheck(hugeMemory), "right", Opened::HeaderDamaged},
        {"the body's nonce changed", flipped(sealed::kHeaderBytes), "right", Opened::BodyDamaged},
        {"a byte of the body changed", flipped(sealed::kHeaderBytes + 30), "right", Opened::BodyDamaged},
        {"the tag changed", flipped(file.size() - 1), "right", Opened::BodyDamaged},
        {"a byte too many", file + 'x', "right", Opened::BodyDamaged},
        {"cut in the body", file.left(file.size() - 1), "right", Opened::Truncated},
        {"cut in the header", file.left(40), "right", Opened::Truncated},
        {"only the magic", file.left(8), "right", Opened::Truncated},
    };
    // For every outcome, a key comes back only on Ok, out stays empty on every failure, and each
    // failure has non-empty text to show.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<const sealed::Key> opened;
        QByteArray out;
        EXPECT_EQ(sealed::Open(c.file, c.password, opened, out), c.expected);
        EXPECT_EQ(bool(opened), c.expected == Opened::Ok);
        EXPECT_EQ(out.isEmpty(), c.expected != Opened::Ok) << "nothing given out of a file that does not open";
        if (c.expected != Opened::Ok) {
            EXPECT_FALSE(sealed::OpenedText(c.expected).isEmpty());
        }
    }
}

}  // namespace
