// Earlier versions kept beside the data file: when one is due, which the
// bounds keep, and that a version is the file as it was, not as it became.
#include "store/history.h"
#include "support/testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

const QString kTime = QStringLiteral("yyyyMMdd-HHmmss");

void touch(const QString &path, const QDateTime &time, const QByteArray &bytes = "x")
{
    testutil::writeAll(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

QString versionName(const QDateTime &time)
{
    return QStringLiteral("Record_") + time.toString(kTime) + QStringLiteral(".LKB");
}

}  // namespace

TEST(History, AVersionIsDueTenMinutesAfterTheLastOrOnANewDay)
{
    const QDateTime last(QDate(2026, 12, 10), QTime(12, 0, 0));
    const struct {
        const char *why;
        QDateTime written;
        bool force;
        bool kept;
    } cases[] = {
        {"five minutes later", last.addSecs(5 * 60), false, false},
        {"ten minutes later", last.addSecs(10 * 60), false, true},
        {"five minutes later, forced", last.addSecs(5 * 60), true, true},
        {"the first of the next day", QDateTime(QDate(2026, 12, 11), QTime(0, 1, 0)), false, true},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Record.LKB"));
        QDir().mkpath(HistoryFolder(file));
        touch(QDir(HistoryFolder(file)).filePath(versionName(last)), last);
        touch(file, c.written, "the book as it was");
        QString error;
        EXPECT_TRUE(KeepSnapshot(file, c.force, &error)) << c.why << ": " << error.toStdString();
        const std::vector<Snapshot> versions = ListSnapshots(file);
        ASSERT_EQ(versions.size(), c.kept ? 2u : 1u) << c.why;
        if (c.kept) {
            EXPECT_EQ(versions.front().time, c.written) << c.why;
            EXPECT_EQ(testutil::readAll(versions.front().path), QByteArray("the book as it was")) << c.why;
        }
    }
}

TEST(History, AVersionStaysAsItWasWhenTheFileIsReplaced)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Record.LKB"));
    EXPECT_TRUE(KeepSnapshot(file, true)) << "no file, nothing to keep";
    EXPECT_TRUE(ListSnapshots(file).empty());
    testutil::writeAll(file, "before");
    ASSERT_TRUE(KeepSnapshot(file, false));
    // Saves replace the file by a new one; the version keeps the old contents.
    const QString replacement = dir.filePath(QStringLiteral(".Record.LKB.new"));
    testutil::writeAll(replacement, "after");
    ASSERT_TRUE(QFile::remove(file) && QFile::rename(replacement, file));
    const std::vector<Snapshot> versions = ListSnapshots(file);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(testutil::readAll(versions.front().path), QByteArray("before"));
    // A forced version of other contents written within the same second
    // takes the next second; the same contents are not kept twice.
    const QDateTime written = QFileInfo(file).lastModified();
    touch(versions.front().path, written, "before");
    const QString sameSecond = QDir(HistoryFolder(file)).filePath(versionName(written));
    if (versions.front().path != sameSecond)
        ASSERT_TRUE(QFile::rename(versions.front().path, sameSecond));
    ASSERT_TRUE(KeepSnapshot(file, true));
    ASSERT_TRUE(KeepSnapshot(file, true));
    const std::vector<Snapshot> both = ListSnapshots(file);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both.front().time.toString(kTime), written.addSecs(1).toString(kTime));
    EXPECT_EQ(testutil::readAll(both.front().path), QByteArray("after"));
    EXPECT_EQ(testutil::readAll(both.back().path), QByteArray("before"));
    // Names that are not versions of this file are left alone.
    testutil::writeAll(QDir(HistoryFolder(file)).filePath(QStringLiteral("Other_20261201-000000.LKB")), "x");
    testutil::writeAll(QDir(HistoryFolder(file)).filePath(QStringLiteral("Record_notatime.LKB")), "x");
    EXPECT_EQ(ListSnapshots(file).size(), 2u);
}

TEST(History, TheNewestTwentyAndOneADayForThirtyDaysStay)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Record.LKB"));
    const QString folder = HistoryFolder(file);
    QDir().mkpath(folder);
    const QDateTime now(QDate(2026, 12, 14), QTime(18, 0, 0));
    // 25 versions today, then two a day for the 40 days before.
    std::set<QString> expected;
    for (int i = 0; i < 25; ++i) {
        const QDateTime time = now.addSecs(-i * 600);
        testutil::writeAll(QDir(folder).filePath(versionName(time)), "x");
        if (i < 20)
            expected.insert(versionName(time));
    }
    for (int day = 1; day <= 40; ++day) {
        for (int hour : {9, 15}) {
            const QDateTime time(now.date().addDays(-day), QTime(hour, 0, 0));
            testutil::writeAll(QDir(folder).filePath(versionName(time)), "x");
            if (hour == 15 && day < kDailySnapshotDays)
                expected.insert(versionName(time));
        }
    }
    PruneSnapshots(file, now);
    std::set<QString> left;
    for (const Snapshot &snapshot : ListSnapshots(file))
        left.insert(QFileInfo(snapshot.path).fileName());
    EXPECT_EQ(left, expected);
}
