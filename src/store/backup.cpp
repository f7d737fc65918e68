#include "store/backup.h"

#include "platform/atomicfile.h"
#include "store/settings.h"

#include <QFile>

using namespace settings_keys;

namespace {

// Copies through a new file renamed over the target, so a failed copy never
// leaves the previous backup cut or empty.
bool copyReplacing(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    return platform::WriteFileAtomically(to, [&source](QIODevice &target) {
        char buffer[1 << 16];
        for (qint64 n; (n = source.read(buffer, sizeof buffer)) > 0;) {
            if (target.write(buffer, n) != n)
                return false;
        }
        return source.error() == QFileDevice::NoError;
    });
}

}  // namespace

QString BackupPath(const QString &dataFile)
{
    return dataFile.left(qMax<qsizetype>(0, dataFile.size() - 4)) + QStringLiteral("_bak.LKB");
}

void MakeBackup(Settings &settings, const QString &dataFile, bool copyAllowed, const QDate &today)
{
    if (!settings.keyExists(IMPRINT, LASTDATE))
        settings.writeDate(IMPRINT, LASTDATE, today);
    const QDate last = settings.readDate(IMPRINT, LASTDATE, today);
    if (today.addDays(-10) < last || !copyAllowed)
        return;
    copyReplacing(dataFile, BackupPath(dataFile));
    settings.writeDate(IMPRINT, LASTDATE, today);
}
