/*
 * Manages the look of the main window's views: font, tool bar and status bar visibility,
 * last-column width, and tips for cut-off cells. The constructor installs a CutOffTips filter on
 * each view's viewport, and a filter on the window that fits the last columns once, on its first
 * Show event. Views are held by QPointer, so a destroyed view is skipped everywhere. The font
 * comes from the settings through ViewFont at start-up. It also comes from the font picker, which
 * writes the settings and then sets the chosen family and size on each view.
 */
#include "desktop/viewappearance.h"

#include "organise/mainmenus.h"
#include "platform/fontdialog.h"
#include "platform/messagebox.h"
#include "store/settings.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMenu>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolBar>
#include <QToolTip>
#include <QTreeView>

using namespace settings_keys;

namespace {

// Longer than any face name a font can have.
constexpr int kMaxFontNameLength = 255;

// Shows the whole text of a cell in a tip where the cell cuts it off.
class CutOffTips : public QObject {
public:
    // The view is the parent, so the filter is deleted with it; tooltip events arrive at the
    // viewport, not at the view.
    explicit CutOffTips(QTreeView *view) : QObject(view), m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ToolTip || watched != m_view->viewport())
            return QObject::eventFilter(watched, event);
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = m_view->indexAt(help->pos());
        // A cell with its own tooltip keeps it, and blank space with no index falls through to the
        // default handling.
        if (!index.isValid() || !index.data(Qt::ToolTipRole).toString().isEmpty())
            return QObject::eventFilter(watched, event);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect cell = m_view->visualRect(index);
        if (!text.isEmpty() && cutOff(index, cell)) {
            // Passing the cell rectangle hides the tip once the mouse leaves that cell.
            QToolTip::showText(help->globalPos(), text, m_view->viewport(), cell);
        } else {
            // The event is still consumed by returning true, so a cell that fits shows no tip at
            // all.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }

private:
    // Whether the cell needs more width than it shows.
    bool cutOff(const QModelIndex &index, const QRect &cell) const
    {
        QStyleOptionViewItem option;
        // Builds a style option close to the one the view draws with: viewport state, cell
        // rectangle, view font, and the view's icon size, or the style's small icon size if the
        // view has none.
        option.initFrom(m_view->viewport());
        option.rect = cell;
        option.font = m_view->font();
        option.fontMetrics = QFontMetrics(option.font);
        const int icon = m_view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_view);
        option.decorationSize = m_view->iconSize().isValid() ? m_view->iconSize() : QSize(icon, icon);
        // The width the delegate wants is compared with the part of the cell inside the viewport.
        // For example, needed 180 against a 200-wide cell with only 120 visible counts as cut off.
        const int needed = m_view->itemDelegateForIndex(index)->sizeHint(option, index).width();
        const int shown = cell.intersected(m_view->viewport()->rect()).width();
        return needed > shown;
    }

    QTreeView *m_view;
};

}  // namespace

ViewAppearance::ViewAppearance(Settings &settings, QMainWindow *window, const QList<QTreeView *> &views)
    : QObject(window), m_settings(settings), m_window(window)
{
    for (QTreeView *view : views) {
        m_views.append(view);
        // Stretching lets the last column take the free width once fitLastColumns has shrunk it.
        view->header()->setStretchLastSection(true);
        new CutOffTips(view);
    }
    // Watches the window for its first Show event; see eventFilter.
    m_window->installEventFilter(this);
}

void ViewAppearance::addCommands(const MainMenus &menus)
{
    auto newAction = [&menus](const char *name, const QString &text, bool checkable) {
        auto *action = new QAction(text, menus.window);
        action->setObjectName(QLatin1String(name));
        action->setCheckable(checkable);
        return action;
    };
    m_muiToolbar = newAction("m_muiToolbar", tr("工具栏"), true);
    m_muiStatusbar = newAction("m_muiStatusbar", tr("状态栏"), true);
    m_muiFont = newAction("m_muiFont", tr("字体..."), false);
    // Both start ticked, matching bars that are visible at start.
    m_muiToolbar->setChecked(true);
    m_muiStatusbar->setChecked(true);

    menus.view->addSeparator();
    menus.view->addAction(m_muiToolbar);
    menus.view->addAction(m_muiStatusbar);
    menus.options->addSeparator();
    menus.options->addAction(m_muiFont);
    menus.options->addSeparator();

    // Only the menu switches the tool bar, so its tick stays true.
    m_tobButton = menus.toolBar;
    // A null tool bar leaves "工具栏" without effect.
    if (m_tobButton)
        m_tobButton->setContextMenuPolicy(Qt::PreventContextMenu);

    connect(m_muiToolbar, &QAction::triggered, this, &ViewAppearance::m_muiToolbarClick);
    connect(m_muiStatusbar, &QAction::triggered, this, &ViewAppearance::m_muiStatusbarClick);
    connect(m_muiFont, &QAction::triggered, this, &ViewAppearance::m_muiFontClick);
}

