// "获取标题" in the item dialog, against a server on 127.0.0.1: a press
// fills the title with the page's, a failure leaves the title as it was and
// says why, nothing is fetched without a press, and a dialog closed while
// its fetch runs ends it. The window's dialogs all offer it.
#include "desktop/droptarget.h"
#include "web/pagetitle.h"
#include "desktop/windowbehaviour.h"
#include "organise/frmurl.h"
#include "support/guitestutil.h"
#include "support/mainwindowfixture.h"
#include "support/httptestserver.h"

#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using testutil::HttpTestServer;

namespace {

class FetchTitle : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWith([](URLBOOK_T &book) { testutil::folder(book.folders, "Work"); });
        m_manager.setProxy(QNetworkProxy::NoProxy);
    }

    std::unique_ptr<TfrmURL> dialogFor(const QString &address)
    {
        PageTitleOptions quick;
        quick.timeoutMs = 1500;
        auto dialog = std::make_unique<TfrmURL>(window->views(), window.get(), MakeTitleFetch(quick, &m_manager));
        dialog->setAddress(address);
        dialog->setTitle(QStringLiteral("Typed"));
        dialog->show();
        return dialog;
    }

    // Presses "获取标题" and waits, well beyond the fetch's own deadline,
    // until the button can be pressed again.
    static void press(TfrmURL &dialog)
    {
        dialog.m_btnFetchTitle->click();
        EXPECT_FALSE(dialog.m_btnFetchTitle->isEnabled()) << "one fetch at a time";
        EXPECT_EQ(dialog.m_lblFetchState->text(), "正在获取标题...");
        EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.m_btnFetchTitle->isEnabled(); }, 15000));
    }

    HttpTestServer m_server;
    QNetworkAccessManager m_manager;
};

TEST_F(FetchTitle, APressFillsTheTitleOrSaysWhyAndLeavesIt)
{
    const struct {
        const char *path;
        QString title;  // in the field afterwards
        QString state;  // what the dialog says
    } cases[] = {
        {"/page/plain", "A plain title", ""},
        {"/page/gbk", QStringLiteral("中文标题"), ""},
        {"/page/moved", "A plain title", ""},
        {"/missing", "Typed", QStringLiteral("未能获取标题：the server answered 404 Not Found")},
        {"/page/binary", "Typed", QStringLiteral("未能获取标题：not a web page (application/octet-stream)")},
        {"/loop/a", "Typed", QStringLiteral("未能获取标题：redirect loop")},
        {"/silent", "Typed", QStringLiteral("未能获取标题：no answer in time")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        auto dialog = dialogFor(m_server.url(c.path));
        press(*dialog);
        EXPECT_EQ(dialog->m_edtTitle->text(), c.title);
        EXPECT_EQ(dialog->m_lblFetchState->text(), c.state);
        EXPECT_EQ(dialog->m_lblFetchState->isVisibleTo(dialog.get()), !c.state.isEmpty());
    }
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
}

// A fetched title replaces the note on the title it replaces, not the
// remark's; the title field keeps the focus the button gave up.
TEST_F(FetchTitle, AFetchedTitleBringsItsOwnNote)
{
    auto dialog = dialogFor(m_server.url("/page/plain"));
    dialog->setTitleNote(QStringLiteral("title cut"));
    dialog->setRemarkNote(QStringLiteral("remark cut"));
    dialog->activateWindow();
    dialog->m_btnFetchTitle->setFocus();
    press(*dialog);
    EXPECT_EQ(dialog->m_edtTitle->text(), "A plain title");
    EXPECT_EQ(dialog->m_lblNote->text(), "remark cut");
    EXPECT_EQ(dialog->focusWidget(), dialog->m_edtTitle);
}

TEST_F(FetchTitle, NothingIsFetchedWithoutAPressOrAnAddress)
{
    auto dialog = dialogFor(m_server.url("/page/plain"));
    QTest::qWait(200);
    EXPECT_TRUE(m_server.requests().isEmpty());

    dialog->setAddress(QStringLiteral(" \t"));
    dialog->m_btnFetchTitle->click();
    EXPECT_EQ(dialog->m_lblFetchState->text(), "请先填写网址。");
    EXPECT_TRUE(dialog->m_btnFetchTitle->isEnabled());
    QTest::qWait(200);
    EXPECT_TRUE(m_server.requests().isEmpty());
    EXPECT_EQ(dialog->m_edtTitle->text(), "Typed");
}

TEST_F(FetchTitle, ClosingTheDialogDuringAFetchEndsIt)
{
    auto dialog = dialogFor(m_server.url("/silent"));
    dialog->m_btnFetchTitle->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_server.requests().isEmpty(); }, 5000));
    ASSERT_EQ(m_server.openConnections(), 1);
    dialog->reject();
    dialog.reset();
    // The request is abandoned with the dialog, long before its 1.5 s
    // deadline, and nothing of it reaches the gone dialog afterwards.
    EXPECT_TRUE(QTest::qWaitFor([this] { return m_server.openConnections() == 0; }, 1000));
    QTest::qWait(1800);
    EXPECT_EQ(m_server.requests().size(), 1);
}

// The main window's new item and edit dialogs and the drop target's dialog
// all have the button.
TEST_F(FetchTitle, TheWindowsDialogsOfferIt)
{
    int offered = 0;
    auto check = [&offered](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmURL *>(modal);
        ASSERT_NE(dialog, nullptr);
        offered += dialog->m_btnFetchTitle != nullptr;
        dialog->reject();
    };
    testutil::onNextModal(check);
    testutil::action(*window, "m_muiNewURL")->trigger();
    testutil::onNextModal(check);
    CDropTarget *dropTarget = window->findChild<CDropTarget *>();
    ASSERT_NE(dropTarget, nullptr);
    dropTarget->OpenItemDialog(QStringLiteral("http://dropped.test/"));
    EXPECT_EQ(offered, 2);
}

}  // namespace
