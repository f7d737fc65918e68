#include "organise/bookviews.h"

#include "organise/folderviews.h"
#include "model/folderwalk.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QTreeWidget>

#include <unordered_set>

BookViews::BookViews(URLBOOK_T &book, QTreeWidget *tree, QTreeWidget *list, QObject *parent)
    : QObject(parent),
      m_book(book),
      m_editor(book),
      m_tree(tree),
      m_list(list)
{
    watchFocus(tree);
    watchFocus(list);
    // Until a view takes the focus, the commands act on the tree's folder,
    // which a person sees selected from the start.
    if (!m_lastFocused)
        m_lastFocused = tree;
    // Connected before any subsystem hears of the focus, so that all of
    // them see the view it settled on.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_watched.contains(now))
            m_lastFocused = now;
    });
    connect(&m_editor, &BookEditor::changed, this, &BookViews::follow);
    connect(&m_editor, &BookEditor::refused, this,
            [this](const QString &reason) { platform::showError(m_tree->window(), reason); });
}

void BookViews::apply(std::unique_ptr<BookChange> change)
{
    m_editor.apply(std::move(change));
}

void BookViews::announceBookReplaced()
{
    m_editor.bookReplaced();
    emit bookReplaced();
}

void BookViews::follow(const ChangeScope &scope)
{
    const URLFOLDER_T *shown = NodeFolder(selectedNode());
    if (scope.folders)
        SyncFolderTree(m_tree, m_book, scope.retitled);
    QTreeWidgetItem *node = selectedNode();
    if (!node && m_tree->currentItem()) {
        m_tree->currentItem()->setSelected(true);
        node = selectedNode();
    }
    if (NodeFolder(node) != shown || (!node && m_list->topLevelItemCount() > 0)) {
        emit m_tree->currentItemChanged(node, nullptr);  // the list shows the folder now selected
    } else if (scope.wholeBook) {
        RefillItemList(m_list, shown);
    } else {
        if (scope.touched.count(shown))
            SyncItemList(m_list, shown);
        if (scope.retitled.count(shown))
            UpdateRowTexts(m_list);  // rows keep their places until the next fill
    }
    emit contentsChanged();
}

void BookViews::refresh()
{
    std::unordered_set<const URLFOLDER_T *> every{nullptr};
    for (const FolderStep &step : WalkFolders(m_book, WalkOrder::Book))
        every.insert(step.folder);
    SyncFolderTree(m_tree, m_book, every);
    std::unordered_set<const void *> selected;
    for (QTreeWidgetItem *row : m_list->selectedItems())
        selected.insert(RowItem(row) ? static_cast<const void *>(RowItem(row)) : RowFolder(row));
    RefillItemList(m_list, NodeFolder(selectedNode()));
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = m_list->topLevelItem(i);
        const void *held = RowItem(row) ? static_cast<const void *>(RowItem(row)) : RowFolder(row);
        if (selected.count(held))
            row->setSelected(true);
    }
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

bool BookViews::isFocused(const QWidget *view) const
{
    // The window's focus widget counts first: it moves without a signal
    // while the window is inactive.
    QWidget *current = m_tree->window()->focusWidget();
    if (current && m_watched.contains(current))
        m_lastFocused = current;
    return view && view == m_lastFocused && view->isVisibleTo(view->window());
}

void BookViews::watchFocus(QWidget *view)
{
    m_watched.append(view);
    if (view->hasFocus())
        m_lastFocused = view;
}
