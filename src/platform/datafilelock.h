#pragma once
// The lock that marks a data file as open. Whoever writes a data file (the
// main window for its whole run, linkery-cli for one command) holds it, so
// two programs never write over each other's changes, whoever runs them.
//
// The lock is a file beside the data file, named after it with ".lock"
// added ("Record.LKB.lock"), holding the owner's process id, host and
// program (QLockFile). A book is known by its file, not by how its path is
// spelled: the lock is made beside the resolved file (symbolic links of the
// file and of its folders followed, a relative path made absolute), so every
// spelling of one book takes the one lock. A lock whose owner process is gone is taken over; one
// held by a living process, of this user or another, is never stale.

#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// The data file as the system knows it: the canonical path of the file, or
// for a file not yet there, of its folder with the file's name.
QString ResolvedDataFile(const QString &dataFile);

class DataFileLock {
public:
    enum class Result {
        Locked,      // this object holds the lock now
        InUse,       // a living process holds it: holder() says which
        Unavailable  // no lock file can be made there (a read-only folder)
    };

    explicit DataFileLock(const QString &dataFile);
    ~DataFileLock();
    DataFileLock(const DataFileLock &) = delete;
    DataFileLock &operator=(const DataFileLock &) = delete;

    // Tries once, without waiting. Also Locked when this object already
    // held it.
    Result lock();
    void unlock();
    bool isLocked() const;

    QString dataFile() const { return m_dataFile; }
    QString lockPath() const { return m_lockPath; }
    // "process 1234 on host" for the holder of a lock found in use; empty
    // when the lock file names none.
    QString holder() const;

private:
    QString m_dataFile;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
};

// Tries `lock` once. Besides what QLockFile does itself (it takes over the
// lock of a process that is gone), a lock file that names no owner and is
// older than a few seconds counts as cut short by a crash and is taken over.
bool TryTakeLock(QLockFile &lock, const QString &lockPath);

}  // namespace platform
