// linkery-cli sync as a function over a real WebDAV server: set up, sync,
// the failsafe refused without --allow-deletions, and the password never in
// a file.
#include "synctrees.h"

#include "model/bookchange.h"
#include "store/datafile.h"
#include "store/settings.h"
#include "support/davserver.h"
#include "support/testutil.h"
#include "sync/serverseal.h"
#include "sync/synccommand.h"
#include "sync/syncids.h"
#include "sync/syncsettings.h"
#include "sync/netrc.h"
#include "sync/webdav.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSslCertificate>
#include <QTimer>

#include <signal.h>

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using testutil::DavServer;

namespace {

SyncArguments setUp(const QString &url, const QString &user, bool insecure)
{
    SyncArguments arguments;
    arguments.setup = true;
    arguments.url = url;
    arguments.user = user;
    arguments.insecure = insecure;
    return arguments;
}

SyncArguments allowingDeletions()
{
    SyncArguments arguments;
    arguments.allowDeletions = true;
    return arguments;
}

SyncArguments trusting(const QString &fingerprint)
{
    SyncArguments arguments;
    arguments.fingerprint = fingerprint;
    return arguments;
}

struct Cli {
    QTemporaryDir dir;
    Settings settings{dir.filePath("Linkery.ini")};
    URLBOOK_T book;
    QString out, err;
    int asked = 0;
    std::optional<QString> stdinLine;  // --password-stdin's line, when given
    std::optional<QString> passphraseLine;  // --passphrase-stdin's line
    QString netrc;                     // the ~/.netrc read

    int run(const SyncArguments &arguments)
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        SyncCommandContext context;
        context.settings = &settings;
        context.dataFile = dir.filePath("Record.LKB");
        context.book = &book;
        context.apply = [this](std::unique_ptr<BookChange> change, QString *) {
            change->apply(book);
            return true;
        };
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
        if (stdinLine)
            context.stdinPassword = [this] { return stdinLine; };
        context.stdinLine = [this] { return passphraseLine; };
        context.netrcPath = netrc;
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
    LINKERY_NEEDS_DAV_SERVER(server);
    const QString url = server.url("bookmarks.xbel");

    Cli a;
    EXPECT_EQ(a.run({}), 1);
    EXPECT_TRUE(a.err.contains("--setup")) << a.err.toStdString();

    synctest::fillBook(a.book, "F1 Work\n  B11 qt | http://qt\n  B12 doc | http://doc\n  B13 x | http://x\n");
    ASSERT_EQ(a.run(setUp(url, DavServer::user(), true)), 0) << a.err.toStdString();
    EXPECT_EQ(a.asked, 1);
    EXPECT_TRUE(QFile::exists(server.file("bookmarks.xbel")));

    Cli b;
    ASSERT_EQ(b.run(setUp(url, DavServer::user(), true)), 0) << b.err.toStdString();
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
    ASSERT_EQ(a.run(allowingDeletions()), 0) << a.err.toStdString();
    file.open(QIODevice::ReadWrite);
    file.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime);
    EXPECT_EQ(b.run({}), 1);
    EXPECT_TRUE(b.err.contains("--allow-deletions")) << b.err.toStdString();
    EXPECT_EQ(b.book.folders.front()->items.size(), 3u);
    EXPECT_EQ(b.run(allowingDeletions()), 0) << b.err.toStdString();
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

TEST(SyncCommand, ThePasswordComesFromStandardInputNetrcOrTheAddressAndIsKeptInNoFile)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    DavServer server;
    LINKERY_NEEDS_DAV_SERVER(server);
    const QString url = server.url("bookmarks.xbel");
    QTemporaryDir home;
    const QString netrc = home.filePath(".netrc");
    testutil::writeAll(netrc, "machine other.example login alice password nope\n"
                              "machine 127.0.0.1 login alice password " + DavServer::password().toUtf8() + "\n");

    // In the address: taken out of it, used, and never kept with it.
    QString withPassword = url;
    withPassword.replace("http://", "http://alice:" + DavServer::password() + "@");
    Cli a;
    ASSERT_EQ(a.run(setUp(withPassword, DavServer::user(), true)), 0) << a.err.toStdString();
    EXPECT_EQ(a.asked, 0);
    EXPECT_FALSE(a.settings.readString("SYNC", "URL", "").contains(DavServer::password()));
    EXPECT_TRUE(a.settings.readString("SYNC", "URL", "").startsWith("http://alice@127.0.0.1:"));
    // The typed password with no secret store: said so in plain words.
    Cli typed;
    ASSERT_EQ(typed.run(setUp(url, DavServer::user(), true)), 0) << typed.err.toStdString();
    EXPECT_EQ(typed.asked, 1);
    EXPECT_TRUE(typed.err.contains("no secret store answers")) << typed.err.toStdString();
    EXPECT_FALSE(typed.err.contains("Unknown error")) << typed.err.toStdString();

