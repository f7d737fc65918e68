/*
 * Builds the help actions on the main window and places them with addCommands. Both "内容" and the
 * tool button run the same manual slot. The data file and the fallback browser are fetched through
 * callbacks each time a command runs, so their current values are used without rebuilding
 * anything.
 */
#include "desktop/helpcommands.h"

#include "desktop/frmabout.h"
#include "desktop/help.h"
#include "organise/images.h"
#include "organise/mainmenus.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

// With the window as parent, this object is deleted together with it; the actions are also
// parented to the window.
HelpCommands::HelpCommands(QWidget *window, std::function<QString()> dataFile)
    : QObject(window),
      m_window(window),
      m_dataFile(std::move(dataFile))
{
    auto action = [this](const char *name, const QString &text) {
        auto *a = new QAction(text, m_window);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_muiContents = action("m_muiContents", tr("内容"));
    m_muiContents->setShortcut(QKeySequence(Qt::Key_F1));
    m_muiAbout = action("m_muiAbout", tr("关于..."));
    m_tbnHelp = action("m_tbnHelp", tr("帮助"));
    m_tbnHelp->setToolTip(tr("帮助"));
    m_tbnHelp->setIcon(CommandIcon("help-contents", QStyle::SP_DialogHelpButton));

    connect(m_muiContents, &QAction::triggered, this, &HelpCommands::m_muiContentsClick);
    connect(m_tbnHelp, &QAction::triggered, this, &HelpCommands::m_muiContentsClick);
    connect(m_muiAbout, &QAction::triggered, this, &HelpCommands::m_muiAboutClick);
}

void HelpCommands::addCommands(const MainMenus &menus)
{
    m_muiHelp = menus.menuBar->addMenu(tr("帮助(&H)"));
    m_muiHelp->setObjectName(QStringLiteral("m_muiHelp"));
    m_muiHelp->addAction(m_muiContents);
    m_muiHelp->addSeparator();
    m_muiHelp->addAction(m_muiAbout);
    menus.toolBar->addSeparator();
    menus.toolBar->addAction(m_tbnHelp);
}

void HelpCommands::m_muiContentsClick()
{
    // If setFallbackBrowser was never called, an empty fallback is passed, so only the desktop's
    // handler is tried.
    OpenHelp(m_window, QCoreApplication::applicationDirPath(), m_browser ? m_browser() : QString());
}

void HelpCommands::m_muiAboutClick()
{
    // m_dataFile is called without a check, so the constructor must always be given a callable
    // one.
    TfrmAbout about(m_dataFile(), m_window, QString(), m_browser ? m_browser() : QString());
    about.exec();
}
