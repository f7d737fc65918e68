#pragma once
// The recovery file: where the book of a run goes when the program must end
// without asking (a termination signal, the end of the desktop session) and
// the data file cannot take it, because it could not be read at start or
// because writing it failed.

#include "store/urlbook.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A path for a recovery file of `dataFile` in `folder` that names no
// existing file: "Record_recovered_20261213-164500.LKB", with "_2", "_3"...
// added to the stem when that name is taken.
QString RecoveryFilePath(const QString &dataFile, const QString &folder, const QDateTime &when);

// Writes the book to a new recovery file beside the data file, or when that
// fails in each of `fallbackFolders` in turn. Never writes over any file.
// Returns the path written, or an empty string with `error` holding every
// reason ("<path>: <reason>", one per line).
QString SaveRecoveryFile(const QString &dataFile, const URLBOOK_T &book, const QStringList &fallbackFolders,
                         QString *error = nullptr);
