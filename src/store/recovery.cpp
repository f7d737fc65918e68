/*
 * Builds a recovery file name that no file or link already uses, and writes the book there. It
 * tries the data file's own folder first, then each fallback folder, until one save succeeds.
 */
#include "store/recovery.h"

#include "store/datafile.h"

#include <QDir>
#include <QFileInfo>

QString RecoveryFilePath(const QString &dataFile, const QString &folder, const QDateTime &when)
{
    const QString stem = QFileInfo(dataFile).completeBaseName() + QStringLiteral("_recovered_")
                         + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(folder);
    QString path = dir.filePath(stem + QStringLiteral(".LKB"));
    // A dangling symbolic link is not reported by exists(), so isSymLink() also marks a name as
    // taken. Suffixes start at 2: stem_2.LKB, stem_3.LKB and so on.
    for (int n = 2; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++n)
        path = dir.filePath(stem + QStringLiteral("_%1.LKB").arg(n));
    return path;
}

QString SaveRecoveryFile(const QString &dataFile, const URLBOOK_T &book, const QStringList &fallbackFolders,
                         QString *error)
{
    QStringList folders{QFileInfo(dataFile).absolutePath()};
    folders += fallbackFolders;
    QStringList reasons;
    // One timestamp serves every folder tried, so every candidate name shares the same stem.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString &folder : folders) {
        // An empty entry, or a folder mkpath cannot create, is skipped and adds no reason to
        // error.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            continue;
        const QString path = RecoveryFilePath(dataFile, folder, now);
        try {
            SaveDataFile(path, book);
            return path;
        } catch (const DataFileError &failure) {
            reasons << failure.message();
        }
    }
    if (error)
        *error = reasons.join(QLatin1Char('\n'));
    return QString();
}
