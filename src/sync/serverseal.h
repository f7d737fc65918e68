#pragma once
// The server file sealed with the sync passphrase, so that the server never
// sees the bookmarks. The form is the one floccus reads and writes, so a
// browser with the same passphrase syncs the same file:
//
//   {"ciphertext":"<base64 of IV(16) | AES-256-GCM output with its 16-byte tag>",
//    "salt":"<128 hex digits: 64 random bytes>"}
//
// The key is PBKDF2-HMAC-SHA256 of the passphrase's UTF-8 over the salt's
// text (its hex digits as UTF-8, not the bytes they spell), 250 000 rounds,
// 32 bytes. An older form is the bare base64 text, its salt the file's name
// on the server; it is read, never written.

#include <QByteArray>
#include <QString>

namespace serverseal {

inline constexpr int kRounds = 250000;

// What the body of a server file is, before any passphrase is tried.
enum class Form {
    Plain,   // XBEL (or a bookmark HTML file) in the clear
    Sealed,  // the JSON form above
    Legacy,  // bare base64: the older sealed form, or something else
};

Form FormOf(const QByteArray &body);

// The sealed JSON of `plain`, with a fresh salt and IV. Empty only when the
// system's random source or cipher fails.
QByteArray Seal(const QByteArray &plain, const QString &passphrase);

enum class OpenResult {
    Opened,
    NotSealed,      // plain text while a passphrase is set
    WrongPassphrase,  // sealed, but the passphrase (or the file) does not fit
    Damaged,        // claims to be sealed and is not well formed
};

// Opens a sealed body into `plain`. `fileName` is the salt of the older
// form (the file's name on the server, as the sync settings hold it).
OpenResult Open(const QByteArray &body, const QString &passphrase, const QString &fileName, QByteArray &plain);

}  // namespace serverseal
