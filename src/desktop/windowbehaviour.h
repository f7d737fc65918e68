#pragma once
// How the main window behaves on the desktop: hiding into the tray icon when
// minimised ("最小化时隐藏", SETTINGS ISHIDE) and coming back, staying on top
// ("总在最前", ISTOP), and closing it ending the program also from the tray.
// The main window owns one and hands it the menus (addCommands); how the
// views look is ViewAppearance's.
//
// Where the desktop offers no tray, minimising never hides the program: the
// window stays on the task bar, and "最小化时隐藏" says why in its tip.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;
class Settings;
class SettingsWriteError;
struct MainMenus;

class WindowBehaviour : public QObject {
    Q_OBJECT

public:
    // `window` is the main window; its icon is the tray's.
    WindowBehaviour(Settings &settings, QWidget *window);

    // Adds "最小化时隐藏" and "总在最前" to the options menu.
    void addCommands(const MainMenus &menus);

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

    // Whether the desktop has a tray now; tests may answer in its place.
    static bool trayAvailable();
    static void setTrayProbe(std::function<bool()> probe);

public slots:
    void m_muiHideClick(bool checked);
    void m_muiTopClick(bool checked);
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
    void showWriteError(const SettingsWriteError &error);

    Settings &m_settings;
    QWidget *m_window;

    QSystemTrayIcon *m_trayicon;
    QMenu *m_pmuTray;
    QAction *m_muiTrayOpen;
    QAction *m_muiTrayExit;
    QAction *m_muiHide = nullptr;
    QAction *m_muiTop = nullptr;

    // The windows hidden into the tray, the main window first.
    QList<QPointer<QWidget>> m_hiddenWindows;
    bool m_hidden = false;
    // Watches the tray while the windows are hidden: should it go away, the
    // windows come back on the task bar.
    QTimer *m_trayWatch;
};
