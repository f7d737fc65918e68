#pragma once
// A second name for a file's present contents.

#include <QString>

namespace platform {

// Makes `target` (which must not exist) hold what `source` holds now. A
// source that is a symbolic link stands for the file it points to. A hard
// link to that file where it is safe: the file system has them and nothing
// else names the file (a second name could be written in place by another
// program, and the copy with it); else a copy made whole before it gets its
// name. False with "<target>: <reason>".
bool KeepFileCopy(const QString &source, const QString &target, QString *error = nullptr);

}  // namespace platform
