/*
 * Looks for a process by scanning the numbered entries of /proc, one for each process. For each
 * entry it compares the command name and the executable's file name with the wanted names,
 * ignoring case. It stops at the first match.
 */
#include "platform/processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

bool matches(const QString &name, const QStringList &names)
{
    // An unreadable comm or exe yields an empty name, which never matches, even when `names` holds
    // an empty string.
    if (name.isEmpty())
        return false;
    for (const QString &wanted : names) {
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

}  // namespace

bool isProcessRunning(const QStringList &names)
{
    const QDir proc(QStringLiteral("/proc"));
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        // Skips entries that are not process ids, such as "self".
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        // The command name: the kernel keeps its first 15 bytes.
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && matches(QString::fromUtf8(comm.readAll()).trimmed(), names))
            return true;
        // The executable, readable for this user's own processes only.
        const QString exe = QFileInfo(proc.filePath(entry + QStringLiteral("/exe"))).symLinkTarget();
        // symLinkTarget is empty when the link cannot be read, and so is its file name.
        if (matches(QFileInfo(exe).fileName(), names))
            return true;
    }
    return false;
}

}  // namespace platform
