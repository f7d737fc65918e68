/*
 * Tests the reading of Firefox bookmark backups. A sample backup is packed by mozLz4() into the
 * Firefox container or left plain, written to a temporary file, read with ImportFirefoxBackup, and
 * its tree compared as text with kBackupTree. Other tests check how NewestFirefoxBackup ranks the
 * files of a profile's bookmarkbackups folder, that each kind of damaged or oversized input is
 * refused with a message naming its reason, and that the piece-wise MozLz4Input and
 * ReadFirefoxBackupPieces give what the whole-buffer UnpackMozLz4 and ReadFirefoxBackupDocument
 * give. Each test keeps its own temporary directory and shares no state.
 */
#include "exchange/firefoxbackup.h"

#include "support/bothways.h"
#include "support/importchecks.h"
#include "support/testutil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <lz4.h>

using testutil::treeText;
using testutil::writeAll;

namespace {

// A backup as Firefox writes it (trimmed): the places root with its five
// roots, ids, dates, guids, icons, tags, a separator, a query and a
// description kept the older way.
const char kBackup[] = R"({"guid":"root________","title":"","index":0,"dateAdded":1700000000000000,)"
    R"("lastModified":1700000000000000,"id":1,"typeCode":2,"type":"text/x-moz-place-container","root":"placesRoot",)"
    R"("children":[)"
    R"({"guid":"menu________","title":"menu","index":0,"id":2,"typeCode":2,"type":"text/x-moz-place-container",)"
    R"("root":"bookmarksMenuFolder","children":[)"
    R"({"guid":"b1","title":"中文 & <书签>","index":0,"id":10,"typeCode":1,"type":"text/x-moz-place",)"
    R"("iconUri":"https://a.example/favicon.ico","uri":"https://例子.example/?a=1&b=2","tags":"x,y",)"
    R"("annos":[{"name":"bookmarkProperties/description","flags":0,"expires":4,"value":"two\nlines"}]},)"
    R"({"guid":"s1","index":1,"id":11,"typeCode":3,"type":"text/x-moz-place-separator"},)"
    R"({"guid":"f1","title":"Work","index":2,"id":12,"typeCode":2,"type":"text/x-moz-place-container","children":[)"
    R"({"guid":"b2","title":"Inner","index":0,"id":13,"typeCode":1,"type":"text/x-moz-place","uri":"https://inner.example/"}]},)"
    R"({"guid":"q1","title":"Most visited","index":3,"id":14,"typeCode":1,"type":"text/x-moz-place","uri":"place:sort=8&maxResults=10"},)"
    R"({"guid":"b3","title":"Last","index":4,"id":15,"typeCode":1,"type":"text/x-moz-place","uri":"https://last.example/"},)"
    R"({"guid":"b4","index":5,"id":16,"typeCode":1,"type":"text/x-moz-place","uri":"https://untitled.example/"}]},)"
    R"({"guid":"toolbar_____","title":"toolbar","index":1,"id":3,"typeCode":2,"type":"text/x-moz-place-container",)"
    R"("root":"toolbarFolder","children":[{"guid":"f2","title":"Empty","index":0,"id":20,"typeCode":2,)"
    R"("type":"text/x-moz-place-container"}]},)"
    R"({"guid":"tags________","title":"tags","index":2,"id":4,"typeCode":2,"type":"text/x-moz-place-container",)"
    R"("root":"tagsFolder","children":[{"guid":"t1","title":"x","index":0,"id":30,"typeCode":2,)"
    R"("type":"text/x-moz-place-container","children":[{"guid":"t2","index":0,"id":31,"typeCode":1,)"
    R"("type":"text/x-moz-place","uri":"https://例子.example/?a=1&b=2"}]}]},)"
    R"({"guid":"unfiled_____","index":3,"id":5,"typeCode":2,"type":"text/x-moz-place-container",)"
    R"("root":"unfiledBookmarksFolder"},)"
    R"({"guid":"mobile______","title":"mobile","index":4,"id":6,"typeCode":2,"type":"text/x-moz-place-container",)"
    R"("root":"mobileFolder","children":[{"guid":"b5","title":"Phone","index":0,"id":40,"typeCode":1,)"
    R"("type":"text/x-moz-place","uri":"https://phone.example/"}]}]})";

// The tree kBackup must give, one line per node, indented two spaces a level, folders ending in
// "/" and bookmarks as "title | url | description". The places and tags roots, the separator and
// the place: query leave no line. The untitled unfiled root still shows as "unfiled/", and the
// untitled bookmark keeps an empty title. The description's "\n" comes out as "\r\n". Work stands
// at index 2 in the backup but is listed before the bookmarks of menu.
const char kBackupTree[] =
    "menu/\n"
    "  Work/\n"
    "    Inner | https://inner.example/ | \n"
    "  中文 & <书签> | https://例子.example/?a=1&b=2 | two\r\nlines\n"
    "  Last | https://last.example/ | \n"
    "   | https://untitled.example/ | \n"
    "toolbar/\n"
    "  Empty/\n"
    "unfiled/\n"
    "mobile/\n"
    "  Phone | https://phone.example/ | \n";

// Packs the text as Firefox does: "mozLz40\0", the size, one LZ4 block.
QByteArray mozLz4(const QByteArray &json)
{
    // LZ4_compressBound is the worst-case packed size, so the block can never be too small;
    // Qt::Uninitialized skips zeroing bytes that are overwritten or cut off.
    QByteArray block(LZ4_compressBound(static_cast<int>(json.size())), Qt::Uninitialized);
    // Returns the packed length, or 0 when packing fails.
    const int packed = LZ4_compress_default(json.constData(), block.data(), static_cast<int>(json.size()),
                                            static_cast<int>(block.size()));
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return from the function and so can
    // only stand in a void function.
    EXPECT_GT(packed, 0);
    const auto size = static_cast<quint32>(json.size());
    // Length 8 takes the trailing NUL, so the magic is the seven letters plus a zero byte.
    QByteArray out("mozLz40", 8);
    // The unpacked size as four bytes, low byte first: 0x00012345 gives 45 23 01 00. With the
    // 8-byte magic the header is 12 bytes, which puts the block at offset 12, as the refusal tests
    // rely on.
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((size >> shift) & 0xFF));
    // Only the first `packed` bytes of the bound-sized buffer hold the block.
    return out + block.left(packed);
}

