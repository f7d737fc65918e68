#include "platform/atomicfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::atomic<qint64> g_failAt{-1};
std::atomic<int> g_failErrno{ENOSPC};

QString systemReason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// A write-only device over a file descriptor. It keeps its own buffer and
// remembers the first failing errno, so no failure of a late flush can be
// mistaken for success.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int fd) : m_fd(fd)
    {
        m_buffer.reserve(BufferSize);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    int failure() const { return m_errno; }
    qint64 written() const { return m_written; }

    // Writes out what the buffer holds; false with failure() set otherwise.
    bool drain()
    {
        if (m_errno != 0)
            return false;
        const char *data = m_buffer.constData();
        qsizetype left = m_buffer.size();
        while (left > 0) {
            const ssize_t n = writeSome(data, left);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                fail(errno);
                return false;
            }
            data += n;
            left -= n;
            m_written += n;
        }
        m_buffer.resize(0);  // keeps the allocation, unlike clear()
        return true;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_errno != 0)
            return -1;
        m_buffer.append(data, size);
        if (m_buffer.size() >= BufferSize && !drain())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype BufferSize = 16 * 1024;

    ssize_t writeSome(const char *data, qsizetype size)
    {
        const qint64 failAt = g_failAt.load();
        if (failAt >= 0) {
            const qint64 room = failAt - m_written;
            if (room <= 0) {
                errno = g_failErrno.load();
                return -1;
            }
            size = qMin<qsizetype>(size, room);
        }
        return ::write(m_fd, data, static_cast<size_t>(size));
    }

    void fail(int errorNumber)
    {
        m_errno = errorNumber;
        setErrorString(systemReason(errorNumber));
    }

    int m_fd;
    QByteArray m_buffer;
    qint64 m_written = 0;
    int m_errno = 0;
};

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Gives the new file the old one's group and permissions, or those of a new
// file. A group the user may not give is left as it is.
bool copyAttributes(int fd, const QByteArray &target)
{
    struct stat old = {};
    if (::stat(target.constData(), &old) == 0) {
        // The group first: changing it may clear the set-group-id bit.
        [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        return ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    return ::fchmod(fd, 0666 & ~currentUmask()) == 0;
}

// Where the temporary files of a file's writes go, and how they are named:
// "." + the file's name + ".XXXXXX", the name cut at a character's end so
// that the temporary name stays within the 255 bytes a name may have.
struct TemporaryNames {
    QByteArray target;  // the file written (after links)
    QByteArray folder;
    QByteArray prefix;  // "." + the name, cut, + "."

    explicit TemporaryNames(const QString &path)
    {
        QFileInfo info(path);
        if (info.isSymLink())
            info.setFile(info.symLinkTarget());
        target = QFile::encodeName(info.absoluteFilePath());
        folder = QFile::encodeName(info.absolutePath());
        QByteArray name = QFile::encodeName(info.fileName());
        constexpr qsizetype kRoom = 255 - 2 - kRandomLength;
        if (name.size() > kRoom) {
            qsizetype cut = kRoom;
            while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
                --cut;  // not inside a UTF-8 sequence
            name.truncate(cut);
        }
        prefix = '.' + name + '.';
    }

    QByteArray pattern() const { return folder + '/' + prefix + QByteArray(kRandomLength, 'X'); }

    bool matches(const char *entry) const
    {
        const size_t length = std::strlen(entry);
        if (length != static_cast<size_t>(prefix.size() + kRandomLength)
            || std::memcmp(entry, prefix.constData(), static_cast<size_t>(prefix.size())) != 0)
            return false;
        for (size_t i = static_cast<size_t>(prefix.size()); i < length; ++i) {
            if (!std::isalnum(static_cast<unsigned char>(entry[i])))
                return false;
        }
        return true;
    }

    static constexpr qsizetype kRandomLength = 6;  // mkostemp's XXXXXX
};

// Makes the temporary file and takes its lock, which tells
// RemoveAbandonedTemporaries that a living write holds it. A temporary that
// was removed between its making and the lock is made anew.
int makeLockedTemporary(const TemporaryNames &names, QByteArray &temporary)
{
    for (;;) {
        temporary = names.pattern();
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        // A file system without locks writes unlocked; its temporaries are
        // then never taken for abandoned.
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
}

// The signals DeferTerminationDuringWrites holds back while a file is
// replaced, and the one that came meanwhile.
constexpr int kDeferred[] = {SIGINT, SIGTERM, SIGHUP};
std::atomic<bool> g_deferring{false};
std::atomic<int> g_writesUnderWay{0};
std::atomic<int> g_pendingSignal{0};

void endBySignal(int signal)
{
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    ::raise(signal);
}

void onDeferredSignal(int signal)
{
    const int saved = errno;
    g_pendingSignal.store(signal);
    if (g_writesUnderWay.load() == 0)
        endBySignal(signal);
    errno = saved;
}

// Counts a write under way for DeferTerminationDuringWrites; at the end of
// the last one a signal that came meanwhile takes effect.
class WriteUnderWay {
public:
    WriteUnderWay() { ++g_writesUnderWay; }
    ~WriteUnderWay()
    {
        if (--g_writesUnderWay == 0 && g_deferring.load()) {
            const int signal = g_pendingSignal.load();
            if (signal != 0)
                endBySignal(signal);
        }
    }
    WriteUnderWay(const WriteUnderWay &) = delete;
    WriteUnderWay &operator=(const WriteUnderWay &) = delete;
};

void syncFolder(const QByteArray &folder)
{
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    ::fsync(dir);
    ::close(dir);
}

}  // namespace

bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error,
                         bool sync)
{
    auto fail = [&](const QString &reason) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    };
    if (path.isEmpty())
        return fail(systemReason(ENOENT));

    const TemporaryNames names(path);
    if (QFileInfo(QFile::decodeName(names.target)).isDir())
        return fail(systemReason(EISDIR));
    const QByteArray &target = names.target;
    const QByteArray &folder = names.folder;

    const WriteUnderWay underWay;
    QByteArray temporary;
    const int fd = makeLockedTemporary(names, temporary);
    if (fd < 0)
        return fail(systemReason(errno));

    int failure = 0;
    bool written = false;
    qint64 size = 0;
    {
        DescriptorDevice device(fd);
        written = write(device);
        written = device.drain() && written;
        failure = device.failure();
        size = device.written();
    }
    if (written && sync && ::fsync(fd) != 0)
        failure = errno;
    struct stat after = {};
    if (written && failure == 0) {
        if (::fstat(fd, &after) != 0)
            failure = errno;
        else if (after.st_size != size)
            failure = EIO;
    }
    if (written && failure == 0 && !copyAttributes(fd, target))
        failure = errno;
    // The close comes before the rename, since a file system may report a
    // failed write only then; a second descriptor keeps the lock until the
    // temporary is renamed or removed.
    const int lockKeeper = ::dup(fd);
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (written && failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;
    if (!written || failure != 0)
        ::unlink(temporary.constData());
    if (lockKeeper >= 0)
        ::close(lockKeeper);

    if (!written || failure != 0)
        return fail(failure != 0 ? systemReason(failure) : QCoreApplication::translate("Atomicfile", "the contents could not be made"));
    if (sync)
        syncFolder(folder);
    if (error)
        error->clear();
    return true;
}

void RemoveAbandonedTemporaries(const QString &path)
{
    if (path.isEmpty())
        return;
    const TemporaryNames names(path);
    const int dir = ::open(names.folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    DIR *listing = ::fdopendir(dir);
    if (!listing) {
        ::close(dir);
        return;
    }
    while (const dirent *entry = ::readdir(listing)) {
        if (!names.matches(entry->d_name))
            continue;
        const int fd = ::openat(dir, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        // Removed only while this holds its lock, and only when the name
        // still is this very file.
        struct stat held = {};
        struct stat named = {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dir, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev
            && named.st_ino == held.st_ino)
            ::unlinkat(dir, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(listing);
}

void DeferTerminationDuringWrites()
{
    g_deferring = true;
    for (const int signal : kDeferred) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL
            || (current.sa_flags & SA_SIGINFO) != 0)
            continue;
        struct sigaction deferred = {};
        deferred.sa_handler = onDeferredSignal;
        sigemptyset(&deferred.sa_mask);
        deferred.sa_flags = SA_RESTART;
        ::sigaction(signal, &deferred, nullptr);
    }
}

bool MakeFolder(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return true;
    int failure = errno;
    struct stat st = {};
    if (failure == EEXIST && ::lstat(name.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        if (S_ISLNK(st.st_mode)) {
            if (error)
                *error = path + QCoreApplication::translate("Atomicfile", ": it is a symbolic link");
            return false;
        }
    }
    if (error)
        *error = path + QStringLiteral(": ") + systemReason(failure);
    return false;
}

bool IsSameFile(const QString &a, const QString &b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0
           && ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

FileStamp StampOf(const QString &path)
{
    struct stat st = {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

bool SyncFileSystem(const QString &path, QString *error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        if (::syncfs(fd) != 0)
            failure = errno;
        ::close(fd);
    }
    if (failure != 0 && error)
        *error = path + QStringLiteral(": ") + systemReason(failure);
    return failure == 0;
}

namespace testing {
void failAtomicWritesAt(qint64 atByte, int errnoValue)
{
    g_failErrno = errnoValue;
    g_failAt = atByte;
}
}  // namespace testing

}  // namespace platform
