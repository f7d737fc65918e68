/*
 * Tests the Firefox import. ImportFirefox reads a places.sqlite database without changing it or
 * its side files, and rebuilds the bookmark folders under one root. For locked, foreign or crafted
 * files it fails with a message naming the path. BuildFirefoxTree turns rows already read into a
 * tree, and DefaultFirefoxDatabase finds a profile's database through profiles.ini. PlacesWriter
 * builds test databases, and hashes takes fingerprints of the database and its side files.
 * firefox_testing::setRowLimit lowers the row bound until it is reset with -1.
 */
#include "exchange/firefox.h"

#include "support/placesdb.h"
#include "support/testutil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

#include <sys/wait.h>
#include <unistd.h>

using testutil::PlacesWriter;
using testutil::treeText;

namespace {

// Returns the file's SHA-256 in hex, or the text missing when the file cannot be opened, so absent
// and changed files compare differently.
QByteArray hashOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "missing";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// The order is fixed: database, -wal, -shm, -journal. Index 1 is the -wal file and index 2 the
// -shm file in the checks below.
QStringList hashes(const QString &db)
{
    QStringList out;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        out << QString::fromLatin1(hashOf(db + suffix));
    return out;
}

class FirefoxImport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString db() const { return dir.filePath("places.sqlite"); }
};

TEST_F(FirefoxImport, RebuildsTheTreeKeepingSameNamedFoldersAndDistinctAddresses)
{
    {
        PlacesWriter places(db());
        places.addBookmark(1, "In the root itself", "https://root.example/");  // not imported
        const long long dev = places.addFolder(PlacesWriter::kToolbar, "Dev");
        const long long dev2 = places.addFolder(PlacesWriter::kToolbar, "Dev");
        places.addBookmark(dev, "Same title", "https://one.example/");
        places.addBookmark(dev, "Same title", "https://two.example/");
        places.addBookmark(dev, "Same title", "https://one.example/");  // a true duplicate
        places.addBookmark(dev, "same title", "https://one.example/");
        places.addBookmark(dev2, "In the second Dev", "https://second.example/");
        const long long noName = places.addFolder(dev2, "");
        places.addBookmark(noName, "Below a folder without a name", "https://lost.example/");
        places.addFolder(dev2, nullptr);
        places.addFolder(dev2, "NULL");
        places.addBookmark(dev2, "", "https://empty-title.example/");
        places.addBookmark(dev2, nullptr, "https://null-title.example/");
        places.addBookmark(dev2, "NULL", "https://null-text.example/");
        places.addBookmark(dev2, "A query", "place:sort=8&maxResults=10");
        places.addBookmarkWithoutPlace(dev2, "No place");
        places.addBookmark(PlacesWriter::kMenu, "中文书签", "https://例子.example/");
        const long long empty = places.addFolder(PlacesWriter::kUnfiled, "Only nameless");
        places.addBookmark(empty, "", "https://x.example/");
    }
    ImportOutcome outcome = ImportFirefox(db());
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    // The tree keeps both Dev folders, and the true duplicate is dropped, while the same address
    // under a differently cased title stays. Folders and bookmarks titled empty, null or the text
    // NULL are left out with all they hold. A bookmark with no place shows NULL as its address.
    // Only nameless stays, though its one child is dropped.
    EXPECT_EQ(outcome.root->name, "From Mozilla Firefox");
    // Folders by title and id, bookmarks likewise; the root folders keep
    // the titles Firefox gives them.
    EXPECT_EQ(treeText(outcome.root.get()),
              "menu/\n"
              "  中文书签 | https://例子.example/ | \n"
              "mobile/\n"
              "tags/\n"
              "toolbar/\n"
              "  Dev/\n"
              "    Same title | https://one.example/ | \n"
              "    Same title | https://two.example/ | \n"
              "    same title | https://one.example/ | \n"
              "  Dev/\n"
              "    A query | place:sort=8&maxResults=10 | \n"
              "    In the second Dev | https://second.example/ | \n"
              "    No place | NULL | \n"
              "unfiled/\n"
              "  Only nameless/\n");
}

