#pragma once
// How the main window's views look: the font of the folder tree, the item
// list and the results list (FONT FontName, FontSize, "字体..."), the
// switches of the tool bar and the status bar ("工具栏", "状态栏"), the last
// column of each list filling the free width, and a tip with the whole text
// of a cell the view cuts off. The main window owns one and hands it the
// menus (addCommands).

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QFont;
class QMainWindow;
class QToolBar;
class QTreeView;
class Settings;
struct MainMenus;

class ViewAppearance : public QObject {
    Q_OBJECT

public:
    // `views` show the chosen font, the first of them (the folder tree)
    // giving the font the font picker starts from. Each of them shows a
    // cut-off text in a tip, and its last column fills the free width.
    ViewAppearance(Settings &settings, QMainWindow *window, const QList<QTreeView *> &views);

    // Adds "工具栏" and "状态栏" last to the view menu, and "字体..." between
    // separators to the options menu.
    void addCommands(const MainMenus &menus);

    // Start-up: the stored font on the views.
    void applyStoredFont();

    // The font for a stored face name and size: the toolkit's default font
    // with that face and size. A face that is not installed shows as the
    // closest installed one; a size outside 1..kMaxFontSize points, or a
    // name no face can have, gives the default of each.
    static QFont ViewFont(const QString &name, int pointSize);
    static constexpr int kMaxFontSize = 144;

public slots:
    void m_muiFontClick();
    void m_muiToolbarClick(bool checked);
    void m_muiStatusbarClick(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setViewsFont(const QFont &font);
    void fitLastColumns();

    Settings &m_settings;
    QMainWindow *m_window;
    QList<QPointer<QTreeView>> m_views;
    QAction *m_muiFont = nullptr;
    QAction *m_muiToolbar = nullptr;
    QAction *m_muiStatusbar = nullptr;
    QPointer<QToolBar> m_tobButton;
    bool m_lastColumnsFitted = false;
};
