#pragma once
// The book and the two views that show it: the folder tree and the item
// list. Owns none of them; the main window creates it and hands it to the
// subsystems, so that they reach the book and the views through one object
// and hear when either changes.

#include "model/bookeditor.h"
#include "store/urlbook.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class BookViews : public QObject {
    Q_OBJECT

public:
    BookViews(URLBOOK_T &book, QTreeWidget *tree, QTreeWidget *list, QObject *parent = nullptr);

    URLBOOK_T &book() const { return m_book; }
    // The one owner of the book's changes, with their undo history.
    BookEditor &editor() { return m_editor; }
    // Applies a change through the editor; the views follow it at once.
    void apply(std::unique_ptr<BookChange> change);
    QTreeWidget *tree() const { return m_tree; }
    QTreeWidget *list() const { return m_list; }

    // The node of the selected folder, or none.
    QTreeWidgetItem *selectedNode() const;
    // The node a folder row of the list stands for: the child of the
    // selected node that holds the row's folder, found by pointer.
    QTreeWidgetItem *nodeOfRow(const QTreeWidgetItem *folderRow) const;

    // Whether `view` is the view the commands act on: of the tree, the list
    // and the views added by watchFocus, the one that last held the keyboard
    // focus, while it is shown. A menu opened by its key and closed again, a
    // dialog or a field that took the focus for a while does not change it:
    // the commands follow what the person sees selected there.
    bool isFocused(const QWidget *view) const;
    // Another view of the book (the results list) whose focus counts.
    void watchFocus(QWidget *view);

    // Called by whoever replaced the book (another data file): the history
    // of changes goes, and bookReplaced is emitted.
    void announceBookReplaced();
    // The tree and the list made again from the book, every level sorted
    // anew; the selected folder and rows stay selected.
    void refresh();

signals:
    // Another data file was opened, or the book was released at close: every
    // pointer into the old book is gone. The views are already refilled.
    void bookReplaced();
    // Folders or items were created, renamed, edited, moved or deleted (a
    // change, its undo or its redo), and the views show it already. A folder
    // or item taken out may be freed at any later change: drop pointers that
    // the book no longer holds without following them.
    void contentsChanged();

private:
    // The tree and the list follow a change, undo or redo.
    void follow(const ChangeScope &scope);

    URLBOOK_T &m_book;
    BookEditor m_editor;
    QTreeWidget *m_tree;
    QTreeWidget *m_list;
    QList<QPointer<QWidget>> m_watched;
    mutable QPointer<QWidget> m_lastFocused;
};