TEST_F(FirefoxImport, LeavesTheDatabaseAndItsLogFilesUntouched)
{
    // Firefox's own state while it is not running: the database in WAL mode
    // and no -wal or -shm beside it. Nothing may appear.
    {
        PlacesWriter places(db(), true);
        places.addBookmark(PlacesWriter::kMenu, "Checkpointed", "https://a.example/");
    }
    // These fingerprints are taken with the writer closed; the -wal file must be absent for this
    // to be the case described.
    const QStringList closed = hashes(db());
    ASSERT_EQ(closed[1], "missing");
    ASSERT_EQ(ImportFirefox(db()).status, ImportOutcome::Done);
    EXPECT_EQ(hashes(db()), closed);

    // With changes still in the -wal file (a connection keeps it open): they
    // are read, and not one byte of the three files changes.
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(db().toUtf8().constData(), &writer), SQLITE_OK);
    // With automatic checkpoints off, the inserted rows stay in the -wal file while this
    // connection is open.
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA wal_autocheckpoint=0;"
                           "INSERT INTO moz_places (id, url, guid) VALUES (1000, 'https://wal.example/', 'w');"
                           "INSERT INTO moz_bookmarks (id, type, fk, parent, position, title, guid)"
                           " VALUES (1000, 1, 1000, 2, 9, 'Only in the log', 'wb');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Now -wal and -shm exist; the import must read through them and leave all four fingerprints
    // as they were.
    const QStringList open = hashes(db());
    ASSERT_NE(open[1], "missing");
    ASSERT_NE(open[2], "missing");
    ImportOutcome outcome = ImportFirefox(db());
    ASSERT_EQ(outcome.status, ImportOutcome::Done) << outcome.message.toStdString();
    EXPECT_NE(treeText(outcome.root.get()).find("Only in the log"), std::string::npos);
    EXPECT_EQ(hashes(db()), open);
    sqlite3_close(writer);
}

TEST_F(FirefoxImport, ALockedDatabaseSaysSo)
{
    {
        PlacesWriter places(db());
        places.addBookmark(PlacesWriter::kMenu, "x", "https://x.example/");
    }
    // Another process keeps the database to itself, as a running Firefox
    // does.
    int ready[2];
    // The pipes order the two processes. The child writes to ready once it holds the lock, then
    // blocks on release until the parent's import has run.
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3 *handle = nullptr;
        sqlite3_open(db().toUtf8().constData(), &handle);
        // Exclusive locking mode plus an open exclusive transaction keeps every other connection
        // out until the child ends.
        sqlite3_exec(handle, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
        char c = 1;
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);
        // _exit ends the child without running destructors, so its copy of the fixture's
        // QTemporaryDir does not delete the folder the parent still uses.
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    const QStringList before = hashes(db());
    // The import runs while the lock is held; the child is released right after, whatever the
    // outcome.
    const ImportOutcome outcome = ImportFirefox(db());
    (void)!write(release[1], &c, 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);

    EXPECT_EQ(outcome.status, ImportOutcome::Failed);
    EXPECT_TRUE(outcome.message.contains("database is locked")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("close Firefox")) << outcome.message.toStdString();
    EXPECT_EQ(hashes(db()), before);
    // Once the lock is gone the same file imports, so the failure came from the lock alone.
    EXPECT_EQ(ImportFirefox(db()).status, ImportOutcome::Done);
}

TEST_F(FirefoxImport, FilesThatAreNoPlacesDatabaseFailWithTheReason)
{
    const QString notSqlite = dir.filePath("random.sqlite");
    // 4096 bytes of one repeated value, which SQLite does not accept as a database.
    testutil::writeAll(notSqlite, QByteArray(4096, '\x5a'));
    const QString empty = dir.filePath("empty.sqlite");
    // An empty file opens as an empty database, so it fails at the first query; the last check
    // shows nothing was written to it.
    testutil::writeAll(empty, {});
    const QString noTables = dir.filePath("notables.sqlite");
    {
        sqlite3 *handle = nullptr;
        sqlite3_open(noTables.toUtf8().constData(), &handle);
        sqlite3_exec(handle, "CREATE TABLE other (x)", nullptr, nullptr, nullptr);
        sqlite3_close(handle);
    }
    const struct {
        QString path;
        const char *message;
    } cases[] = {
        {notSqlite, "SQL error: file is not a database"},
        {empty, "SQL error: no such table: moz_bookmarks"},
        {noTables, "SQL error: no such table: moz_bookmarks"},
        {dir.filePath("missing.sqlite"), "Can't open database!"},
        {dir.path(), "Can't open database!"},
    };
    // A missing file and a folder fail at opening. The others fail at the query, and their
    // messages also carry the readable-database phrase.
    for (const auto &c : cases) {
        const ImportOutcome outcome = ImportFirefox(c.path);
        EXPECT_EQ(outcome.status, ImportOutcome::Failed) << c.message;
        EXPECT_TRUE(outcome.message.startsWith(c.message)) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(c.path)) << outcome.message.toStdString();
        if (QByteArray(c.message).startsWith("SQL error")) {
            EXPECT_TRUE(outcome.message.contains("is not a readable Firefox database"))
                << outcome.message.toStdString();
        }
        EXPECT_FALSE(outcome.root);
    }
    EXPECT_EQ(testutil::readAll(empty), QByteArray());
}

