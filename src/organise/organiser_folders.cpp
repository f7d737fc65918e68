// The organiser's folder operations: new sub-folder and root folder, rename
// in place, properties and delete.
#include "organise/organiser.h"

#include "organise/bookviews.h"
#include "organise/folderrules.h"
#include "organise/folderviews.h"
#include "organise/frmfolder.h"
#include "organise/frmmix.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

// Creates a folder with the first free generated name as the last sub-folder
// of `parent` (a root folder when `parent` is null), adds its node last, and
// returns the node; none when all generated names are taken.
QTreeWidgetItem *addGeneratedFolder(QTreeWidget *tree, URLBOOK_T &book, QTreeWidgetItem *parent)
{
    const std::optional<QString> name =
        GenerateFolderName([&](const QString &candidate) { return ChildNameExists(tree, parent, candidate); });
    if (!name)
        return nullptr;
    auto *folder = new URLFOLDER_T{platform::toNarrow(*name), {}, {}};
    (parent ? NodeFolder(parent)->folders : book.folders).push_back(folder);
    return AddFolderNode(tree, parent, folder);
}

// Selects a new node and opens its text for editing; what the user types is
// judged when the edit is committed (m_tvFolderEdited).
void selectAndEdit(QTreeWidget *tree, QTreeWidgetItem *node)
{
    if (QTreeWidgetItem *parent = node->parent())
        parent->setExpanded(true);
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
    tree->editItem(node, 0);
}

}  // namespace

void Organiser::m_muiNewFolderClick()
{
    QTreeWidgetItem *parent = m_views.selectedNode();
    if (!parent)
        return;
    if (QTreeWidgetItem *node = addGeneratedFolder(m_views.tree(), m_views.book(), parent)) {
        m_tvFolderAddition(node);
        m_views.announceContentsChanged();
        selectAndEdit(m_views.tree(), node);
    }
}

void Organiser::m_muiNewRootClick()
{
    if (QTreeWidgetItem *node = addGeneratedFolder(m_views.tree(), m_views.book(), nullptr)) {
        m_tvFolderAddition(node);
        m_views.announceContentsChanged();
        selectAndEdit(m_views.tree(), node);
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
    QTreeWidget *tree = m_views.tree();
    FolderNameFault fault = CheckFolderName(typed);
    if (fault == FolderNameFault::None && SiblingNameExists(tree, node, typed))
        fault = FolderNameFault::Taken;
    if (fault == FolderNameFault::None) {
        folder->name = platform::toNarrow(typed);
        SortTreeLevel(tree, node->parent());
        m_views.announceContentsChanged();
    } else {
        const QString message = FolderNameMessage(fault, FolderNameWording::InPlaceRename);
        if (!message.isEmpty())
            platform::showError(m_window, message);
        node->setText(0, current);
    }
    m_renaming = false;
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
        if (dialog.exec() == QDialog::Accepted)
            m_views.announceContentsChanged();
    } else {
        m_muiEditURLClick();
    }
}

void Organiser::ShowFolderProperties()
{
    if (!m_views.selectedNode())
        return;
    TfrmFolder dialog(m_views, false, m_window);
    if (dialog.exec() == QDialog::Accepted)
        m_views.announceContentsChanged();
}

void Organiser::DeleteSelectedFolder()
{
    QTreeWidgetItem *node = m_views.selectedNode();
    if (!node)
        return;
    if (!platform::askYesNo(m_window,
                            QStringLiteral("Are you sure to delete the selected category and all its contents ?")))
        return;
    URLFOLDER_T *folder = NodeFolder(node);
    QTreeWidgetItem *parent = node->parent();
    (parent ? NodeFolder(parent)->folders : m_views.book().folders).remove(folder);
    // The node goes before the folder is freed: the tree moves its
    // selection to a neighbour and the list follows it, so no view is
    // left pointing into the freed branch.
    delete node;
    FreeFolderContents(folder);
    delete folder;
    if (m_views.tree()->topLevelItemCount() == 0)
        m_views.list()->clear();
    updateNewCommands();
    m_views.announceContentsChanged();
}

void Organiser::DeleteSelectedRows()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_views.list());
    if (rows.isEmpty())
        return;
    if (!platform::askYesNo(m_window, QStringLiteral("Are you sure to delete the selected item(s) ?")))
        return;
    QTreeWidgetItem *selected = m_views.selectedNode();
    URLFOLDER_T *parentFolder = NodeFolder(selected);
    if (!parentFolder)
        return;
    for (QTreeWidgetItem *row : rows) {
        if (URLFOLDER_T *folder = RowFolder(row)) {
            // The node that holds this very folder: sibling names may repeat.
            delete NodeOfFolderRow(m_views.tree(), selected, row);
            parentFolder->folders.remove(folder);
            FreeFolderContents(folder);
            delete folder;
        } else if (URLITEM_T *item = RowItem(row)) {
            parentFolder->items.remove(item);
            delete item;
        }
        delete row;
    }
    updateNewCommands();
    m_views.announceContentsChanged();
}
