#include "platform/filecopy.h"

#include "platform/atomicfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool KeepFileCopy(const QString &source, const QString &target, QString *error)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    struct stat file {};
    // AT_SYMLINK_FOLLOW: a link made to a symbolic link would show the live
    // book, not the book as it is now.
    if (::stat(from.constData(), &file) == 0 && S_ISREG(file.st_mode) && file.st_nlink == 1) {
        if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST) {
            if (error)
                *error = target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EEXIST));
            return false;
        }
    }
    // No hard links here (a FAT stick, some network shares), or not safe: a copy.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source + QStringLiteral(": ") + in.errorString();
        return false;
    }
    return WriteFileAtomically(
        target,
        [&in](QIODevice &out) {
            char buffer[1 << 16];
            qint64 got;
            while ((got = in.read(buffer, sizeof buffer)) > 0)
                if (out.write(buffer, got) != got)
                    return false;
            return got == 0;
        },
        error);
}

}  // namespace platform