// The same text, packed or plain, must give the same tree. Only the root folder's name follows the
// file name.
TEST(FirefoxBackup, ReadsPackedAndPlainBackupsAlike)
{
    QTemporaryDir dir;
    // A name in the pattern of backup files, with a date, then a number, then a hash; the date
    // goes into the root's name.
    const QString packed = dir.filePath("bookmarks-2026-12-01_7_AbCdEfGhIjKlMnOpQrStUv==.jsonlz4");
    writeAll(packed, mozLz4(kBackup));
    // Makes sure the file on disk is not the plain text, so the first read really goes through
    // unpacking.
    ASSERT_FALSE(testutil::readAll(packed).contains("Inner"));  // really packed
    ImportOutcome outcome = ImportFirefoxBackup(packed);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.root->name, "From Firefox backup 2026-12-01");
    EXPECT_EQ(treeText(outcome.root.get()), kBackupTree);

    // A name without the backup pattern: the root is named "From " plus the whole file name.
    const QString plain = dir.filePath("old.json");
    writeAll(plain, kBackup);
    outcome = ImportFirefoxBackup(plain);
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    EXPECT_EQ(outcome.root->name, "From old.json");
    EXPECT_EQ(treeText(outcome.root.get()), kBackupTree);
}

TEST(FirefoxBackup, TheNewestBackupByTheDateInItsNameThenByTime)
{
    QTemporaryDir profile;
    // A profile with no bookmarkbackups folder gives an empty path rather than a failure.
    EXPECT_EQ(NewestFirefoxBackup(profile.path()), "");
    const QDir backups(profile.filePath("bookmarkbackups"));
    QDir().mkpath(backups.path());
    const QDateTime now = QDateTime::currentDateTime();
    // ageDays sets the modification time that many days before now. A negative value makes a
    // folder of that name instead of a file.
    const struct {
        const char *name;
        int ageDays;
    } files[] = {
        {"bookmarks-2026-11-30_9_a.jsonlz4", 0},  // written last, but of an older day
        {"bookmarks-2026-12-02_9_b.jsonlz4", 5},
        {"bookmarks-2026-12-02_9_c.json", 3},     // same day, later time: the newest
        {"bookmarks-2026-12-09_9_d.txt", 0},      // no backup
        {"bookmarks-2027-01-01_9_e.jsonlz4", -1}, // a folder
    };
    for (const auto &f : files) {
        const QString path = backups.filePath(f.name);
        if (f.ageDays < 0) {
            QDir().mkpath(path);
            continue;
        }
        // Any content will do, because only names and times are compared.
        writeAll(path, "x");
        // QFileDevice::setFileTime works only on an open file, so the file is opened first.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(now.addDays(-f.ageDays), QFileDevice::FileModificationTime));
    }
    // The .txt file and the folder drop out, although the folder carries the latest date. The
    // 11-30 file loses despite having the newest time, because the date in the name ranks first.
    // Of the two 12-02 files, the one modified 3 days ago beats the one from 5 days ago, and a
    // plain .json counts as a backup.
    EXPECT_EQ(QFileInfo(NewestFirefoxBackup(profile.path())).fileName(), "bookmarks-2026-12-02_9_c.json");
}

