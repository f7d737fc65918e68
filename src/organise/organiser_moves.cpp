// The organiser's moves: drag and drop in the tree, the list and onto the
// folder panel's head, and the move-to dialog.
#include "organise/organiser.h"

#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/frmmoveto.h"
#include "model/moverules.h"
#include "organise/viewtree.h"
#include "platform/messagebox.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QTreeWidget>

namespace {

// The head of the folder panel while a folder node is dragged over it.
const QColor kHeadDragColour(166, 202, 240);

// A drag of list rows or of a folder node carries only a marker: the drop
// handlers take what moves from the views' selections, and other programs
// get nothing to read.
const QString kListRowsFormat = QStringLiteral("application/x-linkery-list-rows");
const QString kFolderNodeFormat = QStringLiteral("application/x-linkery-folder-node");

QWidget *dragSource(const QDropEvent *event)
{
    return qobject_cast<QWidget *>(event->source());
}

// Hands the drag and drop events of the folder panel's head to the organiser.
class FolderHeadDrops : public QObject {
public:
    explicit FolderHeadDrops(Organiser *main) : QObject(main), m_main(main) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter: {
            auto *enter = static_cast<QDragEnterEvent *>(event);
            QWidget *source = dragSource(enter);
            const bool accepted = m_main->m_plFolderHeadDragOver(source);
            // A node is taken in even where it may not be dropped: only the
            // widget that accepted the enter hears the leave, and the head
            // must get its colour back. The move events then refuse it.
            if (accepted || source == m_main->views().tree()) {
                enter->setDropAction(accepted ? Qt::MoveAction : Qt::IgnoreAction);
                enter->accept();
            } else {
                enter->ignore();
            }
            return true;
        }
        case QEvent::DragMove: {
            auto *move = static_cast<QDragMoveEvent *>(event);
            if (m_main->m_plFolderHeadDragOver(dragSource(move))) {
                move->setDropAction(Qt::MoveAction);
                move->accept();
            } else {
                move->ignore();
            }
            return true;
        }
        case QEvent::DragLeave:
            m_main->m_plFolderHeadDragLeave();
            return true;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            QWidget *source = dragSource(drop);
            if (m_main->m_plFolderHeadDragOver(source)) {
                drop->setDropAction(Qt::MoveAction);
                drop->accept();
            } else {
                drop->ignore();
            }
            // Gives the head its colour back, and moves only what it accepts.
            m_main->m_plFolderHeadDragDrop(source);
            return true;
        }
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    Organiser *m_main;
};

// The picture under the pointer while rows or a node are dragged: its
// picture and caption for one; for several, a stack of pictures with their
// number, so a move of many rows is told apart at a glance.
QPixmap dragPixmap(const QList<QTreeWidgetItem *> &rows, const QFont &font, qreal ratio)
{
    const int icon = 16;
    const QFontMetrics metrics(font);
    const bool several = rows.size() > 1;
    const QString text = several ? QString::number(rows.size()) : rows.constFirst()->text(0);
    const int textWidth = qMin(metrics.horizontalAdvance(text), 240);
    const int stackOffset = several ? 6 : 0;
    const QSize size(icon + stackOffset + 6 + textWidth + 8, qMax(icon + stackOffset, metrics.height()) + 4);

    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);

    const int iconTop = (size.height() - icon - stackOffset) / 2;
    if (several) {
        // Two pictures behind the first one, offset down and to the right.
        for (int layer = 2; layer >= 1; --layer)
            rows.at(qMin(layer, static_cast<int>(rows.size()) - 1))
                ->icon(0)
                .paint(&painter, QRect(2 + layer * 3, iconTop + layer * 3, icon, icon));
    }
    rows.constFirst()->icon(0).paint(&painter, QRect(2, iconTop, icon, icon));

    const QRect textRect(2 + icon + stackOffset + 4, 0, textWidth + 6, size.height());
    const QString shown = metrics.elidedText(text, Qt::ElideRight, textWidth);
    if (several) {
        // The count in a rounded badge.
        QPainterPath badge;
        badge.addRoundedRect(textRect.adjusted(0, 2, 0, -2), 6, 6);
        painter.fillPath(badge, QColor(0x1d, 0x4f, 0x91));
        painter.setPen(Qt::white);
    } else {
        QPainterPath plate;
        plate.addRoundedRect(textRect.adjusted(0, 1, 0, -1), 3, 3);
        painter.fillPath(plate, QColor(255, 255, 255, 200));
        painter.setPen(QColor(0x20, 0x20, 0x20));
    }
    painter.drawText(textRect, Qt::AlignCenter, shown);
    return pixmap;
}

// Drags `items` out of `view`. The drop moves them; the drag itself
// removes nothing.
void startMarkedDrag(QTreeWidget *view, const QList<QTreeWidgetItem *> &items, const QString &format)
{
    if (items.isEmpty())
        return;
    auto *data = new QMimeData;
    data->setData(format, QByteArray());
    auto *drag = new QDrag(view);
    drag->setMimeData(data);
    drag->setPixmap(dragPixmap(items, view->font(), view->devicePixelRatioF()));
    drag->setHotSpot(QPoint(-12, -4));
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

}  // namespace

