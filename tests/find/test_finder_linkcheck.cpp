// "检查失效链接" on the real main window against a server on 127.0.0.1: the
// dead and moved addresses in the results pane with their folders and
// reasons, opened and deleted there; stopping; a search taking the pane.
#include "app/frmmain.h"
#include "find/finder.h"
#include "find/linkcheck.h"
#include "find/resultspane.h"
#include "find/searchpanel.h"
#include "organise/folderviews.h"
#include "platform/messagebox.h"
#include "support/mainwindowfixture.h"
#include "support/httptestserver.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using testutil::FindNodeByPath;
using testutil::action;

namespace {

class FinderLinkCheck : public testutil::MainWindowFixture {
protected:
    // Work (Gone, Fine) with Old (Renamed) below it, and Notes (Mirror, a
    // silent server).
    void start()
    {
        startWith([this](URLBOOK_T &book) {
            URLFOLDER_T *work = testutil::folder(book.folders, "Work");
            testutil::item(work, "Gone", url("/missing"));
            testutil::item(work, "Fine", url("/ok"));
            testutil::item(testutil::folder(work->folders, "Old"), "Renamed", url("/old"));
            URLFOLDER_T *notes = testutil::folder(book.folders, "Notes");
            testutil::item(notes, "Mirror", "ftp://127.0.0.1/pub/");
        });
        window->show();
    }
    std::string url(const char *path) const { return server.url(QString::fromLatin1(path)).toStdString(); }

    Finder &finder() { return window->finder(); }
    ResultsPane *pane() { return finder().resultsPane(); }
    QTreeWidget *results() { return window->m_lvFind; }
    QStringList column(int c)
    {
        QStringList out;
        for (int i = 0; i < results()->topLevelItemCount(); ++i)
            out << results()->topLevelItem(i)->text(c);
        return out;
    }
    // Starts the check from the menu and waits for its end.
    void checkAll()
    {
        QSignalSpy finished(finder().linkChecker(), &LinkChecker::finished);
        action(*window, "m_muiCheckLinks")->trigger();
        ASSERT_TRUE(finished.wait(10000));
    }

    testutil::HttpTestServer server;
};

TEST_F(FinderLinkCheck, ListsTheDeadAndMovedWithReasonsToOpenAndDelete)
{
    start();
    pane()->hide();
    checkAll();
    EXPECT_TRUE(pane()->isVisible());
    EXPECT_FALSE(pane()->m_pbCheck->isVisible());
    EXPECT_TRUE(action(*window, "m_muiCheckLinks")->isEnabled());
    EXPECT_EQ(column(0), (QStringList{"Gone", "Renamed"}));
    EXPECT_EQ(column(2), (QStringList{"\\Work", "\\Work\\Old"}));
    EXPECT_EQ(column(3), (QStringList{"失效：服务器答复 404 Not Found",
                                      "moved permanently to " + server.url("/ok")}));
    EXPECT_FALSE(results()->isColumnHidden(3));
    EXPECT_EQ(results()->headerItem()->text(3), "检查结果");
    EXPECT_EQ(window->statusText(), "链接检查完成：4 个网址，1 个失效，1 个已转移");
    // Nothing was changed by the check.
    URLFOLDER_T *work = NodeFolder(FindNodeByPath(window->m_tvFolder, "\\Work"));
    ASSERT_EQ(work->items.size(), 2u);

    // Opened and deleted as search results are.
    // (the address goes to the spy alone: no browser of this machine starts)
    QObject::disconnect(&finder(), &Finder::openAddress, nullptr, nullptr);
    QSignalSpy opened(&finder(), &Finder::openAddress);
    results()->topLevelItem(1)->setSelected(true);
    finder().OpenResult();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toString(), server.url("/old"));
    results()->clearSelection();
    results()->topLevelItem(0)->setSelected(true);
    focus(results());
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    pane()->m_pmuiFDelete->trigger();
    testutil::messageTexts();
    EXPECT_EQ(column(0), QStringList{"Renamed"});
    ASSERT_EQ(work->items.size(), 1u);
    EXPECT_EQ(work->items.front()->title, "Fine");

    // A search afterwards shows its three columns again.
    window->finder().searchPanel()->m_edtFind->setText("Fine");
    window->finder().searchPanel()->m_btnSearch->click();
    EXPECT_EQ(column(0), QStringList{"Fine"});
    EXPECT_TRUE(results()->isColumnHidden(3));
    EXPECT_EQ(pane()->m_lblFindHead->text(), "搜索结果");
}

// No network at all: the check stops and says so; what it could not reach
// is not listed as dead, what a server answered still is.
TEST_F(FinderLinkCheck, WithNoNetworkTheCheckStopsAndListsNothingItCouldNotReach)
{
    startWith([this](URLBOOK_T &book) {
        URLFOLDER_T *work = testutil::folder(book.folders, "Work");
        testutil::item(work, "Gone", url("/missing"));
        testutil::item(work, "Lost", "http://nowhere.invalid/");
        testutil::item(work, "Far", "http://elsewhere.invalid/");
    });
    window->show();
    finder().linkChecker()->setNetworkProbe([] { return false; });
    checkAll();
    EXPECT_TRUE(finder().linkChecker()->offline());
    const QStringList listed = column(0);
    EXPECT_TRUE(listed.isEmpty() || listed == QStringList{"Gone"}) << listed.join(',').toStdString();
    EXPECT_EQ(pane()->m_lblFindHead->text(), "检查链接：这台电脑似乎没有连上网络，检查已停止；没有网址因此被判为失效。");
    EXPECT_EQ(window->statusText(), "这台电脑似乎没有连上网络，检查已停止；没有网址因此被判为失效。");
    EXPECT_TRUE(action(*window, "m_muiCheckLinks")->isEnabled());
}

