#pragma once
// The commands that organise the book: new folders, rename, properties and
// deletion of folders, URL items, and moving by drag and drop or through the
// move-to dialog. The main window owns one and hands it the menus
// (addCommands); it wires the folder tree and the item list itself and
// answers their keys.
//
// Keys of the main window, and who answers them:
//   F6, F7, F8   "+ 网址...", "+ 子目录", "+ 根目录": this class's menu shortcuts
//   Delete       the main window's general delete command (menu shortcut)
//   Ctrl+A       in the tree or the item list: here, every row of the list
//                selected and the list focused
//   Enter        in the tree: here, the selected folder expanded one level;
//                in the item list: here, nothing
//   F1, and Enter or Ctrl+A in the search field and the results list, are
//   answered by the help command and the finder, on their own views.
//
// Handlers keep the names of the controls and events they serve.

#include "model/bookedits.h"
#include "organise/mainmenus.h"
#include "organise/titlefetch.h"

#include <QObject>

#include <vector>

class BookViews;
class QAction;
class QKeyEvent;
class QMenu;
class QTreeWidgetItem;
class QWidget;

class Organiser : public QObject {
    Q_OBJECT

public:
    // `window` is the parent of every dialog and message box; `folderHead`
    // is the head of the folder panel, which takes dropped folder nodes.
    Organiser(BookViews &views, QWidget *window, QWidget *folderHead);

    // Adds the commands to the edit menu, the tool bar and both popups.
    void addCommands(const MainMenus &menus);

    BookViews &views() const { return m_views; }

    // How the item dialog's "获取标题" fetches a page's title (the main window
    // hands it in); without it the dialog offers no fetch.
    void setTitleFetch(TitleFetch fetch) { m_titleFetch = std::move(fetch); }

    // "+ 网址..." and "+ 子目录" are enabled exactly while the tree has a node.
    void updateNewCommands();
    // "移到..." is enabled while the item list has the focus and rows selected.
    void updateMoveCommand();
    // The status text for the list's rows and selection as they stand.
    void updateListStatus();
    // "撤销" and "重做" are enabled while there is something to undo or redo,
    // and name the change they act on.
    void updateUndoCommands();
    // "刷新" (F5) in the view menu.
    void addRefreshCommand(const MainMenus &menus);

    int lastMoveToIndex() const { return m_lastMoveToIndex; }
    void setLastMoveToIndex(int index) { m_lastMoveToIndex = index; }

    // The general commands of the main window, by the view that has the focus.
    void ShowFolderProperties();        // the tree's selected folder
    void ShowRowProperties();           // the list's selected rows
    void DeleteSelectedFolder();        // the tree's selected folder, asked first
    void DeleteSelectedRows();          // the list's selected rows, asked first

public slots:
    // Folder tree and item list.
    void m_tvFolderChange(QTreeWidgetItem *node);
    void m_tvFolderAddition(QTreeWidgetItem *node);
    void m_lvURLMouseDown(QTreeWidgetItem *rowUnderMouse);
    void m_pmuFolderPopup();
    void m_pmuURLPopup();

    // Folder operations.
    void m_muiNewFolderClick();
    void m_muiNewRootClick();
    void m_tvFolderEdited(QTreeWidgetItem *node, int column);
    // The selected folder's name opened for editing in the tree.
    void m_pmuiCRenameClick();
    void reopenRename(URLFOLDER_T *folder, const QString &typed);

    // URL items.
    void m_muiNewURLClick();
    // Opens the item dialog in edit mode for the selected item rows.
    void m_muiEditURLClick();
    void m_pmuiCpAddrClick();

    // Moving folders and items.
    void m_muiMovetoClick();
    // Drags and drops, by the view the drag came from (`source`) and the
    // node or row under the pointer (`target`, null over empty space). The
    // DragOver handlers decide, the DragDrop handlers check again and move.
    bool m_tvFolderDragOver(QWidget *source, QTreeWidgetItem *target);
    void m_tvFolderDragDrop(QWidget *source, QTreeWidgetItem *target);
    bool m_lvURLDragOver(QWidget *source, QTreeWidgetItem *target);
    void m_lvURLDragDrop(QWidget *source, QTreeWidgetItem *target);
    // The folder panel's head turns sky blue while a node is dragged over it
    // and gets its colour back on leave and on drop.
    bool m_plFolderHeadDragOver(QWidget *source);
    void m_plFolderHeadDragLeave();
    void m_plFolderHeadDragDrop(QWidget *source);
    // Starts a drag of the selected rows, pictured differently for several.
    void m_lvURLStartDrag(Qt::DropActions actions);

signals:
    // The text for the window's status bar.
    void statusTextChanged(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setNewCommandsEnabled(bool enabled);
    void addUndoCommands(const MainMenus &menus);
    // A folder named NewFolder<n> in `parent` (a root folder when null),
    // selected and opened for its name.
    void addGeneratedFolder(URLFOLDER_T *parent);
    // The folders and items of the list's selected rows, in display order.
    void selectedRowObjects(std::vector<URLFOLDER_T *> &folders, std::vector<URLITEM_T *> &items) const;
    // Moves the selected rows into the folder of `destination`, showing the
    // refusals over `messageParent` once the move is made.
    void moveSelectedRows(QTreeWidgetItem *destination, RowWalk walk, QWidget *messageParent);
    void wireViews();
    // The keys the tree and the list answer here; true when one was answered.
    bool viewKeyPress(QObject *watched, QKeyEvent *event);
    void setupMoves();  // organiser_moves.cpp
    QAction *newAction(const char *name, const QString &text);

    BookViews &m_views;
    QWidget *m_window;
    QWidget *m_plFolderHead;
    TitleFetch m_titleFetch;
    int m_lastMoveToIndex = 0;
    // The folder the list shows, only compared, never followed.
    const void *m_shownFolder = nullptr;
    // Set while the rename handler runs, so that putting the old text back
    // does not judge it again.
    bool m_renaming = false;

    QAction *m_muiUndo = nullptr;
    QAction *m_muiRedo = nullptr;
    QAction *m_tbnUndo = nullptr;
    QAction *m_tbnRedo = nullptr;
    QAction *m_muiNewURL = nullptr;
    QAction *m_muiNewFolder = nullptr;
    QAction *m_muiNewRoot = nullptr;
    QAction *m_muiMoveto = nullptr;
    QAction *m_tbnNewURL = nullptr;
    QAction *m_tbnNewFolder = nullptr;
    QAction *m_tbnNewRoot = nullptr;
    QAction *m_tbnMoveto = nullptr;
    QMenu *m_pmuFolder = nullptr;
    QAction *m_pmuiCNewFolder = nullptr;
    QAction *m_pmuiCNewRoot = nullptr;
    QAction *m_pmuiCRename = nullptr;
    QAction *m_pmuiCDelete = nullptr;
    QAction *m_pmuiCProp = nullptr;
    QMenu *m_pmuURL = nullptr;
    QAction *m_pmuiNewURL = nullptr;
    QAction *m_pmuiNewFolder = nullptr;
    QAction *m_pmuiCpAddr = nullptr;
    QAction *m_pmuiProp = nullptr;
    QAction *m_pmuiDelete = nullptr;
};
