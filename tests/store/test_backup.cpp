#include "platform/atomicfile.h"
#include "store/backup.h"
#include "store/datafile.h"
#include "store/settings.h"
#include "support/testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include <sys/mount.h>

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

        EXPECT_EQ(MakeBackup(settings, data, c.allowed, today).status,
                  c.copied ? BackupResult::Made : BackupResult::NotDue);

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
    EXPECT_EQ(MakeBackup(settings, data, true, today).status, BackupResult::NotDue);
    EXPECT_EQ(testutil::readAll(BackupPath(data)), "old backup");
    EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today);
}

// A copy that fails says why and leaves the due date, so the next end of a
// run tries again; the old backup stays whole.
TEST(Backup, AFailedCopyIsReportedAndKeepsTheDueDate)
{
    const QDate today(2026, 12, 13);
    const struct {
        const char *what;
        std::function<void(const QString &data, const QString &backup)> arrange;
        const char *reason;
    } cases[] = {
        {"the backup path is a folder",
         [](const QString &, const QString &backup) { QDir().mkdir(backup); }, "Is a directory"},
        {"the disk is full",
         [](const QString &, const QString &) { platform::testing::failAtomicWritesAt(3, ENOSPC); },
         "No space left on device"},
        {"the data file cannot be read",
         [](const QString &data, const QString &) {
             QFile::remove(data);
             QDir().mkdir(data);
         },
         "Record.LKB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        Settings settings(dir.filePath("Linkery.ini"));
        const QString data = dir.filePath("Record.LKB");
        testutil::writeAll(data, "new book");
        settings.writeDate(IMPRINT, LASTDATE, today.addDays(-30));
        c.arrange(data, BackupPath(data));
        const BackupResult result = MakeBackup(settings, data, true, today);
        platform::testing::failAtomicWritesAt(-1, 0);
        EXPECT_EQ(result.status, BackupResult::Failed);
        EXPECT_TRUE(result.message.contains(BackupPath(data))) << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(c.reason)) << result.message.toStdString();
        EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today.addDays(-30));
    }
}

// The due date is that of the book it was stamped for: a backup of another
// book neither moves it nor is skipped because of it. Another book is due
// when its own backup is ten days old or missing.
TEST(Backup, TheDueDateBelongsToTheBookItWasStampedFor)
{
    const QDate today = QDate::currentDate();
    QTemporaryDir dir;
    Settings settings(dir.filePath("Linkery.ini"));
    const QString mine = dir.filePath("Record.LKB");
    const QString other = dir.filePath("Other.LKB");
    testutil::writeAll(mine, "my book");
    testutil::writeAll(other, "other book");

    // The first run stamps the date for its own book.
    EXPECT_EQ(MakeBackup(settings, mine, true, today.addDays(-10)).status, BackupResult::NotDue);
    // Another book with no backup yet gets one, and the stamp stays mine.
    EXPECT_EQ(MakeBackup(settings, other, true, today).status, BackupResult::Made);
    EXPECT_EQ(testutil::readAll(BackupPath(other)), "other book");
    EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today.addDays(-10));
    // So my book's backup is still due, ten days after its stamp.
    EXPECT_EQ(MakeBackup(settings, mine, true, today).status, BackupResult::Made);
    EXPECT_EQ(testutil::readAll(BackupPath(mine)), "my book");
    EXPECT_EQ(settings.readDate(IMPRINT, LASTDATE, QDate()), today);

    // The other book's backup, made today, is not due again; nine days old it
    // is not, ten days old it is. The same book spelled through a link is the
    // book of the stamp.
    testutil::writeAll(other, "other book, changed");
    EXPECT_EQ(MakeBackup(settings, other, true, today).status, BackupResult::NotDue);
    QFile backup(BackupPath(other));
    ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
    ASSERT_TRUE(backup.setFileTime(QDateTime(today.addDays(-9), QTime(12, 0)), QFileDevice::FileModificationTime));
    backup.close();
    EXPECT_EQ(MakeBackup(settings, other, true, today).status, BackupResult::NotDue);
    ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
    ASSERT_TRUE(backup.setFileTime(QDateTime(today.addDays(-10), QTime(12, 0)), QFileDevice::FileModificationTime));
    backup.close();
    EXPECT_EQ(MakeBackup(settings, other, true, today).status, BackupResult::Made);
    EXPECT_EQ(testutil::readAll(BackupPath(other)), "other book, changed");

    const QString link = dir.filePath("Link.LKB");
    ASSERT_TRUE(QFile::link(mine, link));
    settings.writeDate(IMPRINT, LASTDATE, today.addDays(-3));
    EXPECT_EQ(MakeBackup(settings, link, true, today).status, BackupResult::NotDue);
}