// ---------------------------------------------------------------------------
// The font

QFont ViewAppearance::ViewFont(const QString &name, int pointSize)
{
    QFont font;
    // A blank name or one longer than 255 characters keeps the default family.
    if (!name.trimmed().isEmpty() && name.size() <= kMaxFontNameLength) {
        font.setFamilies({name});
        // A face that is not installed gives way to the closest one.
        font.setStyleHint(QFont::SansSerif);
    }
    // For example, 12 stays 12, while 0 or 200 becomes kDefaultFontSize.
    font.setPointSize(pointSize >= 1 && pointSize <= kMaxFontSize ? pointSize : kDefaultFontSize);
    return font;
}

void ViewAppearance::applyStoredFont()
{
    // Absent keys fall back to the default name and size before ViewFont checks them.
    setViewsFont(ViewFont(m_settings.readString(FONT, FontName, kDefaultFontName),
                          m_settings.readInteger(FONT, FontSize, kDefaultFontSize)));
}

void ViewAppearance::setViewsFont(const QFont &font)
{
    // std::as_const keeps the range loop from detaching the shared list.
    for (const QPointer<QTreeView> &view : std::as_const(m_views))
        if (view)
            view->setFont(font);
}

void ViewAppearance::m_muiFontClick()
{
    // The picker starts from the first view's font, or from a default QFont when there is no view
    // or it is gone.
    const QFont shown = m_views.value(0) ? m_views.value(0)->font() : QFont();
    const std::optional<QFont> chosen = platform::chooseFont(m_window, shown);
    if (!chosen)
        return;
    const QString family = chosen->family();
    // pointSize() is -1 for a font sized in pixels; the rounded float size is tried next (10.6
    // gives 11), then the size shown before.
    int size = chosen->pointSize();
    if (size <= 0)
        size = qRound(chosen->pointSizeF());
    if (size <= 0)
        size = shown.pointSize();
    // If writing fails, the error is shown, but the font is still applied to the views for this
    // session.
    try {
        m_settings.writeString(FONT, FontName, family);
        m_settings.writeInteger(FONT, FontSize, size);
    } catch (const SettingsWriteError &error) {
        platform::showError(m_window->isVisible() ? m_window : nullptr, error.message());
    }
    for (const QPointer<QTreeView> &view : std::as_const(m_views)) {
        if (!view)
            continue;
        // Each view's own font is kept, with only family and size changed, so other properties
        // remain; applyStoredFont instead builds from the default font.
        QFont font = view->font();
        font.setFamilies({family});
        font.setPointSize(size);
        view->setFont(font);
    }
}

// ---------------------------------------------------------------------------
// Tool bar and status bar

void ViewAppearance::m_muiToolbarClick(bool checked)
{
    if (m_tobButton)
        m_tobButton->setVisible(checked);
}

void ViewAppearance::m_muiStatusbarClick(bool checked)
{
    m_window->statusBar()->setVisible(checked);
}

// ---------------------------------------------------------------------------
// Columns

// A stretched last column never gets narrower than the width last set on it,
// so the stored width would keep a scroll bar in a narrower window: it is
// set to the least, and the stretch gives it all the free width.
void ViewAppearance::fitLastColumns()
{
    // Set first, so the fit happens on one Show event only and widths set later by the user are
    // kept.
    m_lastColumnsFitted = true;
    for (const QPointer<QTreeView> &view : std::as_const(m_views)) {
        if (!view)
            continue;
        QHeaderView *header = view->header();
        // logicalIndex of the last visual position follows moved columns; a view with a single
        // column is left alone.
        const int last = header->logicalIndex(header->count() - 1);
        if (last >= 0 && header->count() > 1)
            header->resizeSection(last, header->minimumSectionSize());
    }
}

bool ViewAppearance::eventFilter(QObject *watched, QEvent *event)
{
    // Only the window's first Show event triggers the fit; every event is still passed on.
    if (watched == m_window && event->type() == QEvent::Show && !m_lastColumnsFitted)
        fitLastColumns();
    return QObject::eventFilter(watched, event);
}
