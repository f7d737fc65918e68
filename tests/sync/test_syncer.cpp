// The window's syncs: through a WebDAV server started on 127.0.0.1, the
// window's book and the server file come to one tree as one change that can
// be undone, and linkery-cli's sync is made by the window that holds the book.
#include "app/frmmain.h"
#include "cli/editrequest.h"
#include "organise/bookviews.h"
#include "platform/datafilelock.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "store/settings.h"
#include "support/davserver.h"
#include "support/guitestutil.h"
#include "support/mainwindowfixture.h"
#include "support/testutil.h"
#include "sync/syncer.h"
#include "sync/syncpassword.h"
#include "sync/syncsettings.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QInputDialog>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::DavServer;

namespace {

const QByteArray kServerFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE xbel PUBLIC \"+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML\" "
    "\"http://pyxml.sourceforge.net/topics/dtds/xbel.dtd\">\n"
    "<xbel version=\"1.0\">\n"
    "<!--- highestId :2: for Floccus bookmark sync browser extension -->\n"
    "<folder id=\"1\"><title>Shared</title>"
    "<bookmark href=\"http://remote.test/\" id=\"2\"><title>Remote</title></bookmark></folder>\n"
    "</xbel>\n";

// Each test starts from the same state. The server holds kServerFile. The settings point sync at
// that file and at Record.LKB. The password is kept for the run. The window's book holds one
// folder, "Local", with the bookmark "Mine".
class WindowSync : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // This comes before `server` is used, so that no file is written and no URL is built
        // without a server.
        LINKERY_NEEDS_DAV_SERVER(server);
        testutil::writeAll(server.file("bookmarks.xbel"), kServerFile);
        Settings settings(folderPath + "Linkery.ini");
        WriteSyncSetup(settings, server.url("bookmarks.xbel"), DavServer::user(), true, true);
        WriteSyncBook(settings, folderPath + "Record.LKB");
        // Keeping the password for the run keeps the syncs below from asking for it.
        // AMissingPasswordIsAskedOnceInARun undoes this on purpose.
        SyncPasswordStore::keepForRun(server.url("bookmarks.xbel"), DavServer::user(), DavServer::password());
        startWith([](URLBOOK_T &book) { testutil::item(testutil::folder(book.folders, "Local"), "Mine", "http://mine.test/"); });
    }

    // `joinBooks`: the person said yes to joining the server file's
    // bookmarks with the book's at the first sync.
    SyncOutcome syncNow(bool joinBooks = true)
    {
        // The callback can run before syncNow() returns, so `done` is checked before entering the
        // loop. Without that check, the loop would wait out the whole 60-second timer. If the
        // timer ends the wait first, the default-constructed outcome is returned.
        SyncOutcome outcome;
        QEventLoop loop;
        bool done = false;
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        // The leading `false` here is what AHeldDeletionSaysWhereItIsAsked relies on for a sync
        // that came by itself. The `true` in AMissingPasswordIsAskedOnceInARun is what lets a
        // refused password question be asked again.
        window->syncer().syncNow(
            false, false,
            [&](const SyncOutcome &result) {
                outcome = result;
                done = true;
                loop.quit();
            },
            joinBooks);
        if (!done)
            loop.exec();
        return outcome;
    }

    DavServer server;
};

}  // namespace

TEST_F(WindowSync, OneTreeOnBothSidesAsOneChangeThatCanBeUndone)
{
    // The first sync joins two books only when the person agrees.
    const SyncOutcome held = syncNow(false);
    // With joinBooks false, the first sync stops as Held and flags firstSync. The book keeps only
    // "Local", so nothing is merged before the person agrees.
    EXPECT_EQ(held.status, SyncOutcome::Status::Held);
    EXPECT_TRUE(held.firstSync);
    EXPECT_EQ(testutil::names(window->views().book().folders), QStringList{"Local"});

    const SyncOutcome outcome = syncNow();
    ASSERT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
    BookViews &views = window->views();
    // After joining, the book holds both folders in order: the local "Local", then the server's
    // "Shared".
    EXPECT_EQ(testutil::names(views.book().folders), (QStringList{"Local", "Shared"}));
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 2) << "the tree follows";
    // Both URLs in the server file show that the merge was written back to the server as well as
    // into the window.
    const QByteArray server = testutil::readAll(this->server.file("bookmarks.xbel"));
    EXPECT_TRUE(server.contains("http://mine.test/")) << server.toStdString();
    EXPECT_TRUE(server.contains("http://remote.test/"));
    URLBOOK_T saved;
    // The book is read straight from disk with no save call. This shows the sync itself wrote
    // Record.LKB.
    ASSERT_TRUE(LoadDataFile(folderPath + "Record.LKB", saved));
    EXPECT_EQ(testutil::names(saved.folders), (QStringList{"Local", "Shared"})) << "written at once";
    EXPECT_TRUE(window->statusText().contains(QStringLiteral("同步"))) << window->statusText().toStdString();

    // Undoing it reaches the other machines at the next sync: it asks,
    // saying so, and keeps the book as a version first.
    EXPECT_EQ(views.editor().undoText(), QStringLiteral("同步"));
    // Clearing the shown messages first makes the count below cover only the question raised by
    // this undo.
    platform::testing::takeShownMessages();
    views.editor().undo();  // answered No
    EXPECT_EQ(testutil::names(views.book().folders), (QStringList{"Local", "Shared"}));
    // Exactly one question was shown, and its text counts the single "Remote" bookmark from the
    // server as the one that would be deleted on other machines.
    const QList<platform::ShownMessage> asked = platform::testing::takeShownMessages();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].text.contains(QString::fromUtf8("其他电脑上添加的 1 个书签会在那里被删除"))) << asked[0].text.toStdString();
    const QString history = folderPath + "Record.LKB.history";
    // Counting files in the history folder before the accepted undo lets the check below prove
    // that a version was written.
    const int versionsBefore = QDir(history).entryList(QDir::Files).size();
    platform::testing::setNextAnswer(platform::MsgAnswer::Yes);
    views.editor().undo();
    // Once Yes is answered, the undo removes "Shared" and the book is back to only "Local".
    EXPECT_EQ(testutil::names(views.book().folders), QStringList{"Local"});
    EXPECT_GT(QDir(history).entryList(QDir::Files).size(), versionsBefore) << "the synced book kept as a version";
}

