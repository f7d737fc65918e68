/*
 * Is a QTreeWidget that hands drag and drop decisions to the onDragOver, onDrop and onStartDrag
 * callbacks, and never removes dragged items itself. The row a drag would drop into is held as a
 * persistent index, and drawRow paints it highlighted. It can also edit on a second click: a press
 * on the name of the current, selected item arms a flag, and the release starts a single-shot
 * timer of the double-click interval. The timer opens the editor if that item is still current and
 * selected. A double click, a key press, focus loss or a new press stops the timer.
 */
#include "organise/viewtree.h"

#include "organise/folderviews.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

QTreeWidgetItem *ViewTree::itemAtDrop(const QDropEvent *event) const
{
    // Drag events reach the viewport, so their position matches the coordinates itemAt expects.
    return itemAt(event->position().toPoint());
}

void ViewTree::startDrag(Qt::DropActions actions)
{
    // When the callback is set, it does the whole drag and the default code below never runs.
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
    // The result of exec is ignored, so a reported move removes nothing here.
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
    // The base call scrolls and draws the indicator first, so the callback's verdict set
    // afterwards is the one that counts.
    if (onDragOver && onDragOver(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        // An item row is no target: what lands on it goes to the folder
        // shown.
        QTreeWidgetItem *under = itemAtDrop(event);
        // An accepted position over an item row highlights nothing.
        setDropTarget(RowItem(under) ? nullptr : under);
    } else {
        event->ignore();
        setDropTarget(nullptr);
    }
}

void ViewTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    setDropTarget(nullptr);
    QTreeWidget::dragLeaveEvent(event);
}

QTreeWidgetItem *ViewTree::dropTarget() const
{
    // The persistent index goes invalid if its row is removed, and then this returns null.
    return m_dropTarget.isValid() ? itemFromIndex(m_dropTarget) : nullptr;
}

void ViewTree::setDropTarget(QTreeWidgetItem *item)
{
    const QModelIndex index = item ? indexFromItem(item) : QModelIndex();
    // Drag moves come in often, so the viewport is repainted only when the target changes.
    if (index == m_dropTarget)
        return;
    m_dropTarget = index;
    viewport()->update();
}

void ViewTree::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The rows are matched by row and parent, so each column's index of the target row gets the
    // fill.
    if (m_dropTarget.isValid() && index.row() == m_dropTarget.row() && index.parent() == m_dropTarget.parent()) {
        QColor colour = palette().color(QPalette::Highlight);
        colour.setAlpha(90);
        painter->fillRect(option.rect, colour);
        painter->save();
        painter->setPen(palette().color(QPalette::Highlight));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
    // The base draws after the fill, so the text stays on top of it.
    QTreeWidget::drawRow(painter, option, index);
}

void ViewTree::mousePressEvent(QMouseEvent *event)
{
    m_editTimer.stop();
    QTreeWidgetItem *under = itemAt(event->position().toPoint());
    // Evaluated before the base press makes the clicked item current, so only a click on an item
    // that was already current and selected arms the edit.
    m_pressOnCurrent = m_editOnClick && event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier
                       && under && under == currentItem() && under->isSelected()
                       && onName(under, event->position().toPoint());
    QTreeWidget::mousePressEvent(event);
}

void ViewTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    QTreeWidgetItem *under = itemAt(event->position().toPoint());
    // After the base release, the same item must still be current and no editor may be open.
    if (m_pressOnCurrent && under && under == currentItem() && state() != EditingState
        && onName(under, event->position().toPoint())) {
        m_editIndex = indexFromItem(under);
        // The double-click interval lets a following double click stop the timer before it fires.
        m_editTimer.start(QApplication::doubleClickInterval());
    }
    m_pressOnCurrent = false;
}

// The node's picture and name: not the expand arrow before them, nor the
// empty width after.
bool ViewTree::onName(QTreeWidgetItem *item, const QPoint &pos) const
{
    const QRect cell = visualRect(indexFromItem(item, 0));
    // The name cell is the text width plus a margin on each side, plus the icon width when the
    // item has a picture.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    int width = fontMetrics().horizontalAdvance(item->text(0)) + 2 * margin;
    if (!item->icon(0).isNull())
        width += iconSize().isValid() ? iconSize().width() + 2 * margin
                                      : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 2 * margin;
    QRect name = cell;
    // In right-to-left layouts the name sits at the cell's right edge; both ways it is clamped to
    // the cell.
    if (isRightToLeft())
        name.setLeft(std::max(cell.left(), cell.right() - width));
    else
        name.setWidth(std::min(cell.width(), width));
    return name.contains(pos);
}

void ViewTree::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_editTimer.stop();
    // A double click disarms the pending edit, so the base double-click handling is not followed
    // by an editor.
    m_pressOnCurrent = false;
    QTreeWidget::mouseDoubleClickEvent(event);
}

void ViewTree::keyPressEvent(QKeyEvent *event)
{
    m_editTimer.stop();
    QTreeWidget::keyPressEvent(event);
}

void ViewTree::focusOutEvent(QFocusEvent *event)
{
    m_editTimer.stop();
    QTreeWidget::focusOutEvent(event);
}

void ViewTree::setEditOnSecondClick(bool on)
{
    if (on && !m_editOnClick) {
        // A single-shot timer fires once for each armed click.
        m_editTimer.setSingleShot(true);
        connect(&m_editTimer, &QTimer::timeout, this, &ViewTree::startPendingEdit);
    }
    m_editOnClick = on;
}

void ViewTree::startPendingEdit()
{
    // The index is persistent, so it goes invalid if the item was removed meanwhile, and then no
    // edit starts.
    QTreeWidgetItem *item = m_editIndex.isValid() ? itemFromIndex(m_editIndex) : nullptr;
    if (item && item == currentItem() && item->isSelected() && state() != EditingState)
        editItem(item, 0);
}

void ViewTree::dropEvent(QDropEvent *event)
{
    // The drop is asked again, because the position may differ from the last move.
    if (onDragOver && onDrop && onDragOver(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        onDrop(event);
    } else {
        event->ignore();
    }
    // The base drop handling is not called, so the drag state, the highlight and the indicator are
    // cleared here.
    stopAutoScroll();
    setState(NoState);
    setDropTarget(nullptr);
    viewport()->update();
}
