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

#include <unistd.h>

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
        QDateTime now;
        bool force;
        bool kept;
    } cases[] = {
        {"five minutes later", last.addSecs(5 * 60), false, false},
        {"ten minutes later", last.addSecs(10 * 60), false, true},
        {"five minutes later, forced", last.addSecs(5 * 60), true, true},
        {"the first of the next day", QDateTime(QDate(2026, 12, 11), QTime(0, 1, 0)), false, true},
        {"the clock set back an hour", last.addSecs(-3600), false, true},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Record.LKB"));
        QDir().mkpath(HistoryFolder(file));
        touch(QDir(HistoryFolder(file)).filePath(versionName(last)), last);
        // The file's own time says nothing: a copy that kept an old date.
        touch(file, QDateTime(QDate(2019, 1, 1), QTime(8, 0)), "the book as it was");
        QString error;
        EXPECT_TRUE(KeepSnapshot(file, c.force, &error, c.now)) << c.why << ": " << error.toStdString();
        const std::vector<Snapshot> versions = ListSnapshots(file);
        ASSERT_EQ(versions.size(), c.kept ? 2u : 1u) << c.why;
        if (c.kept) {
            EXPECT_EQ(versions.front().time, c.now) << c.why << ": named by the time it was made";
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
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(KeepSnapshot(file, false, nullptr, now));
    // Saves replace the file by a new one; the version keeps the old contents.
    const QString replacement = dir.filePath(QStringLiteral(".Record.LKB.new"));
    testutil::writeAll(replacement, "after");
    ASSERT_TRUE(QFile::remove(file) && QFile::rename(replacement, file));
    const std::vector<Snapshot> versions = ListSnapshots(file);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(testutil::readAll(versions.front().path), QByteArray("before"));
    // Within the same second: other contents are a version of their own,
    // listed first; the same contents are not kept twice.
    for (int twice = 0; twice < 2; ++twice) {
        const QString kept = KeepVersion(file, nullptr, now);
        EXPECT_EQ(kept, ListSnapshots(file).front().path);
    }
    const std::vector<Snapshot> both = ListSnapshots(file);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(testutil::readAll(both.front().path), QByteArray("after"));
    EXPECT_EQ(testutil::readAll(both.back().path), QByteArray("before"));
    // Names that are not versions of this file, and links, are left alone.
    testutil::writeAll(QDir(HistoryFolder(file)).filePath(QStringLiteral("Other_20261201-000000.LKB")), "x");
    testutil::writeAll(QDir(HistoryFolder(file)).filePath(QStringLiteral("Record_notatime.LKB")), "x");
    ASSERT_TRUE(QFile::link(file, QDir(HistoryFolder(file)).filePath(QStringLiteral("Record_20261201-000000.LKB"))));
    EXPECT_EQ(ListSnapshots(file).size(), 2u);
}

// A version is the book's bytes, whether the data file or its folder is a
// symbolic link; every spelling of the book sees one history.
TEST(History, AVersionOfALinkedBookIsACopyOfTheBookAsItWas)
{
    for (const bool linkedFolder : {false, true}) {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("sync/Record.LKB"));
        QDir().mkpath(dir.filePath(QStringLiteral("sync")));
        testutil::writeAll(real, "older");
        const QString linked = linkedFolder ? dir.filePath(QStringLiteral("books/Record.LKB"))
                                            : dir.filePath(QStringLiteral("Record.LKB"));
        ASSERT_TRUE(linkedFolder ? QFile::link(dir.filePath(QStringLiteral("sync")), dir.filePath(QStringLiteral("books")))
                                 : QFile::link(real, linked));
        ASSERT_TRUE(KeepSnapshot(linked, true));
        // A save through the link replaces the file it points to.
        testutil::writeAll(real + QStringLiteral(".new"), "newer");
        ASSERT_TRUE(QFile::remove(real) && QFile::rename(real + QStringLiteral(".new"), real));
        const std::vector<Snapshot> versions = ListSnapshots(linked);
        ASSERT_EQ(versions.size(), 1u) << linkedFolder;
        EXPECT_FALSE(QFileInfo(versions.front().path).isSymLink());
        EXPECT_EQ(testutil::readAll(versions.front().path), QByteArray("older")) << linkedFolder;
        EXPECT_EQ(ListSnapshots(real).size(), 1u) << "the same history by the file's own path";
    }
}

// A version shares no bytes with a file that another name could change in
// place (a hard link made by another program, then a `cp` over it).
TEST(History, AFileWithASecondNameIsCopied)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Record.LKB"));
    testutil::writeAll(file, "older");
    ASSERT_TRUE(::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("second")).constData()) == 0);
    ASSERT_TRUE(KeepSnapshot(file, true));
    QFile second(dir.filePath("second"));
    ASSERT_TRUE(second.open(QIODevice::WriteOnly | QIODevice::Truncate));
    second.write("changed in place");
    second.close();
    EXPECT_EQ(testutil::readAll(ListSnapshots(file).front().path), QByteArray("older"));
}

// A clock that was ahead for a while: what was made then neither comes
// first nor escapes the bounds, and the version just made always stays.
TEST(History, VersionsGoByTheOrderTheyWereMadeWhateverTheClockSaid)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Record.LKB"));
    const QDateTime now(QDate(2026, 12, 14), QTime(18, 0, 0));
    int made = 0;
    auto keepAt = [&](const QDateTime &when) {
        testutil::writeAll(file, QByteArray::number(++made));
        ASSERT_TRUE(KeepSnapshot(file, true, nullptr, when));
    };
    for (int i = 0; i < 40; ++i)
        keepAt(now.addDays(40 + i));  // a clock running months ahead
    for (int i = 0; i < 40; ++i)
        keepAt(now.addSecs(i));
    const std::vector<Snapshot> versions = ListSnapshots(file);
    ASSERT_FALSE(versions.empty());
    EXPECT_EQ(testutil::readAll(versions.front().path), QByteArray::number(made));
    EXPECT_LE(versions.size(), size_t(kMaxRecentSnapshots + kDailySnapshotDays));
    for (size_t i = 0; i < versions.size() && i < size_t(kMaxRecentSnapshots); ++i)
        EXPECT_EQ(testutil::readAll(versions[i].path), QByteArray::number(made - int(i)));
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
