#pragma once
// The sync settings in Linkery.ini ([SYNC], key names in store/settings.h):
// the server file's address, the user, whether an address without HTTPS
// is allowed, whether sync is on, and the last sync's time and outcome.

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
};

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

// Each throws SettingsWriteError when Linkery.ini cannot be written.
void WriteSyncSetup(Settings &settings, const QString &url, const QString &user, bool allowInsecure, bool enabled);
void WriteSyncOutcome(Settings &settings, const QDateTime &when, const QString &outcome);