// A disk that fills up while a file is written, inside the last buffer: the
// data file, the settings file and the backup each keep their old bytes and
// say why.
TEST(FullDisk, EveryWriterKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString data = dir.filePath("Record.LKB");
    const QString ini = dir.filePath("Linkery.ini");
    URLBOOK_T book;
    for (int i = 0; i < 400; ++i)
        testutil::folder(book.folders, "folder number " + std::to_string(i) + std::string(60, 'x'));
    const QByteArray oldData = "22 serialization::archive 5 0 0 0  0 0 0 0";
    const QByteArray oldIni = "[SETTINGS]\r\nDATAFILE=" + data.toUtf8() + "\r\nCODEPAGE=CP936\r\n[IMPRINT]\r\nLASTDATE=x\r\n";
    testutil::writeAll(data, oldData);
    testutil::writeAll(ini, oldIni);
    testutil::writeAll(BackupPath(data), "old backup");

    const qint64 size = DataFileBytes(book).size();
    ASSERT_GT(size, 20000);
    platform::testing::failAtomicWritesAt(size - 10, ENOSPC);
    try {
        SaveDataFile(data, book);
        ADD_FAILURE() << "the save reported success";
    } catch (const DataFileError &error) {
        EXPECT_TRUE(error.message().contains(data)) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << error.message().toStdString();
    }
    EXPECT_EQ(testutil::readAll(data), oldData);

    platform::testing::failAtomicWritesAt(oldIni.size() - 5, ENOSPC);
    Settings settings(ini);
    try {
        settings.writeInteger(FORM, LEFT, 10);
        ADD_FAILURE() << "the settings write reported success";
    } catch (const SettingsWriteError &error) {
        EXPECT_EQ(error.reason(), ini + ": " + QString::fromLocal8Bit(std::strerror(ENOSPC)));
    }
    EXPECT_EQ(testutil::readAll(ini), oldIni);

    platform::testing::failAtomicWritesAt(oldData.size() - 1, ENOSPC);
    Settings clean(dir.filePath("other.ini"));
    clean.writeDate(IMPRINT, LASTDATE, QDate(2000, 1, 1));
    EXPECT_EQ(MakeBackup(clean, data, true, QDate(2026, 12, 13)).status, BackupResult::Failed);
    EXPECT_EQ(testutil::readAll(BackupPath(data)), "old backup");
    EXPECT_EQ(clean.readDate(IMPRINT, LASTDATE, QDate()), QDate(2000, 1, 1));
    platform::testing::failAtomicWritesAt(-1, 0);
}

// The same on a real file system that is full: a small tmpfs holding a data
// file, its backup and the settings, filled up. Needs the right to mount.
TEST(FullDisk, OnARealFullFileSystemNothingIsEmptied)
{
    testutil::SmallTmpfs dir("256k");
    if (!dir.error().isEmpty())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << dir.error().toStdString();

    const QString data = dir.filePath("Record.LKB");
    const QString ini = dir.filePath("Linkery.ini");
    URLBOOK_T book;
    for (int i = 0; i < 60; ++i)
        testutil::folder(book.folders, "folder " + std::to_string(i) + std::string(100, 'x'));
    SaveDataFile(data, book);
    const QByteArray oldData = testutil::readAll(data);
    testutil::writeAll(BackupPath(data), "old backup");
    Settings settings(ini);
    settings.writeString(SETTINGS, DATAFILE, data);
    settings.writeDate(IMPRINT, LASTDATE, QDate(2000, 1, 1));
    const QByteArray oldIni = testutil::readAll(ini);

    QFile filler(dir.filePath("filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    filler.close();

    testutil::folder(book.folders, "one more");
    EXPECT_THROW(SaveDataFile(data, book), DataFileError);
    EXPECT_EQ(testutil::readAll(data), oldData);
    EXPECT_THROW(settings.writeInteger(FORM, LEFT, 10), SettingsWriteError);
    EXPECT_EQ(testutil::readAll(ini), oldIni);
    EXPECT_EQ(MakeBackup(settings, data, true, QDate(2026, 12, 13)).status, BackupResult::Failed);
    EXPECT_EQ(testutil::readAll(BackupPath(data)), "old backup");
    EXPECT_EQ(testutil::readAll(ini), oldIni);
    FreeAllFolders(book);
}
