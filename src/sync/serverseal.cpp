/*
 * Seals and opens the server copy of the bookmarks with AES-256-GCM under a key derived from the
 * passphrase by PBKDF2. FormOf sorts a body by its first character; Seal writes the JSON form with
 * a fresh random salt and IV; Open parses either the JSON form or the bare base64 form, decodes it
 * and hands the raw IV, ciphertext and tag to OpenRaw, which reports a tag mismatch as failure.
 * The derived key lives only in a Key object that wipes itself.
 */
#include "sync/serverseal.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>

namespace serverseal {

namespace {

// These sizes fix the layout of the raw blob: a 16-byte IV, then the ciphertext, then a 16-byte
// tag.
constexpr int kIvBytes = 16;
constexpr int kTagBytes = 16;
constexpr int kSaltBytes = 64;
constexpr int kKeyBytes = 32;

// A derived key, wiped when it goes.
struct Key {
    // Zero-filled until the derivation succeeds; ok tells whether it did.
    std::array<unsigned char, kKeyBytes> bytes{};
    bool ok = false;
    Key(const QString &passphrase, const QByteArray &salt)
    {
        const QByteArray secret = passphrase.toUtf8();
        // The salt is hashed as the bytes given, so the hex text Seal makes is used as text, not
        // as the bytes it encodes.
        ok = PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()), int(salt.size()),
                               kRounds, EVP_sha256(), kKeyBytes, bytes.data()) == 1;
    }
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    // Copying is not allowed, so no copy of the key can escape the wipe.
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;
};

using Cipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// The context is null when allocation fails; callers check for that.
Cipher NewCipher()
{
    return Cipher(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

QByteArray Trimmed(const QByteArray &body)
{
    QByteArray out = body.trimmed();
    // A leading UTF-8 byte order mark is dropped, and then the blanks after it.
    if (out.startsWith("\xEF\xBB\xBF"))
        out = out.mid(3).trimmed();
    return out;
}

// IV | ciphertext | tag, opened with the key of `salt`; false when the tag
// does not match.
bool OpenRaw(const QByteArray &raw, const QString &passphrase, const QByteArray &salt, QByteArray &plain)
{
    // Too short to hold an IV and a tag, so there is nothing to try.
    if (raw.size() < kIvBytes + kTagBytes)
        return false;
    const Key key(passphrase, salt);
    Cipher ctx = NewCipher();
    if (!key.ok || !ctx)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData());
    // For example, a 100-byte blob holds 68 bytes of ciphertext between its 16-byte IV and its
    // 16-byte tag.
    const int bodySize = int(raw.size()) - kIvBytes - kTagBytes;
    QByteArray out(bodySize, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    std::array<unsigned char, kTagBytes> tag{};
    std::copy(bytes + kIvBytes + bodySize, bytes + raw.size(), tag.begin());
    // The IV length is set before the key and IV are given; the expected tag is set before the
    // final step, which is where a mismatch shows.
    const bool opened =
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), bytes) == 1
        && EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                             bytes + kIvBytes, bodySize) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &last) == 1;
    if (!opened) {
        // Whatever was decrypted before the failed check is wiped, and plain is left as it was.
        OPENSSL_cleanse(out.data(), size_t(out.size()));
        return false;
    }
    out.resize(written + last);
    plain = std::move(out);
    return true;
}

}  // namespace

Form FormOf(const QByteArray &body)
{
    const QByteArray text = Trimmed(body);
    // Any body starting with a brace counts as sealed, even if it later fails to parse; an empty
    // body counts as plain.
    if (text.startsWith('{'))
        return Form::Sealed;
    if (text.startsWith('<') || text.isEmpty())
        return Form::Plain;
    return Form::Legacy;
}

QByteArray Seal(const QByteArray &plain, const QString &passphrase)
{
    std::array<unsigned char, kSaltBytes> saltBytes{};
    std::array<unsigned char, kIvBytes> iv{};
    // Without random bytes nothing is sealed; the empty result reports the failure.
    if (RAND_bytes(saltBytes.data(), kSaltBytes) != 1 || RAND_bytes(iv.data(), kIvBytes) != 1)
        return {};
    // The salt is the hex text of 64 random bytes, 128 characters, and that text is what keys the
    // derivation.
    const QByteArray salt =
        QByteArray(reinterpret_cast<const char *>(saltBytes.data()), kSaltBytes).toHex();
    const Key key(passphrase, salt);
    Cipher ctx = NewCipher();
    if (!key.ok || !ctx)
        return {};
    // Room for the IV, the ciphertext and the tag; GCM output is as long as its input.
    QByteArray raw(kIvBytes + plain.size() + kTagBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(raw.data());
    std::copy(iv.begin(), iv.end(), out);
    int written = 0;
    int last = 0;
    const bool sealed =
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvBytes, nullptr) == 1
        && EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.bytes.data(), iv.data()) == 1
        && EVP_EncryptUpdate(ctx.get(), out + kIvBytes, &written,
                             reinterpret_cast<const unsigned char *>(plain.constData()), int(plain.size())) == 1
        && EVP_EncryptFinal_ex(ctx.get(), out + kIvBytes + written, &last) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, out + kIvBytes + written + last) == 1;
    if (!sealed)
        return {};
    // Sizes the blob to the bytes actually written, plus the tag.
    raw.resize(kIvBytes + written + last + kTagBytes);
    QJsonObject json;
    json.insert(QStringLiteral("ciphertext"), QString::fromLatin1(raw.toBase64()));
    json.insert(QStringLiteral("salt"), QString::fromLatin1(salt));
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

OpenResult Open(const QByteArray &body, const QString &passphrase, const QString &fileName, QByteArray &plain)
{
    const QByteArray text = Trimmed(body);
    QByteArray salt;
    QByteArray base64;
    switch (FormOf(text)) {
    case Form::Plain:
        return OpenResult::NotSealed;
    case Form::Sealed: {
        // Damaged covers text that fails to parse and JSON lacking either string field.
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        const QJsonObject json = document.object();
        if (error.error != QJsonParseError::NoError || !json.value(QStringLiteral("ciphertext")).isString()
            || !json.value(QStringLiteral("salt")).isString())
            return OpenResult::Damaged;
        base64 = json.value(QStringLiteral("ciphertext")).toString().toLatin1();
        salt = json.value(QStringLiteral("salt")).toString().toUtf8();
        break;
    }
    case Form::Legacy:
        // The older form: the whole text is the base64, and the file's name is the salt.
        base64 = text;
        salt = fileName.toUtf8();
        break;
    }
    // Strict decoding: any character outside base64 makes the body Damaged rather than a wrong
    // passphrase.
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kIvBytes + kTagBytes)
        return OpenResult::Damaged;
    // Past this point a wrong passphrase and an altered file both fail the tag check, so both show
    // as WrongPassphrase.
    return OpenRaw(decoded.decoded, passphrase, salt, plain) ? OpenResult::Opened : OpenResult::WrongPassphrase;
}

}  // namespace serverseal
