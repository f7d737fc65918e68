#include "platform/filecopy.h"

#include "platform/atomicfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace platform {

bool KeepFileCopy(const QString &source, const QString &target, QString *error)
{
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    const int linkError = errno;
    if (linkError == EEXIST) {
        if (error)
            *error = target + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(linkError));
        return false;
    }
    // No hard links here (a FAT stick, some network shares): a copy.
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
