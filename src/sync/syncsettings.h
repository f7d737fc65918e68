#pragma once
// The sync settings in Linkery.ini ([SYNC], key names in store/settings.h):
// the server file's address, the user, whether an address without HTTPS
// is allowed, whether sync is on, the SHA-256 fingerprint of the server's
// own certificate the user trusts, and the last sync's time and outcome.
// A password written into the address is never kept there.

#include <QDateTime>
#include <QString>

class Settings;
struct URLBOOK_T;

struct SyncSettings {
    QString url;
    QString user;
    bool allowInsecure = false;
    bool enabled = false;
    QDateTime lastTime;  // UTC; invalid before the first sync
    QString lastOutcome;
    QString fingerprint;  // NormalizedFingerprint's form; empty: none trusted
    bool sealed = false;  // the server file is sealed with a sync passphrase
    // A password an earlier version kept in the address (taken out of `url`):
    // the password when no other is given.
    QString addressPassword;
};

// An address as typed, a password in it taken out ("https://user:pw@host/f"
// becomes "https://user@host/f"; the user stays, as the server file's name).
struct SyncAddress {
    QString url;
    QString user;      // of the address, empty when it names none
    QString password;  // of the address, empty when it holds none
};
SyncAddress SplitSyncAddress(const QString &address);

SyncSettings ReadSyncSettings(const Settings &settings);

struct SyncJob;
// A sync of `book` (its data file `dataFile`) with the server file the
// settings name, as the user set it up; the caller adds what it does with
// the book (apply, snapshot, save).
SyncJob SyncJobFor(const SyncSettings &settings, const QString &password, bool allowDeletions,
                   const QString &dataFile, URLBOOK_T *book);
// Sync belongs to one data file, the one it was set up for ([SYNC] FILE);
// another book opened never syncs with its server file. Settings from
// before that was kept belong to the book that has synced (it is then
// written down).
bool SyncIsForBook(Settings &settings, const QString &dataFile);
// The data file the settings sync from now on; throws SettingsWriteError.
void WriteSyncBook(Settings &settings, const QString &dataFile);
// The data file the settings sync, empty when none is named.
QString SyncBook(const Settings &settings);

// Each throws SettingsWriteError when Linkery.ini cannot be written. A
// password in `url` is taken out before it is written.
void WriteSyncSetup(Settings &settings, const QString &url, const QString &user, bool allowInsecure, bool enabled);
// Whether the server file is sealed with a sync passphrase.
void WriteSyncSealed(Settings &settings, bool sealed);
// `fingerprint` empty: no certificate of the server's own is trusted.
void WriteSyncFingerprint(Settings &settings, const QString &fingerprint);
void WriteSyncOutcome(Settings &settings, const QDateTime &when, const QString &outcome);
