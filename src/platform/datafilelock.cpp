#include "platform/datafilelock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

namespace platform {

namespace {
// How old a lock file that names no owner must be to count as left by a crash.
constexpr qint64 UnreadableLockGraceMs = 5000;
}  // namespace

bool TryTakeLock(QLockFile &lock, const QString &lockPath)
{
    if (lock.tryLock(0))
        return true;
    if (lock.error() != QLockFile::LockFailedError)
        return false;
    // QLockFile writes its owner right after creating the file, so an
    // owner-less lock that is not brand new was cut short by a crash.
    // QLockFile itself only judges such a file by age, which is off.
    // removeStaleLockFile() still fails while a live process holds it.
    qint64 pid = 0;
    QString host, app;
    const QFileInfo info(lockPath);
    if (!lock.getLockInfo(&pid, &host, &app) && info.exists()
        && info.lastModified().msecsTo(QDateTime::currentDateTime()) > UnreadableLockGraceMs) {
        lock.removeStaleLockFile();
        return lock.tryLock(0);
    }
    return false;
}

QString ResolvedDataFile(const QString &dataFile)
{
    const QFileInfo file(dataFile);
    const QString resolved = file.canonicalFilePath();
    if (!resolved.isEmpty())
        return resolved;
    // Not there yet: its folder resolved, and the name as given.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? file.absoluteFilePath() : folder + QLatin1Char('/') + file.fileName();
}

DataFileLock::DataFileLock(const QString &dataFile)
    : m_dataFile(dataFile),
      m_lockPath(ResolvedDataFile(dataFile) + QStringLiteral(".lock")),
      m_lock(std::make_unique<QLockFile>(m_lockPath))
{
    // Only a dead owner makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
}

DataFileLock::~DataFileLock() = default;

DataFileLock::Result DataFileLock::lock()
{
    if (m_lock->isLocked() || TryTakeLock(*m_lock, m_lockPath))
        return Result::Locked;
    return m_lock->error() == QLockFile::LockFailedError ? Result::InUse : Result::Unavailable;
}

void DataFileLock::unlock()
{
    m_lock->unlock();
}

bool DataFileLock::isLocked() const
{
    return m_lock->isLocked();
}

QString DataFileLock::holder() const
{
    qint64 pid = 0;
    QString host, app;
    if (!m_lock->getLockInfo(&pid, &host, &app))
        return QString();
    return host.isEmpty() ? QCoreApplication::translate("DataFileLock", "process %1").arg(pid)
                          : QCoreApplication::translate("DataFileLock", "process %1 on %2").arg(pid).arg(host);
}

}  // namespace platform
