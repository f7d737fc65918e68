/*
 * Seals and opens byte arrays under a password through a random data key held in a Key. A Key is
 * made by Create or Rewrapped, or comes out of the password Open. Each of these calls wrap, which
 * derives an Argon2id key-encryption key from the password and the header's parameters and salt.
 * That key then encrypts the data key into the header's first 110 bytes. Seal copies those bytes,
 * adds the body length and a BLAKE2b check, and encrypts the body with the whole 134-byte header
 * as associated data. Both Open overloads run checkHeader before openBody; only the password
 * overload derives a key.
 */
#include "store/sealedfile.h"

#include <QCoreApplication>
#include <QtEndian>

#include <sodium.h>

#include <cstring>

namespace sealed {

namespace {

constexpr char kMagic[8] = {'L', 'K', 'S', 'E', 'A', 'L', 'E', 'D'};
constexpr unsigned char kVersion = 1;
constexpr unsigned char kArgon2id = 1;
constexpr int kKeyBytes = crypto_aead_xchacha20poly1305_ietf_KEYBYTES;  // 32
constexpr int kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;  // 24
constexpr int kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;  // 16
constexpr int kSaltBytes = crypto_pwhash_SALTBYTES;  // 16
// Length of the BLAKE2b digest written at kCheckAt.
constexpr int kCheckBytes = 16;

// Offsets in the header.
constexpr int kVersionAt = 8;
constexpr int kKdfAt = 9;
constexpr int kOpsAt = 10;
constexpr int kMemAt = 14;
constexpr int kSaltAt = 22;
constexpr int kKeyNonceAt = kSaltAt + kSaltBytes;
constexpr int kWrappedAt = kKeyNonceAt + kNonceBytes;
constexpr int kLengthAt = kWrappedAt + kKeyBytes + kTagBytes;
constexpr int kCheckAt = kLengthAt + 8;
// The offsets sum to 118 + 16 = 134, the size the header file declares.
static_assert(kCheckAt + kCheckBytes == kHeaderBytes);

// Read only by wrap, so they set the cost of new keys only; opening reads the cost stored in each
// file.
unsigned long long g_ops = 3;
std::size_t g_mem = 64u << 20;

bool ready()
{
    // The static local runs sodium_init once and keeps its outcome; lockedKey and the password
    // Open check it before using locked memory.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

const unsigned char *u(const QByteArray &bytes, int at = 0)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData()) + at;
}

unsigned char *u(QByteArray &bytes, int at = 0)
{
    return reinterpret_cast<unsigned char *>(bytes.data()) + at;
}

// 32 bytes of locked memory, or null.
unsigned char *lockedKey()
{
    // Null when libsodium could not start or sodium_malloc failed.
    return ready() ? static_cast<unsigned char *>(sodium_malloc(kKeyBytes)) : nullptr;
}

// The password's key over the parameters of `header`, into `out` (locked).
bool passwordKey(const QString &password, const QByteArray &header, unsigned char *out)
{
    const QByteArray secret = password.toUtf8();
    // The cost comes from the header, not from g_ops and g_mem, so a file made with any accepted
    // cost derives the same key.
    const unsigned long long ops = qFromLittleEndian<quint32>(u(header, kOpsAt));
    const std::size_t mem = std::size_t(qFromLittleEndian<quint64>(u(header, kMemAt)));
    const bool ok = crypto_pwhash(out, kKeyBytes, secret.constData(), secret.size(), u(header, kSaltAt), ops, mem,
                                  crypto_pwhash_ALG_ARGON2ID13) == 0;
    return ok;
}

// The wrapping fields (magic to wrapped key) of `dataKey` under `password`.
QByteArray wrap(const unsigned char *dataKey, const QString &password)
{
    // Only the 110 bytes from magic to wrapped key; Seal fills the length and check for each file.
    QByteArray header(kLengthAt, '\0');
    std::memcpy(header.data(), kMagic, sizeof kMagic);
    header[kVersionAt] = char(kVersion);
    header[kKdfAt] = char(kArgon2id);
    qToLittleEndian<quint32>(quint32(g_ops), u(header, kOpsAt));
    qToLittleEndian<quint64>(quint64(g_mem), u(header, kMemAt));
    // A fresh salt and key nonce on each wrap, so two wraps of one data key under one password
    // still differ.
    randombytes_buf(u(header, kSaltAt), kSaltBytes);
    randombytes_buf(u(header, kKeyNonceAt), kNonceBytes);
    unsigned char *kek = lockedKey();
    if (!kek)
        return {};
    bool ok = passwordKey(password, header, kek);
    if (ok) {
        // Associated data is bytes 0 to 38 (magic through salt), so any change to the version,
        // cost or salt makes the unwrap fail. The output is 32 ciphertext bytes plus a 16-byte
        // tag, filling the 48 bytes at kWrappedAt.
        ok = crypto_aead_xchacha20poly1305_ietf_encrypt(u(header, kWrappedAt), nullptr, dataKey, kKeyBytes,
                                                        u(header), kKeyNonceAt, nullptr, u(header, kKeyNonceAt),
                                                        kek) == 0;
    }
    // The key-encryption key is released on success and on failure alike.
    sodium_free(kek);
    // An empty array is the failure signal that Create and Rewrapped test with isEmpty.
    return ok ? header : QByteArray();
}

}  // namespace

