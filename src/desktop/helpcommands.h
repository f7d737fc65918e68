#pragma once
// The help commands of the main window: "内容" (F1) and the tool button
// "帮助" open the manual, "关于..." shows the about box.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

class HelpCommands : public QObject {
    Q_OBJECT

public:
    // `window` owns the about box and the messages and takes the F1 key;
    // `dataFile` gives the data file in use when the about box opens.
    HelpCommands(QWidget *window, std::function<QString()> dataFile);

    // Adds "内容" and "关于..." to `menu` and "帮助" to `toolBar`.
    void addTo(QMenu *menu, QToolBar *toolBar);

    QAction *m_muiContents;
    QAction *m_muiAbout;
    QAction *m_tbnHelp;

public slots:
    void m_muiContentsClick();
    void m_muiAboutClick();

private:
    QWidget *m_window;
    std::function<QString()> m_dataFile;
};
