#pragma once
// Small helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "store/urlbook.h"

#include <string>

namespace testutil {

// Path of a file in tests/fixtures.
QString fixture(const QString &name);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

// Appends a new folder to `list` and returns it.
URLFOLDER_T *folder(FolderList &list, const std::string &name);

}  // namespace testutil
