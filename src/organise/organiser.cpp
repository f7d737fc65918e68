// The organiser: its commands in the menus, its wiring of the two views and
// its handlers of the views' events.
#include "organise/organiser.h"

#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/images.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

// Parented to the main window, so it is deleted with it. The views are wired now, but the actions
// exist only after addCommands, so slots that can fire earlier check the action pointers.
Organiser::Organiser(BookViews &views, QWidget *window, QWidget *folderHead)
    : QObject(window),
      m_views(views),
      m_window(window),
      m_plFolderHead(folderHead)
{
    wireViews();
    // Folders that other subsystems add (an import) enable the new commands.
    connect(&m_views, &BookViews::contentsChanged, this, &Organiser::updateNewCommands);
}

// Every command action is owned by the main window and carries its member name as objectName,
// following the MainMenus convention.
QAction *Organiser::newAction(const char *name, const QString &text)
{
    auto *action = new QAction(text, m_window);
    action->setObjectName(QLatin1String(name));
    return action;
}

void Organiser::addCommands(const MainMenus &menus)
{
    m_muiNewURL = newAction("m_muiNewURL", tr("+ 网址..."));
    m_muiNewFolder = newAction("m_muiNewFolder", tr("+ 子目录"));
    m_muiNewRoot = newAction("m_muiNewRoot", tr("+ 根目录"));
    m_muiMoveto = newAction("m_muiMoveto", tr("移到..."));
    m_tbnNewURL = newAction("m_tbnNewURL", tr("+ 网址"));
    m_tbnNewFolder = newAction("m_tbnNewFolder", tr("+ 子目录"));
    m_tbnNewRoot = newAction("m_tbnNewRoot", tr("+ 根目录"));
    m_tbnMoveto = newAction("m_tbnMoveto", tr("移到"));
    // Only the menu actions get shortcuts, so no key is bound twice; new URL answers both F6 and
    // Ctrl+N.
    m_muiNewURL->setShortcuts({QKeySequence(Qt::Key_F6), QKeySequence(Qt::CTRL | Qt::Key_N)});
    m_muiNewFolder->setShortcut(Qt::Key_F7);
    m_muiNewRoot->setShortcut(Qt::Key_F8);
    m_tbnNewURL->setToolTip(tr("创建新网址项目"));
    m_tbnNewFolder->setToolTip(tr("创建一个子目录"));
    m_tbnNewRoot->setToolTip(tr("创建一个根目录"));
    m_tbnMoveto->setToolTip(tr("移到"));
    // The desktop theme's icons, the program's own pictures where it has none.
    m_tbnNewURL->setIcon(QIcon::fromTheme(QStringLiteral("bookmark-new"), ListImage(0)));
    m_tbnNewFolder->setIcon(CommandIcon("folder-new", QStyle::SP_FileDialogNewFolder));
    m_tbnNewRoot->setIcon(QIcon::fromTheme(QStringLiteral("list-add"), TreeImage(0)));
    m_tbnMoveto->setIcon(CommandIcon("go-jump", QStyle::SP_ArrowForward));

    // Undo and redo go first in the edit menu and tool bar, each followed by a separator; the new
    // and move commands come after them.
    addUndoCommands(menus);
    addRefreshCommand(menus);
    menus.edit->addAction(m_muiNewURL);
    menus.edit->addAction(m_muiNewFolder);
    menus.edit->addAction(m_muiNewRoot);
    menus.edit->addSeparator();
    menus.edit->addAction(m_muiMoveto);
    menus.toolBar->addAction(m_tbnNewURL);
    menus.toolBar->addAction(m_tbnNewFolder);
    menus.toolBar->addAction(m_tbnNewRoot);
    menus.toolBar->addSeparator();
    menus.toolBar->addAction(m_tbnMoveto);

    // Menu entry and tool button of a command share one slot, so they always act alike.
    for (QAction *a : {m_muiNewURL, m_tbnNewURL})
        connect(a, &QAction::triggered, this, &Organiser::m_muiNewURLClick);
    for (QAction *a : {m_muiNewFolder, m_tbnNewFolder})
        connect(a, &QAction::triggered, this, &Organiser::m_muiNewFolderClick);
    for (QAction *a : {m_muiNewRoot, m_tbnNewRoot})
        connect(a, &QAction::triggered, this, &Organiser::m_muiNewRootClick);
    for (QAction *a : {m_muiMoveto, m_tbnMoveto})
        connect(a, &QAction::triggered, this, &Organiser::m_muiMovetoClick);
    // Move to is enabled while the focused list has rows selected.
    connect(qApp, &QApplication::focusChanged, this, &Organiser::updateMoveCommand);
    connect(m_views.list(), &QTreeWidget::itemSelectionChanged, this, &Organiser::updateMoveCommand);
    connect(menus.edit, &QMenu::aboutToShow, this, &Organiser::updateMoveCommand);
    // Sets the starting state before any focus or selection change arrives.
    updateMoveCommand();

    // These popup entries are created by the menu itself, so their parent is the menu, not the
    // window; they still get their member name as objectName.
    auto entry = [](QMenu *menu, const char *name, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    m_pmuFolder = menus.folderPopup;
    m_pmuiCNewFolder = entry(m_pmuFolder, "m_pmuiCNewFolder", tr("+子目录"));
    m_pmuiCNewRoot = entry(m_pmuFolder, "m_pmuiCNewRoot", tr("+根目录"));
    m_pmuFolder->addSeparator();
    m_pmuiCRename = entry(m_pmuFolder, "m_pmuiCRename", tr("重命名"));
    m_pmuiCDelete = entry(m_pmuFolder, "m_pmuiCDelete", tr("删除"));
    m_pmuFolder->addSeparator();
    m_pmuiCProp = entry(m_pmuFolder, "m_pmuiCProp", tr("属性..."));

    // "打开" of the browsers goes first, before this separator.
    m_pmuURL = menus.listPopup;
    m_pmuURL->addSeparator();
    m_pmuiNewURL = entry(m_pmuURL, "m_pmuiNewURL", tr("+ 网址..."));
    m_pmuiNewFolder = entry(m_pmuURL, "m_pmuiNewFolder", tr("+ 目录"));
    m_pmuURL->addSeparator();
    m_pmuiCpAddr = entry(m_pmuURL, "m_pmuiCpAddr", tr("复制地址"));
    m_pmuiDelete = entry(m_pmuURL, "m_pmuiDelete", tr("删除"));
    m_pmuURL->addSeparator();
    m_pmuiProp = entry(m_pmuURL, "m_pmuiProp", tr("属性..."));

    // The popups reuse the edit menu's slots, so the folder popup's "+子目录" behaves exactly like
    // F7.
    connect(m_pmuiCNewFolder, &QAction::triggered, this, &Organiser::m_muiNewFolderClick);
    connect(m_pmuiCNewRoot, &QAction::triggered, this, &Organiser::m_muiNewRootClick);
    connect(m_pmuiCRename, &QAction::triggered, this, &Organiser::m_pmuiCRenameClick);
    connect(m_pmuiCDelete, &QAction::triggered, this, &Organiser::DeleteSelectedFolder);
    connect(m_pmuiCProp, &QAction::triggered, this, &Organiser::ShowFolderProperties);
    connect(m_pmuiNewURL, &QAction::triggered, this, &Organiser::m_muiNewURLClick);
    connect(m_pmuiNewFolder, &QAction::triggered, this, &Organiser::m_muiNewFolderClick);
    connect(m_pmuiCpAddr, &QAction::triggered, this, &Organiser::m_pmuiCpAddrClick);
    connect(m_pmuiDelete, &QAction::triggered, this, &Organiser::DeleteSelectedRows);
    connect(m_pmuiProp, &QAction::triggered, this, &Organiser::ShowRowProperties);
    // Entries of other subsystems in these popups enable themselves the same way.
    connect(m_pmuFolder, &QMenu::aboutToShow, this, &Organiser::m_pmuFolderPopup);
    connect(m_pmuURL, &QMenu::aboutToShow, this, &Organiser::m_pmuURLPopup);
}

void Organiser::addRefreshCommand(const MainMenus &menus)
{
    // Only forwarded to BookViews::refresh; no member keeps this action, so nothing here enables
    // or disables it.
    QAction *refresh = newAction("m_muiRefresh", tr("刷新"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    menus.view->addAction(refresh);
    connect(refresh, &QAction::triggered, &m_views, &BookViews::refresh);
}

void Organiser::addUndoCommands(const MainMenus &menus)
{
    m_muiUndo = newAction("m_muiUndo", tr("撤销"));
    m_muiRedo = newAction("m_muiRedo", tr("重做"));
    m_tbnUndo = newAction("m_tbnUndo", tr("撤销"));
    m_tbnRedo = newAction("m_tbnRedo", tr("重做"));
    m_muiUndo->setShortcut(QKeySequence::Undo);
    // Redo binds both Ctrl+Shift+Z and Ctrl+Y explicitly, so either works wherever the standard
    // redo key differs.
    m_muiRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_tbnUndo->setIcon(CommandIcon("edit-undo", QStyle::SP_ArrowBack));
    m_tbnRedo->setIcon(CommandIcon("edit-redo", QStyle::SP_ArrowForward));
    menus.edit->addAction(m_muiUndo);
    menus.edit->addAction(m_muiRedo);
    menus.edit->addSeparator();
    menus.toolBar->addAction(m_tbnUndo);
    menus.toolBar->addAction(m_tbnRedo);
    menus.toolBar->addSeparator();
    BookEditor &editor = m_views.editor();
    for (QAction *a : {m_muiUndo, m_tbnUndo})
        connect(a, &QAction::triggered, &editor, &BookEditor::undo);
    for (QAction *a : {m_muiRedo, m_tbnRedo})
        connect(a, &QAction::triggered, &editor, &BookEditor::redo);
    connect(&editor, &BookEditor::historyChanged, this, &Organiser::updateUndoCommands);
    // historyChanged keeps the enabling and texts current; this call sets them for the history as
    // it stands now.
    updateUndoCommands();
}

void Organiser::updateUndoCommands()
{
    const BookEditor &editor = m_views.editor();
    // "撤销 删除文件夹 "Work"": the command names the change it acts on.
    const auto named = [](const QString &command, const QString &change) {
        return change.isEmpty() ? command : command + QLatin1Char(' ') + change;
    };
    // The tool buttons keep their short texts, so the tool bar does not
    // change width with every change; their tool tips name the change.
    for (QAction *undo : {m_muiUndo, m_tbnUndo})
        undo->setEnabled(editor.canUndo());
    for (QAction *redo : {m_muiRedo, m_tbnRedo})
        redo->setEnabled(editor.canRedo());
    m_muiUndo->setText(named(tr("撤销"), editor.undoText()));
    m_muiRedo->setText(named(tr("重做"), editor.redoText()));
    // The tool tips copy the menu texts, so they must be set after the two lines above.
    m_tbnUndo->setToolTip(m_muiUndo->text());
    m_tbnRedo->setToolTip(m_muiRedo->text());
}

void Organiser::wireViews()
{
    QTreeWidget *tree = m_views.tree();
    QTreeWidget *list = m_views.list();
    // Only the new current node is passed on; the previous one from the signal is dropped.
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { m_tvFolderChange(current); });
    connect(tree, &QTreeWidget::itemChanged, this, &Organiser::m_tvFolderEdited);
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &pos) {
        // A right click shows nothing until addCommands has set the popup.
        if (m_pmuFolder)
            m_pmuFolder->popup(tree->viewport()->mapToGlobal(pos));
    });
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
        if (m_pmuURL)
            m_pmuURL->popup(list->viewport()->mapToGlobal(pos));
    });
    // The status text follows every change of the list's selection and of
    // the book, so it never tells of rows that have gone.
    connect(list, &QTreeWidget::itemSelectionChanged, this, &Organiser::updateListStatus);
    connect(&m_views, &BookViews::contentsChanged, this, &Organiser::updateListStatus);
    // Another book, possibly empty: no word of the one before stays.
    connect(&m_views, &BookViews::bookReplaced, this, &Organiser::updateListStatus);
    // Key presses reach the view itself and mouse presses its viewport, so the filter goes on
    // both; eventFilter tells them apart by `watched`.
    for (QTreeWidget *view : {tree, list}) {
        view->installEventFilter(this);  // keys
        view->viewport()->installEventFilter(this);  // mouse presses
    }
    setupMoves();
}

