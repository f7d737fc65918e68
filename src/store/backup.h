#pragma once
// The backup copy of the data file, made at the end of a run at most every
// ten days.

#include <QDate>
#include <QString>

class Settings;

// The data file path without its last four characters, followed by
// "_bak.LKB": Record.LKB gives Record_bak.LKB.
QString BackupPath(const QString &dataFile);

struct BackupResult {
    enum Status {
        NotDue,  // nothing to do: not yet due, not allowed, or no data file
        Made,
        Failed   // no copy was made: see message
    };
    Status status = NotDue;
    // Failed: "The backup copy "<backup path>" was not made: <reason>.", the
    // reason naming the data file when it was the data file that failed.
    QString message;
};

// Copies the data file to its backup path when ten or more days have passed
// since the last backup of this book and `copyAllowed` holds.
//
// [IMPRINT] LASTDATE is the date of the last backup of one book, the one
// [IMPRINT] LASTFILE names (a settings file without LASTFILE: whichever book
// comes first). For that book the first run only stamps the date, and a
// backup made stamps it anew. Another book (linkery-cli --file) is due when
// its own backup file is ten or more days old or missing; it leaves the stamp
// alone. Books are compared as files, not as spellings of paths.
//
// A failed copy is reported and stamps nothing, so the next run tries again;
// the previous backup stays whole. Throws SettingsWriteError when the
// settings file cannot be written.
BackupResult MakeBackup(Settings &settings, const QString &dataFile, bool copyAllowed, const QDate &today);
