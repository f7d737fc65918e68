/*
 * Decides whether the data file is due for a backup and makes it. MakeBackup compares the book
 * named by LASTFILE with dataFile as resolved files. For that book the LASTDATE stamp decides; for
 * any other book, the modification date of its backup file decides. copyReplacing copies through
 * WriteFileAtomically. The stamp is written only after a copy succeeded, or when there is nothing
 * to copy.
 */
#include "store/backup.h"

#include "platform/atomicfile.h"
#include "platform/datafilelock.h"
#include "platform/regularfile.h"
#include "store/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <limits>

using namespace settings_keys;

namespace {

// The book the date in LASTDATE belongs to.
const QString LASTFILE = QStringLiteral("LASTFILE");

// Copies through a new file renamed over the target, so a failed copy never
// leaves the previous backup cut or empty. False with the reason otherwise.
bool copyReplacing(const QString &from, const QString &to, QString *error)
{
    QFile source(from);
    QString reason;
    if (!platform::OpenRegularFile(source, std::numeric_limits<qint64>::max(), &reason)) {
        *error = from + QStringLiteral(": ") + reason;
        return false;
    }
    bool readFailed = false;
    const bool written = platform::WriteFileAtomically(
        to,
        [&source, &readFailed](QIODevice &target) {
            char buffer[1 << 16];
            for (qint64 n; (n = source.read(buffer, sizeof buffer)) > 0;) {
                if (target.write(buffer, n) != n)
                    return false;
            }
            // A read() of -1 ends the loop just as end of file does; error() tells the two apart
            // and fails the write, so the previous backup is kept.
            readFailed = source.error() != QFileDevice::NoError;
            return !readFailed;
        },
        error);
    // The reading side's reason then replaces whatever the atomic write put in error.
    if (readFailed)
        *error = from + QStringLiteral(": ") + source.errorString();
    return written;
}


}  // namespace

QString BackupPath(const QString &dataFile)
{
    // "Record.LKB" keeps "Record" and gives "Record_bak.LKB"; qMax keeps a path shorter than four
    // characters from a negative count.
    return dataFile.left(qMax<qsizetype>(0, dataFile.size() - 4)) + QStringLiteral("_bak.LKB");
}

BackupResult MakeBackup(Settings &settings, const QString &dataFile, bool copyAllowed, const QDate &today)
{
    const QString stampedBook = settings.readString(IMPRINT, LASTFILE, QString());
    // An empty LASTFILE means no book owns the stamp yet, so this one takes it and stamp() records
    // its path.
    const bool stampIsMine = stampedBook.isEmpty() || platform::ResolvedDataFile(stampedBook) == platform::ResolvedDataFile(dataFile);
    auto stamp = [&] {
        settings.writeDate(IMPRINT, LASTDATE, today);
        if (stampedBook.isEmpty())
            settings.writeString(IMPRINT, LASTFILE, dataFile);
    };
    const QString backup = BackupPath(dataFile);
    if (stampIsMine) {
        // On the first run the date is stamped with today, so the check below returns and nothing
        // is copied until ten days have passed.
        if (!settings.keyExists(IMPRINT, LASTDATE))
            stamp();
        const QDate last = settings.readDate(IMPRINT, LASTDATE, today);
        // With today the 20th, a last date of the 11th is after the 10th, so the book is not due;
        // a last date of the 10th or earlier is due.
        if (today.addDays(-10) < last || !copyAllowed)
            return {};
    } else {
        const QFileInfo old(backup);
        // A missing backup file makes another book due at once.
        if (!copyAllowed || (old.exists() && today.addDays(-10) < old.lastModified().date()))
            return {};
    }
    if (!QFileInfo::exists(dataFile)) {
        // Nothing to copy yet: the book is new.
        if (stampIsMine)
            stamp();
        return {};
    }
    QString error;
    if (!copyReplacing(dataFile, backup, &error)) {
        const QString ours = backup + QStringLiteral(": ");
        // The "<backup>: " prefix is cut from the reason, since the message already names the
        // backup.
        return {BackupResult::Failed, QCoreApplication::translate("Backup", "The backup copy \"%1\" was not made: %2.")
                                          .arg(backup, error.startsWith(ours) ? error.mid(ours.size()) : error)};
    }
    if (stampIsMine)
        stamp();
    return {BackupResult::Made, {}};
}
