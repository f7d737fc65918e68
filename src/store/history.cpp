/*
 * Keeps, lists and prunes the snapshot copies of a data file in a history folder beside the file
 * its path resolves to. keep() is the only place a version is made: it checks that the file
 * exists, reads the newest snapshot, stops when none is due or that snapshot holds the same bytes,
 * numbers the copy one past every existing version, copies it, then prunes. ListSnapshots feeds
 * every step and takes time and order from file names, not file dates. KeepSnapshot reports only
 * whether it failed; KeepVersion returns the version's path.
 */
#include "store/history.h"

#include "platform/datafilelock.h"
#include "platform/filecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

bool sameContents(const QString &a, const QString &b)
{
    // Different sizes decide at once; otherwise both files are read in 1 MiB chunks and compared
    // chunk by chunk. A file that cannot be opened counts as different, so a version is made
    // rather than skipped.
    if (QFileInfo(a).size() != QFileInfo(b).size())
        return false;
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    while (!fa.atEnd()) {
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    }
    return true;
}

// The data file's versions go by the file the path resolves to.
QString resolved(const QString &dataFile)
{
    return platform::ResolvedDataFile(dataFile);
}

QString snapshotStem(const QString &dataFile)
{
    return QFileInfo(resolved(dataFile)).completeBaseName();
}

// By number first and by time only between equal numbers; a version named by time alone has order
// 0, so it sorts after every numbered one.
bool madeLater(const Snapshot &a, const Snapshot &b)
{
    if (a.order != b.order)
        return a.order > b.order;
    return a.time > b.time;
}

// Whether a version made at `now` is due after the last one, made at `last`.
bool due(const QDateTime &last, const QDateTime &now)
{
    // E.g. last at 23:55 and now 00:02 the next day: only 7 minutes, yet due for the new day;
    // 10:00 and 10:09 on one day: not due; now before last: due.
    const qint64 seconds = last.secsTo(now);
    return last.date() != now.date() || seconds < 0 || seconds >= kSnapshotMinutes * 60;
}

}  // namespace

QString HistoryFolder(const QString &dataFile)
{
    return resolved(dataFile) + QStringLiteral(".history");
}

std::vector<Snapshot> ListSnapshots(const QString &dataFile)
{
    const QDir folder(HistoryFolder(dataFile));
    // Versions kept by earlier releases carry no number: they come after the numbered ones.
    const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(snapshotStem(dataFile))
                                  + QStringLiteral("_(\\d{8}-\\d{6})(?:-(\\d{1,15}))?\\.LKB$"));
    std::vector<Snapshot> snapshots;
    // A link is no version: it shows whatever it points to now.
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        // Only names of the form stem_yyyyMMdd-HHmmss, an optional number of up to 15 digits and
        // .LKB match; any other file in the folder is ignored.
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        // A name whose time is not a real date or time is skipped; a missing number reads as 0.
        const QDateTime time = QDateTime::fromString(match.captured(1), kTimeFormat);
        if (time.isValid())
            snapshots.push_back({entry.absoluteFilePath(), time, match.captured(2).toLongLong()});
    }
    std::sort(snapshots.begin(), snapshots.end(), madeLater);
    return snapshots;
}

void PruneSnapshots(const QString &dataFile, const QDateTime &now, const QString &spared)
{
    const std::vector<Snapshot> snapshots = ListSnapshots(dataFile);  // the last made first
    QSet<QDate> daysKept;
    for (size_t i = 0; i < snapshots.size(); ++i) {
        const Snapshot &snapshot = snapshots[i];
        const QDate day = snapshot.time.date();
        // The first kMaxRecentSnapshots in newest-first order survive whatever their age.
        const bool recent = int(i) < kMaxRecentSnapshots;
        // A day ahead of the clock is not one of the last thirty.
        const qint64 age = day.daysTo(now.date());
        // Only the first version seen for a day, so the newest of it, is kept for that day, and
        // only for days 0 to 29 behind today; e.g. a version 30 days old is not kept as a daily
        // one.
        const bool dayNewest = !daysKept.contains(day) && age >= 0 && age < kDailySnapshotDays;
        if (dayNewest)
            daysKept.insert(day);
        // The spared path survives outside both bounds, so a prune never removes the version just
        // made.
        if (!recent && !dayNewest && snapshot.path != spared)
            QFile::remove(snapshot.path);
    }
}

namespace {

// Keeps the file as a new version: "" when there was nothing to keep.
QString keep(const QString &dataFile, bool force, QString *error, QDateTime now, bool *failed)
{
    *failed = false;
    // All that follows works on the resolved path, so a link and its target share one history.
    const QString file = resolved(dataFile);
    if (!QFileInfo(file).isFile())
        return QString();
    if (!now.isValid())
        now = QDateTime::currentDateTime();
    const std::vector<Snapshot> snapshots = ListSnapshots(file);
    if (!snapshots.empty()) {
        const Snapshot &last = snapshots.front();
        if (!force && !due(last.time, now))
            return QString();
        // Same bytes as the newest version: no copy is made and that version's path stands for the
        // one kept.
        if (sameContents(last.path, file))
            return last.path;  // kept already
    }
    const QString folder = HistoryFolder(file);
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QCoreApplication::translate("History", "%1: the folder cannot be made").arg(folder);
        *failed = true;
        return QString();
    }
    // One past the highest number present, raised again while the name is taken, even by a link
    // that points nowhere, so a new version never overwrites one and sorts first.
    qint64 order = 0;
    for (const Snapshot &snapshot : snapshots)
        order = std::max(order, snapshot.order);
    QString target;
    do {
        ++order;
        target = QDir(folder).filePath(snapshotStem(file) + QLatin1Char('_') + now.toString(kTimeFormat)
                                       + QLatin1Char('-') + QString::number(order) + QStringLiteral(".LKB"));
    } while (QFileInfo::exists(target) || QFileInfo(target).isSymLink());
    if (!platform::KeepFileCopy(file, target, error)) {
        *failed = true;
        return QString();
    }
    // Pruned as of the same `now` that named the copy.
    PruneSnapshots(file, now, target);
    return target;
}

}  // namespace

bool KeepSnapshot(const QString &dataFile, bool force, QString *error, QDateTime now)
{
    bool failed = false;
    // No file, nothing due and unchanged contents all count as success; only a failed folder or
    // copy gives false.
    keep(dataFile, force, error, now, &failed);
    return !failed;
}

QString KeepVersion(const QString &dataFile, QString *error, QDateTime now)
{
    bool failed = false;
    return keep(dataFile, true, error, now, &failed);
}
