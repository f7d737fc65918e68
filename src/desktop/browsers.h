#pragma once
// The browser commands of the main window: the "默认浏览器" submenu of the
// options menu, opening URL items from the item list (double-click, and
// "打开" in its popup menu), opening an address for another subsystem, and
// seeding the browser list on the first start. The main window owns one and
// hands it the menus (addCommands).

#include "organise/mainmenus.h"

#include <QObject>
#include <QString>

class BookViews;
class BrowserMenu;
class QAction;
class QTreeWidgetItem;
class QWidget;
class Settings;

class Browsers : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of every dialog and message box.
    Browsers(BookViews &views, Settings &settings, QWidget *window);

    // The "默认浏览器" submenu at the end of the options menu, and "打开"
    // first in the item list's popup menu.
    void addCommands(const MainMenus &menus);

    // On the first start, before the settings file exists: lists the
    // desktop's default-browser launcher and the browsers found on PATH.
    void SeedBrowserList();

    BrowserMenu &menu() const { return *m_menu; }
    // The program every address is opened with.
    QString browserPath() const;

public slots:
    // The window was shown: the submenu is rebuilt and the default entry's
    // path becomes the current browser path.
    void FormShow();
    // Starts the current browser with the address; a failed start shows
    // "打开浏览器失败。".
    bool open(const QString &address);

    void m_lvURLDblClick();
    void m_pmuiOpenClick();
    void m_pmuURLPopup();

private:
    // The first selected row: a folder row selects its folder in the tree,
    // an item row opens its address.
    void openFirstSelectedRow();

    BookViews &m_views;
    Settings &m_settings;
    QWidget *m_window;
    BrowserMenu *m_menu = nullptr;
    QAction *m_pmuiOpen = nullptr;
};
