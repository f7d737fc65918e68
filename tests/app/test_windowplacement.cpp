// The window's place, size and division and the selected folder, kept in
// Linkery.ini: restored from stored values (bounded, made usable), written
// at the end of the run as measured at close, on the views without a main
// window.
#include "app/windowplacement.h"
#include "organise/folderviews.h"
#include "platform/inifile.h"
#include "support/subsystemfixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <climits>

using namespace settings_keys;
using testutil::folder;

namespace {

// Roots b (with z, and y holding w) and A: the sorted tree is A, b, y, w, z.
void sampleBook(URLBOOK_T &book)
{
    URLFOLDER_T *b = folder(book.folders, "b");
    folder(b->folders, "z");
    folder(folder(b->folders, "y")->folders, "w");
    folder(book.folders, "A");
}

class WindowPlacementTest : public testutil::SubsystemFixture {
protected:
    WindowPlacement placement() { return WindowPlacement(*settings, window.get(), splitter, tree, *views); }
    QString stored(const QString &section, const QString &key) const
    {
        return settings->readString(section, key, QStringLiteral("<none>"));
    }
};

}  // namespace

TEST(UsableWindowRect, KeepsAWindowOnItsScreenAndUsable)
{
    const QRect area(0, 0, 1000, 800);
    const struct {
        QRect stored;
        bool reachable;
        QRect usable;
    } cases[] = {
        {{100, 50, 600, 400}, true, {100, 50, 600, 400}},     // as it was
        {{100, 50, 10, 5}, true, {100, 50, 320, 240}},        // too small
        {{100, 50, 5000, 5000}, true, {100, 50, 1000, 800}},  // larger than the screen
        {{100, -20, 600, 400}, true, {200, 200, 600, 400}},   // its top above the screen: centred
        {{9000, 50, 600, 400}, false, {200, 200, 600, 400}},  // on no screen: centred
    };
    for (const auto &c : cases)
        EXPECT_EQ(UsableWindowRect(c.stored, area, c.reachable), c.usable)
            << c.stored.x() << "," << c.stored.y() << " " << c.stored.width() << "x" << c.stored.height();
    // A screen smaller than the least size keeps the least size.
    EXPECT_EQ(UsableWindowRect({0, 0, 100, 100}, QRect(0, 0, 200, 100), true).size(), QSize(320, 240));
}

TEST_F(WindowPlacementTest, StoredLayoutIsRestoredAndValuesOutOfRangeGiveTheDefaults)
{
    settings->writeInteger(FOLDER, WIDTH, 210);
    settings->writeInteger(URLCOLUMN, TITLE_WIDTH, 120);
    settings->writeInteger(URLCOLUMN, ADDRESS_WIDTH, -4);
    settings->writeInteger(FORM, LEFT, 30);
    settings->writeInteger(FORM, TOP, 40);
    settings->writeInteger(FORM, WIDTH, 500);
    settings->writeInteger(FORM, HEIGHT, 350);
    placement().restoreLayout();
    window->show();
    EXPECT_EQ(tree->width(), 210);
    EXPECT_EQ(list->columnWidth(0), 120);
    EXPECT_EQ(list->columnWidth(1), kDefaultColumnWidth);
    EXPECT_EQ(list->columnWidth(2), kDefaultColumnWidth);
    EXPECT_EQ(window->pos(), QPoint(30, 40));
    EXPECT_EQ(window->size(), QSize(500, 350));

    // Nothing stored leaves the window as designed.
    const QRect designed = window->geometry();
    settings = std::make_unique<Settings>(folderPath + "Empty.ini");
    placement().restoreLayout();
    EXPECT_EQ(window->geometry(), designed);
    EXPECT_EQ(tree->width(), kDefaultFolderWidth);
}

TEST_F(WindowPlacementTest, ExtremeGeometryIsBoundedAndLandsOnAScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int extremes[][2] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {-50000, 90000}};
    for (const auto &e : extremes) {
        settings->writeInteger(FORM, LEFT, e[0]);
        settings->writeInteger(FORM, TOP, e[1]);
        settings->writeInteger(FORM, WIDTH, e[0]);
        settings->writeInteger(FORM, HEIGHT, e[1]);
        settings->writeInteger(FOLDER, WIDTH, e[0]);
        placement().restoreLayout();
        EXPECT_TRUE(screen.contains(window->pos())) << e[0] << " " << e[1];
        EXPECT_GE(window->width(), 320);
        EXPECT_LE(window->height(), qMax(240, screen.height()));
    }
}

TEST_F(WindowPlacementTest, TheStoredFolderIsSelectedWithItsParentsOpen)
{
    startWith(sampleBook);
    const struct {
        int stored;
        const char *selected;
    } cases[] = {{3, "w"}, {4, "z"}, {1, "b"}, {5, "A"}, {-1, "A"}, {INT_MAX, "A"}};
    for (const auto &c : cases) {
        tree->collapseAll();
        settings->writeInteger(FORM, NODE, c.stored);
        placement().restoreSelection();
        ASSERT_NE(tree->currentItem(), nullptr);
        EXPECT_EQ(tree->currentItem()->text(0), c.selected) << c.stored;
        for (QTreeWidgetItem *up = tree->currentItem()->parent(); up; up = up->parent())
            EXPECT_TRUE(up->isExpanded()) << c.stored;
    }
}

TEST_F(WindowPlacementTest, TheEndOfTheRunWritesWhatWasMeasuredAtClose)
{
    startWith(sampleBook);
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));  // y, index 2
    window->setGeometry(50, 60, 600, 420);
    WindowPlacement atClose = placement();
    atClose.keep(atClose.measure());

    // After the close: another selection, a window gone elsewhere.
    tree->setCurrentItem(tree->topLevelItem(0));
    window->setGeometry(0, 0, 700, 500);
    list->setColumnWidth(0, 99);
    SettingsWrites writes;
    atClose.writeSelection(writes);
    atClose.writeLayout(writes);
    EXPECT_FALSE(writes.failure());
    EXPECT_EQ(stored(FORM, NODE), "2");
    EXPECT_EQ(stored(FORM, WIDTH), "600");
    EXPECT_EQ(stored(FORM, HEIGHT), "420");
    EXPECT_EQ(stored(URLCOLUMN, TITLE_WIDTH), "99") << "the columns as they are at the end";
    EXPECT_EQ(stored(FOLDER, WIDTH), QString::number(tree->width()));

    // Without a close, what there is now.
    WindowPlacement now = placement();
    now.writeSelection(writes);
    now.writeLayout(writes);
    EXPECT_EQ(stored(FORM, NODE), "0");
    EXPECT_EQ(stored(FORM, WIDTH), "700");

    // Read back, the list has its widths again.
    list->setColumnWidth(0, 10);
    placement().restoreLayout();
    EXPECT_EQ(list->columnWidth(0), 99);
}

TEST_F(WindowPlacementTest, EveryWriteIsTriedAndTheFirstFailureKept)
{
    settings = std::make_unique<Settings>(dir.path());  // a folder: every write fails
    SettingsWrites writes;
    int tried = 0;
    writes([&] { ++tried; });
    placement().writeSelection(writes);
    placement().writeLayout(writes);
    writes([&] { ++tried; });
    EXPECT_EQ(tried, 2);
    ASSERT_TRUE(writes.failure());
    EXPECT_TRUE(writes.failure()->message().contains(dir.path()));
}
