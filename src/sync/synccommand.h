#pragma once
// linkery-cli sync [--setup URL USER [--insecure]] [--allow-deletions] [--merge-other-file]:
// one sync of the book with its server file, the way the window syncs.
//
// --setup keeps the server file's address and the user in Linkery.ini
// (--insecure allows an address without HTTPS), asks the password and puts
// it in the desktop's secret store (where none answers, it serves this run
// only), then syncs. Without it, the settings and the stored password are
// used; a missing password is asked. A sync that would delete more
// bookmarks than the failsafe allows is refused unless --allow-deletions; one
// with a server file that is no later state of the one last synced, unless
// --merge-other-file (then both sides are only added to each other).

#include "store/urlbook.h"

#include <QString>
#include <QStringList>

#include <functional>

class QTextStream;
class Settings;

struct SyncCommandContext {
    Settings *settings = nullptr;
    QString dataFile;
    URLBOOK_T *book = nullptr;  // loaded, with the data file's lock held
    // Writes the book to the data file (atomic, with the backup rule).
    std::function<bool(QString *error)> save;
    // Keeps a history snapshot before the sync changes the book; may be empty.
    std::function<bool(QString *error)> snapshot;
    // Asks the password on the terminal without echo; an empty answer gives up.
    std::function<QString(const QString &prompt)> askPassword;
    QTextStream *out = nullptr;
    QTextStream *err = nullptr;
};

struct SyncOutcome;
// The line that tells how to go on with a sync the failsafe or another
// server file held; empty for any other outcome.
QString SyncHeldHint(const SyncOutcome &outcome);

// The arguments after "sync". Exit codes: 0 the book and the server file
// hold the same tree; 1 the sync did not happen or stopped (the reason on
// standard error); 2 a usage error.
int RunSyncCommand(const QStringList &arguments, const SyncCommandContext &context);
