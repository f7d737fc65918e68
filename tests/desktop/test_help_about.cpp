/*
 * Tests the help paths. OpenHelp looks for help/index.html under the folder it is given and hands
 * that file's canonical URL to the desktop service. When that fails, it uses the chosen browser
 * program, or else shows a message that names where the manual is. TfrmAbout shows the library
 * versions, the data file in use and a link to the manual, and HelpCommands puts the help menu,
 * tool button and F1 key on a window. Each test starts from a reset platform test layer and uses a
 * temporary folder as the place searched for the manual.
 */
#include "desktop/frmabout.h"
#include "desktop/help.h"
#include "desktop/helpcommands.h"
#include "platform/desktopservices.h"
#include "organise/mainmenus.h"
#include "platform/messagebox.h"
#include "support/mainwindowfixture.h"
#include "support/guitestutil.h"
#include "support/testutil.h"

#include <QDir>
#include <QThread>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class HelpAndAbout : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both resets run before every test, so URLs, message boxes or a queued open result left
        // by an earlier test cannot show up in this test's checks.
        platform::testing::reset();
        platform::testing::resetOpenRecording();
    }
    // Takes the recorded message boxes and keeps only their texts. Because they are taken, a later
    // call sees only boxes shown after this one, which is why an empty result can mean "no box
    // since the last check".
    QStringList shownTexts()
    {
        QStringList texts;
        for (const platform::ShownMessage &shown : platform::testing::takeShownMessages())
            texts << shown.text;
        return texts;
    }
    // A browser program that writes the address it is given into `argument`.
    QString recordingBrowser(const QString &argument)
    {
        const QString browser = dir.filePath(QStringLiteral("browser"));
        // printf '%s' writes $1 with no newline, so the file holds exactly the argument the
        // program got. The output path sits inside single quotes in the script, so it must not
        // itself contain a single quote.
        testutil::writeAll(browser, "#!/bin/sh\nprintf '%s' \"$1\" > '" + argument.toUtf8() + "'\n");
        // The owner must be able to execute the script, or it cannot be started as a browser
        // program.
        QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return browser;
    }
    // Serves both as the folder OpenHelp searches for help/index.html and as the home of the
    // recording scripts; it is removed with the fixture.
    QTemporaryDir dir;
};

}  // namespace

TEST_F(HelpAndAbout, HelpOpensTheManualOrSaysItFailed)
{
    // OpenHelp expects the manual at help/index.html below the folder passed to it.
    const QString manual = dir.filePath(QStringLiteral("help/index.html"));

    // No manual: nothing is handed to the desktop, the file looked for is
    // named.
    EXPECT_FALSE(OpenHelp(nullptr, dir.path()));
    // A missing manual is detected before any desktop call, so nothing is recorded as opened.
    EXPECT_TRUE(platform::testing::takeOpenedUrls().isEmpty());
    // The path in the message is the plain one, not the canonical one: the file does not exist
    // yet, and canonicalFilePath returns an empty string for a missing file.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("打开帮助文件失败！\n") + manual});

    // An empty file is enough; only its existence is checked.
    QDir().mkpath(QFileInfo(manual).path());
    QFile(manual).open(QIODevice::WriteOnly);
    EXPECT_TRUE(OpenHelp(nullptr, dir.path()));
    // The expected URL comes from the canonical path, so links in the temporary folder's path are
    // resolved the same way OpenHelp resolves them. A plain path could differ from it.
    EXPECT_EQ(platform::testing::takeOpenedUrls(), QList<QUrl>{QUrl::fromLocalFile(QFileInfo(manual).canonicalFilePath())});
    EXPECT_TRUE(shownTexts().isEmpty());

    // The desktop has no handler for it, nor a browser to fall back on: where
    // the manual is, to open by hand.
    platform::testing::setNextOpenResult(false);
    // With the desktop refusing and no browser given, OpenHelp returns false and the message ends
    // with the canonical path, so the user can open the file by hand.
    EXPECT_FALSE(OpenHelp(nullptr, dir.path()));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("打开帮助文件失败！\n没有能显示帮助的浏览器。帮助文件在：\n")
                                        + QFileInfo(manual).canonicalFilePath()});

    // Then the browser chosen in 默认浏览器 opens it, the file as its argument.
    const QString argument = dir.filePath(QStringLiteral("arg"));
    const QString browser = recordingBrowser(argument);
    // The queued failure makes the desktop refuse, so the success that follows can only come from
    // the browser program.
    platform::testing::setNextOpenResult(false);
    EXPECT_TRUE(OpenHelp(nullptr, dir.path(), browser));
    EXPECT_TRUE(shownTexts().isEmpty());
    // The script runs as a separate process, so its output file is polled every 10 ms for up to
    // ten seconds.
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(argument) && !deadline.hasExpired())
        QThread::msleep(10);
    // The browser receives the file URL string, not the bare path.
    EXPECT_EQ(QString::fromUtf8(testutil::readAll(argument)),
              QUrl::fromLocalFile(QFileInfo(manual).canonicalFilePath()).toString());
}

