#pragma once
// Small helpers shared by the tests.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace testutil {

// Path of a file in tests/fixtures.
QString fixture(const QString &name);

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &bytes);

}  // namespace testutil
