/*
 * Checks the type and size of a file on the same descriptor that is later read, then hands that
 * descriptor to the QFile. IsPrivateFile inspects the descriptor of a QFile that is already open.
 */
#include "platform/regularfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool OpenRegularFile(QFile &file, qint64 maxBytes, QString *reason)
{
    // Fills `reason` only when one was passed; it always returns false.
    auto refuse = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // Non-blocking, so that opening a FIFO does not wait for a writer; the
    // flag is taken off again once the file is known to be regular.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st = {};
    QString why;
    if (::fstat(fd, &st) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    else if (S_ISDIR(st.st_mode))
        why = QCoreApplication::translate("Regularfile", "it is a folder");
    else if (!S_ISREG(st.st_mode))
        why = QCoreApplication::translate("Regularfile", "it is not a regular file");
    else if (st.st_size > maxBytes)
        why = QCoreApplication::translate("Regularfile", "it is larger than %1 MB").arg(maxBytes >> 20);
    else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        why = QString::fromLocal8Bit(std::strerror(errno));
    // Every refusal closes the raw descriptor here, as the QFile does not own it yet.
    if (!why.isEmpty()) {
        ::close(fd);
        return refuse(why);
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    // From here the QFile owns the descriptor and closes it itself.
    return true;
}

bool IsPrivateFile(const QFile &file)
{
    struct stat st = {};
    if (file.handle() < 0 || ::fstat(file.handle(), &st) != 0)
        return false;
    // Execute bits of group and others are ignored: mode 0611 counts as private, while 0640 does
    // not.
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IRWXG | S_IRWXO) & ~(S_IXGRP | S_IXOTH)) == 0;
}

}  // namespace platform
