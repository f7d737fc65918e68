#include "platform/atomicfile.h"
#include "store/backup.h"
#include "store/datafile.h"
#include "store/settings.h"
#include "support/testutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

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
    MakeBackup(clean, data, true, QDate(2026, 12, 13));
    EXPECT_EQ(testutil::readAll(BackupPath(data)), "old backup");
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
    EXPECT_THROW(MakeBackup(settings, data, true, QDate(2026, 12, 13)), SettingsWriteError);
    EXPECT_EQ(testutil::readAll(BackupPath(data)), "old backup");
    EXPECT_EQ(testutil::readAll(ini), oldIni);
    FreeAllFolders(book);
}
