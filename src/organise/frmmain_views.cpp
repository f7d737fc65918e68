// The main window's handlers of the folder tree and the item list.
#include "app/frmmain.h"
#include "organise/folderviews.h"

#include <QAction>
#include <QTreeWidget>

void TfrmMain::m_tvFolderChange(QTreeWidgetItem *node)
{
    // A null node (the tree lost its selection) empties the list.
    if (!node) {
        m_lvURL->clear();
        return;
    }
    FillItemList(m_lvURL, NodeFolder(node));
    // The count is of all rows in the list, folder rows and item rows alike.
    setStatusText(ItemCountText(m_lvURL->topLevelItemCount()));
}

void TfrmMain::m_tvFolderAddition(QTreeWidgetItem *)
{
    // Any added node turns the new commands on; the node itself is not looked at.
    setNewCommandsEnabled(true);
}

void TfrmMain::m_lvURLMouseDown(QTreeWidgetItem *rowUnderMouse)
{
    setStatusText(ListPressStatusText(m_lvURL, rowUnderMouse));
}

void TfrmMain::m_pmuFolderPopup()
{
    // The commands that act on a node need both the tree's focus and a selected node; a new root
    // folder can always be made.
    const bool onNode = isFocused(m_tvFolder) && !m_tvFolder->selectedItems().isEmpty();
    m_pmuiCNewFolder->setEnabled(onNode);
    m_pmuiCDelete->setEnabled(onNode);
    m_pmuiCProp->setEnabled(onNode);
    m_pmuiCNewRoot->setEnabled(true);
}

void TfrmMain::m_pmuURLPopup()
{
    const QList<QTreeWidgetItem *> rows = m_lvURL->selectedItems();
    const bool onRows = isFocused(m_lvURL) && !rows.isEmpty();
    const bool anyFolderRow = std::any_of(rows.cbegin(), rows.cend(), IsFolderRow);
    m_pmuiProp->setEnabled(onRows);
    m_pmuiDelete->setEnabled(onRows);
    // Open is refused as soon as one selected row is a folder; copy address needs exactly one item
    // row.
    m_pmuiOpen->setEnabled(onRows && !anyFolderRow);
    m_pmuiCpAddr->setEnabled(onRows && rows.size() == 1 && !IsFolderRow(rows.constFirst()));
    // New item and new folder depend on the tree's selection, not on the list's focus.
    const bool hasNode = !m_tvFolder->selectedItems().isEmpty();
    m_pmuiNewURL->setEnabled(hasNode);
    m_pmuiNewFolder->setEnabled(hasNode);
}