// The friend struct that reaches Key's private constructor and fields; make uses new because
// make_shared cannot call a private constructor.
struct KeyAccess {
    static std::shared_ptr<Key> make() { return std::shared_ptr<Key>(new Key); }
    static unsigned char *&bytes(Key &key) { return key.m_bytes; }
    static QByteArray &wrapping(Key &key) { return key.m_wrapping; }
};

Key::~Key()
{
    // Null when lockedKey failed while the Key was being built.
    if (m_bytes)
        sodium_free(m_bytes);  // wipes it first
}

std::shared_ptr<const Key> Key::Create(const QString &password)
{
    std::shared_ptr<Key> key = KeyAccess::make();
    key->m_bytes = lockedKey();
    if (!key->m_bytes)
        return nullptr;
    crypto_aead_xchacha20poly1305_ietf_keygen(key->m_bytes);
    key->m_wrapping = wrap(key->m_bytes, password);
    // On failure the discarded shared_ptr's destructor frees the locked bytes.
    return key->m_wrapping.isEmpty() ? nullptr : key;
}

std::shared_ptr<const Key> Key::Rewrapped(const QString &password) const
{
    std::shared_ptr<Key> key = KeyAccess::make();
    key->m_bytes = lockedKey();
    if (!key->m_bytes)
        return nullptr;
    // Separate locked memory holding the same data key, so files sealed under the old Key still
    // open with the new one through the key-only Open.
    std::memcpy(key->m_bytes, m_bytes, kKeyBytes);
    key->m_wrapping = wrap(key->m_bytes, password);
    return key->m_wrapping.isEmpty() ? nullptr : key;
}

bool IsSealed(const QByteArray &bytes)
{
    // Only the 8 magic bytes are checked; anything shorter is not sealed.
    return bytes.size() >= int(sizeof kMagic) && std::memcmp(bytes.constData(), kMagic, sizeof kMagic) == 0;
}

QByteArray Seal(const QByteArray &plain, const Key &key)
{
    // Nonce, ciphertext and tag: a 100-byte plain gives a 140-byte body and a 274-byte file.
    const qint64 bodyBytes = kNonceBytes + plain.size() + kTagBytes;
    QByteArray file(kHeaderBytes + bodyBytes, '\0');
    std::memcpy(file.data(), key.wrapping().constData(), kLengthAt);
    qToLittleEndian<quint64>(quint64(bodyBytes), u(file, kLengthAt));
    // Computed after the length is written, so the check covers bytes 0 to 118, length included.
    crypto_generichash(u(file, kCheckAt), kCheckBytes, u(file), kCheckAt, nullptr, 0);
    // A fresh body nonce for every seal.
    randombytes_buf(u(file, kHeaderBytes), kNonceBytes);
    unsigned long long written = 0;
    // Associated data is the whole 134-byte header, so changing any header byte makes the body
    // fail to authenticate.
    crypto_aead_xchacha20poly1305_ietf_encrypt(u(file, kHeaderBytes + kNonceBytes), &written, u(plain),
                                               quint64(plain.size()), u(file), kHeaderBytes, nullptr,
                                               u(file, kHeaderBytes), key.bytes());
    return file;
}

namespace {

// The header's own checks, before any key is tried.
Opened checkHeader(const QByteArray &file)
{
    if (!IsSealed(file))
        return Opened::NotSealed;
    // Ten bytes are enough to read the version and kdf. These are tested before the full-size
    // check, so a shorter file of another version reports UnknownVersion, not Truncated.
    if (file.size() < kKdfAt + 1)
        return Opened::Truncated;
    if (quint8(file[kVersionAt]) != kVersion || quint8(file[kKdfAt]) != kArgon2id)
        return Opened::UnknownVersion;
    if (file.size() < kHeaderBytes)
        return Opened::Truncated;
    unsigned char check[kCheckBytes];
    crypto_generichash(check, kCheckBytes, u(file), kCheckAt, nullptr, 0);
    // A failing check means header damage; only a header that passes it lets a failed unwrap be
    // blamed on the password.
    if (sodium_memcmp(check, u(file, kCheckAt), kCheckBytes) != 0)
        return Opened::HeaderDamaged;
    const quint64 bodyBytes = qFromLittleEndian<quint64>(u(file, kLengthAt));
    // Even an empty plain needs 24 + 16 = 40 body bytes.
    if (bodyBytes < quint64(kNonceBytes + kTagBytes))
        return Opened::HeaderDamaged;
    if (quint64(file.size() - kHeaderBytes) < bodyBytes)
        return Opened::Truncated;
    // Bytes beyond the stated length count as body damage, not as truncation.
    if (quint64(file.size() - kHeaderBytes) > bodyBytes)
        return Opened::BodyDamaged;
    return Opened::Ok;
}

Opened openBody(const QByteArray &file, const unsigned char *dataKey, QByteArray &plain)
{
    const qint64 bodyBytes = file.size() - kHeaderBytes;
    // Assumes checkHeader passed, so bodyBytes is at least 40 and the size is not negative.
    QByteArray out(bodyBytes - kNonceBytes - kTagBytes, Qt::Uninitialized);
    unsigned long long written = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(u(out), &written, nullptr, u(file, kHeaderBytes + kNonceBytes),
                                                   quint64(bodyBytes - kNonceBytes), u(file), kHeaderBytes,
                                                   u(file, kHeaderBytes), dataKey)
        != 0)
        return Opened::BodyDamaged;
    // The caller's plain is replaced only after the body authenticates.
    plain = std::move(out);
    return Opened::Ok;
}

}  // namespace

