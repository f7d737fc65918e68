#pragma once
// A second name for a file's present contents.

#include <QString>

namespace platform {

// Makes `target` (which must not exist) hold what `source` holds now: a
// hard link where the file system has them (nothing is copied, and the
// source being replaced by a rename later does not touch it), else a copy
// made whole before it gets its name. False with "<target>: <reason>".
bool KeepFileCopy(const QString &source, const QString &target, QString *error = nullptr);

}  // namespace platform
