#pragma once
// Writing a whole file so that it is either replaced completely or left as it
// was: the content goes to a new file beside it, which is renamed over the
// old one only when every byte was written and flushed.

#include <QIODevice>
#include <QString>

#include <functional>

namespace platform {

// Calls `write` with a device for the new content and replaces the file at
// `path` when it returns true and every write and the flush succeeded.
// Otherwise the old file stays as it was, and `error` (when given) receives
// the system's reason.
bool WriteFileAtomically(const QString &path, const std::function<bool(QIODevice &)> &write, QString *error = nullptr);

}  // namespace platform
