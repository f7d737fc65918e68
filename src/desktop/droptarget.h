#pragma once
// The item list's drop target for addresses dragged out of other programs
// (a browser's link or address bar, a text editor): the drop opens the new
// item dialog with the address filled in, and the title when the browser
// gives it. Moves of rows and folder nodes
// inside the window are not its business and pass through to the views;
// the folder tree and every other view take no outside drops.

#include <QObject>

class BookViews;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

class CDropTarget : public QObject {
    Q_OBJECT

public:
    // Registers itself on the item list of `views`; `window` is the parent
    // of the item dialog.
    CDropTarget(BookViews &views, QWidget *window);

    // The handlers of a drag from outside the views. Each sets the event's
    // effect and whether it is accepted.
    void DragEnter(QDragEnterEvent *event);
    void DragOver(QDragMoveEvent *event);
    void Drop(QDropEvent *event);

    // Opens the new item dialog with `address` in its address field and
    // `title` in its title field.
    void OpenItemDialog(const QString &address, const QString &title = QString());

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the drag comes from somewhere other than the two views.
    bool fromOutside(const QDropEvent *event) const;

    BookViews &m_views;
    QWidget *m_window;
    // Whether the drag now over the list carries an address; set anew on
    // every enter.
    bool m_accept = false;
};
