#include "sync/syncsettings.h"

#include "store/settings.h"
#include "sync/syncengine.h"

using namespace settings_keys;

SyncSettings ReadSyncSettings(const Settings &settings)
{
    SyncSettings s;
    s.url = settings.readString(SYNC, SyncUrl, QString()).trimmed();
    s.user = settings.readString(SYNC, SyncUser, QString());
    s.allowInsecure = settings.readBool(SYNC, SyncInsecure, false);
    s.enabled = settings.readBool(SYNC, SyncEnabled, false);
    s.lastTime = QDateTime::fromString(settings.readString(SYNC, SyncLastTime, QString()), Qt::ISODate);
    s.lastOutcome = settings.readString(SYNC, SyncLastOutcome, QString());
    return s;
}

void WriteSyncSetup(Settings &settings, const QString &url, const QString &user, bool allowInsecure, bool enabled)
{
    settings.writeString(SYNC, SyncUrl, url.trimmed());
    settings.writeString(SYNC, SyncUser, user);
    settings.writeBool(SYNC, SyncInsecure, allowInsecure);
    settings.writeBool(SYNC, SyncEnabled, enabled);
}

void WriteSyncOutcome(Settings &settings, const QDateTime &when, const QString &outcome)
{
    settings.writeString(SYNC, SyncLastTime, when.toUTC().toString(Qt::ISODate));
    settings.writeString(SYNC, SyncLastOutcome, outcome);
}

SyncJob SyncJobFor(const SyncSettings &settings, const QString &password, bool allowDeletions,
                   const QString &dataFile, URLBOOK_T *book)
{
    SyncJob job;
    job.url = QUrl(settings.url);
    job.user = settings.user;
    job.password = password;
    job.allowInsecure = settings.allowInsecure;
    job.allowDeletions = allowDeletions;
    job.dataFile = dataFile;
    job.book = book;
    return job;
}
