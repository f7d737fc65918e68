// The browser commands on the real main window: the first-start seed, the
// submenu, and opening from the item list and the results pane with a
// stand-in browser that records its arguments.
#include "app/frmmain.h"
#include "desktop/browsermenu.h"
#include "desktop/browsers.h"
#include "find/finder.h"
#include "find/searchpanel.h"
#include "organise/folderviews.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

using platform::MsgKind;
using testutil::action;
using testutil::folder;
using testutil::item;
using testutil::messageTexts;

namespace {

// A space, double quotes, a semicolon, a $(...) command substitution and a trailing -e. The
// double-click test passes only if this whole text reaches the browser as its one argument and
// nothing named pwned is created. That holds only if no shell splits or runs it.
const char *const kTrickyAddress = "http://example.com/a b?q=\"x\";$(touch pwned) -e";

class BrowsersTest : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The stand-in writes "<number of arguments>|<first argument>".
        browser = dir.filePath("browser.sh");
        testutil::writeAll(browser, "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
                                    "printf '%s|%s' \"$#\" \"$1\" > call.tmp\nmv call.tmp call\n");
        // Owner read, write and execute only. Without the execute bit the window could not start
        // the script.
        QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void useBrowser(const QString &program)
    {
        // One browser entry with the program path in double quotes and marked Default, in CRLF
        // lines. Tests call this before start, or before FormShow, so the window reads it.
        testutil::writeAll(folderPath + "Linkery.ini",
                           "[BROWSER]\r\nCount=1\r\nBrowser1=Stand-in,\"" + program.toUtf8() + "\",Default\r\n");
    }
    void start()
    {
        // The list shows the folder row Sub first and then the items by caption, so tricky comes
        // last although it is made first.
        startWith([](URLBOOK_T &book) {
            URLFOLDER_T *work = folder(book.folders, "Work");
            folder(work->folders, "Sub");
            item(work, "tricky", kTrickyAddress, "");
            item(work, "plain", "http://plain.example/", "");
            item(work, "third", "http://third.example/", "");
        });
        window->show();
    }
    // The stand-in's record of its last start; empty after ten seconds.
    QByteArray takeCall()
    {
        const QString call = dir.filePath("call");
        // The browser runs as a separate process, so this polls every 10 ms for up to 10 s. If
        // call never appears, readAll gives the empty record.
        QDeadlineTimer deadline(10000);
        while (!QFile::exists(call) && !deadline.hasExpired())
            QThread::msleep(10);
        QByteArray recorded = testutil::readAll(call);
        // Removing the record means the next takeCall sees only a fresh start.
        QFile::remove(call);
        return recorded;
    }
    QTreeWidgetItem *row(const QString &caption)
    {
        // Only top-level rows are searched. selectRows expects every caption it is given to exist.
        for (int i = 0; i < window->m_lvURL->topLevelItemCount(); ++i)
            if (window->m_lvURL->topLevelItem(i)->text(0) == caption)
                return window->m_lvURL->topLevelItem(i);
        return nullptr;
    }
    void selectRows(const QStringList &captions)
    {
        // The window is activated and the list focused before the selection is replaced.
        // clearSelection leaves only the named rows selected.
        window->activateWindow();
        window->m_lvURL->setFocus();
        window->m_lvURL->clearSelection();
        for (const QString &caption : captions)
            row(caption)->setSelected(true);
    }

    QString browser;
};

}  // namespace

TEST_F(BrowsersTest, FirstStartSeedsTheLauncherFromPath)
{
    QTemporaryDir bin;
    // The recording script is copied as xdg-open into an empty folder. PATH is set to that folder
    // only while the window is built, so the first-start seed can find only this program. PATH is
    // restored straight after construction.
    QFile::copy(browser, bin.filePath("xdg-open"));
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8());
    window = std::make_unique<TfrmMain>(folderPath);
    qputenv("PATH", searchPath);

    // No useBrowser call came first, so the one entry here was written by the window's first
    // start. Its name carries the program name in parentheses, and its path is the one found on
    // PATH.
    platform::IniFile ini(folderPath + "Linkery.ini");
    EXPECT_EQ(ini.value("BROWSER", "Count"), "1");
    EXPECT_EQ(ini.value("BROWSER", "Browser1"), "默认浏览器 (xdg-open),\"" + bin.filePath("xdg-open") + "\",Default");

    window->show();
    EXPECT_EQ(window->browsers().browserPath(), bin.filePath("xdg-open"));
    QMenu *submenu = window->findChild<QMenu *>("m_muiBrowser");
    ASSERT_NE(submenu, nullptr);
    // The title is the seeded name without its (xdg-open) part. The three entries are the checked
    // browser, a separator and the custom entry last.
    EXPECT_EQ(submenu->title(), "默认浏览器");
    const QList<QAction *> entries = submenu->actions();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_TRUE(entries[1]->isSeparator());
    EXPECT_EQ(entries[2]->text(), "自定义...");
}