TEST_F(WindowSync, LinkeryCliSyncIsMadeByTheWindow)
{
    // The "--merge-other-file" flag gives the consent that joinBooks gives in syncNow(). Without
    // it, this first sync would not join the books.
    cli::EditRequest request;
    request.command = QStringLiteral("sync");
    request.flags.insert(QStringLiteral("--merge-other-file"));
    std::optional<cli::EditReply> answer;
    QEventLoop loop;
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    window->HandleCliRequest(cli::kSyncRequestKind,
                             cli::HandOverBytes(platform::ResolvedDataFile(folderPath + "Record.LKB"),
                                                platform::codePage(), request),
                             [&](const QByteArray &bytes) {
                                 answer = cli::ReplyFromBytes(bytes);
                                 loop.quit();
                             });
    // As in syncNow(), the reply may already have come, so the loop runs only while none has
    // arrived.
    if (!answer)
        loop.exec();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 0) << answer->err.toStdString();
    EXPECT_EQ(testutil::names(window->views().book().folders), (QStringList{"Local", "Shared"}));
}

// Without a secret store: the first sync of a run asks for the password in
// a dialog, once; a refused question is not asked again by the syncs that
// come by themselves, only by "立即同步".
TEST_F(WindowSync, AMissingPasswordIsAskedOnceInARun)
{
    // Pointing D-Bus at a path that does not exist leaves no secret store to read. Dropping the
    // run-kept password then makes the sync ask through a dialog.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    SyncPasswordStore::forgetForRun(server.url("bookmarks.xbel"), DavServer::user());
    QStringList answers{QString(), DavServer::password()};  // cancelled, then given
    int asked = 0;
    QTimer answering;
    // Every 20 ms this checks for a modal QInputDialog and answers it with the next queued answer.
    // The first answer is empty and rejects the dialog. The second fills in the password and
    // accepts.
    QObject::connect(&answering, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        ++asked;
        const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
        if (answer.isEmpty()) {
            dialog->reject();
        } else {
            dialog->setTextValue(answer);
            dialog->accept();
        }
    });
    answering.start(20);
    // Both syncs fail with "需要密码", yet `asked` stays 1. The second sync did not reopen the refused
    // question.
    for (int i = 0; i < 2; ++i) {
        const SyncOutcome refused = syncNow();
        EXPECT_EQ(refused.status, SyncOutcome::Status::Failed);
        EXPECT_TRUE(refused.text.contains(QString::fromUtf8("需要密码"))) << refused.text.toStdString();
    }
    EXPECT_EQ(asked, 1);
    SyncOutcome outcome;
    QEventLoop loop;
    // Unlike syncNow(), the first argument here is true. That is the sync which asks again, so
    // `asked` reaches 2 and the given password lets it finish.
    window->syncer().syncNow(
        true, false,
        [&](const SyncOutcome &result) {
            outcome = result;
            loop.quit();
        },
        true);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
    // Dropping the password again keeps the one entered here from carrying into later tests in the
    // same run.
    SyncPasswordStore::forgetForRun(server.url("bookmarks.xbel"), DavServer::user());
}

// A deletion the failsafe holds in a sync that came by itself: the status
// bar says where the question is asked.
TEST_F(WindowSync, AHeldDeletionSaysWhereItIsAsked)
{
    // A first, joined sync puts "Local" with mine.test on the server, so removing it there reads
    // as a deletion of the window's bookmark.
    ASSERT_EQ(syncNow().status, SyncOutcome::Status::Done);
    QByteArray file = testutil::readAll(server.file("bookmarks.xbel"));
    // The non-greedy match takes the "Local" folder up to its first closing tag, plus the
    // whitespace after it. Replacing that match with nothing leaves "Shared" in place.
    file.replace(QRegularExpression("<folder[^>]*>\\s*<title>Local</title>.*?</folder>\\s*",
                                    QRegularExpression::DotMatchesEverythingOption).match(QString::fromUtf8(file)).captured(0).toUtf8(),
                 "");
    ASSERT_FALSE(file.contains("mine.test"));
    testutil::writeAll(server.file("bookmarks.xbel"), file);
    QFile aged(server.file("bookmarks.xbel"));
    aged.open(QIODevice::ReadWrite);
    // The server file's modification time is set five seconds into the past.
    aged.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime);
    aged.close();
    const SyncOutcome held = syncNow();
    // The failsafe holds this deletion instead of applying it. The outcome text and the status bar
    // both name "立即同步" as the place where it will be asked about.
    ASSERT_EQ(held.status, SyncOutcome::Status::Held) << held.text.toStdString();
    EXPECT_TRUE(held.text.contains(QString::fromUtf8("立即同步"))) << held.text.toStdString();
    EXPECT_TRUE(window->statusText().contains(QString::fromUtf8("立即同步"))) << window->statusText().toStdString();
}