// A crafted database cannot make the import run without end: the tables
// read must be tables (an endless recursive view or a virtual table is
// refused before any row is read), the rows read are bounded, and a cancel
// stops the query.
TEST_F(FirefoxImport, CraftedDatabasesEndWithAMessage)
{
    const struct {
        const char *what;
        const char *sql;
        const char *reason;
    } crafted[] = {
        {"an endless recursive view",
         "DROP TABLE moz_bookmarks; CREATE VIEW moz_bookmarks AS WITH RECURSIVE n(id) AS (SELECT 1 UNION ALL SELECT "
         "id + 1 FROM n) SELECT id, 1 AS type, id AS fk, 2 AS parent, 'x' AS title FROM n",
         "moz_bookmarks is not a table"},
        {"a view of the places",
         "DROP TABLE moz_places; CREATE VIEW moz_places AS SELECT 1 AS id, 'https://x/' AS url",
         "moz_places is not a table"},
        {"a virtual table",
         "DROP TABLE moz_bookmarks; CREATE VIRTUAL TABLE moz_bookmarks USING fts4(id, type, fk, parent, title)",
         "moz_bookmarks is not a table"},
    };
    for (const auto &c : crafted) {
        SCOPED_TRACE(c.what);
        QTemporaryDir here;
        const QString path = here.filePath("places.sqlite");
        {
            PlacesWriter writer(path);
            writer.addBookmark(PlacesWriter::kMenu, "a", "https://a/");
            writer.commit();
            // The crafted SQL runs after the commit. If SQLite cannot build a case, it is reported
            // as a failure and continue moves on to the next one.
            try {
                writer.exec(c.sql);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the case cannot be made: " << e.what();
                continue;
            }
        }
        const ImportOutcome outcome = ImportFirefox(path);
        EXPECT_EQ(outcome.status, ImportOutcome::Failed);
        EXPECT_TRUE(outcome.message.contains(path)) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains("is not a readable Firefox database")) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains(c.reason)) << outcome.message.toStdString();
    }

    // More entries than the import reads: refused with the bound named.
    {
        PlacesWriter writer(db());
        for (int i = 0; i < 300; ++i)
            writer.addBookmark(PlacesWriter::kMenu, ("b" + std::to_string(i)).c_str(), "https://b/");
    }
    // The 300 bookmarks exceed the lowered bound of 200. The bound is reset before the checks, and
    // the last import shows the default bound accepts them all.
    firefox_testing::setRowLimit(200);
    const ImportOutcome tooMany = ImportFirefox(db());
    firefox_testing::setRowLimit(-1);
    EXPECT_EQ(tooMany.status, ImportOutcome::Failed);
    EXPECT_TRUE(tooMany.message.contains("more than 200 entries")) << tooMany.message.toStdString();
    EXPECT_TRUE(tooMany.message.contains(db())) << tooMany.message.toStdString();
    EXPECT_EQ(ImportFirefox(db()).status, ImportOutcome::Done);
}

TEST_F(FirefoxImport, ACancelStopsTheQuery)
{
    {
        PlacesWriter writer(db());
        for (int i = 0; i < 20000; ++i)
            writer.addBookmark(PlacesWriter::kMenu, ("b" + std::to_string(i)).c_str(), "https://b/");
    }
    // The import shares cancel through ImportControl; the callback raises it once done passes 100.
    std::atomic<bool> cancel{false};
    qint64 lastDone = 0;
    ImportControl control;
    control.cancel = &cancel;
    control.progress = [&](qint64 done, qint64) {
        lastDone = done;
        if (done > 100)  // the copy is done: the rows are being read
            cancel = true;
    };
    // The import must see the flag during the query and end as Cancelled rather than Done.
    const ImportOutcome outcome = ImportFirefox(db(), control);
    EXPECT_EQ(outcome.status, ImportOutcome::Cancelled);
    EXPECT_LT(lastDone, 900);  // before the tree was built
}