    // Standard input, then ~/.netrc when the file is the user's alone.
    Cli b;
    b.stdinLine = DavServer::password();
    ASSERT_EQ(b.run(setUp(url, DavServer::user(), true)), 0) << b.err.toStdString();
    b.stdinLine = QStringLiteral("wrong");
    EXPECT_EQ(b.run({}), 1);
    EXPECT_TRUE(b.err.contains("401")) << b.err.toStdString();
    b.stdinLine = std::nullopt;  // standard input ended at once
    b.stdinLine.emplace();
    EXPECT_EQ(b.run({}), 1);
    EXPECT_EQ(b.asked, 0);

    Cli c;
    c.netrc = netrc;
    QFile::setPermissions(netrc, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(c.run(setUp(url, DavServer::user(), true)), 0) << c.err.toStdString();
    EXPECT_EQ(c.asked, 0);
    Cli d;
    d.netrc = netrc;
    QFile::setPermissions(netrc, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_EQ(d.run(setUp(url, DavServer::user(), true)), 0) << d.err.toStdString();
    EXPECT_EQ(d.asked, 1);
    EXPECT_TRUE(d.err.contains("is not used")) << d.err.toStdString();

    // An address an earlier version kept with its password: used, and gone
    // from Linkery.ini at the next sync.
    Cli e;
    e.settings.writeString("SYNC", "URL", withPassword);
    e.settings.writeString("SYNC", "USER", DavServer::user());
    e.settings.writeBool("SYNC", "INSECURE", true);
    e.settings.writeBool("SYNC", "ENABLED", true);
    e.settings.writeString("SYNC", "FILE", e.dir.filePath("Record.LKB"));
    ASSERT_EQ(e.run({}), 0) << e.err.toStdString();
    EXPECT_EQ(e.asked, 0);
    EXPECT_FALSE(e.settings.readString("SYNC", "URL", "").contains(DavServer::password()));
    // Plain HTTP not allowed at setup: the refusal names the way to allow it.
    e.settings.writeBool("SYNC", "INSECURE", false);
    EXPECT_EQ(e.run({}), 1);
    EXPECT_TRUE(e.err.contains("--insecure")) << e.err.toStdString();
    // At setup, the address is judged before the password is asked, and a
    // refused one is not written.
    e.asked = 0;
    EXPECT_EQ(e.run(setUp("http://elsewhere.example/b.xbel", DavServer::user(), false)), 1);
    EXPECT_TRUE(e.err.contains("--insecure")) << e.err.toStdString();
    EXPECT_EQ(e.asked, 0);
    EXPECT_FALSE(e.settings.readString("SYNC", "URL", "").contains("elsewhere"));

    for (const Cli *cli : {&a, &b, &c, &d, &e}) {
        QDirIterator it(cli->dir.path(), QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            EXPECT_FALSE(testutil::readAll(path).contains(DavServer::password().toUtf8())) << path.toStdString();
        }
    }
}

TEST(SyncCommand, NetrcEntries)
{
    const QByteArray text = "# comment words are tokens too, but belong to no machine\n"
                            "machine a.example login bob password b0b\n"
                            "machine A.example login alice password \"two words \\\" quoted\"\n"
                            "macdef init\nmachine a.example login carol password evil\n\n"
                            "machine b.example password anyone\n"
                            "default login alice password fallback\n";
    const struct {
        const char *host, *user;
        std::optional<QString> password;
    } cases[] = {
        {"a.example", "bob", QStringLiteral("b0b")},
        {"a.example", "alice", QStringLiteral("two words \" quoted")},
        {"a.example", "carol", std::nullopt},  // only in a macro
        {"b.example", "zoe", QStringLiteral("anyone")},
        {"c.example", "alice", QStringLiteral("fallback")},
        {"c.example", "bob", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NetrcPasswordIn(text, c.host, c.user), c.password) << c.host << " " << c.user;
}

TEST(SyncCommand, AServersOwnCertificateIsTrustedOnlyWithItsFingerprint)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    DavServer server(true);
    LINKERY_NEEDS_DAV_SERVER(server);
    const QString fingerprint = CertificateFingerprint(QSslCertificate::fromData(server.certificate()).value(0));
    Cli a;
    synctest::fillBook(a.book, "F1 Work\n  B11 qt | http://qt\n");
    EXPECT_EQ(a.run(setUp(server.url("bookmarks.xbel"), DavServer::user(), false)), 1);
    EXPECT_TRUE(a.err.contains("--trust-fingerprint " + fingerprint)) << a.err.toStdString();
    EXPECT_FALSE(QFile::exists(server.file("bookmarks.xbel")));
    ASSERT_EQ(a.run(trusting(fingerprint)), 0) << a.err.toStdString();
    EXPECT_TRUE(QFile::exists(server.file("bookmarks.xbel")));
    EXPECT_EQ(a.settings.readString("SYNC", "FINGERPRINT", ""), fingerprint);
    ASSERT_EQ(a.run({}), 0) << a.err.toStdString();  // kept
}

// A passphrase given at the setup seals the server file from then on and
// is kept for the next syncs; another machine syncs with the same one, and
// one without it or with another changes nothing, nor does turning it off
// over a sealed file.
TEST(SyncCommand, APassphraseGivenAtTheSetupSealsTheServerFile)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    DavServer server;
    LINKERY_NEEDS_DAV_SERVER(server);
    const QString url = server.url("bookmarks.xbel");
    SyncArguments sealedSetup = setUp(url, DavServer::user(), true);
    sealedSetup.passphraseStdin = true;

    Cli a;
    synctest::fillBook(a.book, "F1 Work\n  B11 qt | http://qt\n");
    a.passphraseLine = QStringLiteral("correct horse");
    ASSERT_EQ(a.run(sealedSetup), 0) << a.err.toStdString();
    EXPECT_EQ(a.settings.readString("SYNC", "SEALED", ""), "1");
    const QByteArray sealed = testutil::readAll(server.file("bookmarks.xbel"));
    EXPECT_EQ(serverseal::FormOf(sealed), serverseal::Form::Sealed);
    EXPECT_FALSE(sealed.contains("http://qt"));
    a.passphraseLine.reset();
    EXPECT_EQ(a.run({}), 0) << "the passphrase kept: " << a.err.toStdString();

    const struct {
        const char *what;
        std::optional<QString> passphrase;
        const char *told;
    } refused[] = {
        {"no passphrase", std::nullopt, "加密"},
        {"another passphrase", QStringLiteral("Correct horse"), "口令"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        Cli b;
        synctest::fillBook(b.book, "F1 Mine\n  B1 mine | http://mine\n");
        b.passphraseLine = c.passphrase;
        SyncArguments arguments = setUp(url, DavServer::user(), true);
        arguments.passphraseStdin = bool(c.passphrase);
        EXPECT_EQ(b.run(arguments), 1);
        EXPECT_TRUE(b.err.contains(c.told)) << b.err.toStdString();
        EXPECT_EQ(testutil::readAll(server.file("bookmarks.xbel")), sealed);
        EXPECT_EQ(testutil::treeText(b.book.folders), "Mine/\n  mine | http://mine | \n");
    }

    Cli c;
    c.passphraseLine = QStringLiteral("correct horse");
    ASSERT_EQ(c.run(sealedSetup), 0) << c.err.toStdString();
    EXPECT_EQ(testutil::treeText(c.book.folders), testutil::treeText(a.book.folders));

    SyncArguments clear = setUp(url, DavServer::user(), true);
    clear.noPassphrase = true;
    EXPECT_EQ(a.run(clear), 1);
    EXPECT_EQ(a.settings.readString("SYNC", "SEALED", ""), "0");
    EXPECT_EQ(testutil::readAll(server.file("bookmarks.xbel")), sealed);
}

#ifdef LINKERY_CLI_BINARY
// SIGINT or SIGTERM while linkery-cli syncs: the lock it took on the server
// is removed before it ends, so no machine is kept out for 15 minutes.
TEST(SyncCommand, ASignalEndsTheSyncWithTheLockRemoved)
{
    DavServer server;
    LINKERY_NEEDS_DAV_SERVER(server);
    using Fault = testutil::FaultProxy::Fault;
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        testutil::FaultProxy proxy(server.port(), [](const QByteArray &method, const QByteArray &path) {
            return method == "GET" && path.endsWith("bookmarks.xbel") ? Fault{Fault::Stall, 0} : Fault();
        });
        // A copy of the program with its own program folder and Linkery.ini.
        QTemporaryDir folder;
        const QString program = folder.filePath("linkery-cli");
        ASSERT_TRUE(QFile::copy(QStringLiteral(LINKERY_CLI_BINARY), program));
        const QString dataFile = folder.filePath("Record.LKB");
        URLBOOK_T book;
        synctest::fillBook(book, "F1 Work\n  B11 qt | http://qt\n");
        SaveDataFile(dataFile, book);
        Settings settings(folder.filePath("Linkery.ini"));
        settings.writeString("SYNC", "URL", proxy.url("bookmarks.xbel"));
        settings.writeString("SYNC", "USER", DavServer::user());
        settings.writeBool("SYNC", "INSECURE", true);
        settings.writeBool("SYNC", "ENABLED", true);
        WriteSyncBook(settings, dataFile);

        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
        process.setProcessEnvironment(environment);
        process.start(program, {"--file", dataFile, "--password-stdin", "sync"});
        process.write(DavServer::password().toUtf8() + "\n");
        process.closeWriteChannel();
        const QString lock = server.file("bookmarks.xbel.lock");
        QDeadlineTimer deadline(30000);
        // Taken, and the download under way.
        while (!(QFile::exists(lock) && proxy.seen().contains("GET /dav/bookmarks.xbel")) && !deadline.hasExpired()
               && process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_TRUE(QFile::exists(lock)) << process.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(process.processId()), signal);
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(process.state(), QProcess::NotRunning);
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_FALSE(QFile::exists(lock)) << process.readAllStandardError().toStdString()
                                          << proxy.seen().join(", ").toStdString();
        EXPECT_FALSE(QFile::exists(server.file("bookmarks.xbel")));
    }
}
#endif