TEST_F(BrowsersTest, DoubleClickOpensTheItemWithItsAddressAsTheOneArgument)
{
    useBrowser(browser);
    start();
    ASSERT_EQ(testutil::captions(window->m_lvURL), (QStringList{"Sub", "plain", "third", "tricky"}));

    selectRows({"tricky"});
    // The handler is called directly. A record of 1| followed by the whole address shows $# was 1
    // and $1 held everything. The missing pwned file shows the substitution never ran.
    window->browsers().m_lvURLDblClick();
    EXPECT_EQ(takeCall(), QByteArray("1|") + kTrickyAddress);
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));

    // A real double-click on a row.
    const QRect plain = window->m_lvURL->visualItemRect(row("plain"));
    // The single click selects plain first, so the double-click that follows acts on that row.
    QTest::mouseClick(window->m_lvURL->viewport(), Qt::LeftButton, Qt::NoModifier, plain.center());
    QTest::mouseDClick(window->m_lvURL->viewport(), Qt::LeftButton, Qt::NoModifier, plain.center());
    EXPECT_EQ(takeCall(), "1|http://plain.example/");

    // A folder row moves the tree to that folder and starts nothing.
    selectRows({"Sub"});
    window->browsers().m_lvURLDblClick();
    EXPECT_EQ(window->views().selectedNode()->text(0), "Sub");
    // This is checked at once, with no wait. A folder row only selects Sub in the tree.
    EXPECT_FALSE(QFile::exists(dir.filePath("call")));

    // The results pane opens through the same browser.
    window->finder().m_muiSearchClick();
    // The search panel is opened and searches for third; its first result is selected and opened.
    // The same record shows the results pane uses the configured browser.
    window->finder().searchPanel()->m_edtFind->setText("third");
    window->finder().searchPanel()->m_btnSearch->click();
    window->m_lvFind->topLevelItem(0)->setSelected(true);
    window->finder().OpenResult();
    EXPECT_EQ(takeCall(), "1|http://third.example/");
    // None of these opens showed a message box.
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(BrowsersTest, OpenInThePopupMenu)
{
    // A path that does not exist, so every start fails and shows an error box.
    useBrowser(dir.filePath("no-such-browser"));
    start();
    QMenu *popup = window->findChild<QMenu *>("m_pmuURL");
    QAction *open = action(*window, "m_pmuiOpen");
    ASSERT_EQ(popup->actions().constFirst(), open);
    EXPECT_EQ(popup->defaultAction(), open);

    selectRows({"Sub", "plain"});
    window->browsers().m_pmuURLPopup();
    // m_pmuURLPopup updates the action: Open is disabled while a folder row is selected and
    // enabled when only items are selected.
    EXPECT_FALSE(open->isEnabled());
    selectRows({"plain", "third", "tricky"});
    window->browsers().m_pmuURLPopup();
    EXPECT_TRUE(open->isEnabled());

    // Each item starts the browser once; each failure has its own box.
    open->trigger();
    const QStringList failures = messageTexts(MsgKind::Error);
    // Three items were selected and three boxes are expected, so one failure does not stop the
    // next item from being tried.
    ASSERT_EQ(failures.size(), 3);
    for (const QString &failure : failures)
        EXPECT_TRUE(failure.startsWith("打开浏览器失败。\n")) << failure.toStdString();

    // Several rows with folder rows among them: the folder rows are passed over.
    useBrowser(browser);
    // FormShow is called after the ini changes, so the working browser is used without building a
    // new window.
    window->browsers().FormShow();
    selectRows({"Sub", "plain"});
    // The click handler is called directly, past the Open action that the popup would disable. Sub
    // is passed over and only plain starts the browser.
    window->browsers().m_pmuiOpenClick();
    EXPECT_EQ(takeCall(), "1|http://plain.example/");
    EXPECT_TRUE(messageTexts().isEmpty());
}
