#pragma once
// How the main window behaves on the desktop: hiding into the tray icon when
// minimised and coming back, staying on top, the font of the views, the tool
// bar and status bar switches, the keys of the folder tree and the item
// list, and addresses dropped from other programs (CDropTarget). The main
// window owns one and hands it the menus (addCommands).
//
// Keys of the main window, and who answers them:
//   F6, F7, F8   "+ 网址...", "+ 子目录", "+ 根目录": the organiser's menu shortcuts
//   Delete       the main window's general delete command (menu shortcut)
//   Ctrl+A       in the tree or the item list: here, every row of the list
//                selected and the list focused
//   Enter        in the tree: here, the selected folder expanded one level;
//                in the item list: here, nothing
//   F1, and Enter or Ctrl+A in the search field and the results list, are
//   answered by the help command and the finder, on their own views.
//
// Where the desktop offers no tray, minimising never hides the program: the
// window stays on the task bar, and "最小化时隐藏" says why in its tip.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class BookViews;
class CDropTarget;
class QAction;
class QFont;
class QKeyEvent;
class QMainWindow;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class QTreeView;
class QWidget;
class Settings;
class SettingsWriteError;
struct MainMenus;

class WindowBehaviour : public QObject {
    Q_OBJECT

public:
    // `fontViews` are the views that show the chosen font (the folder tree,
    // the item list, the results list); the lists among them also fill
    // their width with the last column and show cut-off texts in a tip.
    WindowBehaviour(BookViews &views, Settings &settings, QMainWindow *window,
                    const QList<QTreeView *> &fontViews);

    // Adds "工具栏" and "状态栏" to the view menu and "最小化时隐藏",
    // "总在最前" and "字体..." to the options menu.
    void addCommands(const MainMenus &menus);

    // Start-up: the stored font (FONT FontName, FontSize) on the views.
    void applyStoredFont();
    // After each data file was loaded: the stored ISHIDE and ISTOP.
    void applyStoredOptions();
    // The value of HIDESTATUS at the end of the run: hiding is ticked and the
    // window is minimised (in the tray, or on the task bar without one).
    bool endsInTray() const;

    bool hideOnMinimise() const;
    bool alwaysOnTop() const;
    // Whether the program's windows are hidden in the tray now.
    bool hiddenInTray() const { return m_hidden; }
    QSystemTrayIcon *trayIcon() const { return m_trayicon; }
    CDropTarget *dropTarget() const { return m_dropTarget; }

    // The font for a stored face name and size: the toolkit's default font
    // with that face and size. A face that is not installed shows as the
    // closest installed one; a size outside 1..kMaxFontSize points, or a
    // name no face can have, gives the default of each.
    static QFont ViewFont(const QString &name, int pointSize);
    static constexpr int kMaxFontSize = 144;

    // Whether the desktop has a tray now; tests may answer in its place.
    static bool trayAvailable();
    static void setTrayProbe(std::function<bool()> probe);

public slots:
    void m_muiHideClick(bool checked);
    void m_muiTopClick(bool checked);
    void m_muiFontClick();
    void m_muiToolbarClick(bool checked);
    void m_muiStatusbarClick(bool checked);
    // Tray icon click and "打开" of its menu: the windows back, the main
    // window on top again when "总在最前" is ticked.
    void m_trayiconClick();
    // A second start: brings the program back from the tray or the task bar,
    // leaving the topmost state alone.
    void BringMainWindowToFront();
    // Run every two seconds while the windows are hidden: should the tray
    // have gone away, they come back, minimised on the task bar.
    void checkTray();

signals:
    // "退出" of the tray menu: the main window is to close as by "退出".
    void exitRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hideToTray();
    void showWindows(bool restore);
    void applyTopmost(bool on);
    void updateHideTip();
    void setViewsFont(const QFont &font);
    void fitLastColumns();
    bool viewKeyPress(QObject *watched, QKeyEvent *event);
    void showWriteError(const SettingsWriteError &error);

    BookViews &m_views;
    Settings &m_settings;
    QMainWindow *m_window;
    QList<QPointer<QTreeView>> m_fontViews;
    CDropTarget *m_dropTarget;

    QSystemTrayIcon *m_trayicon;
    QMenu *m_pmuTray;
    QAction *m_muiTrayOpen;
    QAction *m_muiTrayExit;
    QAction *m_muiHide = nullptr;
    QAction *m_muiTop = nullptr;
    QAction *m_muiFont = nullptr;
    QAction *m_muiToolbar = nullptr;
    QAction *m_muiStatusbar = nullptr;
    QPointer<QToolBar> m_tobButton;

    // The windows hidden into the tray, the main window first.
    QList<QPointer<QWidget>> m_hiddenWindows;
    bool m_hidden = false;
    bool m_lastColumnsFitted = false;
    // Watches the tray while the windows are hidden: should it go away, the
    // windows come back on the task bar.
    QTimer *m_trayWatch;
};
