#pragma once
// What the main window hands each subsystem so that it adds its own
// commands: the menus, the tool bar and the views' popup menus. A subsystem
// creates its actions with `window` as parent and an objectName equal to
// the member name, adds them where they belong, and connects them itself.
// Actions with a shortcut that sit in no menu go to `window` (addAction).

class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

struct MainMenus {
    QWidget *window = nullptr;  // owner of the actions, parent of dialogs and messages
    QMenuBar *menuBar = nullptr;  // for a menu of a subsystem's own
    QMenu *file = nullptr;        // "文件(&F)"
    QMenu *edit = nullptr;        // "编辑(&E)"
    QMenu *view = nullptr;        // "查看(&V)"
    QMenu *options = nullptr;     // "选项(&O)"
    QToolBar *toolBar = nullptr;  // m_tobButton
    QMenu *folderPopup = nullptr; // m_pmuFolder, the folder tree's popup
    QMenu *listPopup = nullptr;   // m_pmuURL, the item list's popup
};
