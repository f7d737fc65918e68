#include "exchange/exchanger.h"

#include "exchange/frmexport.h"
#include "exchange/frmimport.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/mainmenus.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include <utility>
#include <vector>

namespace {

// The folders of the tree in its display order, a folder before its
// sub-folders.
std::vector<ExportFolder> treePreorder(QTreeWidget *tree)
{
    std::vector<ExportFolder> order;
    std::vector<std::pair<QTreeWidgetItem *, int>> pending;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        pending.emplace_back(tree->topLevelItem(i), 0);
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        order.push_back({NodeFolder(node), depth});
        for (int i = node->childCount() - 1; i >= 0; --i)
            pending.emplace_back(node->child(i), depth + 1);
    }
    return order;
}

}  // namespace

Exchanger::Exchanger(BookViews &views, QWidget *window, std::function<QString()> currentDataFile)
    : QObject(window), m_views(views), m_window(window), m_currentDataFile(std::move(currentDataFile))
{
}

void Exchanger::addCommands(const MainMenus &menus)
{
    auto action = [&menus](const char *name, const QString &text) {
        auto *a = new QAction(text, menus.window);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_muiImport = action("m_muiImport", QStringLiteral("导入..."));
    m_muiExport = action("m_muiExport", QStringLiteral("导出..."));
    m_tbnImport = action("m_tbnImport", QStringLiteral("导入"));
    m_tbnExport = action("m_tbnExport", QStringLiteral("输出"));
    m_tbnImport->setToolTip(QStringLiteral("导入"));
    m_tbnExport->setToolTip(QStringLiteral("输出"));
    QStyle *style = menus.window->style();
    m_tbnImport->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    m_tbnExport->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));

    menus.file->addAction(m_muiImport);
    menus.file->addAction(m_muiExport);
    menus.file->addSeparator();
    menus.toolBar->addSeparator();
    menus.toolBar->addAction(m_tbnImport);
    menus.toolBar->addAction(m_tbnExport);
    for (QAction *a : {m_muiImport, m_tbnImport})
        connect(a, &QAction::triggered, this, &Exchanger::m_muiImportClick);
    for (QAction *a : {m_muiExport, m_tbnExport})
        connect(a, &QAction::triggered, this, &Exchanger::m_muiExportClick);
}

void Exchanger::m_muiImportClick()
{
    ImportSetup setup = ImportSetup::standard();
    setup.currentDataFile = m_currentDataFile ? m_currentDataFile() : QString();
    QTreeWidget *tree = m_views.tree();
    setup.rootNameExists = [tree](const QString &name) { return ChildNameExists(tree, nullptr, name); };
    setup.attach = [this, tree](DetachedFolder root) {
        // The import root folder goes last at the root level of the book
        // and of the tree, and is selected.
        URLFOLDER_T *folder = AttachImportRoot(m_views.book(), std::move(root));
        QTreeWidgetItem *node = AddFolderNode(tree, nullptr, folder);
        AddFolderChildren(tree, node, folder);
        m_views.announceContentsChanged();
        tree->setCurrentItem(node);
        tree->scrollToItem(node);
    };
    TfrmImport dialog(std::move(setup), m_window);
    dialog.exec();
}

void Exchanger::m_muiExportClick()
{
    QTreeWidget *tree = m_views.tree();
    TfrmExport dialog([tree] { return treePreorder(tree); }, m_window);
    dialog.exec();
}
