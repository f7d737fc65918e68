/*
 * Asks whether another process holds a conflicting write lock on a file, by calling fcntl F_GETLK
 * on a freshly opened read-only descriptor.
 */
#include "platform/filelock.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

bool isWriteLockedByOther(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_RDLCK;  // conflicts with write locks only
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;  // the whole file
    // F_GETLK sets l_type to F_UNLCK when nothing conflicts; a failed fcntl call counts as not
    // locked.
    const bool locked = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

}  // namespace platform
