#include "store/backup.h"
#include "store/settings.h"
#include "support/testutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace settings_keys;

TEST(Backup, PathCutsFourCharactersWhateverTheyAre)
{
    const struct {
        const char *data;
        const char *backup;
    } cases[] = {
        {"/x/Record.LKB", "/x/Record_bak.LKB"},
        {"/x/book.data", "/x/book._bak.LKB"},
        {"/x/a.lkb", "/x/a_bak.LKB"},
        {"abc", "_bak.LKB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BackupPath(QString::fromUtf8(c.data)), QString::fromUtf8(c.backup)) << c.data;
}

TEST(Backup, CopiesEveryTenDaysOnlyWhenAllowed)
{
    const QDate today(2026, 12, 13);
    const struct {
        const char *name;
        int daysSinceLast;  // -1: no LASTDATE yet
        bool allowed;
        bool copied;
        QDate lastAfter;
    } cases[] = {
        {"first run only stamps the date", -1, true, false, today},
        {"ten days", 10, true, true, today},
        {"nine days", 9, true, false, today.addDays(-9)},
        {"long ago, but the book was refused", 40, false, false, today.addDays(-40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        Settings settings(dir.filePath("Linkery.ini"));
        const QString data = dir.filePath("Record.LKB");
        testutil::writeAll(data, "new book");
        testutil::writeAll(BackupPath(data), "old backup");
        if (c.daysSinceLast >= 0)
            settings.writeDate(IMPRINT, LASTDATE, today.addDays(-c.daysSinceLast));

        MakeBackup(settings, data, c.allowed, today);

        EXPECT_EQ(testutil::readAll(BackupPath(data)), c.copied ? "new book" : "old backup");
        EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), c.lastAfter);
    }
}

TEST(Backup, MissingDataFileKeepsTheOldBackupAndStillStampsTheDate)
{
    QTemporaryDir dir;
    Settings settings(dir.filePath("Linkery.ini"));
    const QString data = dir.filePath("Record.LKB");
    testutil::writeAll(BackupPath(data), "old backup");
    const QDate today(2026, 12, 13);
    settings.writeDate(IMPRINT, LASTDATE, today.addDays(-30));
    MakeBackup(settings, data, true, today);
    EXPECT_EQ(testutil::readAll(BackupPath(data)), "old backup");
    EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today);
}