bool Organiser::eventFilter(QObject *watched, QEvent *event)
{
    // Keys are handled only for the two views; a handled key is consumed, and any other passes on
    // to the base filter.
    if (event->type() == QEvent::KeyPress && (watched == m_views.tree() || watched == m_views.list())) {
        if (viewKeyPress(watched, static_cast<QKeyEvent *>(event)))
            return true;
    } else if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        QTreeWidget *tree = m_views.tree();
        QTreeWidget *list = m_views.list();
        // Setting the current node fires currentItemChanged, which refills the item list with that
        // folder before the popup opens.
        if (watched == tree->viewport() && mouse->button() == Qt::RightButton) {
            // A right click selects the node under the mouse first.
            if (QTreeWidgetItem *node = tree->itemAt(mouse->position().toPoint()))
                tree->setCurrentItem(node);
        } else if (watched == list->viewport()) {
            // The status text follows the selection that this press makes.
            const QPoint at = mouse->position().toPoint();
            // Runs on the next pass of the event loop, after the view has handled this press and
            // changed its selection. The row is looked up only then, from the position, so no
            // stale row pointer is kept.
            QTimer::singleShot(0, this, [this, list, at] { m_lvURLMouseDown(list->itemAt(at)); });
        }
    }
    // Presses are only watched, never consumed, so the views still receive them.
    return QObject::eventFilter(watched, event);
}

