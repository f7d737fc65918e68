#pragma once
// Starting a browser program with an address.

#include <QString>

// Runs `program` directly, never through a shell, with `address` as its one
// and only argument, exactly as given: blanks, quotes, ';', "$(...)" or a
// leading '-' reach the program as part of that argument and start nothing
// else. A program without a '/' is looked up on PATH. False, starting
// nothing, when the program is empty, missing, a folder or not executable,
// or when the system cannot start it.
bool StartBrowser(const QString &program, const QString &address);