TEST(FirefoxBackup, BadInputIsRefusedWithItsReasonAndNothingMade)
{
    const QByteArray good = mozLz4(kBackup);
    QByteArray flipped = good;
    // Byte 12 is the first byte after the 12-byte header; XOR with 0x5A changes several of its
    // bits.
    flipped[12] = static_cast<char>(flipped[12] ^ 0x5A);  // the first token of the block
    // Rewrites the size field, bytes 8 to 11 low byte first, and leaves the block untouched.
    auto withSize = [&good](quint32 size) {
        QByteArray bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        return bytes;
    };
    // Each row gives a label, the file's bytes and a phrase the refusal message must contain.
    // sizeof kBackup counts the closing NUL, so the true length is sizeof - 1: minus 2 is one
    // short and sizeof itself is one long. 0xFFFFFFFF passes the 512 MB cap, while good.size() *
    // 300 stays under it yet overstates the block. 5000 brackets go past the nesting limit.
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"empty", "", "illegal value"},
        {"magic alone", QByteArray("mozLz40", 8), "does not start as"},
        {"truncated block", good.left(good.size() - 20), "damaged"},
        {"bit-flipped block", flipped, "damaged"},
        {"size too large for the block", withSize(static_cast<quint32>(good.size()) * 300), "damaged"},
        {"size beyond any backup", withSize(0xFFFFFFFFu), "more than 512 MB"},
        {"size one short", withSize(static_cast<quint32>(sizeof kBackup) - 2), "damaged"},
        {"size one long", withSize(static_cast<quint32>(sizeof kBackup)), "damaged"},
        {"size zero", withSize(0), "damaged"},
        {"truncated JSON", mozLz4(QByteArray(kBackup).left(300)), "at byte"},
        {"no places tree", mozLz4(R"({"type":"text/x-moz-place","uri":"https://a/"})"), "no Firefox bookmark tree"},
        {"nested too deep", mozLz4(QByteArray(R"({"children":)") + QByteArray("[").repeated(5000)), "deeply nested"},
    };
    QTemporaryDir dir;
    // The path carries the packed-backup name pattern, and each case is checked through
    // ImportFirefoxBackup on that path.
    testutil::expectEachRefused(cases, dir.filePath("bookmarks-2026-12-01_1_x.jsonlz4"), [](const QString &path) { return ImportFirefoxBackup(path); });
    const QString huge = dir.filePath("huge.json");
    // One byte over 512 MiB: (512 << 20) + 1 = 536870913. A sparse file reaches that size without
    // using the disk space.
    testutil::makeSparseFile(huge, (qint64(512) << 20) + 1);
    EXPECT_TRUE(ImportFirefoxBackup(huge).message.contains("larger than 512 MB"));
    // A file that does not exist gives a read error, not a parse error.
    EXPECT_TRUE(ImportFirefoxBackup(dir.filePath("missing.jsonlz4")).message.contains("cannot be read"));
}

