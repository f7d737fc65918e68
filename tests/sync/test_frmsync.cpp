// "同步": the settings kept in Linkery.ini without the password, the plain
// warning for an address without HTTPS, and the owner called back.
#include "platform/messagebox.h"
#include "store/settings.h"
#include "sync/frmsync.h"
#include "sync/syncpassword.h"
#include "sync/syncsettings.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

TEST(FrmSync, KeepsTheSettingsAndCallsTheOwner)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    platform::testing::reset();
    QTemporaryDir dir;
    Settings settings(dir.filePath("Linkery.ini"));
    SyncPasswordStore passwords;
    int syncs = 0, stops = 0;
    TfrmSync dialog(settings, passwords, {[&] { ++syncs; }, [&] { ++stops; }}, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.m_lblLast->text(), QString::fromUtf8("同步未开启。"));
    EXPECT_FALSE(dialog.m_lblInsecure->isVisible());

    dialog.m_edtUrl->setText("http://nas.local/dav/bookmarks.xbel");
    dialog.m_edtUser->setText("alice");
    dialog.m_edtPassword->setText("pa55word");
    dialog.m_btnSyncNow->click();
    // Plain HTTP is refused until allowed, with the reason.
    const auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QString::fromUtf8("允许不加密的 HTTP 地址")));
    EXPECT_EQ(syncs, 0);

    dialog.m_chkInsecure->setChecked(true);
    EXPECT_TRUE(dialog.m_lblInsecure->isVisible());
    EXPECT_TRUE(dialog.m_lblInsecure->text().contains(QString::fromUtf8("明文")));
    dialog.m_btnSyncNow->click();
    EXPECT_EQ(syncs, 1);
    const SyncSettings kept = ReadSyncSettings(settings);
    EXPECT_EQ(kept.url, "http://nas.local/dav/bookmarks.xbel");
    EXPECT_EQ(kept.user, "alice");
    EXPECT_TRUE(kept.allowInsecure);
    EXPECT_TRUE(kept.enabled);
    EXPECT_EQ(SyncPasswordStore::passwordOfRun(kept.url, kept.user), "pa55word");
    EXPECT_FALSE(testutil::readAll(settings.path()).contains("pa55word"));
    EXPECT_TRUE(dialog.m_edtPassword->text().isEmpty());

    dialog.m_btnStopSync->click();
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(ReadSyncSettings(settings).enabled);
    EXPECT_EQ(ReadSyncSettings(settings).url, kept.url);

    dialog.m_edtUrl->setText("https://host/");
    dialog.m_btnOK->click();
    EXPECT_EQ(platform::testing::takeShownMessages().size(), 1);  // no file in the address
    EXPECT_TRUE(dialog.isVisible());
    SyncPasswordStore::forgetForRun(kept.url, kept.user);
}

// No secret store: the dialog says the password is asked at each start;
// a password written into the address is taken out of it and used.
TEST(FrmSync, SaysWhereThePasswordIsKeptAndTakesItOutOfTheAddress)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    platform::testing::reset();
    QTemporaryDir dir;
    Settings settings(dir.filePath("Linkery.ini"));
    SyncPasswordStore passwords;
    TfrmSync dialog(settings, passwords, {[] {}, [] {}}, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.m_lblPassword->text().isEmpty(); }, 30000));
    EXPECT_TRUE(dialog.m_lblPassword->text().contains(QString::fromUtf8("每次启动"))) << dialog.m_lblPassword->text().toStdString();
    EXPECT_FALSE(dialog.m_edtPassword->placeholderText().contains(QString::fromUtf8("已保存")));

    dialog.m_edtUrl->setText("https://alice:pa%3Ass@nas.local/dav/bookmarks.xbel");
    dialog.m_btnOK->click();
    const SyncSettings kept = ReadSyncSettings(settings);
    EXPECT_EQ(kept.url, "https://alice@nas.local/dav/bookmarks.xbel");
    EXPECT_EQ(kept.user, "alice");
    EXPECT_EQ(SyncPasswordStore::passwordOfRun(kept.url, kept.user), "pa:ss");
    EXPECT_FALSE(testutil::readAll(settings.path()).contains("pa"
                                                             "%3Ass"));
    EXPECT_FALSE(testutil::readAll(settings.path()).contains("pa:ss"));
    SyncPasswordStore::forgetForRun(kept.url, kept.user);
}
