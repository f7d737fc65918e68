/*
 * Restores and records the main window's geometry, the splitter division, the list's column widths
 * and the selected folder through the settings store. At start-up restoreLayout sets the splitter
 * and the columns and then calls restoreGeometry, which clamps stored values and fits the window
 * to a screen. restoreSelection runs once the tree is filled. At close, measure takes a snapshot
 * that keep holds, so the later write functions save it instead of whatever the widgets show then.
 * Each write goes through SettingsWrites, so one failing key does not stop the rest.
 */
#include "app/windowplacement.h"

#include "model/bookpaths.h"

#include "organise/bookviews.h"
#include "organise/folderviews.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>

using namespace settings_keys;

namespace {

// Equal to 1048576: beyond any real screen, yet small enough that sums and differences of two
// bounded values cannot overflow int.
constexpr int kMaxStoredCoordinate = 1 << 20;
constexpr int kColumns = 3;

const QString &columnKey(int column)
{
    // Column 0, 1 and 2 map to the title, address and remark width keys; callers pass only 0 to
    // kColumns - 1.
    static const QString *const keys[kColumns] = {&TITLE_WIDTH, &ADDRESS_WIDTH, &REMARK_WIDTH};
    return *keys[column];
}

}  // namespace

int BoundedCoordinate(int value)
{
    return qBound(-kMaxStoredCoordinate, value, kMaxStoredCoordinate);
}

QRect UsableWindowRect(const QRect &stored, const QRect &area, bool reachable)
{
    const QSize minimum(320, 240);
    // The upper bound is taken as at least the minimum, so qBound stays ordered on a tiny area.
    // Example: a 5000 x 100 window on a 1920 x 1040 area becomes 1920 x 240.
    QRect usable(stored.topLeft(),
                 QSize(qBound(minimum.width(), stored.width(), qMax(minimum.width(), area.width())),
                       qBound(minimum.height(), stored.height(), qMax(minimum.height(), area.height()))));
    // Centring example: a 1920 x 240 window on an area at 0,0 of 1920 x 1040 is moved to (0, 400).
    // A top above the area is centred too, because the title bar would be out of reach there.
    if (!reachable || stored.y() < area.top())
        usable.moveTopLeft(QPoint(area.left() + (area.width() - usable.width()) / 2,
                                  area.top() + (area.height() - usable.height()) / 2));
    return usable;
}

WindowPlacement::WindowPlacement(Settings &settings, QWidget *window, QSplitter *splitter, QWidget *folderPanel,
                                 BookViews &views)
    : m_settings(settings), m_window(window), m_splitter(splitter), m_folderPanel(folderPanel), m_views(views)
{
}

void WindowPlacement::restoreLayout()
{
    int folderWidth = BoundedCoordinate(m_settings.readInteger(FOLDER, WIDTH, kDefaultFolderWidth));
    // A negative width, such as the -1 default marker, falls back to the designed width.
    if (folderWidth < 0)
        folderWidth = kDefaultFolderWidth;
    // The list's side gets the rest of the window, never less than zero.
    m_splitter->setSizes({folderWidth, qMax(0, m_window->width() - folderWidth)});
    QTreeWidget *list = m_views.list();
    for (int column = 0; column < kColumns; ++column) {
        const int width = m_settings.readInteger(URLCOLUMN, columnKey(column), kDefaultColumnWidth);
        // Column widths are not bounded; only negative ones fall back to the default.
        list->setColumnWidth(column, width >= 0 ? width : kDefaultColumnWidth);
    }
    restoreGeometry();
}

