#include "support/testutil.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testutil {

QString fixture(const QString &name)
{
    return QStringLiteral(LINKERY_FIXTURES "/") + name;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(bytes);
}

URLFOLDER_T *folder(FolderList &list, const std::string &name)
{
    auto *f = new URLFOLDER_T{name, {}, {}};
    list.push_back(f);
    return f;
}

}  // namespace testutil
