// The page copies' commands in the window: a folder's pages copied with a
// progress dialog, the search panel's "网页内容" finding an item by two
// Chinese characters of its page, "打开网页副本" giving the browser a local
// file, and copies following "采用新地址".
#include "find/finder.h"
#include "find/pagekeeper.h"
#include "find/resultspane.h"
#include "find/searchpanel.h"
#include "organise/folderviews.h"
#include "platform/messagebox.h"
#include "support/pageserver.h"
#include "support/subsystemfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::action;
using testutil::folder;
using testutil::item;

namespace {

class PageKeeperTest : public testutil::SubsystemFixture {
protected:
    void SetUp() override
    {
        SubsystemFixture::SetUp();
        // The UTF-8 page holds the Chinese text that is searched for later and the <title> that
        // the copies dialog shows; the English page is served as plain text/html.
        server.put("/zh.html", "text/html; charset=utf-8",
                   QStringLiteral("<html><head><title>中文</title></head><body><p>网页副本离线可读</p></body></html>").toUtf8());
        server.put("/en.html", "text/html", "<html><body><p>English words</p></body></html>");
        const std::string zh = server.url("/zh.html").toStdString();
        const std::string en = server.url("/en.html").toStdString();
        // The addresses are captured by value as std::string, so the lambda needs nothing from the
        // fixture when startWith runs it on the book: "Chinese page" goes in Work and "English
        // page" in Work\Sub.
        startWith([zh, en](URLBOOK_T &book) {
            URLFOLDER_T *work = folder(book.folders, "Work");
            item(work, "Chinese page", zh, "");
            item(folder(work->folders, "Sub"), "English page", en, "");
        });
        // Only a path inside the temporary dir; the test expects the copies under dataFile +
        // ".pages". The keeper reads the path through a lambda, so it sees whatever dataFile holds
        // at the time of each call.
        dataFile = dir.filePath("book.LKB");
        finder = std::make_unique<Finder>(*views, window.get());
        // The window holds the panels the finder makes.
        finder->searchPanel()->setParent(window.get());
        finder->resultsPane()->setParent(window.get());
        // The keeper is given *finder by reference, so it is made after the finder and must be
        // reset before it.
        keeper = std::make_unique<PageKeeper>(*views, *settings, *finder, [this] { return dataFile; }, window.get());
        finder->addCommands(menus);
        keeper->addCommands(menus);
    }
    void TearDown() override
    {
        // Reset order matters: the keeper goes first because it holds the finder, and both go
        // before the base fixture tears down the window and the views they were given.
        keeper.reset();
        finder.reset();
        SubsystemFixture::TearDown();
    }

