// The organiser's folder operations: new sub-folder and root folder, rename
// in place, properties and delete.
#include "organise/organiser.h"

#include "model/bookedits.h"
#include "organise/bookviews.h"
#include "model/folderrules.h"
#include "organise/folderviews.h"
#include "organise/frmfolder.h"
#include "organise/frmmix.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

void Organiser::addGeneratedFolder(URLFOLDER_T *parent)
{
    FolderEdit edit = AddGeneratedFolder(m_views.book(), parent);
    if (!edit) {
        if (!edit.message.isEmpty())
            platform::showError(m_window, edit.message);
        return;
    }
    m_views.apply(std::move(edit.change));
    // The new node is selected and opened for editing; what the user types
    // is judged when the edit is committed (m_tvFolderEdited).
    QTreeWidget *tree = m_views.tree();
    QTreeWidgetItem *node = FindNodeByFolder(tree, edit.folder);
    if (!node)
        return;
    // The new node stands last while its name is typed; the level is sorted
    // once the name is given.
    QTreeWidgetItem *level = node->parent() ? node->parent() : tree->invisibleRootItem();
    {
        const QSignalBlocker blocker(tree);
        level->addChild(level->takeChild(level->indexOfChild(node)));
        SetNodeImages(node);
    }
    m_tvFolderAddition(node);
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
    tree->editItem(node, 0);
}

void Organiser::m_muiNewFolderClick()
{
    if (QTreeWidgetItem *parent = m_views.selectedNode())
        addGeneratedFolder(NodeFolder(parent));
}

void Organiser::m_muiNewRootClick()
{
    addGeneratedFolder(nullptr);
}

void Organiser::m_pmuiCRenameClick()
{
    QTreeWidget *tree = m_views.tree();
    if (QTreeWidgetItem *node = m_views.selectedNode()) {
        tree->setFocus();
        tree->scrollToItem(node);
        tree->editItem(node, 0);
    }
}

// The tree reports every change of a node here, its pictures and texts set by
// code included; only a text that differs from the folder's name is a rename.
void Organiser::m_tvFolderEdited(QTreeWidgetItem *node, int column)
{
    URLFOLDER_T *folder = NodeFolder(node);
    if (m_renaming || column != 0 || !folder)
        return;
    const QString typed = node->text(0);
    const QString current = platform::fromNarrow(folder->name);
    if (typed == current)
        return;

    m_renaming = true;
    Edit edit = RenameFolder(m_views.book(), NodeFolder(node->parent()), folder, typed);
    if (edit) {
        m_views.apply(std::move(edit.change));
    } else {
        if (!edit.message.isEmpty())
            platform::showError(m_window, edit.message);
        node->setText(0, current);
        if (!edit.message.isEmpty())
            reopenRename(folder, typed);
    }
    m_renaming = false;
}

// The refused name back in the node's editor, to be corrected; once the
// editor that refused it has closed.
void Organiser::reopenRename(URLFOLDER_T *folder, const QString &typed)
{
    QTreeWidget *tree = m_views.tree();
    QTimer::singleShot(0, tree, [tree, folder, typed] {
        QTreeWidgetItem *node = FindNodeByFolder(tree, folder);
        if (!node)
            return;
        tree->setCurrentItem(node);
        tree->editItem(node, 0);
        // The editor just opened; the one that refused may linger hidden.
        for (QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>()) {
            if (editor->isVisible()) {
                editor->setText(typed);
                editor->selectAll();
            }
        }
    });
}

void Organiser::ShowRowProperties()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    if (rows.isEmpty())
        return;
    const bool anyFolder = std::any_of(rows.cbegin(), rows.cend(), IsFolderRow);
    const bool anyItem = !std::all_of(rows.cbegin(), rows.cend(), IsFolderRow);
    if (anyFolder && (anyItem || rows.size() > 1)) {
        TfrmMix dialog(m_views, m_window);
        dialog.exec();
    } else if (anyFolder) {
        TfrmFolder dialog(m_views, true, m_window);
        dialog.exec();
    } else {
        m_muiEditURLClick();
    }
}

void Organiser::ShowFolderProperties()
{
    if (!m_views.selectedNode())
        return;
    TfrmFolder dialog(m_views, false, m_window);
    dialog.exec();
}

void Organiser::DeleteSelectedFolder()
{
    QTreeWidgetItem *node = m_views.selectedNode();
    if (!node)
        return;
    if (!platform::askYesNo(m_window,
                            tr("Are you sure to delete the selected category and all its contents ?")))
        return;
    // The answer may have come after the book changed (a change handed over
    // from linkery-cli): the node is looked at again.
    node = m_views.selectedNode();
    if (!node)
        return;
    m_views.apply(DeleteContents(NodeFolder(node->parent()), {NodeFolder(node)}, {}).change);
    updateNewCommands();
}

void Organiser::DeleteSelectedRows()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    if (rows.isEmpty())
        return;
    // One row is named; several are counted in the status bar already.
    const QString question = rows.size() == 1 ? DeleteOneQuestion(rows.front()->text(0), RowFolder(rows.front()) != nullptr)
                                              : tr("Are you sure to delete the selected item(s) ?");
    if (!platform::askYesNo(m_window, question))
        return;
    URLFOLDER_T *parentFolder = NodeFolder(m_views.selectedNode());
    if (!parentFolder)
        return;
    std::vector<URLFOLDER_T *> folders;
    std::vector<URLITEM_T *> items;
    selectedRowObjects(folders, items);
    m_views.apply(DeleteContents(parentFolder, folders, items).change);
    updateNewCommands();
}

void Organiser::selectedRowObjects(std::vector<URLFOLDER_T *> &folders, std::vector<URLITEM_T *> &items) const
{
    for (const QTreeWidgetItem *row : SelectedRows(m_views.list())) {
        if (URLFOLDER_T *folder = RowFolder(row))
            folders.push_back(folder);
        else if (URLITEM_T *item = RowItem(row))
            items.push_back(item);
    }
}