TEST(FirefoxTree, DamagedRowsEndAndAreImportedOnce)
{
    // Builds one row; a null title or url leaves that field unset, and an unset address shows as
    // NULL in the tree.
    auto row = [](std::optional<qint64> id, std::optional<qint64> parent, int type, const char *title,
                  const char *url = nullptr) {
        FFBOOKMARK_T r;
        r.id = id;
        r.parent = parent;
        r.type = type;
        if (title)
            r.title = title;
        if (url)
            r.url = url;
        return r;
    };
    std::vector<FFBOOKMARK_T> rows = {
        row(1, 1, 2, "The root, its own child"),
        row(10, 1, 2, "A"),
        row(std::nullopt, std::nullopt, 1, nullptr),
        row(11, 10, 2, "B"),
        row(10, 11, 2, "A again"),  // the same id below itself
        row(12, 11, 1, "b", nullptr),
        row(std::nullopt, 11, 2, "No id"),
        row(20, 20, 2, "Unreachable loop"),
    };
    DetachedFolder root(std::string("r"));
    ASSERT_TRUE(BuildFirefoxTree(rows, root.get(), {}));
    // Row 1, listed as its own parent, is not shown. A row with neither id nor parent is dropped,
    // but No id, with parent 11, stays as an empty folder under B. The second id 10, below B, is
    // not entered again, so the walk ends. Row 20, its own parent, is never reached.
    EXPECT_EQ(treeText(root.get()),
              "A/\n"
              "  B/\n"
              "    No id/\n"
              "    b | NULL | \n");
}

TEST(FirefoxTree, NestingEndsAtTheDepthADataFileHolds)
{
    // A chain of MaxImportDepth() + 3 folders, each the child of the one before, starting under
    // kPlacesRootId.
    std::vector<FFBOOKMARK_T> rows;
    const qint64 levels = MaxImportDepth() + 3;
    for (qint64 i = 0; i < levels; ++i) {
        FFBOOKMARK_T r;
        r.id = 100 + i;
        r.parent = i == 0 ? kPlacesRootId : 100 + i - 1;
        r.type = 2;
        r.title = "f";
        rows.push_back(r);
    }
    DetachedFolder root(std::string("r"));
    bool cut = false;
    // cut reports that levels past MaxImportDepth were dropped; exactly MaxImportDepth levels
    // remain.
    ASSERT_TRUE(BuildFirefoxTree(rows, root.get(), {}, &cut));
    EXPECT_TRUE(cut);
    int depth = 0;
    for (const URLFOLDER_T *f = root.get(); !f->folders.empty(); f = f->folders.front())
        ++depth;
    EXPECT_EQ(depth, MaxImportDepth());
}

TEST(FirefoxProfile, FirstProfileOfTheList)
{
    QTemporaryDir home;
    const QString firefox = home.filePath(".mozilla/firefox");
    ASSERT_TRUE(QDir().mkpath(firefox + "/abc.default-release"));
    // Without profiles.ini there is no result, even though a profile folder exists.
    EXPECT_EQ(DefaultFirefoxDatabase(firefox), QString());  // no profiles.ini
    // Profile1 is written first, yet the result is Profile0's folder, whose relative Path is
    // joined to the Firefox folder.
    testutil::writeAll(firefox + "/profiles.ini",
                       "[General]\r\nStartWithLastProfile=1\r\n\r\n"
                       "[Profile1]\r\nName=other\r\nPath=other\r\n\r\n"
                       "[Profile0]\r\nName=default-release\r\nIsRelative=1\r\nPath=abc.default-release\r\n");
    EXPECT_EQ(DefaultFirefoxDatabase(firefox), QString());  // no places.sqlite yet
    testutil::writeAll(firefox + "/abc.default-release/places.sqlite", "x");
    // The path is returned once places.sqlite exists; its contents are not checked, so one byte is
    // enough.
    EXPECT_EQ(DefaultFirefoxDatabase(firefox), firefox + "/abc.default-release/places.sqlite");
}

}  // namespace
