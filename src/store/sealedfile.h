#pragma once
// A file sealed with a password: what an encrypted book writes for every
// file of it. The password's key (Argon2id, its parameters and salt kept in
// the header, so a file made elsewhere opens) only unwraps a random data
// key; the data key seals the bytes (XChaCha20-Poly1305, a fresh nonce each
// time), so a save costs no key derivation. The header is authenticated
// with the bytes.
//
//   magic     8   "LKSEALED"
//   version   1   1
//   kdf       1   1 = Argon2id v1.3
//   opslimit  4   little-endian
//   memlimit  8   little-endian, bytes
//   salt      16
//   keynonce  24  the wrapped data key: XChaCha20-Poly1305 of its 32 bytes
//   key       48    under the password's key, the header before it as data
//   length    8   little-endian: the sealed body's length
//   check     16  BLAKE2b-128 of everything above (tells damage from a
//                 wrong password)
//   nonce     24  the body: XChaCha20-Poly1305 under the data key, the
//   body      n+16  whole header (magic to check) as data

#include <QByteArray>
#include <QString>

#include <memory>

namespace sealed {

inline constexpr int kHeaderBytes = 8 + 1 + 1 + 4 + 8 + 16 + 24 + 48 + 8 + 16;

// The key of an open sealed book: the data key in locked memory, wiped when
// the last copy goes, with the header that wraps it under the password.
class Key {
public:
    // A new data key wrapped under `password` with fresh salt; null when
    // the system's random source, locked memory or the key derivation fails.
    static std::shared_ptr<const Key> Create(const QString &password);
    ~Key();
    Key(const Key &) = delete;
    Key &operator=(const Key &) = delete;

    // The same data key wrapped under another password (a new salt).
    std::shared_ptr<const Key> Rewrapped(const QString &password) const;

    const unsigned char *bytes() const { return m_bytes; }
    // The header's fields up to the body length: magic to wrapped key.
    const QByteArray &wrapping() const { return m_wrapping; }

private:
    Key() = default;
    friend struct KeyAccess;
    unsigned char *m_bytes = nullptr;  // 32 bytes of locked memory
    QByteArray m_wrapping;
};

enum class Opened {
    Ok,
    NotSealed,        // no magic: a file in the clear
    UnknownVersion,   // a newer version or key derivation than this program knows
    Truncated,        // shorter than its header says
    HeaderDamaged,    // the header's check fails
    WrongPassword,    // the header is whole but the password does not unwrap the key
    BodyDamaged,      // the key unwrapped, the body does not authenticate
    Failed,           // locked memory or the key derivation failed
};

// Whether `bytes` start as a sealed file.
bool IsSealed(const QByteArray &bytes);

// The sealed file of `plain` under `key`.
QByteArray Seal(const QByteArray &plain, const Key &key);

// Opens a sealed file with the password: the key (for later saves) and the
// bytes. Runs the key derivation.
Opened Open(const QByteArray &file, const QString &password, std::shared_ptr<const Key> &key, QByteArray &plain);
// Opens a sealed file of the same book with its key already known.
Opened Open(const QByteArray &file, const Key &key, QByteArray &plain);

// The text a person reads for each outcome but Ok.
QString OpenedText(Opened opened);

// For tests and benchmarks: the key derivation's cost for new keys (the
// default is 64 MiB and 3 passes).
void SetDerivationCostForTests(unsigned long long opslimit, std::size_t memlimit);

}  // namespace sealed
