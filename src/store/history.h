#pragma once
// Earlier versions of a data file to go back to: before a save replaces the
// file, the file as it was is kept as a dated snapshot in a folder beside it
// ("Record.LKB.history/Record_20261213-221500.LKB", named by the time the
// kept version was written), at most one every ten minutes plus the first of
// each day. The folder is bounded: the newest kMaxRecentSnapshots, and the
// newest of each day for kDailySnapshotDays days; older ones go first.
// The ten-day backup copy (backup.h) is separate and stays as it is.

#include <QDateTime>
#include <QString>

#include <vector>

inline constexpr int kMaxRecentSnapshots = 20;
inline constexpr int kDailySnapshotDays = 30;
inline constexpr int kSnapshotMinutes = 10;

struct Snapshot {
    QString path;
    QDateTime time;  // when the kept version was written
};

// The folder of the snapshots of `dataFile`.
QString HistoryFolder(const QString &dataFile);

// The snapshots of `dataFile`, newest first.
std::vector<Snapshot> ListSnapshots(const QString &dataFile);

// Keeps `dataFile` as it is on disk now as a snapshot when one is due (the
// newest is ten or more minutes older than it, or of another day) or when
// `force` is set, then drops what the bounds leave out. Nothing to keep when
// the file does not exist. The file itself is not changed: the snapshot is a
// second link to it where the file system allows, else a copy. False with
// the reason when a due snapshot could not be made.
bool KeepSnapshot(const QString &dataFile, bool force, QString *error = nullptr);

// Drops the snapshots the bounds leave out, as of `now`.
void PruneSnapshots(const QString &dataFile, const QDateTime &now);
