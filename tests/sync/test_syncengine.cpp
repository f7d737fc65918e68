// Whole syncs against a real WebDAV server (Apache with mod_dav on
// 127.0.0.1): two program folders syncing through one server file, a
// file written the way floccus writes it, and every fault injected with
// neither the book nor the server file changed by it.
#include "syncmachine.h"

#include "store/datafile.h"
#include "support/davserver.h"
#include "support/httptestserver.h"
#include "support/testutil.h"
#include "sync/floccusxbel.h"
#include "sync/syncengine.h"
#include "sync/syncids.h"
#include "sync/webdav.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using testutil::DavServer;
using testutil::FaultProxy;
using testutil::treeText;
using namespace synctest;


TEST_F(SyncEngineTest, TwoMachinesConvergeThroughEveryCase)
{
    using Op = std::function<void(URLBOOK_T &)>;
    const Op none = [](URLBOOK_T &) {};
    const struct {
        const char *name;
        Op onA;
        Op onB;
        std::string expected;
    } cases[] = {
        {"unchanged", none, none, "Work/\n  qt | http://qt | \n  doc | http://doc | \nHome/\n  news | http://news | \n"},
        {"created on A", [](URLBOOK_T &b) { testutil::item(findFolder(b.folders, "Work"), "new", "http://new"); }, none,
         "Work/\n  qt | http://qt | \n  doc | http://doc | \n  new | http://new | \nHome/\n  news | http://news | \n"},
        {"created on B", none, [](URLBOOK_T &b) { testutil::item(findFolder(b.folders, "Home"), "new", "http://new"); },
         "Work/\n  qt | http://qt | \n  doc | http://doc | \nHome/\n  news | http://news | \n  new | http://new | \n"},
        {"the same bookmark created on both", [](URLBOOK_T &b) { testutil::item(findFolder(b.folders, "Home"), "n", "http://n"); },
         [](URLBOOK_T &b) { testutil::item(findFolder(b.folders, "Home"), "n", "http://n"); },
         "Work/\n  qt | http://qt | \n  doc | http://doc | \nHome/\n  news | http://news | \n  n | http://n | \n"},
        {"edited on A, deleted on B", [](URLBOOK_T &b) { findItem(b.folders, "doc").second->remark = "kept"; },
         [](URLBOOK_T &b) { removeItem(b, "doc"); },
         "Work/\n  qt | http://qt | \n  doc | http://doc | kept\nHome/\n  news | http://news | \n"},
        {"deleted on A, edited on B", [](URLBOOK_T &b) { removeItem(b, "doc"); },
         [](URLBOOK_T &b) { findItem(b.folders, "doc").second->address = "http://doc2"; },
         "Work/\n  qt | http://qt | \n  doc | http://doc2 | \nHome/\n  news | http://news | \n"},
        {"moved on A, edited on B", [](URLBOOK_T &b) { moveItem(b, "qt", "Home"); },
         [](URLBOOK_T &b) { findItem(b.folders, "qt").second->title = "Qt"; },
         "Work/\n  doc | http://doc | \nHome/\n  news | http://news | \n  Qt | http://qt | \n"},
        {"renamed on A, added to on B", [](URLBOOK_T &b) { findFolder(b.folders, "Work")->name = "Job"; },
         [](URLBOOK_T &b) { testutil::item(findFolder(b.folders, "Work"), "new", "http://new"); },
         "Job/\n  qt | http://qt | \n  doc | http://doc | \n  new | http://new | \nHome/\n  news | http://news | \n"},
        {"folder deleted on A, added to on B",
         [](URLBOOK_T &b) {
             URLFOLDER_T *work = findFolder(b.folders, "Work");
             b.folders.remove(work);
             FreeFolderContents(work);
             delete work;
         },
         [](URLBOOK_T &b) { testutil::item(findFolder(b.folders, "Work"), "new", "http://new"); },
         "Work/\n  new | http://new | \nHome/\n  news | http://news | \n"},
        {"deleted on both", [](URLBOOK_T &b) { removeItem(b, "news"); }, [](URLBOOK_T &b) { removeItem(b, "news"); },
         "Work/\n  qt | http://qt | \n  doc | http://doc | \nHome/\n"},
        {"edited differently: the later sync's value wins, the other kept",
         [](URLBOOK_T &b) { findItem(b.folders, "qt").second->title = "from A"; },
         [](URLBOOK_T &b) { findItem(b.folders, "qt").second->title = "from B"; },
         "Work/\n  from B | http://qt | \n  doc | http://doc | \nHome/\n  news | http://news | \n"
         "同步冲突/\n  from A | http://qt | \n"},
        {"moved to two places", [](URLBOOK_T &b) { moveItem(b, "doc", "Home"); },
         [](URLBOOK_T &b) {
             testutil::folder(findFolder(b.folders, "Work")->folders, "Sub");
             moveItem(b, "doc", "Sub");
         },
         "Work/\n  Sub/\n    doc | http://doc | \n  qt | http://qt | \nHome/\n  news | http://news | \n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        QFile::remove(SyncBasePath(file()));
        Machine a, b;
        twoMachines(a, b);
        c.onA(a.book());
        c.onB(b.book());
        for (Machine *m : {&a, &b, &a}) {
            m->restart();
            // Small books: every deletion is above the failsafe's share.
            const SyncOutcome outcome = m->sync(url(), true);
            EXPECT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
            ageFile(file());
        }
        EXPECT_EQ(a.text(), c.expected);
        EXPECT_EQ(b.text(), c.expected);
        EXPECT_EQ(serverText(server, "bookmarks.xbel"), c.expected);
    }
}

TEST_F(SyncEngineTest, FirstSyncOfTwoBooksIsTheirUnion)
{
    Machine a, b;
    synctest::fillBook(a.book(), "F1 Work\n  B11 qt | http://qt\n  B12 a | http://a\n");
    synctest::fillBook(b.book(), "F1 Work\n  B11 qt | http://qt\n  B12 b | http://b\nF2 Home\n");
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    ageFile(file());
    // B is asked first, with what each side holds.
    const SyncOutcome asked = b.sync(url());
    EXPECT_EQ(asked.status, SyncOutcome::Status::Held);
    EXPECT_TRUE(asked.otherFile && asked.firstSync);
    EXPECT_EQ(asked.remoteTotal, 2u);
    EXPECT_EQ(asked.localTotal, 2u);
    b.mergeOtherFile = true;
    ASSERT_EQ(b.sync(url()).status, SyncOutcome::Status::Done);
    ageFile(file());
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    const std::string both = "Work/\n  qt | http://qt | \n  b | http://b | \n  a | http://a | \nHome/\n";
    EXPECT_EQ(b.text(), both);
    EXPECT_EQ(a.text(), both);
}

TEST_F(SyncEngineTest, FailsafeStopsALargeDeletionUntilAllowed)
{
    Machine a, b;
    twoMachines(a, b);
    removeItem(a.book(), "qt");
    removeItem(a.book(), "doc");
    const SyncOutcome own = a.sync(url());
    EXPECT_EQ(own.status, SyncOutcome::Status::Held);  // A's own deletions, from the server's side
    EXPECT_TRUE(own.text.contains(QString::fromUtf8("服务器上的书签 2 个（共 3 个）"))) << own.text.toStdString();
    ASSERT_EQ(a.sync(url(), true).status, SyncOutcome::Status::Done);
    ageFile(file());
    const QByteArray server = testutil::readAll(file());
    const std::string before = b.text();
    const SyncOutcome held = b.sync(url());
    EXPECT_EQ(held.status, SyncOutcome::Status::Held);
    EXPECT_EQ(held.localLost, 2u);
    EXPECT_EQ(held.localTotal, 3u);
    EXPECT_TRUE(held.text.contains(QString::fromUtf8("本机的书签 2 个"))) << held.text.toStdString();
    EXPECT_EQ(b.text(), before);
    EXPECT_EQ(testutil::readAll(file()), server);
    EXPECT_EQ(b.sync(url(), true).status, SyncOutcome::Status::Done);
    EXPECT_EQ(b.text(), "Work/\nHome/\n  news | http://news | \n");
}

TEST_F(SyncEngineTest, FloccusFileSyncsBothWaysAndKeepsItsIds)
{
    testutil::writeAll(file(), testutil::readAll(testutil::fixture("sync/floccus.xbel")));
    ageFile(file());
    Machine a;
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    const std::string root = RootItemsFolderName();
    EXPECT_EQ(a.text(), root + "/\n  Top | https://top.example/ | \n  Top 2 | https://top2.example/ | \n"
                        "Toolbar/\n  Nested/\n    中文标题 | https://b.example/ | \n  A & B | https://a.example/?x=1&y=2 | \n"
                        "  C | https://c.example/ | \n");
    // Nothing changed: the file stays as floccus wrote it.
    EXPECT_EQ(testutil::readAll(file()), testutil::readAll(testutil::fixture("sync/floccus.xbel")));

    findItem(a.book().folders, "C").second->title = "C renamed";
    findItem(a.book().folders, "A & B").second->remark = "my note";
    testutil::item(findFolder(a.book().folders, "Toolbar"), "new", "https://new.example/");
    a.restart();
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    ageFile(file());
    FloccusFile after;
    ASSERT_TRUE(ReadFloccusXbel(testutil::readAll(file()), after, nullptr));
    EXPECT_EQ(synctest::text(after.tree), "FH " + root + "\n  B5 Top | https://top.example/\n  B7 Top 2 | https://top2.example/\n"
                                          "F1 Toolbar\n  B2 A & B | https://a.example/?x=1&y=2 | my note\n"
                                          "  F3 Nested\n    B4 中文标题 | https://b.example/\n"
                                          "  B6 C renamed | https://c.example/\n  B10 new | https://new.example/\n");
    const QByteArray bytes = testutil::readAll(file());
    EXPECT_TRUE(bytes.contains("<!--- highestId :10: for Floccus bookmark sync browser extension -->"));
    EXPECT_TRUE(bytes.contains("\n<bookmark href=\"https://top.example/\" id=\"5\">"));  // still at the top

    // floccus writes the file again: without remarks, one bookmark more
    // (the next id), one less.
    QByteArray floccus = bytes;
    floccus.replace("    <desc>my note</desc>\n", "");
    floccus.remove(floccus.indexOf("<info>"), floccus.indexOf("</info>\n") + 8 - floccus.indexOf("<info>"));
    floccus.replace("highestId :10:", "highestId :11:");
    floccus.replace("  <bookmark href=\"https://c.example/\" id=\"6\">\n    <title>C renamed</title>\n  </bookmark>\n",
                    "  <bookmark href=\"https://d.example/\" id=\"11\">\n    <title>D</title>\n  </bookmark>\n");
    ASSERT_NE(floccus, bytes);
    testutil::writeAll(file(), floccus);
    ageFile(file());
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    EXPECT_EQ(a.text(), root + "/\n  Top | https://top.example/ | \n  Top 2 | https://top2.example/ | \n"
                        "Toolbar/\n  Nested/\n    中文标题 | https://b.example/ | \n"
                        "  A & B | https://a.example/?x=1&y=2 | my note\n  D | https://d.example/ | \n"
                        "  new | https://new.example/ | \n");
    // The remark is back on the server for other machines.
    EXPECT_TRUE(testutil::readAll(file()).contains("<desc>my note</desc>"));
}

TEST_F(SyncEngineTest, FaultsChangeNeitherTheBookNorTheServerFile)
{
    Machine a, b;
    twoMachines(a, b);
    testutil::item(findFolder(a.book().folders, "Work"), "from A", "http://a");
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    ageFile(file());
    testutil::item(findFolder(b.book().folders, "Home"), "from B", "http://b");
    const std::string bookBefore = b.text();
    const QByteArray serverBefore = testutil::readAll(file());
    // Through the proxy the server file has another address than the base's:
    // a first sync, told to go on.
    b.mergeOtherFile = true;

    using Fault = FaultProxy::Fault;
    auto on = [](const QByteArray &method, const char *path, Fault fault) {
        return [method, path, fault](const QByteArray &m, const QByteArray &p) {
            return m == method && p.endsWith(path) ? fault : Fault();
        };
    };
    const struct {
        const char *name;
        FaultProxy::Rule rule;
        QString password;
        const char *says;
    } cases[] = {
        {"wrong password", {}, QStringLiteral("wrong"), "401"},
        {"401 on upload", on("PUT", "bookmarks.xbel", {Fault::Answer, 401}), DavServer::password(), "401"},
        {"403", on("GET", "bookmarks.xbel", {Fault::Answer, 403}), DavServer::password(), "403"},
        {"507 on upload", on("PUT", "bookmarks.xbel", {Fault::Answer, 507}), DavServer::password(), "507"},
        {"412 on every upload", on("PUT", "bookmarks.xbel", {Fault::Answer, 412}), DavServer::password(), "一直在被修改"},
        {"body cut", on("GET", "bookmarks.xbel", {Fault::CutBody, 0}), DavServer::password(), "中断"},
        {"server error", on("GET", "bookmarks.xbel", {Fault::Answer, 500}), DavServer::password(), "500"},
        {"redirect", on("GET", "bookmarks.xbel", {Fault::Answer, 301}), DavServer::password(), "301"},
        // Data keeps coming, a byte at a time: the request's deadline ends it.
        {"trickle", on("GET", "bookmarks.xbel", {Fault::Trickle, 0}), DavServer::password(), "超时"},
        {"no answer", on("GET", "bookmarks.xbel", {Fault::Stall, 0}), DavServer::password(), "超时"},
        {"too large", on("GET", "bookmarks.xbel", {Fault::Huge, 0}), DavServer::password(), "512 MB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FaultProxy proxy(server.port(), c.rule);
        const SyncOutcome outcome = b.sync(proxy.url("bookmarks.xbel"), false,
                                           [](SyncEngine &engine) {
                                               engine.weakEtagWaitMs = 10;
                                               engine.requestDeadlineMs = 2000;
                                           },
                                           c.password);
        EXPECT_EQ(outcome.status, SyncOutcome::Status::Failed);
        EXPECT_TRUE(outcome.text.contains(QString::fromUtf8(c.says))) << outcome.text.toStdString();
        // A time-out or a file too large is no broken connection.
        if (QByteArray(c.says) != "中断") {
            EXPECT_FALSE(outcome.text.contains(QString::fromUtf8("中断"))) << outcome.text.toStdString();
        }
        EXPECT_EQ(b.text(), bookBefore);
        EXPECT_EQ(testutil::readAll(file()), serverBefore);
        EXPECT_FALSE(QFile::exists(file() + ".lock"));
    }

    // Nothing listening, a folder that is not there, a file that is no XBEL.
    const SyncOutcome offline = b.sync(QStringLiteral("http://127.0.0.1:%1/dav/bookmarks.xbel").arg(testutil::ClosedPort()));
    EXPECT_EQ(offline.status, SyncOutcome::Status::Failed);
    EXPECT_TRUE(offline.text.contains(QString::fromUtf8("无法连接服务器"))) << offline.text.toStdString();
    const SyncOutcome noFolder = b.sync(server.url("missing/bookmarks.xbel"));
    EXPECT_EQ(noFolder.status, SyncOutcome::Status::Failed);
    EXPECT_TRUE(noFolder.text.contains(QString::fromUtf8("没有这个文件夹"))) << noFolder.text.toStdString();
    testutil::writeAll(server.file("page.xbel"), "<!DOCTYPE html><html><body>Login</body></html>");
    ageFile(server.file("page.xbel"));
    const SyncOutcome page = b.sync(server.url("page.xbel"));
    EXPECT_EQ(page.status, SyncOutcome::Status::Failed);
    EXPECT_TRUE(page.text.contains(QString::fromUtf8("不是书签文件"))) << page.text.toStdString();
    EXPECT_EQ(testutil::readAll(server.file("page.xbel")), "<!DOCTYPE html><html><body>Login</body></html>");
    Machine c;
    synctest::fillBook(c.book(), kStart);
    SyncJob refused = c.job(url(), false);
    refused.allowInsecure = false;
    SyncEngine engine;
    SyncOutcome insecure;
    QEventLoop loop;
    QObject::connect(&engine, &SyncEngine::finished, &loop, [&](const SyncOutcome &o) {
        insecure = o;
        loop.quit();
    });
    engine.start(refused);
    loop.exec();
    EXPECT_EQ(insecure.status, SyncOutcome::Status::Failed);
    EXPECT_TRUE(insecure.text.contains("HTTPS")) << insecure.text.toStdString();
    EXPECT_EQ(b.text(), bookBefore);
    EXPECT_EQ(testutil::readAll(file()), serverBefore);

    // After all that, the sync goes through.
    ASSERT_EQ(b.sync(url()).status, SyncOutcome::Status::Done);
    EXPECT_NE(b.text().find("from A"), std::string::npos);
    EXPECT_NE(b.text().find("from B"), std::string::npos);
}

TEST_F(SyncEngineTest, AWriteBetweenDownloadAndUploadIsMergedAgain)
{
    Machine a, b;
    twoMachines(a, b);
    testutil::item(findFolder(a.book().folders, "Work"), "from A", "http://a");
    // A program that takes no lock writes the file while A merges.
    const SyncOutcome outcome = a.sync(url(), false, [this](SyncEngine &engine) {
        engine.afterDownload = [this, done = std::make_shared<bool>(false)] {
            if (*done)
                return;
            *done = true;
            QByteArray bytes = testutil::readAll(file());
            bytes.replace("</xbel>", "<bookmark href=\"http://meanwhile\" id=\"900\"><title>meanwhile</title></bookmark>\n</xbel>");
            testutil::writeAll(file(), bytes);
            ageFile(file(), 3);
        };
    });
    ASSERT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
    const std::string server = serverText(server_, "bookmarks.xbel");
    EXPECT_NE(server.find("from A"), std::string::npos);
    EXPECT_NE(server.find("meanwhile"), std::string::npos);
    EXPECT_EQ(a.text(), server);
}

TEST_F(SyncEngineTest, TwoSyncsAtOnceLoseNothing)
{
    Machine a, b;
    twoMachines(a, b);
    testutil::item(findFolder(a.book().folders, "Work"), "from A", "http://a");
    testutil::item(findFolder(b.book().folders, "Home"), "from B", "http://b");
    SyncEngine engineA, engineB;
    int running = 2;
    std::vector<SyncOutcome::Status> statuses;
    QEventLoop loop;
    for (SyncEngine *engine : {&engineA, &engineB}) {
        QObject::connect(engine, &SyncEngine::finished, &loop, [&](const SyncOutcome &o) {
            statuses.push_back(o.status);
            if (--running == 0)
                loop.quit();
        });
    }
    engineA.start(a.job(url(), false));
    engineB.start(b.job(url(), false));
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(statuses.size(), 2u);
    for (SyncOutcome::Status status : statuses)
        EXPECT_TRUE(status == SyncOutcome::Status::Done || status == SyncOutcome::Status::Locked);
    // Whoever waited syncs later; then the other once more.
    for (Machine *m : {&a, &b, &a}) {
        ageFile(file());
        ASSERT_EQ(m->sync(url()).status, SyncOutcome::Status::Done);
    }
    EXPECT_EQ(a.text(), b.text());
    EXPECT_NE(a.text().find("from A"), std::string::npos);
    EXPECT_NE(a.text().find("from B"), std::string::npos);
}

TEST_F(SyncEngineTest, AFileChangedAMomentAgoIsWaitedFor)
{
    Machine a;
    synctest::fillBook(a.book(), kStart);
    a.mergeOtherFile = true;  // the first sync joins the two
    testutil::writeAll(file(), testutil::readAll(testutil::fixture("sync/floccus.xbel")));
    // Apache answers a weak ETag now; If-Match would fail with it.
    const SyncOutcome outcome = a.sync(url(), false, [](SyncEngine &engine) { engine.weakEtagWaitMs = 1100; });
    EXPECT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
    EXPECT_NE(serverText(server_, "bookmarks.xbel").find("qt | http://qt"), std::string::npos);
}

TEST_F(SyncEngineTest, LockOfAnotherProgramIsHonouredFor15Minutes)
{
    Machine a;
    synctest::fillBook(a.book(), kStart);
    testutil::writeAll(file() + ".lock", "<html><body>I am a lock file</body></html>");
    const SyncOutcome locked = a.sync(url());
    EXPECT_EQ(locked.status, SyncOutcome::Status::Locked);
    EXPECT_TRUE(locked.text.contains(QString::fromUtf8("稍后再试"))) << locked.text.toStdString();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(QFile::exists(file() + ".lock"));
    ageFile(file() + ".lock", 16 * 60);
    EXPECT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    EXPECT_TRUE(QFile::exists(file()));
    EXPECT_FALSE(QFile::exists(file() + ".lock"));
}

TEST(SyncEngineTls, CertificatesAreCheckedAndOneOfTheServersOwnTrustedByItsFingerprint)
{
    DavServer server(true);
    LINKERY_NEEDS_DAV_SERVER(server);
    const QString fingerprint = CertificateFingerprint(QSslCertificate::fromData(server.certificate()).value(0));
    ASSERT_EQ(fingerprint.size(), 95);
    Machine a;
    synctest::fillBook(a.book(), kStart);
    const std::string before = a.text();
    // A certificate no authority vouches for, or another one than the
    // trusted: refused, its fingerprint told.
    for (const QString &trusted : {QString(), NormalizedFingerprint(QString(64, u'a'))}) {
        a.trusted = trusted;
        const SyncOutcome refused = a.sync(server.url("bookmarks.xbel"));
        EXPECT_EQ(refused.status, SyncOutcome::Status::Failed);
        EXPECT_EQ(refused.untrustedFingerprint, fingerprint);
        EXPECT_TRUE(refused.text.contains(fingerprint)) << refused.text.toStdString();
        EXPECT_FALSE(QFile::exists(server.file("bookmarks.xbel")));
        EXPECT_EQ(a.text(), before);
    }
    // The server's own certificate, confirmed by its fingerprint.
    a.trusted = NormalizedFingerprint(QString(fingerprint).remove(u':').toLower());
    const SyncOutcome pinned = a.sync(server.url("bookmarks.xbel"));
    EXPECT_EQ(pinned.status, SyncOutcome::Status::Done) << pinned.text.toStdString();
    EXPECT_TRUE(pinned.untrustedFingerprint.isEmpty());
    EXPECT_TRUE(QFile::exists(server.file("bookmarks.xbel")));
    EXPECT_FALSE(QFile::exists(server.file("bookmarks.xbel.lock")));
    // Trusted by an authority, the same server syncs without it.
    a.trusted.clear();
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.addCaCertificates(QSslCertificate::fromData(server.certificate()));
    QSslConfiguration::setDefaultConfiguration(trusting);
    const SyncOutcome done = a.sync(server.url("bookmarks.xbel"));
    QSslConfiguration::setDefaultConfiguration(original);
    EXPECT_EQ(done.status, SyncOutcome::Status::Done) << done.text.toStdString();
}

TEST(SyncFingerprint, TypedFormsAreRead)
{
    const QString hex = QStringLiteral("a67e3c7f1b3f21017ee5b7bfcddf16558732dafd64764b71336ffeca2bdc724f");
    const QString colons = QStringLiteral(
        "A6:7E:3C:7F:1B:3F:21:01:7E:E5:B7:BF:CD:DF:16:55:87:32:DA:FD:64:76:4B:71:33:6F:FE:CA:2B:DC:72:4F");
    for (const QString &typed : {hex, colons, colons.toLower(), "sha256 Fingerprint=" + colons, "SHA256:" + hex,
                                 " " + hex + " "})
        EXPECT_EQ(NormalizedFingerprint(typed), colons) << typed.toStdString();
    for (const QString &typed : {QString(), hex.left(62), hex + "00", QString(hex).replace(0, 1, u'g'),
                                 QString(hex).replace(0, 1, QChar(0xFF21))})
        EXPECT_TRUE(NormalizedFingerprint(typed).isEmpty()) << typed.toStdString();
}

TEST_F(SyncEngineTest, ALoneCarriageReturnStaysOneCharacterThroughEverySync)
{
    Machine a, b;
    twoMachines(a, b);
    const std::string remark = "one\rtwo\r\nthree\r\r\nfour";
    testutil::item(findFolder(a.book().folders, "Work"), "cr", "http://cr", remark);
    for (int round = 0; round < 3; ++round) {
        for (Machine *m : {&a, &b}) {
            m->restart();
            ASSERT_EQ(m->sync(url()).status, SyncOutcome::Status::Done);
            ageFile(file());
        }
    }
    for (Machine *m : {&a, &b}) {
        auto [folder, item] = findItem(m->book().folders, "cr");
        ASSERT_TRUE(item);
        EXPECT_EQ(item->remark, remark);
    }
    EXPECT_EQ(a.text(), b.text());
}

TEST_F(SyncEngineTest, StopEndsASyncAndChangesNothing)
{
    Machine a, b;
    twoMachines(a, b);
    testutil::item(findFolder(b.book().folders, "Home"), "from B", "http://b");
    testutil::item(findFolder(a.book().folders, "Work"), "from A", "http://a");
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    ageFile(file());
    const QByteArray serverBefore = testutil::readAll(file());
    const std::string bookBefore = b.text();
    SyncEngine *running = nullptr;
    const SyncOutcome outcome = b.sync(url(), false, [&running](SyncEngine &engine) {
        running = &engine;
        engine.afterDownload = [&running] { running->stop(SyncEngine::kLockRemovalMs); };
    });
    EXPECT_EQ(outcome.status, SyncOutcome::Status::Stopped);
    // The lock it took is gone: no machine is kept out for 15 minutes.
    EXPECT_FALSE(QFile::exists(file() + ".lock"));
    EXPECT_EQ(b.text(), bookBefore);
    EXPECT_EQ(testutil::readAll(file()), serverBefore);
}

// A book unchanged since its last sync asks only whether the server file
// changed: one request while it did not, a whole sync once it did.
TEST_F(SyncEngineTest, AnUnchangedBookAndFileCostOneRequest)
{
    Machine a;
    synctest::fillBook(a.book(), kStart);
    synctest::clearIds(a.book());
    FaultProxy proxy(server.port(), {});
    const QString viaProxy = proxy.url("bookmarks.xbel");
    a.mergeOtherFile = true;  // the proxy's address is the book's server file from the start
    const SyncOutcome first = a.sync(viaProxy);
    ASSERT_EQ(first.status, SyncOutcome::Status::Done) << first.text.toStdString();
    ASSERT_FALSE(first.etag.isEmpty());

    a.unchangedSince = first.etag;
    const qsizetype before = proxy.seen().size();
    const SyncOutcome quiet = a.sync(viaProxy);
    EXPECT_EQ(quiet.status, SyncOutcome::Status::Done) << quiet.text.toStdString();
    EXPECT_EQ(proxy.seen().mid(before), QList<QByteArray>{"HEAD /dav/bookmarks.xbel"});

    // Changed on the server: the whole sync brings it.
    QByteArray changed = testutil::readAll(file());
    changed.replace("<title>news</title>", "<title>news today</title>");
    testutil::writeAll(file(), changed);
    ageFile(file());
    const SyncOutcome synced = a.sync(viaProxy);
    ASSERT_EQ(synced.status, SyncOutcome::Status::Done) << synced.text.toStdString();
    EXPECT_NE(a.text().find("news today"), std::string::npos) << a.text();
}
