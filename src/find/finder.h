#pragma once
// The finding commands of the main window: the left side's three states
// (folder panel, search panel, neither), the text search, the duplicate
// search, the link check, and the results pane's opening and deleting. The main window owns
// one, places its search panel and results pane, and hands it the menus
// (addCommands) and the folder panel's controls (attachFolderSide).

#include "find/contentsearch.h"
#include "find/search.h"
#include "organise/mainmenus.h"

#include <QObject>
#include <QString>

#include <functional>

class BookViews;
class LinkChecker;
class QAction;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ResultsPane;
class SearchPanel;

class Finder : public QObject {
    Q_OBJECT

public:
    enum class LeftSide { Folders, Search, None };

    // `window` is the parent of every message box.
    Finder(BookViews &views, QWidget *window);

    SearchPanel *searchPanel() const { return m_plSearch; }
    ResultsPane *resultsPane() const { return m_plFind; }
    QTreeWidget *resultList() const;
    LinkChecker *linkChecker() const { return m_checker; }

    // "查找" in the file menu, "查找" and "搜索结果" in the view menu, the
    // tool button "查找", and "搜索重复的网址" and "检查失效链接" in the
    // options menu.
    void addCommands(const MainMenus &menus);

    // The left side of the window, which holds the folder panel and the
    // search panel, and the folder panel's two toggles and close button,
    // whose states are the left side's. The left side is hidden in the none
    // state.
    void attachLeftSide(QWidget *leftSide, QWidget *folderPanel, QAction *folderMenuItem,
                        QAction *folderToolButton, QToolButton *folderClose);

    LeftSide leftSide() const { return m_leftSide; }
    // Shows the panel of the state, hides the other, and sets the two tool
    // buttons and the two view menu ticks to match.
    void setLeftSide(LeftSide side);
    // Shows or hides the results pane (with the splitter above it) and sets
    // the tick of "搜索结果".
    void setResultsShown(bool shown);

    // How the search finds items by their pages' words ("网页内容"); none:
    // the box finds nothing more.
    using ContentSearch = std::function<std::vector<ContentRow>(const FolderWalk &walk, const QString &words)>;
    void setContentSearch(ContentSearch search) { m_contentSearch = std::move(search); }

    // The general delete command while the results list has the focus.
    void DeleteSelectedResults();

public slots:
    void m_muiSearchClick();
    void m_btnSearchClick();
    void m_muiSearchDupClick();
    // Checks every address of the book, the folders in the tree's order,
    // while the window stays usable; the dead and moved ones go into the
    // results pane with their reasons.
    void m_muiCheckLinksClick();
    // "检查失效链接" in the folder tree's popup: the selected folder and
    // everything below it.
    void m_pmuiFCheckLinksClick();
    // "停止": the addresses checked so far are listed.
    void m_btnStopCheckClick();
    // Opens the address shown in the first selected row.
    void OpenResult();
    // "删除" in the results list's popup menu.
    void m_pmuiFDeleteClick();
    // "转到文件夹": the folder panel shown, the result's folder selected in
    // the tree and its item in the list; false when the row's item is gone.
    bool m_pmuiFGoToClick();
    // "属性": the same, then the item's properties.
    void m_pmuiFPropertiesClick();
    // "采用新地址": every selected moved result's item takes the address it
    // moved to, as one change that can be undone; those rows leave the list.
    void m_pmuiFNewAddressClick();
    void m_lvFindMouseDown(QTreeWidgetItem *rowUnderMouse);

signals:
    // The text for the window's status bar.
    void statusTextChanged(const QString &text);
    // An address to open in the browser.
    void openAddress(const QString &address);
    // The properties of the item list's selected rows.
    void itemPropertiesRequested();
    // "采用新地址" gave an item the address `to` in place of `from`.
    void addressAdopted(const QString &from, const QString &to);

private:
    void showSearchState();
    void deleteResults(const QString &question);
    void clearResults();
    // The count of a search's hits in the status bar, "没有找到" in the
    // pane when there is none.
    void tellFound();
    void showResultsOf(const QString &head);
    void dropLinkCheck();
    void linkCheckProgress(int done, int total);
    void linkCheckFinished(bool cancelled);
    // The dead and moved ones among rows just checked go into the list, in
    // the order of the check's rows.
    void listFoundLinks(const QList<int> &rows);
    // Starts a check of the walk's addresses unless one runs.
    void checkLinks(const FolderWalk &walk);
    void setCheckCommandsEnabled(bool enabled);
    QAction *newAction(const char *name, const QString &text);

    BookViews &m_views;
    QWidget *m_window;
    ContentSearch m_contentSearch;
    SearchPanel *m_plSearch;
    ResultsPane *m_plFind;
    LeftSide m_leftSide = LeftSide::Folders;
    LinkChecker *m_checker;
    // Whether the running check's results go into the results pane; not
    // once a search took the pane or the book was replaced.
    bool m_showCheck = false;

    QWidget *m_plLeft = nullptr;
    QWidget *m_plFolder = nullptr;
    QAction *m_muiFolder = nullptr;
    QAction *m_tbnFolder = nullptr;
    QAction *m_muiSearch = nullptr;
    QAction *m_muiVSearch = nullptr;
    QAction *m_tbnSearch = nullptr;
    QAction *m_muiResults = nullptr;
    QAction *m_muiSearchDup = nullptr;
    QAction *m_muiCheckLinks = nullptr;
    QAction *m_pmuiFCheckLinks = nullptr;
};
