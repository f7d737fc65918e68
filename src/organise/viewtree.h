#pragma once
// The tree widget of the folder tree and of the item list. It hands the
// drag and drop events to the organiser's handlers, which decide what a
// drag may do; without handlers it refuses every drop.

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

class ViewTree : public QTreeWidget {
    Q_OBJECT

public:
    using QTreeWidget::QTreeWidget;

    // Whether a drag at this position may be dropped (called on enter and
    // on every move).
    std::function<bool(QDropEvent *)> onDragOver;
    std::function<void(QDropEvent *)> onDrop;
    // Starts a drag of the selected items in place of the default one (for
    // example to choose its cursor). Like the default, it must not remove
    // anything: the drop handlers move what was dragged.
    std::function<void(Qt::DropActions)> onStartDrag;

    // The item under a drop position, in viewport coordinates.
    QTreeWidgetItem *itemAtDrop(const QDropEvent *event) const;

    // The folder node or folder row a drag over the view would drop into,
    // drawn highlighted; null when there is none.
    QTreeWidgetItem *dropTarget() const;

    // A click on the name of the current, selected item (not on its expand
    // arrow or the empty width after it) starts editing it once the
    // double-click interval has passed with no further click, key press or
    // change of the current item, so neither lands in the editor.
    void setEditOnSecondClick(bool on);
    bool editPending() const { return m_editTimer.isActive(); }

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool onName(QTreeWidgetItem *item, const QPoint &pos) const;
    void setDropTarget(QTreeWidgetItem *item);
    void startPendingEdit();

    QPersistentModelIndex m_dropTarget;
    bool m_editOnClick = false;
    bool m_pressOnCurrent = false;
    QTimer m_editTimer;
    QPersistentModelIndex m_editIndex;
};
