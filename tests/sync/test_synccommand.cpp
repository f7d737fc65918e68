// linkery-cli sync as a function over a real WebDAV server: set up, sync,
// the failsafe refused without --allow-deletions, and the password never in
// a file.
#include "synctrees.h"

#include "store/datafile.h"
#include "store/settings.h"
#include "support/davserver.h"
#include "support/testutil.h"
#include "sync/synccommand.h"
#include "sync/syncids.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using testutil::DavServer;

namespace {

struct Cli {
    QTemporaryDir dir;
    Settings settings{dir.filePath("Linkery.ini")};
    URLBOOK_T book;
    QString out, err;
    int asked = 0;

    int run(const QStringList &arguments)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        SyncCommandContext context;
        context.settings = &settings;
        context.dataFile = dir.filePath("Record.LKB");
        context.book = &book;
        context.save = [this](QString *error) {
            try {
                SaveDataFile(dir.filePath("Record.LKB"), book);
                return true;
            } catch (const DataFileError &e) {
                *error = e.message();
                return false;
            }
        };
        context.askPassword = [this](const QString &) {
            ++asked;
            return DavServer::password();
        };
        context.out = &o;
        context.err = &e;
        return RunSyncCommand(arguments, context);
    }
};

}  // namespace

TEST(SyncCommand, SetsUpSyncsAndRefusesLargeDeletions)
{
    // No secret store answers here: the password serves the run only.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    DavServer server;
    if (!server.error().isEmpty())
        GTEST_SKIP() << "no WebDAV server: " << server.error().toStdString();
    const QString url = server.url("bookmarks.xbel");

    Cli a;
    EXPECT_EQ(a.run({"--bogus"}), 2);
    EXPECT_EQ(a.run({}), 1);
    EXPECT_TRUE(a.err.contains("--setup")) << a.err.toStdString();

    synctest::fillBook(a.book, "F1 Work\n  B11 qt | http://qt\n  B12 doc | http://doc\n  B13 x | http://x\n");
    ASSERT_EQ(a.run({"--setup", url, DavServer::user(), "--insecure"}), 0) << a.err.toStdString();
    EXPECT_EQ(a.asked, 1);
    EXPECT_TRUE(QFile::exists(server.file("bookmarks.xbel")));

    Cli b;
    ASSERT_EQ(b.run({"--setup", url, DavServer::user(), "--insecure"}), 0) << b.err.toStdString();
    EXPECT_EQ(testutil::treeText(b.book.folders), testutil::treeText(a.book.folders));
    // The book on disk is the synced one, with its ids beside it.
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(b.dir.filePath("Record.LKB"), saved));
    EXPECT_EQ(testutil::treeText(saved.folders), testutil::treeText(a.book.folders));
    EXPECT_TRUE(QFile::exists(SyncIdsPath(b.dir.filePath("Record.LKB"))));

    // B loses two of three bookmarks to A's deletions: refused, then allowed.
    for (int i = 0; i < 2; ++i) {
        URLITEM_T *gone = a.book.folders.front()->items.back();
        a.book.folders.front()->items.remove(gone);
        delete gone;
    }
    QFile file(server.file("bookmarks.xbel"));
    ASSERT_EQ(a.run({"--allow-deletions"}), 0) << a.err.toStdString();
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime);
    EXPECT_EQ(b.run({}), 1);
    EXPECT_TRUE(b.err.contains("--allow-deletions")) << b.err.toStdString();
    EXPECT_EQ(b.book.folders.front()->items.size(), 3u);
    EXPECT_EQ(b.run({"--allow-deletions"}), 0) << b.err.toStdString();
    EXPECT_EQ(b.book.folders.front()->items.size(), 1u);
    EXPECT_EQ(b.settings.readString("SYNC", "LASTOUTCOME", ""), b.out.trimmed());

    // The password is in no file either program wrote.
    for (const QTemporaryDir *dir : {&a.dir, &b.dir}) {
        QDirIterator it(dir->path(), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            EXPECT_FALSE(testutil::readAll(path).contains(DavServer::password().toUtf8())) << path.toStdString();
        }
    }
}
