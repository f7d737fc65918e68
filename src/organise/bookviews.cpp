#include "organise/bookviews.h"

#include "organise/folderviews.h"

#include <QTreeWidget>

BookViews::BookViews(URLBOOK_T &book, QTreeWidget *tree, QTreeWidget *list, QObject *parent)
    : QObject(parent),
      m_book(book),
      m_tree(tree),
      m_list(list)
{
}

QTreeWidgetItem *BookViews::selectedNode() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

QTreeWidgetItem *BookViews::nodeOfRow(const QTreeWidgetItem *folderRow) const
{
    return NodeOfFolderRow(m_tree, selectedNode(), folderRow);
}

bool BookViews::isFocused(const QWidget *view)
{
    return view && view->window()->focusWidget() == view;
}
