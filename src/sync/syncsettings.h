#pragma once
// The sync settings in Linkery.ini ([SYNC], key names in store/settings.h):
// the server file's address, the user, whether an address without HTTPS
// is allowed, whether sync is on, and the last sync's time and outcome.

#include <QDateTime>
#include <QString>

class Settings;

struct SyncSettings {
    QString url;
    QString user;
    bool allowInsecure = false;
    bool enabled = false;
    QDateTime lastTime;  // UTC; invalid before the first sync
    QString lastOutcome;
};

SyncSettings ReadSyncSettings(const Settings &settings);
// Each throws SettingsWriteError when Linkery.ini cannot be written.
void WriteSyncSetup(Settings &settings, const QString &url, const QString &user, bool allowInsecure, bool enabled);
void WriteSyncOutcome(Settings &settings, const QDateTime &when, const QString &outcome);
