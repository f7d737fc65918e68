/*
 * Fills the browser submenu each time it is about to show and keeps the path that addresses are
 * opened with. rebuild reads the list from the settings file, takes the default entry's path and
 * adds one checkable action per entry to a fresh exclusive group. Choosing an action stores its
 * path and rewrites the default in the file. The custom entry opens the manager dialog and
 * rebuilds after it is accepted, and open starts whichever path is current.
 */
#include "desktop/browsermenu.h"

#include "desktop/browserlist.h"
#include "desktop/frmcusbrowser.h"
#include "desktop/startbrowser.h"
#include "platform/messagebox.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// A menu caption shows the name as it is: '&' would mark a shortcut letter
// and a tab would start a shortcut column.
QString menuCaption(QString name)
{
    name.replace(u'&', QStringLiteral("&&"));
    name.replace(u'\t', u' ');
    return name;
}

}  // namespace

BrowserMenu::BrowserMenu(QWidget *window, QMenu *menu, QString settingsPath)
    : QObject(window), m_muiBrowser(menu), m_window(window), m_settingsPath(std::move(settingsPath))
{
    connect(m_muiBrowser, &QMenu::aboutToShow, this, &BrowserMenu::rebuild);
}

void BrowserMenu::rebuild()
{
    // Clearing the menu deletes the actions it owns; the old group is deleted as well, so the new
    // exclusive group holds only this rebuild's actions.
    m_muiBrowser->clear();
    delete m_group;
    m_group = new QActionGroup(this);
    m_group->setExclusive(true);

    const std::vector<BrowserEntry> entries = ReadBrowserList(m_settingsPath);
    const int chosen = DefaultBrowserIndex(entries);
    // With no default entry (index -1) the previous path is kept rather than cleared.
    if (chosen >= 0)
        m_browserPath = DefaultBrowserPath(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
        const BrowserEntry &entry = entries[i];
        // Numbers count from 1 to match the BrowserN keys that ChooseDefaultBrowser rewrites, e.g.
        // the third entry is Browser3.
        const int number = static_cast<int>(i) + 1;
        QAction *action = m_muiBrowser->addAction(menuCaption(entry.name));
        action->setObjectName(QStringLiteral("m_muiBrowser%1").arg(number));
        action->setCheckable(true);
        m_group->addAction(action);
        if (!entry.usable) {
            action->setEnabled(false);  // an unusable record is never chosen
            continue;
        }
        // The path is copied into the lambda because `entries` is local and gone once rebuild
        // returns.
        const QString path = entry.path;
        connect(action, &QAction::triggered, this, [this, number, path] { choose(number, path); });
        // Only the default index is ticked; with -1 no action is ticked.
        action->setChecked(static_cast<int>(i) == chosen);
    }
    m_muiBrowser->addSeparator();
    m_muiCusBrower = m_muiBrowser->addAction(tr("自定义..."));
    m_muiCusBrower->setObjectName(QStringLiteral("m_muiCusBrower"));
    connect(m_muiCusBrower, &QAction::triggered, this, &BrowserMenu::m_muiCusBrowerClick);
}

void BrowserMenu::choose(int number, const QString &path)
{
    // The path is taken before the write, so the choice holds for this run even when the file
    // cannot be written.
    m_browserPath = path;
    if (!ChooseDefaultBrowser(m_settingsPath, number))
        platform::showError(m_window, tr("无法写入 ") + m_settingsPath);
}

void BrowserMenu::m_muiCusBrowerClick()
{
    TfrmCusBrowser dialog(m_window, m_settingsPath);
    if (dialog.exec() == QDialog::Accepted)
        rebuild();
}

bool BrowserMenu::open(const QString &address)
{
    if (StartBrowser(m_browserPath, address))
        return true;
    platform::showError(m_window, tr("打开浏览器失败。") + QLatin1Char('\n') + address);
    return false;
}
