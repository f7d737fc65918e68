#include "organise/viewtree.h"

#include <QDrag>
#include <QDropEvent>

QTreeWidgetItem *ViewTree::itemAtDrop(const QDropEvent *event) const
{
    return itemAt(event->position().toPoint());
}

void ViewTree::startDrag(Qt::DropActions actions)
{
    if (onStartDrag) {
        onStartDrag(actions);
        return;
    }
    // The drop handlers move what was dragged; unlike the default drag of
    // the view, nothing is removed here when the drop reports a move.
    const QList<QTreeWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(mimeData(items));
    drag->exec(Qt::MoveAction);
}

void ViewTree::dragEnterEvent(QDragEnterEvent *event)
{
    // Accept the enter so that moves are reported; each move decides.
    if (onDragOver)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ViewTree::dragMoveEvent(QDragMoveEvent *event)
{
    // Let the view scroll and draw its drop indicator, then decide.
    QTreeWidget::dragMoveEvent(event);
    if (onDragOver && onDragOver(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ViewTree::dropEvent(QDropEvent *event)
{
    if (onDragOver && onDrop && onDragOver(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        onDrop(event);
    } else {
        event->ignore();
    }
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}