// The bytes MozLz4Input gives, read in pieces of `step`; false when it fails.
bool unpackInPieces(const QByteArray &packed, qint64 step, QByteArray *unpacked)
{
    // Reads until read() returns 0, which means the end, or a negative value, which means failure.
    // Only the n bytes actually given are appended from the reused buffer.
    MozLz4Input input(packed);
    QByteArray piece(step, Qt::Uninitialized);
    for (;;) {
        const qint64 n = input.read(piece.data(), step);
        if (n <= 0)
            return n == 0;
        unpacked->append(piece.constData(), n);
    }
}

// A backup larger than the unpacking window: unpacked a piece at a time it
// gives the same bytes and the same tree; damaged blocks fail that way too.
TEST(FirefoxBackup, ThePieceWiseWayMakesWhatTheDocumentMakes)
{
    // Builds a backup of over 1 MiB. The runs of 签, of i % 89 characters, vary the entry lengths,
    // so multi-byte UTF-8 characters land across piece and window boundaries. Each entry also
    // carries an unrelated anno and a "\r\n" description.
    QByteArray json = R"({"type":"text/x-moz-place-container","children":[{"type":"text/x-moz-place-container",)"
                      R"("root":"toolbarFolder","children":[)";
    for (int i = 0; i < 4000; ++i) {
        json += QStringLiteral(R"({"type":"text/x-moz-place","title":"书签 %1 %2","uri":"https://example.org/%1",)"
                               R"("annos":[{"name":"x","value":1},{"name":"bookmarkProperties/description","value":"a\r\nb %1"}]},)")
                    .arg(i)
                    .arg(QString(u'签').repeated(i % 89))
                    .toUtf8();
    }
    // Every earlier entry ends with a comma, so this place: query closes the list and both
    // containers.
    json += R"({"type":"text/x-moz-place","uri":"place:sort=8"}]}]})";
    ASSERT_GT(json.size(), 1 << 20);
    const QByteArray packed = mozLz4(json);
    // Pieces of 7 bytes split every structure, while 1 MiB pieces cross few boundaries; both must
    // rebuild the exact JSON.
    for (const qint64 step : {qint64(7), qint64(1) << 20}) {
        QByteArray unpacked;
        EXPECT_TRUE(unpackInPieces(packed, step, &unpacked));
        EXPECT_EQ(unpacked, json);
    }
    // The piece-wise reader returns an optional, which must hold a value for this input. Its
    // outcome must read the same as the whole-document reader's.
    const std::optional<ImportOutcome> pieces = ReadFirefoxBackupPieces(packed, "r");
    ASSERT_TRUE(pieces.has_value());
    EXPECT_EQ(testutil::outcomeText(*pieces), testutil::outcomeText(ReadFirefoxBackupDocument(packed, "r")));

    QByteArray flipped = packed;
    // Flips bits in the middle of the block, well inside the data.
    flipped[packed.size() / 2] = static_cast<char>(flipped[packed.size() / 2] ^ 0x5A);
    // Three kinds of damage: the last 20 bytes cut, a flipped middle byte, and the last byte cut.
    for (const QByteArray &damaged : {packed.left(packed.size() - 20), flipped, packed.left(packed.size() - 1)}) {
        QByteArray unpacked;
        // The piece-wise way may report success on damaged data, but only if UnpackMozLz4 also
        // accepts it and yields identical bytes.
        if (unpackInPieces(damaged, 4096, &unpacked)) {
            // Only what the LZ4 library also unpacks, to the same bytes.
            QByteArray whole;
            QString error;
            ASSERT_TRUE(UnpackMozLz4(damaged, &whole, &error));
            EXPECT_EQ(unpacked, whole);
        }
    }
}

}  // namespace
