#pragma once
// Advisory record locks that other programs hold on a file.

#include <QString>

namespace platform {

// Whether another process holds a write lock on any part of the file (as a
// database program does while it writes or keeps the file to itself).
// False when there is none or the file cannot be opened.
bool isWriteLockedByOther(const QString &path);

}  // namespace platform
