#include "platform/atomicfile.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <stdlib.h>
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

    QFileInfo info(path);
    if (info.isSymLink())
        info.setFile(info.symLinkTarget());
    if (info.isDir())
        return fail(systemReason(EISDIR));
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray temporary = folder + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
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
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (written && failure == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        failure = errno;

    if (!written || failure != 0) {
        ::unlink(temporary.constData());
        return fail(failure != 0 ? systemReason(failure) : QStringLiteral("the contents could not be made"));
    }
    if (sync)
        syncFolder(folder);
    if (error)
        error->clear();
    return true;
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
