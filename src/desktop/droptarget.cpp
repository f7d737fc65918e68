/*
 * Filters drag events on the item list's viewport and handles only drags that come from outside
 * the two views; drags inside the window pass on to the views' own handling. DragEnter decides
 * once per drag whether it carries an address and keeps that in m_accept, which DragOver and Drop
 * reuse when choosing the effect. A drop extracts the page at once and opens the new item dialog
 * on the next turn of the event loop.
 */
#include "desktop/droptarget.h"

#include "desktop/droprules.h"
#include "web/pagetitle.h"
#include "organise/bookviews.h"
#include "organise/frmurl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

CDropTarget::CDropTarget(BookViews &views, QWidget *window)
    : QObject(window), m_views(views), m_window(window)
{
    QTreeWidget *list = m_views.list();
    list->setAcceptDrops(true);
    // An item view receives its drag events on the viewport, so the filter is installed there.
    list->viewport()->installEventFilter(this);
}

bool CDropTarget::fromOutside(const QDropEvent *event) const
{
    const QObject *source = event->source();
    // A drag from another program has a null source, which counts as outside.
    return source != m_views.list() && source != m_views.tree();
}

bool CDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *enter = static_cast<QDragEnterEvent *>(event);
        // False lets the views handle their own row and node moves.
        if (!fromOutside(enter))
            return false;
        DragEnter(enter);
        // True keeps the list from also handling an outside drag.
        return true;
    }
    case QEvent::DragMove: {
        auto *move = static_cast<QDragMoveEvent *>(event);
        if (!fromOutside(move))
            return false;
        DragOver(move);
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!fromOutside(drop))
            return false;
        Drop(drop);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void CDropTarget::DragEnter(QDragEnterEvent *event)
{
    // A drag with no MIME data is refused for its whole stay.
    m_accept = event->mimeData() && CarriesAddress(*event->mimeData());
    DragOver(event);
    // The list takes focus only for a drag it accepts.
    if (event->isAccepted())
        m_views.list()->setFocus(Qt::OtherFocusReason);
}

void CDropTarget::DragOver(QDragMoveEvent *event)
{
    // The effect is chosen again on each move, since the keys held may change during the drag.
    const Qt::DropAction effect =
        m_accept ? ChooseDropEffect(event->modifiers(), event->possibleActions()) : Qt::IgnoreAction;
    event->setDropAction(effect);
    if (effect == Qt::IgnoreAction)
        event->ignore();
    else
        event->accept();
}

void CDropTarget::Drop(QDropEvent *event)
{
    const Qt::DropAction effect =
        m_accept ? ChooseDropEffect(event->modifiers(), event->possibleActions()) : Qt::IgnoreAction;
    event->setDropAction(effect);
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->accept();
    // The dialog opens once the drop has returned, so the source program's
    // drag ends at once instead of waiting for the dialog to close.
    const DroppedPage page = event->mimeData() ? DroppedLink(*event->mimeData()) : DroppedPage();
    QTimer::singleShot(0, this, [this, page] { OpenItemDialog(page.address, page.title); });
}

void CDropTarget::OpenItemDialog(const QString &address, const QString &title)
{
    // exec blocks until the dialog closes, which is why it runs from the timer and not inside
    // Drop.
    TfrmURL dialog(m_views, m_window, MakeTitleFetch());
    dialog.setAddress(address);
    dialog.setTitle(title);
    dialog.exec();
}
