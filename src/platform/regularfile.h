#pragma once
// Opening outside files for reading without surprises: only a regular file
// is opened, and nothing waits on the way (a FIFO with no writer, a device, a
// socket are refused before a byte is read).

#include <QString>

class QFile;

namespace platform {

// Opens the file named by `file` (links followed) for reading when it is a
// regular file of at most `maxBytes` bytes. Otherwise false, with the reason
// in `reason`: "it is a folder", "it is not a regular file", "it is larger
// than N MB", or the system's reason ("No such file or directory", ...).
bool OpenRegularFile(QFile &file, qint64 maxBytes, QString *reason);

// Whether the open `file` belongs to the user running the program and
// neither its group nor others may read or write it (a file that holds
// passwords, such as ~/.netrc, is used only then).
bool IsPrivateFile(const QFile &file);

}  // namespace platform
