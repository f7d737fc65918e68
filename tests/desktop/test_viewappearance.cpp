// How the views look: the chosen font on every view and in the settings,
// stored fonts that cannot be shown, the tool bar and status bar switches,
// the last columns filling the width; on the views without a main window.
#include "desktop/viewappearance.h"
#include "platform/fontdialog.h"
#include "store/settings.h"
#include "support/subsystemfixture.h"

#include <QAction>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace settings_keys;
using testutil::action;

namespace {

class ViewAppearanceTest : public testutil::SubsystemFixture {
protected:
    void SetUp() override
    {
        SubsystemFixture::SetUp();
        // A third tree view, owned by the window, stands for the results view next to the
        // fixture's tree and list.
        results = new QTreeWidget(window.get());
        results->setColumnCount(3);
    }
    // A ViewAppearance over the three views, as the main window makes it at
    // start-up.
    std::unique_ptr<ViewAppearance> start()
    {
        // Commands are added before the stored font is applied, in the same order the main window
        // uses at start-up.
        auto appearance = std::make_unique<ViewAppearance>(*settings, window.get(),
                                                           QList<QTreeView *>{tree, list, results});
        appearance->addCommands(menus);
        appearance->applyStoredFont();
        return appearance;
    }
    QString stored(const QString &section, const QString &key) const
    {
        // The default marks a missing key, so an absent value is told apart from an empty one.
        return settings->readString(section, key, QStringLiteral("<none>"));
    }

    QTreeWidget *results = nullptr;
};

}  // namespace

TEST_F(ViewAppearanceTest, TheChosenFontIsWrittenAndShownByTheThreeViews)
{
    auto appearance = start();
    // The first installed family is used, so the test does not depend on any particular font being
    // present.
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty());

    // No font is queued, so the dialog request is recorded and cancelled; nothing must be written.
    action(*window, "m_muiFont")->trigger();  // cancelled
    const QList<QFont> asked = platform::testing::takeFontRequests();
    ASSERT_EQ(asked.size(), 1);
    // The dialog is offered the tree's current font as its starting point.
    EXPECT_EQ(asked.constFirst(), tree->font());
    EXPECT_EQ(stored(FONT, FontName), "<none>");

    QFont chosen(family, 15);
    // Bold is set so the test can check that only face and size are copied to the views.
    chosen.setBold(true);
    platform::testing::setNextFont(chosen);
    action(*window, "m_muiFont")->trigger();
    EXPECT_EQ(stored(FONT, FontName), family);
    EXPECT_EQ(stored(FONT, FontSize), "15");
    for (QWidget *view : {static_cast<QWidget *>(tree), static_cast<QWidget *>(list),
                          static_cast<QWidget *>(results)}) {
        EXPECT_EQ(view->font().family(), family);
        EXPECT_EQ(view->font().pointSize(), 15);
        EXPECT_FALSE(view->font().bold()) << "only face and size are taken";
    }

    // The next start shows it.
    list->setFont(QFont());
    // The list is reset to the default font, and a fresh ViewAppearance over it alone reads the
    // settings, as the next start would.
    ViewAppearance(*settings, window.get(), {list}).applyStoredFont();
    EXPECT_EQ(list->font().family(), family);
    EXPECT_EQ(list->font().pointSize(), 15);
}

TEST_F(ViewAppearanceTest, StoredFontsThatCannotBeShownGiveWayAndStayStored)
{
    struct Case {
        QString name;
        QString size;
        int shownSize;
    };
    // The size 9 is kept. A 10000-character name still gets an installed face. Sizes 0, -5 and
    // 100000 fall back to kDefaultFontSize.
    const QList<Case> cases = {
        {QStringLiteral("Tahoma"), QStringLiteral("9"), 9},
        {QString(10000, QLatin1Char('F')), QStringLiteral("12"), 12},
        {QStringLiteral("Tahoma"), QStringLiteral("0"), kDefaultFontSize},
        {QStringLiteral("Tahoma"), QStringLiteral("-5"), kDefaultFontSize},
        {QStringLiteral("Tahoma"), QStringLiteral("100000"), kDefaultFontSize},
    };
    const QStringList installed = QFontDatabase::families();
    for (const Case &c : cases) {
        settings->writeString(FONT, FontName, c.name);
        settings->writeString(FONT, FontSize, c.size);
        ViewAppearance(*settings, window.get(), {tree}).applyStoredFont();
        const QFont shown = tree->font();
        EXPECT_EQ(shown.pointSize(), c.shownSize) << c.size.toStdString();
        // The face drawn is an installed one.
        EXPECT_TRUE(installed.contains(QFontInfo(shown).family())) << QFontInfo(shown).family().toStdString();
        // The stored values stay as written; the fallback affects only what is shown.
        EXPECT_EQ(stored(FONT, FontName), c.name);
        EXPECT_EQ(stored(FONT, FontSize), c.size);
    }
}

TEST_F(ViewAppearanceTest, ToolBarAndStatusBarFollowTheirTicks)
{
    auto appearance = start();
    // QMainWindow::statusBar creates the status bar on first call, so the switch has a bar to act
    // on.
    window->statusBar();  // the main window has one
    // isVisible reports true only once the window is shown, so the window is shown before the
    // switches are checked.
    window->show();
    QAction *toolbar = action(*window, "m_muiToolbar");
    QAction *statusbar = action(*window, "m_muiStatusbar");
    EXPECT_TRUE(toolbar->isChecked());
    EXPECT_TRUE(statusbar->isChecked());

    toolbar->trigger();
    statusbar->trigger();
    EXPECT_FALSE(menus.toolBar->isVisible());
    EXPECT_FALSE(window->statusBar()->isVisible());
    toolbar->trigger();
    statusbar->trigger();
    EXPECT_TRUE(menus.toolBar->isVisible());
    EXPECT_TRUE(window->statusBar()->isVisible());
    // The tool bar's context menu is disabled, so only the menu tick can hide it.
    EXPECT_EQ(menus.toolBar->contextMenuPolicy(), Qt::PreventContextMenu) << "only the menu switches it";
}

TEST_F(ViewAppearanceTest, TheLastColumnFillsTheWidthFromTheFirstShowOn)
{
    // This width is set before start(), as a stored width that is wider than the 500-pixel window.
    list->setColumnWidth(2, 900);  // a stored width wider than the window
    auto appearance = start();
    window->resize(500, 300);
    window->show();
    QHeaderView *header = list->header();
    EXPECT_TRUE(header->stretchLastSection());
    // A header no longer than the viewport means the last column leaves no horizontal scroll bar.
    EXPECT_LE(header->length(), list->viewport()->width()) << "no scroll bar for the last column";
}
