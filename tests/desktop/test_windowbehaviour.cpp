// The main window on the desktop: hiding into the tray and coming back,
// always on top, and the settings they write; on a plain window where the
// main window is not needed, on the main window where its dialogs, its
// start-up and its close take part.
#include "desktop/windowbehaviour.h"
#include "organise/frmurl.h"
#include "store/settings.h"
#include "support/mainwindowfixture.h"
#include "support/subsystemfixture.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace settings_keys;
using testutil::action;
using testutil::folder;
using testutil::item;

namespace {

void oneFolder(URLBOOK_T &book)
{
    // One folder with one item, so there is a book to load and save.
    item(folder(book.folders, "Work"), "Qt", "https://www.qt.io/");
}

// The tray and always on top over a plain window.
class TrayTest : public testutil::SubsystemFixture {
protected:
    void SetUp() override
    {
        SubsystemFixture::SetUp();
        // Replaces the tray check with the fixture's flag, so tests can make the tray appear or
        // vanish. The lambda captures this, so it must be cleared before the fixture is gone.
        WindowBehaviour::setTrayProbe([this] { return trayPresent; });
        // Parented to the window, which owns it; the pointer is not deleted here.
        behaviour = new WindowBehaviour(*settings, window.get());
        behaviour->addCommands(menus);
        // Commands first, then the stored options, as at start-up.
        behaviour->applyStoredOptions();
    }
    void TearDown() override
    {
        SubsystemFixture::TearDown();
        // Cleared only after the base teardown, so anything that teardown runs still finds the
        // probe. Clearing it keeps the static from pointing at a destroyed fixture.
        WindowBehaviour::setTrayProbe(nullptr);
    }
    QString stored(const QString &section, const QString &key) const
    {
        return settings->readString(section, key, QStringLiteral("<none>"));
    }
    void minimise()
    {
        // Adds the minimised flag and keeps the others. processEvents lets the state change reach
        // WindowBehaviour before the caller checks it.
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }

    WindowBehaviour *behaviour = nullptr;
    bool trayPresent = true;
};

// The same on the main window.
class WindowBehaviourTest : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        WindowBehaviour::setTrayProbe([this] { return trayPresent; });
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        WindowBehaviour::setTrayProbe(nullptr);
    }

    // A fresh Settings over the window's settings file on each call, read from the test's folder.
    Settings settings() const { return Settings(folderPath + QStringLiteral("Linkery.ini")); }
    QString stored(const QString &section, const QString &key) const
    {
        return settings().readString(section, key, QStringLiteral("<none>"));
    }
    // A reference into the window, valid only while the window exists.
    WindowBehaviour &behaviour() { return window->behaviour(); }

    void minimise()
    {
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }

    bool trayPresent = true;
};

TEST_F(TrayTest, SwitchesAreWrittenAtEachChange)
{
    QAction *hide = action(*window, "m_muiHide");
    QAction *top = action(*window, "m_muiTop");
    EXPECT_FALSE(hide->isChecked());
    EXPECT_FALSE(top->isChecked());
    EXPECT_FALSE(behaviour->trayIcon()->isVisible());
    // Nothing is written until a switch first changes.
    EXPECT_EQ(stored(SETTINGS, ISHIDE), "<none>");

    hide->trigger();
    EXPECT_TRUE(behaviour->trayIcon()->isVisible());
    // The switches are stored as "1" and "0".
    EXPECT_EQ(stored(SETTINGS, ISHIDE), "1");
    top->trigger();
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(stored(SETTINGS, ISTOP), "1");

    hide->trigger();
    top->trigger();
    EXPECT_FALSE(behaviour->trayIcon()->isVisible());
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Unticking writes "0" rather than removing the key.
    EXPECT_EQ(stored(SETTINGS, ISHIDE), "0");
    EXPECT_EQ(stored(SETTINGS, ISTOP), "0");
}

TEST_F(TrayTest, WithoutATrayMinimisingNeverHidesAndTheOptionSaysWhy)
{
    // With no tray, the option can still be ticked and stored. Minimising then leaves the window
    // shown, and the tooltip mentions the system tray.
    trayPresent = false;
    window->show();
    QAction *hide = action(*window, "m_muiHide");
    hide->trigger();
    EXPECT_EQ(stored(SETTINGS, ISHIDE), "1");
    minimise();
    EXPECT_FALSE(behaviour->hiddenInTray());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(hide->toolTip().contains(QStringLiteral("系统托盘")));

    // The tray goes away while the windows are hidden in it: they come
    // back, minimised on the task bar.
    trayPresent = true;
    window->showNormal();
    minimise();
    ASSERT_TRUE(behaviour->hiddenInTray());
    trayPresent = false;
    // checkTray notices that the tray is gone and brings hidden windows back minimised rather than
    // leaving them unreachable.
    behaviour->checkTray();
    EXPECT_FALSE(behaviour->hiddenInTray());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
}

