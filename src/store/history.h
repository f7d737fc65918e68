#pragma once
// Earlier versions of a data file to go back to: before a save replaces the
// file, the file as it was is kept as a snapshot in a folder beside it
// ("Record.LKB.history/Record_20261213-221500-42.LKB"), at most one every
// ten minutes plus the first of each day. A version is named by the time it
// was made and numbered in the order of making, so a clock set wrong or a
// file's own modification time (a copy that kept an old date) never puts an
// older version first. The folder is bounded: the newest kMaxRecentSnapshots,
// and the newest of each day for kDailySnapshotDays days; older ones go
// first. A data file reached through a symbolic link keeps its versions
// beside the file it resolves to, so every spelling of one book sees one
// history. The ten-day backup copy (backup.h) is separate and stays as it is.

#include <QDateTime>
#include <QString>

#include <vector>

inline constexpr int kMaxRecentSnapshots = 20;
inline constexpr int kDailySnapshotDays = 30;
inline constexpr int kSnapshotMinutes = 10;

struct Snapshot {
    QString path;
    QDateTime time;    // when the version was made
    qint64 order = 0;  // its number in the order of making; 0 for a version named by time alone
};

// The folder of the snapshots of `dataFile`.
QString HistoryFolder(const QString &dataFile);

// The snapshots of `dataFile`, the last made first.
std::vector<Snapshot> ListSnapshots(const QString &dataFile);

// Keeps `dataFile` as it is on disk now as a snapshot when one is due (the
// last was made ten or more minutes ago, or on another day, or the clock
// has gone back since) or when `force` is set, then drops what the bounds
// leave out, never the version just made. Contents the last version already
// holds are not kept twice. Nothing to keep when the file does not exist.
// The file itself is not changed. False with the reason when a due snapshot
// could not be made. `now` stands for the clock in tests.
bool KeepSnapshot(const QString &dataFile, bool force, QString *error = nullptr, QDateTime now = QDateTime());

// The same, always kept, with the version's path: the last version's when it
// holds the same contents already; empty when there was no file or the
// version could not be made (the reason in `error`).
QString KeepVersion(const QString &dataFile, QString *error = nullptr, QDateTime now = QDateTime());

// Drops the snapshots the bounds leave out, as of `now`, except `spared`.
void PruneSnapshots(const QString &dataFile, const QDateTime &now, const QString &spared = QString());