// Each of the four values moves or sizes the window on its own; -1 leaves
// that one as designed.
void WindowPlacement::restoreGeometry()
{
    // Bounding leaves -1 as -1, so the "as designed" marker survives it.
    const int left = BoundedCoordinate(m_settings.readInteger(FORM, LEFT, kDefaultGeometry));
    const int top = BoundedCoordinate(m_settings.readInteger(FORM, TOP, kDefaultGeometry));
    const int width = BoundedCoordinate(m_settings.readInteger(FORM, WIDTH, kDefaultGeometry));
    const int height = BoundedCoordinate(m_settings.readInteger(FORM, HEIGHT, kDefaultGeometry));
    if (left == -1 && top == -1 && width == -1 && height == -1)
        return;
    // Each stored value is applied alone, keeping the window's current value for the other
    // coordinate.
    if (left != -1)
        m_window->move(left, m_window->y());
    if (top != -1)
        m_window->move(m_window->x(), top);
    if (width != -1)
        m_window->resize(width, m_window->height());
    if (height != -1)
        m_window->resize(m_window->width(), height);

    // With no screens at all there is nothing to fit against, so the raw stored values stay.
    if (QGuiApplication::screens().isEmpty())
        return;
    // The probe point lies 40 pixels right and 10 pixels down of the top-left corner, inside the
    // window's title area, so the window counts as reachable only when that part is on some
    // screen.
    QScreen *screen = QGuiApplication::screenAt(QPoint(m_window->x() + 40, m_window->y() + 10));
    const bool reachable = screen != nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect usable = UsableWindowRect(QRect(m_window->pos(), m_window->size()), screen->availableGeometry(),
                                          reachable);
    m_window->resize(usable.size());
    // Moving only on a change avoids disturbing a window that already stands where it should.
    if (usable.topLeft() != m_window->pos())
        m_window->move(usable.topLeft());
}

void WindowPlacement::restoreSelection()
{
    QTreeWidget *tree = m_views.tree();
    const int nodes = NodeCount(tree);
    // An empty tree has nothing to select.
    if (nodes == 0)
        return;
    // The path finds the folder again when the tree's order changed since
    // (folders added, renamed or sorted anew elsewhere); the index is the
    // fallback of settings written without a path.
    QTreeWidgetItem *node = nullptr;
    const QString path = m_settings.readString(FORM, NODEPATH, QString());
    if (!path.isEmpty()) {
        if (const std::optional<FolderAt> found = FindFolder(m_views.book(), path))
            node = FindNodeByFolder(tree, found->folder);
    }
    if (!node) {
        int index = m_settings.readInteger(FORM, NODE, kDefaultNode);
        // An out-of-range index, from a file with fewer folders than before, selects the first
        // node.
        if (index < 0 || index >= nodes)
            index = 0;
        node = NodeAtAbsoluteIndex(tree, index);
    }
    // The ancestors are expanded so the selected node is visible; a null node expands nothing.
    for (QTreeWidgetItem *up = node ? node->parent() : nullptr; up; up = up->parent())
        up->setExpanded(true);
    tree->setCurrentItem(node);
}

WindowPlacement::AtClose WindowPlacement::measure() const
{
    // A minimised or maximised window stores its normal geometry, so the next start does not open
    // at full-screen size.
    const bool away = m_window->isMinimized() || m_window->isMaximized();
    // The path as paths are read back: a name with a separator in it too.
    const std::optional<FolderAt> selected = LocateFolder(m_views.book(), NodeFolder(m_views.selectedNode()));
    // The position comes from the frame, which includes the window manager's border, while the
    // size comes from the client area; restoreGeometry applies them as move and resize.
    return {m_window->frameGeometry(), away ? m_window->normalGeometry() : m_window->geometry(),
            NodeAbsoluteIndex(m_views.tree(), m_views.selectedNode()), selected ? selected->path : QString()};
}

void WindowPlacement::writeSelection(SettingsWrites &writes) const
{
    // A snapshot kept at close wins; without one the widgets are measured now.
    const AtClose at = m_atClose ? *m_atClose : measure();
    writes([&] { m_settings.writeInteger(FORM, NODE, at.node); });
    writes([&] { m_settings.writeString(FORM, NODEPATH, at.nodePath); });
}

void WindowPlacement::writeLayout(SettingsWrites &writes) const
{
    const AtClose at = m_atClose ? *m_atClose : measure();
    // The four geometry keys form one write, so a failure in any of them is reported once and the
    // folder and column writes still run.
    writes([&] {
        m_settings.writeInteger(FORM, LEFT, at.frame.left());
        m_settings.writeInteger(FORM, TOP, at.frame.top());
        m_settings.writeInteger(FORM, WIDTH, at.normal.width());
        m_settings.writeInteger(FORM, HEIGHT, at.normal.height());
    });
    writes([&] { m_settings.writeInteger(FOLDER, WIDTH, m_folderPanel->width()); });
    writes([&] {
        QTreeWidget *list = m_views.list();
        for (int column = 0; column < kColumns; ++column)
            m_settings.writeInteger(URLCOLUMN, columnKey(column), list->columnWidth(column));
    });
}
