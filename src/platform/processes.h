#pragma once
// The processes of the system, as far as this user may see them.

#include <QStringList>

namespace platform {

// Whether a process runs whose program name (its command name, or the file
// name of its executable) equals one of `names`, ignoring letter case. When
// the process list cannot be read, no process counts as running.
bool isProcessRunning(const QStringList &names);

}  // namespace platform
