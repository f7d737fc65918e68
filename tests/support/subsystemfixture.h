#pragma once
// The main window's views, menus and settings without the main window, for
// the tests of one subsystem: a plain QMainWindow whose splitter holds the
// folder tree and the item list, its menu bar with the file, edit, view and
// options menus, its tool bar, both views' popups, Linkery.ini in a
// temporary folder, and the book in a BookViews. A test makes the subsystem
// it tests over these as the main window does (`Organiser organiser(*views,
// window.get(), ...)`, then `addCommands(menus)`).

#include "organise/bookviews.h"
#include "organise/mainmenus.h"
#include "store/settings.h"
#include "store/urlbook.h"
#include "support/guitestutil.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class QSplitter;
class QTreeWidget;

namespace testutil {

class SubsystemFixture : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the book that `build` makes into the views as opening a data
    // file does: the tree filled and sorted, the first folder selected.
    void startWith(const std::function<void(URLBOOK_T &)> &build);

    // Shows the window, waits until it is active, and gives `view` the
    // keyboard focus as a click on it would.
    void focus(QWidget *view) { giveFocus(window.get(), view); }

    std::unique_ptr<Settings> settings;
    URLBOOK_T book;
    std::unique_ptr<QMainWindow> window;
    QSplitter *splitter = nullptr;
    QTreeWidget *tree = nullptr;
    QTreeWidget *list = nullptr;
    BookViews *views = nullptr;
    MainMenus menus;
};

}  // namespace testutil
