#pragma once
// The help commands of the main window: the menu "帮助(&H)" with "内容"
// (F1), which opens the manual, and "关于...", which shows the about box;
// the tool button "帮助" opens the manual too.

#include <QObject>
#include <QString>

#include <functional>
#include <utility>

struct MainMenus;
class QAction;
class QMenu;
class QWidget;

class HelpCommands : public QObject {
    Q_OBJECT

public:
    // `window` owns the about box and the messages and takes the F1 key;
    // `dataFile` gives the data file in use when the about box opens.
    HelpCommands(QWidget *window, std::function<QString()> dataFile);

    // Adds the menu "帮助(&H)" at the end of the menu bar and "帮助" at the
    // end of the tool bar.
    void addCommands(const MainMenus &menus);
    // The browser chosen in "默认浏览器": the manual opens in it when the
    // desktop has no handler for HTML documents.
    void setFallbackBrowser(std::function<QString()> browser) { m_browser = std::move(browser); }

    QMenu *m_muiHelp = nullptr;
    QAction *m_muiContents;
    QAction *m_muiAbout;
    QAction *m_tbnHelp;

public slots:
    void m_muiContentsClick();
    void m_muiAboutClick();

private:
    QWidget *m_window;
    std::function<QString()> m_dataFile;
    std::function<QString()> m_browser;
};