// The main window reads the switches and the font after loading.
TEST_F(WindowBehaviourTest, StoredSwitchesAndFontAreReadAtStartUp)
{
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());
    {
        // The values are written through a Settings object that goes out of scope before the
        // window starts.
        Settings s = settings();
        s.writeBool(SETTINGS, ISHIDE, true);
        s.writeBool(SETTINGS, ISTOP, true);
        s.writeString(FONT, FontName, family);
        s.writeInteger(FONT, FontSize, 15);
    }
    startWith(oneFolder);
    EXPECT_TRUE(action(*window, "m_muiHide")->isChecked());
    EXPECT_TRUE(action(*window, "m_muiTop")->isChecked());
    EXPECT_TRUE(behaviour().trayIcon()->isVisible());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // All three views, the find results included, take the stored face and size.
    for (QWidget *view : {window->m_tvFolder, window->m_lvURL, window->m_lvFind}) {
        EXPECT_EQ(view->font().family(), family);
        EXPECT_EQ(view->font().pointSize(), 15);
    }
}

TEST_F(WindowBehaviourTest, MinimisingHidesEveryWindowAndTheTrayBringsThemBack)
{
    startWith(oneFolder);
    window->show();
    action(*window, "m_muiHide")->trigger();
    action(*window, "m_muiTop")->trigger();

    // A dialog open meanwhile keeps running and keeps what was typed.
    bool dialogChecked = false;
    // The hook runs while the dialog's modal loop runs, so minimising here tests hiding with a
    // dialog open.
    testutil::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmURL *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->m_edtTitle->setText(QStringLiteral("typed"));
        minimise();
        EXPECT_TRUE(behaviour().hiddenInTray());
        EXPECT_FALSE(window->isVisible());
        // Either state is accepted for the dialog, since both keep it off screen.
        EXPECT_TRUE(dialog->isMinimized() || !dialog->isVisible());
        EXPECT_TRUE(behaviour().trayIcon()->isVisible());

        // Emitting activated with Trigger acts as a click on the tray icon.
        emit behaviour().trayIcon()->activated(QSystemTrayIcon::Trigger);
        EXPECT_FALSE(behaviour().hiddenInTray());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->isMinimized());
        // Always on top survives hiding and restoring.
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_EQ(dialog->m_edtTitle->text(), "typed");
        dialogChecked = true;
        dialog->reject();
    });
    // trigger() returns only after the hook rejects the dialog, so the flag can be checked right
    // after.
    action(*window, "m_muiNewURL")->trigger();
    EXPECT_TRUE(dialogChecked);

    // The tray menu's "打开" does the same; a second start too.
    minimise();
    ASSERT_TRUE(behaviour().hiddenInTray());
    action(*window, "m_muiTrayOpen")->trigger();
    EXPECT_TRUE(window->isVisible());
    minimise();
    ASSERT_TRUE(behaviour().hiddenInTray());
    // A second start of the program brings the window back through this call.
    window->BringMainWindowToFront();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());

    // Unticked: minimising leaves the window where it is.
    action(*window, "m_muiHide")->trigger();
    minimise();
    EXPECT_FALSE(behaviour().hiddenInTray());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowBehaviourTest, AnEndInTheTrayStartsMinimisedInTheTray)
{
    startWith(oneFolder);
    window->show();
    action(*window, "m_muiHide")->trigger();
    minimise();
    ASSERT_TRUE(behaviour().hiddenInTray());
    // Destroying the window while it is hidden in the tray stores HIDESTATUS as "1".
    window.reset();
    EXPECT_EQ(stored(SETTINGS, HIDESTATUS), "1");

    // A new window on the same folder reads HIDESTATUS and starts minimised. Once shown, it goes
    // into the tray.
    window = std::make_unique<TfrmMain>(folderPath);
    EXPECT_TRUE(window->isMinimized());
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->behaviour().hiddenInTray());
    emit window->behaviour().trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    window.reset();
    // After being restored, the end is recorded with "0".
    EXPECT_EQ(stored(SETTINGS, HIDESTATUS), "0");
}

TEST_F(WindowBehaviourTest, TrayExitClosesTheWindowAndSavesTheBook)
{
    startWith(oneFolder);
    window->show();
    action(*window, "m_muiHide")->trigger();
    minimise();
    ASSERT_TRUE(behaviour().hiddenInTray());
    action(*window, "m_muiTrayExit")->trigger();
    // Closing saves the book and then releases it, leaving its folder list empty. This is polled
    // for up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->GetBook().folders.empty(); }, 5000))
        << "the book was saved and released at close";
    EXPECT_FALSE(window->isVisible());
    window.reset();
    EXPECT_EQ(stored(SETTINGS, HIDESTATUS), "1") << "the run ended in the tray";
}

}  // namespace

namespace {

// On a real desktop (QT_QPA_PLATFORM=xcb with a window manager and a tray
// host): the window system itself minimises, hides and brings back.
TEST_F(WindowBehaviourTest, OnARealTrayTheWindowGoesAndComesBack)
{
    // With the probe cleared, the real tray check is used.
    WindowBehaviour::setTrayProbe(nullptr);
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QSystemTrayIcon::isSystemTrayAvailable())
        GTEST_SKIP() << "needs an X display with a tray";
    startWith(oneFolder);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    action(*window, "m_muiHide")->trigger();
    // A real minimise goes through the window manager, so hiding is polled for, not expected at
    // once.
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return behaviour().hiddenInTray(); }, 5000));
    EXPECT_FALSE(window->isVisible());
    emit behaviour().trayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    EXPECT_FALSE(window->isMinimized());
}

}  // namespace