Opened Open(const QByteArray &file, const QString &password, std::shared_ptr<const Key> &key, QByteArray &plain)
{
    if (!ready())
        return Opened::Failed;
    const Opened header = checkHeader(file);
    if (header != Opened::Ok)
        return header;
    const QByteArray wrapping = file.left(kLengthAt);
    const quint64 mem = qFromLittleEndian<quint64>(u(wrapping, kMemAt));
    // Within what a book made anywhere asks, so a hostile header cannot
    // make the opening take all memory or forever.
    const quint32 ops = qFromLittleEndian<quint32>(u(wrapping, kOpsAt));
    // Caps the cost a file can ask for: at most 4 GiB and 64 passes, at least libsodium's
    // minimums.
    if (mem > (quint64(4) << 30) || mem < crypto_pwhash_MEMLIMIT_MIN || ops < crypto_pwhash_OPSLIMIT_MIN || ops > 64)
        return Opened::HeaderDamaged;
    unsigned char *kek = lockedKey();
    std::shared_ptr<Key> opened = KeyAccess::make();
    KeyAccess::bytes(*opened) = lockedKey();
    // The unfinished Key's destructor frees its locked bytes on each early return.
    if (!kek || !KeyAccess::bytes(*opened)) {
        if (kek)
            sodium_free(kek);
        return Opened::Failed;
    }
    if (!passwordKey(password, wrapping, kek)) {
        sodium_free(kek);
        return Opened::Failed;
    }
    const bool unwrapped =
        crypto_aead_xchacha20poly1305_ietf_decrypt(KeyAccess::bytes(*opened), nullptr, nullptr, u(wrapping, kWrappedAt),
                                                   kKeyBytes + kTagBytes, u(wrapping), kKeyNonceAt,
                                                   u(wrapping, kKeyNonceAt), kek)
        == 0;
    sodium_free(kek);
    if (!unwrapped)
        return Opened::WrongPassword;
    // Keeps this file's wrapping, so later saves reuse its salt and cost with no new derivation.
    KeyAccess::wrapping(*opened) = wrapping;
    const Opened body = openBody(file, opened->bytes(), plain);
    // The key out-parameter is set only when the whole file opened.
    if (body == Opened::Ok)
        key = opened;
    return body;
}

Opened Open(const QByteArray &file, const Key &key, QByteArray &plain)
{
    const Opened header = checkHeader(file);
    // No derivation and no ready check; meant for files sealed with this data key.
    return header != Opened::Ok ? header : openBody(file, key.bytes(), plain);
}

QString OpenedText(Opened opened)
{
    switch (opened) {
    case Opened::Ok:
        return {};
    case Opened::NotSealed:
        return QCoreApplication::translate("SealedFile", "这个文件没有加密。");
    case Opened::UnknownVersion:
        return QCoreApplication::translate("SealedFile", "这个加密文件是更新版本的 Linkery 写的，这个版本打不开它。");
    case Opened::Truncated:
        return QCoreApplication::translate("SealedFile", "这个加密文件不完整（被截断了），无法打开。");
    case Opened::HeaderDamaged:
        return QCoreApplication::translate("SealedFile", "这个加密文件的文件头已损坏，无法打开。");
    case Opened::WrongPassword:
        return QCoreApplication::translate("SealedFile", "密码不对。");
    case Opened::BodyDamaged:
        return QCoreApplication::translate("SealedFile", "这个加密文件的内容已损坏或被改动过，无法打开。");
    case Opened::Failed:
        // Failed, and any value outside the listed cases, fall through to the memory message
        // below.
        break;
    }
    return QCoreApplication::translate("SealedFile", "无法解密：系统无法提供所需的内存。");
}

// Affects only keys wrapped after the call.
void SetDerivationCostForTests(unsigned long long opslimit, std::size_t memlimit)
{
    g_ops = opslimit;
    g_mem = memlimit;
}

}  // namespace sealed
