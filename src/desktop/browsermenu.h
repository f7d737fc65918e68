#pragma once
// The "默认浏览器" submenu and the opening of addresses: one radio entry per
// browser of the list (the default ticked), a separator and "自定义...",
// which opens the browser manager. The current browser path, which every
// address is opened with, is the default entry's path from the last rebuild
// or the browser last chosen.

#include <QObject>
#include <QString>

class QAction;
class QActionGroup;
class QMenu;
class QWidget;

class BrowserMenu : public QObject {
    Q_OBJECT

public:
    // `menu` is the submenu to fill; it is rebuilt each time it is about to
    // show. `window` owns the dialogs and message boxes.
    BrowserMenu(QWidget *window, QMenu *menu, QString settingsPath);

    // Refills the submenu from the settings file and takes the path of the
    // default entry as the current browser path; when no entry is the
    // default, the current path stays as it was.
    void rebuild();

    const QString &browserPath() const { return m_browserPath; }

    // Starts the current browser with `address` as its one argument; a
    // failed start shows "打开浏览器失败。". False when it failed.
    bool open(const QString &address);

    QMenu *m_muiBrowser;
    QAction *m_muiCusBrower = nullptr;

public slots:
    void m_muiCusBrowerClick();

private:
    void choose(int number, const QString &path);

    QWidget *m_window;
    QString m_settingsPath;
    QString m_browserPath;
    QActionGroup *m_group = nullptr;
};