TEST_F(FinderLinkCheck, AMovedAddressTakesItsNewAddressAsOneChangeThatCanBeUndone)
{
    start();
    checkAll();
    ASSERT_EQ(column(0), (QStringList{"Gone", "Renamed"}));
    // The reason column is wide enough for its longest text.
    for (int i = 0; i < results()->topLevelItemCount(); ++i)
        EXPECT_GE(results()->columnWidth(3),
                  results()->fontMetrics().horizontalAdvance(results()->topLevelItem(i)->text(3)));

    focus(results());
    results()->topLevelItem(0)->setSelected(true);
    pane()->m_pmuFindPopup();
    EXPECT_FALSE(pane()->m_pmuiFNewAddress->isEnabled());  // a dead one has none
    results()->topLevelItem(1)->setSelected(true);
    pane()->m_pmuFindPopup();
    ASSERT_TRUE(pane()->m_pmuiFNewAddress->isEnabled());
    pane()->m_pmuiFNewAddress->trigger();

    URLFOLDER_T *old = NodeFolder(FindNodeByPath(window->m_tvFolder, "\\Work\\Old"));
    ASSERT_EQ(old->items.size(), 1u);
    EXPECT_EQ(QString::fromStdString(old->items.front()->address), server.url("/ok"));
    EXPECT_EQ(old->items.front()->title, "Renamed");
    EXPECT_EQ(column(0), QStringList{"Gone"});
    EXPECT_EQ(window->statusText(), "1 个网址已改为新地址");
    EXPECT_TRUE(testutil::messageTexts().isEmpty());

    QAction *undo = action(*window, "m_muiUndo");
    EXPECT_TRUE(undo->text().contains("采用新地址")) << undo->text().toStdString();
    undo->trigger();
    EXPECT_EQ(QString::fromStdString(old->items.front()->address), server.url("/old"));
}

TEST_F(FinderLinkCheck, StopListsWhatWasCheckedAndASearchTakesThePane)
{
    startWith([this](URLBOOK_T &book) {
        URLFOLDER_T *a = testutil::folder(book.folders, "A");
        testutil::item(a, "Gone", url("/missing"));
        testutil::item(a, "Quiet", url("/silent"));
    });
    window->show();
    LinkChecker *checker = finder().linkChecker();
    QSignalSpy progress(checker, &LinkChecker::progress);
    QSignalSpy finished(checker, &LinkChecker::finished);
    action(*window, "m_muiCheckLinks")->trigger();
    EXPECT_TRUE(pane()->m_pbCheck->isVisible());
    EXPECT_FALSE(action(*window, "m_muiCheckLinks")->isEnabled());
    ASSERT_TRUE(progress.wait(5000));
    EXPECT_EQ(window->statusText(), "检查链接中 1/2 ...");
    EXPECT_EQ(pane()->m_pbCheck->value(), 1);
    EXPECT_EQ(pane()->m_lblCheck->text(), "已检查 1/2");
    // Listed as soon as it is found.
    EXPECT_EQ(column(0), QStringList{"Gone"});

    pane()->m_btnStopCheck->click();
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(column(0), QStringList{"Gone"});
    EXPECT_EQ(window->statusText(), "链接检查已停止：已检查 1/2 个网址，1 个失效，0 个已转移");
    EXPECT_FALSE(pane()->m_btnStopCheck->isVisible());

    // A search while a check runs stops it, and its results stay.
    action(*window, "m_muiCheckLinks")->trigger();
    ASSERT_TRUE(checker->isRunning());
    finder().searchPanel()->m_edtFind->setText("Quiet");
    finder().searchPanel()->m_btnSearch->click();
    EXPECT_FALSE(checker->isRunning());
    ASSERT_TRUE(finished.wait(3000));
    EXPECT_EQ(column(0), QStringList{"Quiet"});
    EXPECT_EQ(window->statusText(), "找到 1 个");
    EXPECT_TRUE(action(*window, "m_muiCheckLinks")->isEnabled());
}

// The folder popup's entry checks the selected folder and everything below it.
TEST_F(FinderLinkCheck, TheFolderPopupChecksOneFolderWithItsSubFolders)
{
    start();
    window->m_tvFolder->setCurrentItem(FindNodeByPath(window->m_tvFolder, "\\Work\\Old"));
    QSignalSpy finished(finder().linkChecker(), &LinkChecker::finished);
    QAction *entry = action(*window, "m_pmuiFCheckLinks");
    entry->trigger();
    EXPECT_FALSE(entry->isEnabled());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(column(0), QStringList{"Renamed"});
    EXPECT_EQ(window->statusText(), "链接检查完成：1 个网址，0 个失效，1 个已转移");

    window->m_tvFolder->setCurrentItem(FindNodeByPath(window->m_tvFolder, "\\Work"));
    entry->trigger();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(column(0), (QStringList{"Gone", "Renamed"}));
}

}  // namespace
