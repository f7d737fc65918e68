#pragma once
// Advisory record locks that other programs hold on a file.

#include <QString>

namespace platform {

// Whether another process holds a write lock on any part of the file (as a
// database program does while it writes or keeps the file to itself).
// False when there is none or the file cannot be opened. The probe opens and
// closes the file, which drops the record locks this process itself holds
// on it: use it only on files this process does not lock.
bool isWriteLockedByOther(const QString &path);

}  // namespace platform
