#pragma once
// linkery-cli check: the book's web addresses requested one by one (many at a
// time), the dead and the moved ones listed. It only reads the book.

#include "cli/cli.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

struct URLBOOK_T;

namespace cli {

inline const char *const kCheckUsage = "check [FOLDER] [--jobs N] [--timeout S]";
QString CheckHelp();

struct CheckArguments {
    QString folder;                        // empty: the whole book
    std::map<QString, QString> values;     // --jobs, --timeout as typed
    bool json = false;
    // The command line's column printer.
    void (*printColumns)(QTextStream &out, const std::vector<QStringList> &rows) = nullptr;
};

// Checks the addresses of the book or of one folder and everything below
// it, in the caller's event loop, and lists the dead and moved ones. Returns
// the exit code: 0 none dead, 1 some dead (or no such folder), 2 wrong usage.
int RunCheck(URLBOOK_T &book, const CheckArguments &arguments, Io &io);

}  // namespace cli
