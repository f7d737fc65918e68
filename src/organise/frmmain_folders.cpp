// The main window's folder operations: new sub-folder and root folder,
// rename in place, properties and delete.
#include "app/frmmain.h"
#include "organise/folderrules.h"
#include "organise/folderviews.h"
#include "organise/frmfolder.h"
#include "organise/frmmix.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"

#include <QAction>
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

// Set while the rename handler runs, so that putting the old text back does
// not judge it again.
bool g_renaming = false;

}  // namespace

void TfrmMain::m_muiNewFolderClick()
{
    QTreeWidgetItem *parent = selectedNode();
    if (!parent)
        return;
    if (QTreeWidgetItem *node = addGeneratedFolder(m_tvFolder, m_book, parent)) {
        m_tvFolderAddition(node);
        selectAndEdit(m_tvFolder, node);
    }
}

void TfrmMain::m_muiNewRootClick()
{
    if (QTreeWidgetItem *node = addGeneratedFolder(m_tvFolder, m_book, nullptr)) {
        m_tvFolderAddition(node);
        selectAndEdit(m_tvFolder, node);
    }
}

// The tree reports every change of a node here, its pictures and texts set by
// code included; only a text that differs from the folder's name is a rename.
void TfrmMain::m_tvFolderEdited(QTreeWidgetItem *node, int column)
{
    URLFOLDER_T *folder = NodeFolder(node);
    if (g_renaming || column != 0 || !folder)
        return;
    const QString typed = node->text(0);
    const QString current = platform::fromNarrow(folder->name);
    if (typed == current)
        return;

    g_renaming = true;
    bool accepted = false;
    switch (CheckFolderName(typed)) {
    case FolderNameFault::Empty:
        break;
    case FolderNameFault::TooLong:
        platform::showError(this, QStringLiteral("The name is too long!"));
        break;
    case FolderNameFault::ForbiddenChar:
        platform::showError(this, ForbiddenFolderCharsMessage());
        break;
    case FolderNameFault::None:
        if (SiblingNameExists(m_tvFolder, node, typed))
            platform::showError(this, QStringLiteral("The name has existed!"));
        else
            accepted = true;
        break;
    }
    if (accepted) {
        folder->name = platform::toNarrow(typed);
        SortTreeLevel(m_tvFolder, node->parent());
    } else {
        node->setText(0, current);
    }
    g_renaming = false;
}

void TfrmMain::m_muiPropClick()
{
    const QList<QTreeWidgetItem *> rows = SelectedRows(m_lvURL);
    if (isFocused(m_lvURL) && !rows.isEmpty()) {
        const bool anyFolder = std::any_of(rows.cbegin(), rows.cend(), IsFolderRow);
        const bool anyItem = !std::all_of(rows.cbegin(), rows.cend(), IsFolderRow);
        if (anyFolder && anyItem) {
            TfrmMix dialog(this);
            dialog.exec();
        } else if (anyFolder && rows.size() == 1) {
            TfrmFolder dialog(this);
            dialog.exec();
        } else if (anyFolder) {
            TfrmMix dialog(this);
            dialog.exec();
        } else {
            m_muiEditURLClick();
        }
    } else if (isFocused(m_tvFolder) && selectedNode()) {
        TfrmFolder dialog(this);
        dialog.exec();
    }
}

void TfrmMain::m_muiDeleteClick()
{
    if (QTreeWidgetItem *node = selectedNode(); node && isFocused(m_tvFolder)) {
        if (!platform::askYesNo(this, QStringLiteral("Are you sure to delete the selected category and all its contents ?")))
            return;
        URLFOLDER_T *folder = NodeFolder(node);
        QTreeWidgetItem *parent = node->parent();
        (parent ? NodeFolder(parent)->folders : m_book.folders).remove(folder);
        // The node goes before the folder is freed: the tree moves its
        // selection to a neighbour and the list follows it, so no view is
        // left pointing into the freed branch.
        delete node;
        FreeFolderContents(folder);
        delete folder;
        if (m_tvFolder->topLevelItemCount() == 0)
            m_lvURL->clear();
        updateNewCommands();
        return;
    }

    const QList<QTreeWidgetItem *> rows = SelectedRows(m_lvURL);
    if (isFocused(m_lvURL) && !rows.isEmpty()) {
        if (!platform::askYesNo(this, QStringLiteral("Are you sure to delete the selected item(s) ?")))
            return;
        QTreeWidgetItem *selected = selectedNode();
        URLFOLDER_T *parentFolder = NodeFolder(selected);
        if (!parentFolder)
            return;
        for (QTreeWidgetItem *row : rows) {
            if (URLFOLDER_T *folder = RowFolder(row)) {
                // The node that holds this very folder: sibling names may repeat.
                delete NodeOfFolderRow(m_tvFolder, selected, row);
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
    }
    // The results list of the search pane has its own deletion there.
}
