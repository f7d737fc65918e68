#pragma once
// linkery-cli sync [--setup URL USER [--insecure]] [--allow-deletions]
// [--merge-other-file] [--trust-fingerprint SHA256]: one sync of the book
// with its server file, the way the window syncs.
//
// --setup keeps the server file's address and the user in Linkery.ini
// (--insecure allows an address without HTTPS; a password written into the
// address is taken out of it), and puts the password in the desktop's
// secret store (where none answers, it serves this run only), then syncs.
// Without it, the settings are used, and only for the data file they were
// set up for. The password comes from standard input (--password-stdin),
// else the secret store, else ~/.netrc, else the terminal; never from
// Linkery.ini or an argument. --trust-fingerprint keeps the SHA-256
// fingerprint of the server's own certificate, trusted from then on. A sync
// that would delete more bookmarks than the failsafe allows is refused unless
// --allow-deletions; one with a server file that is no later state of the one
// last synced, or a first sync joining two sets of bookmarks, unless
// --merge-other-file (then both sides are only added to each other). SIGINT,
// SIGTERM or SIGHUP stop it with the lock it took on the server removed first
// (a bounded wait).

#include "store/urlbook.h"
#include "sync/bookplan.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;
class Settings;

struct SyncCommandContext {
    Settings *settings = nullptr;
    QString dataFile;
    URLBOOK_T *book = nullptr;  // loaded, with the data file's lock held
    // Makes the sync's change in the book through its owner.
    BookChangeApplier apply;
    // Writes the book to the data file (atomic, with the backup rule).
    std::function<bool(QString *error)> save;
    // Keeps a history snapshot before the sync changes the book; may be empty.
    std::function<bool(QString *error)> snapshot;
    // Asks the password on the terminal without echo; an empty answer gives up.
    std::function<QString(const QString &prompt)> askPassword;
    // The server password's line of standard input (--password-stdin); empty
    // when it is not given that way. Its answer none: standard input ended.
    std::function<std::optional<QString>()> stdinPassword;
    // The next line of standard input after it (--passphrase-stdin).
    std::function<std::optional<QString>()> stdinLine;
    // The user's ~/.netrc (DefaultNetrcPath()); empty: none is read.
    QString netrcPath;
    // Whether SIGINT, SIGTERM and SIGHUP stop the sync (linkery-cli's own
    // process, not a test's).
    bool stopOnSignals = false;
    QTextStream *out = nullptr;
    QTextStream *err = nullptr;
};

// The arguments of a sync, as linkery-cli's command line gave them (and
// checked them: --insecure only with --setup, a fingerprint of 64 hex digits).
struct SyncArguments {
    bool setup = false;
    QString url;   // with --setup: the server file's address
    QString user;  // with --setup: the user, empty for the one in the address
    bool insecure = false;
    bool allowDeletions = false;
    bool mergeOtherFile = false;
    QString fingerprint;  // --trust-fingerprint, normalized; empty when not given
    // --passphrase-stdin: the sync passphrase is the next line of standard
    // input (with --setup it seals the server file from now on);
    // --no-passphrase with --setup: the server file in the clear again.
    bool passphraseStdin = false;
    bool noPassphrase = false;
};

struct SyncOutcome;
// The line that tells how to go on with a sync the failsafe or another
// server file held; empty for any other outcome.
QString SyncHeldHint(const SyncOutcome &outcome);

// One sync. Exit codes: 0 the book and the server file hold the same tree;
// 1 the sync did not happen or was stopped (the reason on standard error).
int RunSyncCommand(const SyncArguments &arguments, const SyncCommandContext &context);