// xdg-open starts, then finds no browser (its exit status 3): the manual's
// place is told then; a browser chosen in 默认浏览器 is tried first.
TEST_F(HelpAndAbout, AManualNoBrowserCouldShowIsToldWithItsPlace)
{
    const QString manual = dir.filePath(QStringLiteral("help/index.html"));
    QDir().mkpath(QFileInfo(manual).path());
    testutil::writeAll(manual, "<html></html>");
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // A fake xdg-open that reports no method and exits with status 3, the case where the opener
    // starts but finds no browser.
    testutil::writeAll(bin + QStringLiteral("/xdg-open"), "#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    QFile::setPermissions(bin + QStringLiteral("/xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The fake's folder comes first on PATH so it is found before any real xdg-open. The old value
    // is kept for restoring at the end.
    qputenv("PATH", bin.toUtf8() + ":/usr/bin:/bin");
    // With recording off, desktop opens go through the real path, which runs the fake xdg-open
    // instead of only being noted.
    platform::testing::setOpenRecording(false);
    // The failure is known only after the process exits, so the box arrives later. qWait runs the
    // event loop while polling; a plain sleep would not let the box be shown.
    auto waitForBox = [this] {
        QDeadlineTimer deadline(10000);
        QStringList texts;
        while (texts.isEmpty() && !deadline.hasExpired()) {
            QTest::qWait(20);
            texts = shownTexts();
        }
        return texts;
    };

    const QStringList told{QStringLiteral("打开帮助文件失败！\n没有能显示帮助的浏览器。帮助文件在：\n")
                           + QFileInfo(manual).canonicalFilePath()};
    // Returns true because xdg-open did start; its failure is reported afterwards by the box.
    EXPECT_TRUE(OpenHelp(nullptr, dir.path()));
    EXPECT_EQ(waitForBox(), told);
    // xdg-open itself as the chosen browser (as the first start seeds it)
    // is not asked again.
    EXPECT_TRUE(OpenHelp(nullptr, dir.path(), QStringLiteral("xdg-open")));
    EXPECT_EQ(waitForBox(), told);

    const QString argument = dir.filePath(QStringLiteral("arg"));
    const QString browser = recordingBrowser(argument);
    // A chosen browser that is not xdg-open is started, and the success check waits for its output
    // file.
    EXPECT_TRUE(OpenHelp(nullptr, dir.path(), browser));
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(argument) && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_TRUE(QFile::exists(argument));
    EXPECT_TRUE(shownTexts().isEmpty());

    // Recording and PATH are put back at the end. The test uses only EXPECT checks, so these lines
    // are always reached.
    platform::testing::setOpenRecording(true);
    qputenv("PATH", path);
}

TEST_F(HelpAndAbout, AboutBoxShowsVersionsAndTheDataFileInUse)
{
    // A path with non-ASCII characters checks that the field shows the text unchanged.
    const QString dataFile = QStringLiteral("/home/li/收藏/Record.LKB");
    TfrmAbout about(dataFile);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Linkery"));
    EXPECT_EQ(about.m_lblName->text(), QStringLiteral("Linkery"));
    EXPECT_TRUE(about.m_lblVersion->text().startsWith(QStringLiteral("版本 "))) << about.m_lblVersion->text().toStdString();
    const QString libraries = about.m_lblLibraries->text();
    // Qt and SQLite versions are compared with the runtime values. Boost is checked only against a
    // version pattern, since the test has no runtime value for it.
    EXPECT_TRUE(libraries.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    EXPECT_TRUE(libraries.contains(QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion())));
    EXPECT_TRUE(libraries.contains(QRegularExpression(QStringLiteral("Boost 1\\.\\d+\\.\\d+")))) << libraries.toStdString();
    EXPECT_EQ(about.m_edtDataFile->text(), dataFile);
    EXPECT_TRUE(about.m_edtDataFile->isReadOnly());
    // No invented web address: the manual's path, or that there is none.
    EXPECT_FALSE(about.m_lblLink->text().contains(QStringLiteral("http")));
    // Without an install folder no manual is found, so the label states that none is installed.
    EXPECT_EQ(about.m_lblLink->text(), QStringLiteral("使用手册: 未安装"));
}

TEST_F(HelpAndAbout, TheAboutBoxLinksTheManual)
{
    const QString manual = dir.filePath(QStringLiteral("help/index.html"));
    QDir().mkpath(QFileInfo(manual).path());
    QFile(manual).open(QIODevice::WriteOnly);
    const QString real = QFileInfo(manual).canonicalFilePath();
    // The third argument is the folder searched for help/index.html.
    TfrmAbout about(QStringLiteral("/tmp/Record.LKB"), nullptr, dir.path());
    EXPECT_TRUE(about.m_lblLink->text().contains(real)) << about.m_lblLink->text().toStdString();
    // Emitting linkActivated directly runs the label's handler just as a click on the link would.
    emit about.m_lblLink->linkActivated(QUrl::fromLocalFile(real).toString());
    EXPECT_EQ(platform::testing::takeOpenedUrls(), QList<QUrl>{QUrl::fromLocalFile(real)});
    EXPECT_TRUE(shownTexts().isEmpty());

    platform::testing::setNextOpenResult(false);
    emit about.m_lblLink->linkActivated(QUrl::fromLocalFile(real).toString());
    // A failing link gives the same message as OpenHelp, with the canonical path.
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("打开帮助文件失败！\n没有能显示帮助的浏览器。帮助文件在：\n") + real});
}

