#include "exchange/exchanger.h"

#include "exchange/frmexport.h"
#include "exchange/frmimport.h"
#include "organise/bookedits.h"
#include "organise/bookviews.h"
#include "organise/folderwalk.h"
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

// The folders in the folder tree's order, a folder before its sub-folders.
std::vector<ExportFolder> treePreorder(const URLBOOK_T &book)
{
    std::vector<ExportFolder> order;
    for (const FolderStep &step : WalkFolders(book, WalkOrder::Tree))
        order.push_back({step.folder, step.depth});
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
    m_muiImport = action("m_muiImport", tr("导入..."));
    m_muiExport = action("m_muiExport", tr("导出..."));
    m_tbnImport = action("m_tbnImport", tr("导入"));
    m_tbnExport = action("m_tbnExport", tr("输出"));
    m_tbnImport->setToolTip(tr("导入"));
    m_tbnExport->setToolTip(tr("输出"));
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
        // The import root folder goes last at the root level of the book,
        // as one change, and is selected.
        URLFOLDER_T *folder = root.get();
        Edit edit = AttachRoot(m_views.book(), root.release());
        if (!edit)
            return edit.message;
        m_views.apply(std::move(edit.change));
        if (QTreeWidgetItem *node = FindNodeByFolder(tree, folder)) {
            tree->setCurrentItem(node);
            tree->scrollToItem(node);
        }
        return QString();
    };
    TfrmImport dialog(std::move(setup), m_window);
    dialog.exec();
}

void Exchanger::m_muiExportClick()
{
    const URLBOOK_T &book = m_views.book();
    TfrmExport dialog([&book] { return treePreorder(book); }, m_window);
    dialog.exec();
}
