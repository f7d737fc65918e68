#pragma once
// The main window: owns the book for the whole run, shows it as a folder
// tree and a folder-contents list, and keeps the data file and the settings
// file. Its handlers for the views live in organise/frmmain_views.cpp.

#include "app/settings.h"
#include "store/urlbook.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

namespace platform { class DataFileLock; }

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QSystemTrayIcon;

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // `programFolder` is where Linkery.ini and Record.LKB live, with a
    // trailing '/'; empty means the executable's folder. The constructor runs
    // the whole start-up, including the password prompt of a guarded book.
    explicit TfrmMain(const QString &programFolder = QString(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    // False when the start-up password prompt was refused: the window is not
    // to be shown and the application quits at once.
    bool bookAccepted() const { return m_bookAccepted; }

    URLBOOK_T &GetBook() { return m_book; }
    const QString &settingsFile() const { return m_settingsFile; }
    const QString &dataFile() const { return m_dataFile; }
    Settings &settings() { return m_settings; }

    // Switches to another data file: the current book is saved first; the
    // other file becomes current only once it was read and its password
    // accepted. Returns false, changing nothing, when it was refused.
    bool SwitchDataFile(const QString &path);

    QString statusText() const;
    void setStatusText(const QString &text);

    // Controls, named as the program's forms name them.
    QWidget *m_plFolder;
    QWidget *m_plFolderHead;
    QLabel *m_lblFolderHead;
    QToolButton *m_spbFolderClose;
    QSplitter *m_spl1;
    QSplitter *m_splResults;
    QTreeWidget *m_tvFolder;
    QTreeWidget *m_lvURL;
    QTreeWidget *m_lvFind;
    QToolBar *m_tobButton;
    QLabel *m_ssbStatus;
    QSystemTrayIcon *m_trayicon;

    QMenu *m_muiFile;
    QMenu *m_muiEdit;
    QMenu *m_muiView;
    QMenu *m_muiOptions;
    QAction *m_muiOpen;
    QAction *m_muiExit;
    QAction *m_muiNewURL;
    QAction *m_muiNewFolder;
    QAction *m_muiNewRoot;
    QAction *m_muiDelete;
    QAction *m_muiProp;
    QAction *m_muiMoveto;
    QAction *m_muiFolder;
    QAction *m_muiToolbar;
    QAction *m_muiStatusbar;
    QAction *m_muiHide;
    QAction *m_muiTop;
    QAction *m_muiChangPwd;
    QAction *m_tbnNewURL;
    QAction *m_tbnNewFolder;
    QAction *m_tbnNewRoot;
    QAction *m_tbnDelete;
    QAction *m_tbnProp;
    QAction *m_tbnMoveto;
    QAction *m_tbnFolder;

    QMenu *m_pmuFolder;
    QAction *m_pmuiCNewFolder;
    QAction *m_pmuiCNewRoot;
    QAction *m_pmuiCDelete;
    QAction *m_pmuiCProp;
    QMenu *m_pmuURL;
    QAction *m_pmuiOpen;
    QAction *m_pmuiNewURL;
    QAction *m_pmuiNewFolder;
    QAction *m_pmuiCpAddr;
    QAction *m_pmuiProp;
    QAction *m_pmuiDelete;

public slots:
    void BringMainWindowToFront();
    // Closes the window as its close box does, after ending any dialog that
    // is open, for the end of the desktop session or a termination signal.
    // Such an ending asks nothing and never waits behind a box: a book the
    // data file cannot take goes to a recovery file, and every failure is
    // written to standard error.
    void CloseForSessionEnd();
    void m_muiOpenClick();
    void m_muiExitClick();
    void m_muiChangPwdClick();

    // Folder tree and item list (organise/frmmain_views.cpp).
    void m_tvFolderChange(QTreeWidgetItem *node);
    void m_tvFolderAddition(QTreeWidgetItem *node);
    void m_lvURLMouseDown(QTreeWidgetItem *rowUnderMouse);
    void m_pmuFolderPopup();
    void m_pmuURLPopup();

    // Folder operations (organise/frmmain_folders.cpp).
    void m_muiNewFolderClick();
    void m_muiNewRootClick();
    void m_tvFolderEdited(QTreeWidgetItem *node, int column);
    void m_muiPropClick();
    void m_muiDeleteClick();

    // URL items (organise/frmmain_items.cpp).
    void m_muiNewURLClick();
    // Opens the item dialog in edit mode for the selected item rows.
    void m_muiEditURLClick();
    void m_pmuiCpAddrClick();

    // Moving folders and items (organise/frmmain_moves.cpp).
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

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public:
    // Whether `view` has the keyboard focus of this window: the control that
    // has it now, or gets it back when the window is active again.
    bool isFocused(const QWidget *view) const { return focusWidget() == view; }
    // The node of the selected folder, or none.
    QTreeWidgetItem *selectedNode() const;
    // The node a folder row of the list stands for: the child of the
    // selected node that holds the row's folder.
    QTreeWidgetItem *nodeOfRow(const QTreeWidgetItem *folderRow) const;
    void updateNewCommands();
    int lastMoveToIndex() const { return m_lastMoveToIndex; }
    void setLastMoveToIndex(int index) { m_lastMoveToIndex = index; }

private:
    enum class OpenResult { Opened, Refused, Unreadable, InUse };

    // Connects the drag and drop handlers of the tree, the list and the
    // panel head (organise/frmmain_moves.cpp).
    void setupMoves();

    void buildWindow();
    void buildMenus();
    void buildPopups();
    void FormCreate();
    OpenResult OpenDataFile(const QString &path);
    void applyOptionsAndSelection();
    void applyGeometry();
    void keepOnScreen();
    bool FormClose();
    bool saveBook();
    bool saveBookUnasked();
    void tellRecoveryFile();
    void reportSettingsError(const SettingsWriteError &error);
    void endOfRun();
    void setNewCommandsEnabled(bool enabled);
    void clearViews();
    void showSettingsError(const SettingsWriteError &error);

    URLBOOK_T m_book;
    QString m_programFolder;
    QString m_settingsFile;
    QString m_dataFile;
    Settings m_settings;
    bool m_bookAccepted = true;
    int m_lastMoveToIndex = 0;
    // The data file exists but could not be read: this run never writes it
    // nor copies it over its backup.
    bool m_dataFileUnreadable = false;
    // Held for the data file in use, so no other program writes it meanwhile.
    std::unique_ptr<platform::DataFileLock> m_dataFileLock;
    // The data file is open in another program: this run writes nothing.
    bool m_dataFileInUse = false;
    // A termination signal or the end of the session: nothing may wait for
    // an answer any more.
    bool m_endingUnasked = false;
    // Set when the window closed: the book was saved and released, the views
    // emptied, and the tree selection kept for the end of the run.
    std::optional<int> m_closedNodeIndex;
};