    QTemporaryDir dir;
    QString dataFile;
    testutil::PageServer server;
    std::unique_ptr<Finder> finder;
    std::unique_ptr<PageKeeper> keeper;
};

TEST_F(PageKeeperTest, FolderCopiedThenFoundByItsWordsAndOpened)
{
    // Menus shown make no store.
    emit menus.listPopup->aboutToShow();
    EXPECT_FALSE(QFileInfo::exists(dataFile + ".pages"));

    // The spy is attached before the trigger so that it catches the status text emitted when
    // saving ends.
    QSignalSpy status(keeper.get(), &PageKeeper::statusTextChanged);
    action(*window, "m_pmuiFSaveCopies")->trigger();
    EXPECT_NE(window->findChild<QProgressDialog *>("m_dlgPageCopies"), nullptr);
    // Saving runs while the event loop turns; qWaitFor keeps processing events for up to 20 s
    // until isSaving() is false.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !keeper->isSaving(); }, 20000));
    // Exactly one status change: a single summary after both pages, with a count of 2 that matches
    // the two items in the book.
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0][0].toString(), QStringLiteral("已保存 2 个网页副本，0 个失败"));
    ASSERT_NE(keeper->store(), nullptr);
    EXPECT_EQ(keeper->store()->copiesOf(server.url("/zh.html")).size(), 1);

    SearchPanel *panel = finder->searchPanel();
    // Content search starts unticked, and "副本" appears only in the page text, not in any title,
    // address or remark, so the first search must find nothing.
    EXPECT_FALSE(panel->m_cbContent->isChecked());
    panel->m_edtFind->setText(QStringLiteral("副本"));
    panel->m_btnSearch->click();
    QTreeWidget *results = finder->resultList();
    EXPECT_EQ(results->topLevelItemCount(), 0);  // not without "网页内容"
    panel->m_cbContent->setChecked(true);
    panel->m_btnSearch->click();
    ASSERT_EQ(results->topLevelItemCount(), 1);
    EXPECT_EQ(results->topLevelItem(0)->text(0), "Chinese page");
    // Column 2 is the folder path and column 3 holds the page-text excerpt that matched.
    EXPECT_EQ(results->topLevelItem(0)->text(2), "\\Work");
    EXPECT_TRUE(results->topLevelItem(0)->text(3).contains(QStringLiteral("网页副本离线可读")));

    // The open-copy command acts on the selected result row.
    results->topLevelItem(0)->setSelected(true);
    QSignalSpy opened(keeper.get(), &PageKeeper::openAddress);
    action(*window, "m_pmuiFOpenCopy")->trigger();
    ASSERT_EQ(opened.size(), 1);
    // The emitted address is a file URL; turning it into a local path and reading it proves the
    // copy is on disk under the .pages folder.
    QFile file(QUrl(opened[0][0].toString()).toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("网页副本离线可读")));
    EXPECT_TRUE(file.fileName().startsWith(dataFile + ".pages/"));

    // "网页副本..." lists the copy; deleting it leaves none.
    FillItemList(views->list(), book.folders.front());
    // Scans every row and keeps the last one for which RowItem gives a value; rows it rejects are
    // skipped.
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < views->list()->topLevelItemCount(); ++i)
        if (RowItem(views->list()->topLevelItem(i)))
            row = views->list()->topLevelItem(i);
    ASSERT_NE(row, nullptr);
    row->setSelected(true);
    // The handler runs when the copies dialog opens modally. Opening the copy emits openAddress a
    // second time. Delete asks for confirmation, so the answer is set just before that click.
    testutil::onNextModal([](QWidget *dialog) {
        auto *copies = dialog->findChild<QTreeWidget *>("m_lvCopies");
        ASSERT_NE(copies, nullptr);
        EXPECT_EQ(copies->topLevelItemCount(), 1);
        // Column 2 shows "200" for the saved copy, and column 3 the <title> text of zh.html.
        EXPECT_EQ(copies->topLevelItem(0)->text(2), "200");
        EXPECT_EQ(copies->topLevelItem(0)->text(3), QStringLiteral("中文"));
        dialog->findChild<QPushButton *>("m_btnOpenCopy")->click();
        platform::testing::setNextAnswer(platform::MsgAnswer::Yes);
        dialog->findChild<QPushButton *>("m_btnDeleteCopy")->click();
        EXPECT_EQ(copies->topLevelItemCount(), 0);
        dialog->findChild<QPushButton *>("m_btnClose")->click();
    });
    // aboutToShow is emitted so the copies command gets its enabled state for the selected row
    // before it is checked.
    emit menus.listPopup->aboutToShow();
    ASSERT_TRUE(action(*window, "m_pmuiCopies")->isEnabled());
    action(*window, "m_pmuiCopies")->trigger();
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(keeper->store()->copiesOf(server.url("/zh.html")).isEmpty());
    testutil::messageTexts();
    // A copy is made again so that there is one for the address adoption below to move.
    keeper->saveCopies({server.url("/zh.html")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !keeper->isSaving(); }, 20000));

    // An adopted address moves the copies: none are left under the old address and one is under
    // the new one.
    emit finder->addressAdopted(server.url("/zh.html"), "https://moved.example/zh");
    EXPECT_TRUE(keeper->store()->copiesOf(server.url("/zh.html")).isEmpty());
    EXPECT_EQ(keeper->store()->copiesOf("https://moved.example/zh").size(), 1);
}

TEST_F(PageKeeperTest, StopEndsTheCopiesAndNoCopyIsSaid)
{
    // A page that starts and never goes on: the copies run until stopped.
    server.stalled("/en.html");
    action(*window, "m_pmuiFSaveCopies")->trigger();
    QPointer<QProgressDialog> progress = window->findChild<QProgressDialog *>("m_dlgPageCopies");
    ASSERT_NE(progress, nullptr);
    // Waiting for two requests ensures the stalled page has been asked for, so copying is still in
    // flight when it is stopped.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server.requests().size() >= 2; }, 5000));
    // The QPointer goes null if the dialog is deleted; a live pointer means copying has not ended
    // by itself.
    ASSERT_TRUE(progress) << "still copying";
    // The dialog's only QPushButton is clicked to stop; isSaving() is false right after the click,
    // without waiting.
    progress->findChild<QPushButton *>()->click();
    EXPECT_FALSE(keeper->isSaving());

    // An address with no copy makes openCopy return false and raise exactly one message.
    EXPECT_FALSE(keeper->openCopy("http://never.example/"));
    EXPECT_EQ(testutil::messageTexts(), QStringList{QStringLiteral("这个网页还没有副本。")});
}

}  // namespace