TEST_F(HelpAndAbout, HelpCommandsJoinTheMenuBarToolBarAndKeys)
{
    QMainWindow window;
    // A line edit as the central widget puts the focus in a child control, so F1 is checked as a
    // shortcut that works across the whole window.
    auto *focus = new QLineEdit;
    window.setCentralWidget(focus);
    MainMenus menus;
    menus.window = &window;
    menus.menuBar = window.menuBar();
    menus.toolBar = window.addToolBar(QStringLiteral("工具栏"));
    // The callback supplies the data-file path that the About box shows.
    auto *commands = new HelpCommands(&window, [] { return QStringLiteral("/data/Record.LKB"); });
    commands->addCommands(menus);
    window.show();
    window.activateWindow();
    // Key shortcuts reach only an active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    focus->setFocus();

    ASSERT_NE(commands->m_muiHelp, nullptr);
    EXPECT_EQ(commands->m_muiHelp->title(), QStringLiteral("帮助(&H)"));
    QStringList entries;
    for (QAction *action : commands->m_muiHelp->actions())
        entries << action->text();
    // The empty entry is the separator, whose action text is empty.
    EXPECT_EQ(entries, (QStringList{QStringLiteral("内容"), QString(), QStringLiteral("关于...")}));
    // The help tool button is appended after whatever the tool bar already holds.
    EXPECT_EQ(menus.toolBar->actions().constLast(), commands->m_tbnHelp);

    // F1 in a control of the window and the tool button open the manual;
    // the test program has none beside it, so both say so.
    QTest::keyClick(focus, Qt::Key_F1);
    commands->m_tbnHelp->trigger();
    const QStringList failed = shownTexts();
    // Exactly two boxes, one for F1 and one for the button, so neither trigger was lost or counted
    // twice.
    ASSERT_EQ(failed.size(), 2);
    for (const QString &text : failed)
        EXPECT_TRUE(text.startsWith(QStringLiteral("打开帮助文件失败！\n"))) << text.toStdString();

    QString shownDataFile;
    // The hook runs once the About box is shown modally. It reads the field and clicks OK so that
    // the modal loop ends and trigger() returns.
    testutil::onNextModal([&shownDataFile](QWidget *modal) {
        if (auto *about = qobject_cast<TfrmAbout *>(modal)) {
            shownDataFile = about->m_edtDataFile->text();
            about->m_btnOK->click();
        }
    });
    commands->m_muiAbout->trigger();
    EXPECT_EQ(shownDataFile, QStringLiteral("/data/Record.LKB"));
}

// In the main window the help menu stands last and names the data file that
// the window has open.
class MainWindowHelp : public testutil::MainWindowFixture {};

TEST_F(MainWindowHelp, HelpMenuIsLastAndTheAboutBoxNamesTheOpenDataFile)
{
    // This fixture does not share HelpAndAbout's SetUp, so it clears the recorded opens itself.
    platform::testing::resetOpenRecording();
    startWith([](URLBOOK_T &) {});
    const QList<QAction *> menus = window->menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus.constLast()->text(), QStringLiteral("帮助(&H)"));

    QString shownDataFile;
    testutil::onNextModal([&shownDataFile](QWidget *modal) {
        if (auto *about = qobject_cast<TfrmAbout *>(modal)) {
            shownDataFile = about->m_edtDataFile->text();
            about->reject();
        }
    });
    // The About action is looked up by object name. The hook closes the box with reject so that
    // trigger() returns.
    testutil::action(*window, "m_muiAbout")->trigger();
    EXPECT_EQ(shownDataFile, window->dataFile());
}
