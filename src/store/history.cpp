#include "store/history.h"

#include "platform/filecopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

const QString kTimeFormat = QStringLiteral("yyyyMMdd-HHmmss");

bool sameFile(const QString &a, const QString &b)
{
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

QString snapshotStem(const QString &dataFile)
{
    return QFileInfo(dataFile).completeBaseName();
}

}  // namespace

QString HistoryFolder(const QString &dataFile)
{
    return QFileInfo(dataFile).absoluteFilePath() + QStringLiteral(".history");
}

std::vector<Snapshot> ListSnapshots(const QString &dataFile)
{
    const QDir folder(HistoryFolder(dataFile));
    const QRegularExpression name(QStringLiteral("^") + QRegularExpression::escape(snapshotStem(dataFile))
                                  + QStringLiteral("_(\\d{8}-\\d{6})\\.LKB$"));
    std::vector<Snapshot> snapshots;
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = name.match(entry.fileName());
        if (!match.hasMatch())
            continue;
        const QDateTime time = QDateTime::fromString(match.captured(1), kTimeFormat);
        if (time.isValid())
            snapshots.push_back({entry.absoluteFilePath(), time});
    }
    std::sort(snapshots.begin(), snapshots.end(),
              [](const Snapshot &a, const Snapshot &b) { return a.time > b.time; });
    return snapshots;
}

void PruneSnapshots(const QString &dataFile, const QDateTime &now)
{
    const std::vector<Snapshot> snapshots = ListSnapshots(dataFile);  // newest first
    QSet<QDate> daysKept;
    for (size_t i = 0; i < snapshots.size(); ++i) {
        const Snapshot &snapshot = snapshots[i];
        const QDate day = snapshot.time.date();
        const bool recent = int(i) < kMaxRecentSnapshots;
        const bool dayNewest = !daysKept.contains(day) && day.daysTo(now.date()) < kDailySnapshotDays;
        if (dayNewest)
            daysKept.insert(day);
        if (!recent && !dayNewest)
            QFile::remove(snapshot.path);
    }
}

bool KeepSnapshot(const QString &dataFile, bool force, QString *error)
{
    const QFileInfo file(dataFile);
    if (!file.isFile())
        return true;
    const QDateTime written = file.lastModified();
    const std::vector<Snapshot> snapshots = ListSnapshots(dataFile);
    if (!force && !snapshots.empty()) {
        const QDateTime newest = snapshots.front().time;
        const bool sameDay = newest.date() == written.date();
        if (sameDay && newest.secsTo(written) < kSnapshotMinutes * 60)
            return true;
    }
    const QString folder = HistoryFolder(dataFile);
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QCoreApplication::translate("History", "%1: the folder cannot be made").arg(folder);
        return false;
    }
    // Names go by the second: a forced version of a file written within the
    // second of an earlier, other version takes the next free second.
    QDateTime time = written;
    QString target;
    for (;;) {
        target = QDir(folder).filePath(snapshotStem(dataFile) + QLatin1Char('_') + time.toString(kTimeFormat) + ".LKB");
        if (!QFileInfo::exists(target))
            break;
        if (!force || sameFile(target, dataFile))
            return true;
        time = time.addSecs(1);
    }
    if (!platform::KeepFileCopy(dataFile, target, error))
        return false;
    PruneSnapshots(dataFile, QDateTime::currentDateTime());
    return true;
}
