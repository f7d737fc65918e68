#pragma once
// The tree widget of the folder tree and of the item list. It hands the
// drag and drop events to the organiser's handlers, which decide what a
// drag may do; without handlers it refuses every drop.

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

protected:
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
