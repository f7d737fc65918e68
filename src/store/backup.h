#pragma once
// The backup copy of the data file, made at the end of a run at most every
// ten days.

#include <QDate>
#include <QString>

class Settings;

// The data file path without its last four characters, followed by
// "_bak.LKB": Record.LKB gives Record_bak.LKB.
QString BackupPath(const QString &dataFile);

// Copies the data file to its backup path when ten or more days have passed
// since [IMPRINT] LASTDATE and `copyAllowed` holds, then stamps LASTDATE with
// today. The first run only stamps the date. A failed copy is not reported.
// Throws SettingsWriteError when the settings file cannot be written.
void MakeBackup(Settings &settings, const QString &dataFile, bool copyAllowed, const QDate &today);