bool Organiser::viewKeyPress(QObject *watched, QKeyEvent *event)
{
    QTreeWidget *list = m_views.list();
    // Ctrl+A in either view selects every row of the item list and moves focus there, even when
    // pressed in the tree.
    if (event->matches(QKeySequence::SelectAll)) {
        list->selectAll();
        list->setFocus(Qt::ShortcutFocusReason);
        return true;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only a plain Enter or Return counts; the keypad modifier is masked so the keypad's Enter
    // acts the same, while Ctrl+Enter and the like go on to the view.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (watched == m_views.tree()) {
        // Expands the selected folder one level without changing the current node.
        if (QTreeWidgetItem *node = m_views.selectedNode())
            node->setExpanded(true);
    }
    // Enter in the item list opens nothing.
    return true;
}

void Organiser::setNewCommandsEnabled(bool enabled)
{
    // The null checks allow calls before addCommands, since contentsChanged is connected in the
    // constructor. New root is left out and stays enabled even with an empty tree.
    for (QAction *command : {m_muiNewURL, m_muiNewFolder, m_tbnNewURL, m_tbnNewFolder})
        if (command)
            command->setEnabled(enabled);
}

void Organiser::updateNewCommands()
{
    // After the last root folder is deleted, the tree has 0 top-level nodes, so new URL and new
    // sub-folder stay disabled until a folder exists again.
    setNewCommandsEnabled(m_views.tree()->topLevelItemCount() > 0);
}