void Organiser::setupMoves()
{
    if (auto *tree = qobject_cast<ViewTree *>(m_views.tree())) {
        tree->onDragOver = [this, tree](QDropEvent *event) {
            return m_tvFolderDragOver(dragSource(event), tree->itemAtDrop(event));
        };
        tree->onDrop = [this, tree](QDropEvent *event) {
            m_tvFolderDragDrop(dragSource(event), tree->itemAtDrop(event));
        };
        tree->onStartDrag = [tree](Qt::DropActions) {
            startMarkedDrag(tree, tree->selectedItems(), kFolderNodeFormat);
        };
    }
    if (auto *list = qobject_cast<ViewTree *>(m_views.list())) {
        list->onDragOver = [this, list](QDropEvent *event) {
            return m_lvURLDragOver(dragSource(event), list->itemAtDrop(event));
        };
        list->onDrop = [this, list](QDropEvent *event) {
            m_lvURLDragDrop(dragSource(event), list->itemAtDrop(event));
        };
        list->onStartDrag = [this](Qt::DropActions actions) { m_lvURLStartDrag(actions); };
    }
    if (m_plFolderHead) {
        m_plFolderHead->setAcceptDrops(true);
        m_plFolderHead->installEventFilter(new FolderHeadDrops(this));
    }
}

// ---------------------------------------------------------------------------
// Dragging

void Organiser::m_lvURLStartDrag(Qt::DropActions)
{
    startMarkedDrag(m_views.list(), m_views.list()->selectedItems(), kListRowsFormat);
}

bool Organiser::m_tvFolderDragOver(QWidget *source, QTreeWidgetItem *target)
{
    if (!target)
        return false;
    if (source == m_views.list())
        return target != m_views.selectedNode();
    if (source == m_views.tree()) {
        // The dragged node is the selected one: a press selects before a drag.
        QTreeWidgetItem *dragged = m_views.selectedNode();
        if (!dragged)
            return false;
        for (const QTreeWidgetItem *up = target->parent(); up; up = up->parent())
            if (up == dragged)
                return false;
        return target != dragged && target != dragged->parent()
               && FolderDropAllowed(NodeFolder(dragged), NodeFolder(dragged->parent()), NodeFolder(target));
    }
    return false;
}

bool Organiser::m_lvURLDragOver(QWidget *source, QTreeWidgetItem *target)
{
    return source == m_views.list() && IsFolderRow(target) && !target->isSelected();
}

bool Organiser::m_plFolderHeadDragOver(QWidget *source)
{
    if (source != m_views.tree())
        return false;
    QPalette palette = m_plFolderHead->palette();
    palette.setColor(QPalette::Button, kHeadDragColour);
    m_plFolderHead->setPalette(palette);
    const QTreeWidgetItem *dragged = m_views.selectedNode();
    return dragged && dragged->parent();
}

void Organiser::m_plFolderHeadDragLeave()
{
    // Back to the palette the head inherits: the system's button face.
    m_plFolderHead->setPalette(QPalette());
}

// ---------------------------------------------------------------------------
// Dropping

void Organiser::moveSelectedRows(QTreeWidgetItem *destination, RowWalk walk, QWidget *messageParent)
{
    std::vector<URLFOLDER_T *> folders;
    std::vector<URLITEM_T *> items;
    selectedRowObjects(folders, items);
    RowsMove move = MoveRows(m_views.book(), NodeFolder(m_views.selectedNode()), folders, items,
                             NodeFolder(destination), walk);
    m_views.apply(std::move(move.change));
    // The list shows its folder afresh, nothing selected.
    m_tvFolderChange(m_views.selectedNode());
    for (const QString &text : move.refusals)
        platform::showError(messageParent, text);
}

void Organiser::m_tvFolderDragDrop(QWidget *source, QTreeWidgetItem *target)
{
    if (!m_tvFolderDragOver(source, target))
        return;
    if (source == m_views.list()) {
        moveSelectedRows(target, RowWalk::GoOnAfterRefusal, m_window);
        return;
    }
    QTreeWidgetItem *dragged = m_views.selectedNode();
    Edit edit = MoveFolder(m_views.book(), NodeFolder(dragged->parent()), NodeFolder(dragged), NodeFolder(target));
    if (!edit) {
        platform::showError(m_window, edit.message);
        return;
    }
    m_views.apply(std::move(edit.change));
}

void Organiser::m_lvURLDragDrop(QWidget *source, QTreeWidgetItem *target)
{
    if (!m_lvURLDragOver(source, target))
        return;
    // By folder pointer, so a sibling of the same name is never taken for it.
    if (QTreeWidgetItem *destination = m_views.nodeOfRow(target))
        moveSelectedRows(destination, RowWalk::StopAtNameClash, m_window);
}

void Organiser::m_plFolderHeadDragDrop(QWidget *source)
{
    m_plFolderHeadDragLeave();
    QTreeWidgetItem *dragged = source == m_views.tree() ? m_views.selectedNode() : nullptr;
    if (!dragged || !dragged->parent())
        return;
    Edit edit = MoveFolder(m_views.book(), NodeFolder(dragged->parent()), NodeFolder(dragged), nullptr);
    if (!edit) {
        if (!edit.message.isEmpty())
            platform::showError(m_window, edit.message);
        return;
    }
    m_views.apply(std::move(edit.change));
    if (QTreeWidgetItem *node = m_views.selectedNode())
        m_views.tree()->scrollToItem(node);
}

// ---------------------------------------------------------------------------
// The move-to command

void Organiser::m_muiMovetoClick()
{
    QTreeWidget *list = m_views.list();
    if (!m_views.isFocused(list) || list->selectedItems().isEmpty())
        return;
    TfrmMoveTo dialog(m_views.tree(), m_views.selectedNode(), m_lastMoveToIndex, m_window);
    // The move happens while the dialog is still open, so that its refusals
    // show over it.
    connect(&dialog, &TfrmMoveTo::folderChosen, this, [this, &dialog](int index) {
        QTreeWidgetItem *destination = NodeAtAbsoluteIndex(m_views.tree(), index);
        if (!destination)
            return;
        m_lastMoveToIndex = index;
        moveSelectedRows(destination, RowWalk::GoOnAfterRefusal, &dialog);
    });
    dialog.exec();
}
