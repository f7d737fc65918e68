/*
 * Wires the browser commands into the main window. addCommands builds the default-browser submenu,
 * whose BrowserMenu holds the current path, and puts "打开" first in the list popup. Double-click
 * and "打开" lead to open, which hands each address to that BrowserMenu. Before addCommands runs
 * there is no BrowserMenu, so browserPath is empty and open only reports failure. The popup's
 * aboutToShow enables "打开" only while the list has focus and every selected row is an item.
 */
#include "desktop/browsers.h"

#include "desktop/browserlist.h"
#include "desktop/browsermenu.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/settings.h"

#include <QAction>
#include <QMenu>
#include <QTreeWidget>

Browsers::Browsers(BookViews &views, Settings &settings, QWidget *window)
    : QObject(window), m_views(views), m_settings(settings), m_window(window)
{
}

void Browsers::addCommands(const MainMenus &menus)
{
    menus.options->addSeparator();
    QMenu *submenu = menus.options->addMenu(tr("默认浏览器"));
    submenu->setObjectName(QStringLiteral("m_muiBrowser"));
    m_menu = new BrowserMenu(m_window, submenu, m_settings.path());
    // The BrowserMenu constructor parents it to the window; reparenting ties its lifetime to this
    // object instead.
    m_menu->setParent(this);

    m_pmuiOpen = new QAction(tr("打开"), menus.window);
    m_pmuiOpen->setObjectName(QStringLiteral("m_pmuiOpen"));
    const QList<QAction *> entries = menus.listPopup->actions();
    // "打开" goes before the popup's current first action; with an empty popup `first` is null and
    // insertAction appends it.
    QAction *first = entries.isEmpty() ? nullptr : entries.constFirst();
    menus.listPopup->insertAction(first, m_pmuiOpen);
    // A separator is added only when the former first action is not one already, so two never sit
    // together.
    if (first && !first->isSeparator())
        menus.listPopup->insertSeparator(first);
    // The default action is the one shown in bold.
    menus.listPopup->setDefaultAction(m_pmuiOpen);
    connect(m_pmuiOpen, &QAction::triggered, this, &Browsers::m_pmuiOpenClick);
    connect(menus.listPopup, &QMenu::aboutToShow, this, &Browsers::m_pmuURLPopup);
    connect(m_views.list(), &QTreeWidget::itemDoubleClicked, this, &Browsers::m_lvURLDblClick);
}

void Browsers::SeedBrowserList()
{
    // A settings file that cannot be written is reported by the start-up's
    // next write, once.
    ::SeedBrowserList(m_settings.path(), QString::fromLocal8Bit(qgetenv("PATH")));
}

QString Browsers::browserPath() const
{
    return m_menu ? m_menu->browserPath() : QString();
}

void Browsers::FormShow()
{
    if (m_menu)
        m_menu->rebuild();
}

bool Browsers::open(const QString &address)
{
    if (m_menu)
        return m_menu->open(address);
    platform::showError(m_window, tr("打开浏览器失败。"));
    return false;
}

void Browsers::openFirstSelectedRow()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    if (rows.isEmpty())
        return;
    QTreeWidgetItem *row = rows.constFirst();
    // A folder row opens nothing; it moves the tree's current node to that folder.
    if (IsFolderRow(row)) {
        // By the folder's pointer: sibling folders may share a name.
        if (QTreeWidgetItem *node = m_views.nodeOfRow(row))
            m_views.tree()->setCurrentItem(node);
        return;
    }
    // RowItem gives null for a row without an item, and then nothing opens.
    if (const URLITEM_T *item = RowItem(row))
        open(platform::fromNarrow(item->address));
}

void Browsers::m_lvURLDblClick()
{
    openFirstSelectedRow();
}

void Browsers::m_pmuiOpenClick()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    // A single selection goes through openFirstSelectedRow so that a folder row still selects its
    // folder.
    if (rows.size() == 1) {
        openFirstSelectedRow();
        return;
    }
    // Folder rows are passed over; each item starts the browser once, and
    // each failure has its own message.
    for (QTreeWidgetItem *row : rows) {
        if (const URLITEM_T *item = RowItem(row))
            open(platform::fromNarrow(item->address));
    }
}

void Browsers::m_pmuURLPopup()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    // An empty selection starts false, so "打开" is disabled with nothing selected.
    bool onlyItems = !rows.isEmpty();
    for (const QTreeWidgetItem *row : rows)
        onlyItems = onlyItems && !IsFolderRow(row);
    m_pmuiOpen->setEnabled(m_views.isFocused(m_views.list()) && onlyItems);
}