void Organiser::updateMoveCommand()
{
    QTreeWidget *list = m_views.list();
    // Both conditions must hold: a selection left in an unfocused list does not enable the
    // command.
    const bool onRows = m_views.isFocused(list) && !list->selectedItems().isEmpty();
    for (QAction *command : {m_muiMoveto, m_tbnMoveto})
        if (command)
            command->setEnabled(onRows);
}

void Organiser::updateListStatus()
{
    QTreeWidget *list = m_views.list();
    const QList<QTreeWidgetItem *> rows = list->selectedItems();
    // A row is passed only when exactly one is selected, matching a press on it. With none,
    // ListPressStatusText falls back on the row count; with three selected it gives "3 个项目选择".
    emit statusTextChanged(ListPressStatusText(list, rows.size() == 1 ? rows.constFirst() : nullptr));
}

// ---------------------------------------------------------------------------
// The views' events

void Organiser::m_tvFolderChange(QTreeWidgetItem *node)
{
    QTreeWidget *list = m_views.list();
    // No current node, as when the tree is emptied: the list empties and m_shownFolder is
    // forgotten, so whatever folder comes next starts at the top.
    if (!node) {
        list->clear();
        m_shownFolder = nullptr;
        return;
    }
    const URLFOLDER_T *folder = NodeFolder(node);
    FillItemList(list, folder);
    // Another folder's contents start at the top; the same folder's keep
    // their place.
    if (folder != m_shownFolder)
        list->scrollToTop();
    m_shownFolder = folder;
    // The count covers folder and item rows alike: 2 sub-folders and 5 items give "7 个项目".
    emit statusTextChanged(ItemCountText(list->topLevelItemCount()));
}

void Organiser::m_tvFolderAddition(QTreeWidgetItem *)
{
    // An added folder means the tree has a node, so the new commands are enabled without
    // recounting.
    setNewCommandsEnabled(true);
}

void Organiser::m_lvURLMouseDown(QTreeWidgetItem *rowUnderMouse)
{
    // rowUnderMouse is null for a press on empty space; the text then depends on the selection
    // alone.
    emit statusTextChanged(ListPressStatusText(m_views.list(), rowUnderMouse));
}

void Organiser::m_pmuFolderPopup()
{
    QTreeWidget *tree = m_views.tree();
    // Rename, delete, properties and new sub-folder need the tree focused with a node selected;
    // new root never depends on a node.
    const bool onNode = m_views.isFocused(tree) && !tree->selectedItems().isEmpty();
    m_pmuiCNewFolder->setEnabled(onNode);
    m_pmuiCRename->setEnabled(onNode);
    m_pmuiCDelete->setEnabled(onNode);
    m_pmuiCProp->setEnabled(onNode);
    m_pmuiCNewRoot->setEnabled(true);
}

void Organiser::m_pmuURLPopup()
{
    QTreeWidget *list = m_views.list();
    const QList<QTreeWidgetItem *> rows = list->selectedItems();
    const bool onRows = m_views.isFocused(list) && !rows.isEmpty();
    m_pmuiProp->setEnabled(onRows);
    m_pmuiDelete->setEnabled(onRows);
    // Copy address needs exactly one selected row, and it must be an item row; a folder row has no
    // address.
    m_pmuiCpAddr->setEnabled(onRows && rows.size() == 1 && !IsFolderRow(rows.constFirst()));
    // These two depend on the tree's selection rather than the list's focus, because
    // m_muiNewFolderClick adds into the tree's selected node.
    const bool hasNode = !m_views.tree()->selectedItems().isEmpty();
    m_pmuiNewURL->setEnabled(hasNode);
    m_pmuiNewFolder->setEnabled(hasNode);
}
