/*
 * Builds in SetUp a plain main window holding the two views, the menus and the tool bar, with
 * settings in the temporary folder; startWith loads a book into it, and TearDown drops the window
 * before the base class tears down.
 */
#include "support/subsystemfixture.h"

#include "organise/folderviews.h"
#include "organise/viewtree.h"

#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolBar>

namespace testutil {

void SubsystemFixture::SetUp()
{
    WindowTest::SetUp();
    settings = std::make_unique<Settings>(folderPath + QStringLiteral("Linkery.ini"));

    window = std::make_unique<QMainWindow>();
    window->setObjectName(QStringLiteral("frmMain"));
    tree = new ViewTree;
    tree->setObjectName(QStringLiteral("m_tvFolder"));
    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    list = new ViewTree;
    list->setObjectName(QStringLiteral("m_lvURL"));
    list->setColumnCount(3);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The tree keeps its width when the window grows and the list takes the extra space.
    splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(tree);
    splitter->addWidget(list);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    window->setCentralWidget(splitter);
    window->resize(640, 480);
    views = new BookViews(book, tree, list, window.get());

    menus.window = window.get();
    menus.menuBar = window->menuBar();
    menus.file = window->menuBar()->addMenu(QStringLiteral("文件(&F)"));
    menus.edit = window->menuBar()->addMenu(QStringLiteral("编辑(&E)"));
    menus.view = window->menuBar()->addMenu(QStringLiteral("查看(&V)"));
    menus.options = window->menuBar()->addMenu(QStringLiteral("选项(&O)"));
    menus.toolBar = window->addToolBar(QStringLiteral("工具栏"));
    menus.toolBar->setObjectName(QStringLiteral("m_tobButton"));
    // Both popups are children of the window, so they go with it.
    menus.folderPopup = new QMenu(window.get());
    menus.listPopup = new QMenu(window.get());
}

void SubsystemFixture::TearDown()
{
    // Destroying the window takes the splitter, both tree widgets and the popups with it, while
    // the book and settings still exist.
    window.reset();
    WindowTest::TearDown();
}

void SubsystemFixture::startWith(const std::function<void(URLBOOK_T &)> &build)
{
    build(book);
    FillFolderTree(tree, book);
    SortWholeTree(tree);
    views->announceBookReplaced();
    // An empty book leaves no top-level item, and the null from topLevelItem(0) leaves nothing
    // current.
    tree->setCurrentItem(tree->topLevelItem(0));
}

}  // namespace testutil
