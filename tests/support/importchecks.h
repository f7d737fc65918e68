#pragma once
// Checks shared by the importers' tests.

#include "exchange/importtree.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>

namespace testutil {

// Writes each case's bytes to `path` and imports it: every one must fail,
// add nothing, and name the file and the case's reason. A case has `what`,
// `bytes` and `reason`.
template <typename Cases, typename Import>
void expectEachRefused(const Cases &cases, const QString &path, Import import)
{
    for (const auto &c : cases) {
        writeAll(path, c.bytes);
        const ImportOutcome outcome = import(path);
        EXPECT_EQ(outcome.status, ImportOutcome::Failed) << c.what;
        EXPECT_FALSE(outcome.root) << c.what;
        EXPECT_TRUE(outcome.message.contains(path)) << c.what;
        EXPECT_TRUE(outcome.message.contains(c.reason)) << c.what << ": " << outcome.message.toStdString();
    }
}

// A file of `size` bytes that takes no disk (sparse): larger than a reader
// takes.
inline void makeSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(size)) << path.toStdString();
}

}  // namespace testutil
