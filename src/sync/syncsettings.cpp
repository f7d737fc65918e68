/*
 * Maps the [SYNC] section of the settings to and from SyncSettings, and builds a SyncJob from
 * them. Addresses pass through SplitSyncAddress both when read and when written, so a password
 * typed into an address never reaches the file, and one found there is handed on as
 * addressPassword. SyncIsForBook records, lazily and once, which data file sync belongs to.
 */
#include "sync/syncsettings.h"

#include "platform/datafilelock.h"
#include "store/settings.h"
#include "sync/syncengine.h"
#include "sync/syncids.h"

#include "sync/webdav.h"

#include <QUrl>

using namespace settings_keys;

SyncSettings ReadSyncSettings(const Settings &settings)
{
    SyncSettings s;
    // An address still holding a password is read without it in url; the password moves to
    // addressPassword.
    const SyncAddress address = SplitSyncAddress(settings.readString(SYNC, SyncUrl, QString()));
    s.url = address.url;
    s.addressPassword = address.password;
    s.user = settings.readString(SYNC, SyncUser, QString());
    s.allowInsecure = settings.readBool(SYNC, SyncInsecure, false);
    s.enabled = settings.readBool(SYNC, SyncEnabled, false);
    // A missing or unparsable time gives an invalid QDateTime, which is how "never synced" reads.
    s.lastTime = QDateTime::fromString(settings.readString(SYNC, SyncLastTime, QString()), Qt::ISODate);
    s.lastOutcome = settings.readString(SYNC, SyncLastOutcome, QString());
    // A stored fingerprint that does not normalize comes back empty, so no certificate is trusted.
    s.fingerprint = NormalizedFingerprint(settings.readString(SYNC, SyncFingerprint, QString()));
    s.sealed = settings.readBool(SYNC, SyncSealed, false);
    return s;
}

SyncAddress SplitSyncAddress(const QString &address)
{
    SyncAddress split;
    split.url = address.trimmed();
    const QUrl url(split.url);
    // An address QUrl cannot parse is kept trimmed and whole, with no user or password taken from
    // it.
    if (!url.isValid())
        return split;
    split.user = url.userName();
    split.password = url.password();
    if (!url.password().isEmpty())
        split.url = url.toString(QUrl::RemovePassword);
    return split;
}

void WriteSyncSetup(Settings &settings, const QString &url, const QString &user, bool allowInsecure, bool enabled)
{
    // Only the URL is split here; a password in it is dropped, not stored anywhere.
    settings.writeString(SYNC, SyncUrl, SplitSyncAddress(url).url);
    settings.writeString(SYNC, SyncUser, user);
    settings.writeBool(SYNC, SyncInsecure, allowInsecure);
    settings.writeBool(SYNC, SyncEnabled, enabled);
}

QString SyncBook(const Settings &settings)
{
    return settings.readString(SYNC, SyncFile, QString());
}

bool SyncIsForBook(Settings &settings, const QString &dataFile)
{
    const QString named = SyncBook(settings);
    // Both paths go through ResolvedDataFile before they are compared, so two spellings of one
    // file count as the same book.
    if (!named.isEmpty())
        return platform::ResolvedDataFile(named) == platform::ResolvedDataFile(dataFile);
    // With no book named, only a data file for which HasSyncRecords is true claims sync. The claim
    // is then written, so the next book opened is compared by name.
    if (!HasSyncRecords(dataFile))
        return false;
    try {
        WriteSyncBook(settings, dataFile);
    } catch (const SettingsWriteError &) {
        // It syncs all the same; the name is written another time.
    }
    return true;
}

void WriteSyncBook(Settings &settings, const QString &dataFile)
{
    settings.writeString(SYNC, SyncFile, platform::ResolvedDataFile(dataFile));
}

void WriteSyncSealed(Settings &settings, bool sealed)
{
    settings.writeBool(SYNC, SyncSealed, sealed);
}

void WriteSyncFingerprint(Settings &settings, const QString &fingerprint)
{
    settings.writeString(SYNC, SyncFingerprint, fingerprint);
}

void WriteSyncOutcome(Settings &settings, const QDateTime &when, const QString &outcome)
{
    // Stored as ISO text in UTC, matching the Qt::ISODate parse in ReadSyncSettings.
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
    job.trustedFingerprint = settings.fingerprint;
    job.dataFile = dataFile;
    job.book = book;
    return job;
}
