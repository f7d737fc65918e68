/*
 * Runs the window's finding commands over the book that BookViews holds. Text and duplicate
 * searches walk the folders in tree order and fill the results pane in one go. A link check hands
 * the walk's items to a LinkChecker, lists dead and moved ones as rowsSettled arrives, and writes
 * a summary once finished comes. m_showCheck says whether the checker's signals still belong to
 * the pane; a search or a replaced book clears it, so a late signal from an old check leaves the
 * list alone. setLeftSide mirrors m_leftSide on the menu ticks, tool buttons and panels.
 */
#include "find/finder.h"

#include "find/linkcheck.h"
#include "find/resultlist.h"
#include "find/resultrows.h"
#include "find/resultspane.h"
#include "find/search.h"
#include "find/searchpanel.h"
#include "model/bookedits.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/images.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QSet>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The folders in the tree's order, a folder before its sub-folders, each
// with its folder path: the order a search walks and lists them in. With a
// `start` node, that folder and everything below it.
FolderWalk TreeFolderWalk(const URLBOOK_T &book, QTreeWidgetItem *start = nullptr)
{
    // With a node, the walk starts at that node's folder and carries the node's folder path, so
    // result paths read as they would in a whole-book walk.
    if (start)
        return WalkFolder(NodeFolder(start), WalkOrder::Tree, FolderPath(start));
    return WalkFolders(book, WalkOrder::Tree);
}

}  // namespace

// The search panel and results pane start hidden; the checker is a child of this object, and this
// object is a child of `window`.
Finder::Finder(BookViews &views, QWidget *window)
    : QObject(window),
      m_views(views),
      m_window(window),
      m_plSearch(new SearchPanel),
      m_plFind(new ResultsPane),
      m_checker(new LinkChecker(this))
{
    m_plSearch->hide();
    m_plFind->hide();

    connect(m_plSearch, &SearchPanel::searchRequested, this, &Finder::m_btnSearchClick);
    connect(m_plSearch, &SearchPanel::closeRequested, this, [this] { setLeftSide(LeftSide::None); });
    connect(m_plFind, &ResultsPane::closeRequested, this, [this] { setResultsShown(false); });
    connect(m_plFind, &ResultsPane::openRequested, this, &Finder::OpenResult);
    connect(m_plFind, &ResultsPane::deleteRequested, this, &Finder::m_pmuiFDeleteClick);
    connect(m_plFind, &ResultsPane::goToFolderRequested, this, &Finder::m_pmuiFGoToClick);
    connect(m_plFind, &ResultsPane::propertiesRequested, this, &Finder::m_pmuiFPropertiesClick);
    connect(m_plFind, &ResultsPane::newAddressRequested, this, &Finder::m_pmuiFNewAddressClick);
    connect(m_plFind, &ResultsPane::rowPressed, this, &Finder::m_lvFindMouseDown);
    connect(m_plFind, &ResultsPane::stopCheckRequested, this, &Finder::m_btnStopCheckClick);
    // The checker's progress also carries the address just settled; only the two counts are passed
    // on.
    connect(m_checker, &LinkChecker::progress, this, [this](int done, int total) { linkCheckProgress(done, total); });
    connect(m_checker, &LinkChecker::finished, this, &Finder::linkCheckFinished);
    connect(m_checker, &LinkChecker::rowsSettled, this, &Finder::listFoundLinks);
    // Rows point into the book: a book that goes takes its results, and a
    // check of its addresses, along.
    connect(&m_views, &BookViews::bookReplaced, this, [this] {
        // Dropping the check first clears m_showCheck, so the cancelled check's later finished
        // signal only re-enables the commands and writes no summary into the emptied pane.
        dropLinkCheck();
        clearResults();
    });
}

QTreeWidget *Finder::resultList() const
{
    return m_plFind->m_lvFind;
}

QAction *Finder::newAction(const char *name, const QString &text)
{
    // The action is parented to the window, not to this object, and named after the member that
    // holds it.
    auto *action = new QAction(text, m_window);
    action->setObjectName(QLatin1String(name));
    return action;
}

void Finder::addCommands(const MainMenus &menus)
{
    // The file menu's "查找" is not checkable: with Ctrl+F it opens the search side each time and
    // gives it focus.
    m_muiSearch = newAction("m_muiSearch", tr("查找"));
    m_muiSearch->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    menus.file->addAction(m_muiSearch);
    menus.file->addSeparator();

    m_muiVSearch = newAction("m_muiVSearch", tr("查找"));
    m_muiResults = newAction("m_muiResults", tr("搜索结果"));
    m_muiVSearch->setCheckable(true);
    m_muiResults->setCheckable(true);
    menus.view->addAction(m_muiVSearch);
    menus.view->addAction(m_muiResults);

    // The view menu's and the tool bar's "查找" are toggles, and setLeftSide keeps their ticks in
    // step with the left side.
    m_tbnSearch = newAction("m_tbnSearch", tr("查找"));
    m_tbnSearch->setToolTip(tr("查找"));
    m_tbnSearch->setIcon(CommandIcon(QStyle::SP_FileDialogContentsView));
    m_tbnSearch->setCheckable(true);
    menus.toolBar->addAction(m_tbnSearch);

    m_muiSearchDup = newAction("m_muiSearchDup", tr("搜索重复的网址"));
    menus.options->addAction(m_muiSearchDup);
    m_muiCheckLinks = newAction("m_muiCheckLinks", tr("检查失效链接"));
    menus.options->addAction(m_muiCheckLinks);
    m_pmuiFCheckLinks = newAction("m_pmuiFCheckLinks", tr("检查失效链接"));
    menus.folderPopup->addSeparator();
    menus.folderPopup->addAction(m_pmuiFCheckLinks);
    // This is recomputed each time the popup opens, so it overrides setCheckCommandsEnabled: the
    // action is enabled only with a folder selected and no check running.
    connect(menus.folderPopup, &QMenu::aboutToShow, this, [this] {
        m_pmuiFCheckLinks->setEnabled(m_views.selectedNode() != nullptr && !m_checker->isRunning());
    });

    connect(m_muiSearch, &QAction::triggered, this, &Finder::m_muiSearchClick);
    connect(m_muiVSearch, &QAction::triggered, this,
            [this](bool ticked) { ticked ? showSearchState() : setLeftSide(LeftSide::None); });
    connect(m_tbnSearch, &QAction::triggered, this,
            [this](bool down) { down ? showSearchState() : setLeftSide(LeftSide::None); });
    connect(m_muiResults, &QAction::triggered, this, &Finder::setResultsShown);
    connect(m_muiSearchDup, &QAction::triggered, this, &Finder::m_muiSearchDupClick);
    connect(m_muiCheckLinks, &QAction::triggered, this, &Finder::m_muiCheckLinksClick);
    connect(m_pmuiFCheckLinks, &QAction::triggered, this, &Finder::m_pmuiFCheckLinksClick);
}

void Finder::attachLeftSide(QWidget *leftSide, QWidget *folderPanel, QAction *folderMenuItem,
                            QAction *folderToolButton, QToolButton *folderClose)
{
    m_plLeft = leftSide;
    m_plFolder = folderPanel;
    m_muiFolder = folderMenuItem;
    m_tbnFolder = folderToolButton;
    // Both folder toggles work like the search ones: ticked shows the folders, unticked hides the
    // left side.
    for (QAction *toggle : {m_muiFolder, m_tbnFolder}) {
        toggle->setCheckable(true);
        connect(toggle, &QAction::triggered, this,
                [this](bool on) { setLeftSide(on ? LeftSide::Folders : LeftSide::None); });
    }
    connect(folderClose, &QToolButton::clicked, this, [this] { setLeftSide(LeftSide::None); });
    // Applies the current state (the folder panel at first) to the widgets and toggles just
    // attached, which were null for every earlier setLeftSide call.
    setLeftSide(m_leftSide);
}

// Null-safe towards everything that attachLeftSide and addCommands supply, so it can run before
// either. Example: Search ticks only the two search toggles, hides the folder panel and shows the
// search panel and the left side; None unticks all four and hides the left side.
void Finder::setLeftSide(LeftSide side)
{
    m_leftSide = side;
    auto tick = [](QAction *action, bool on) {
        if (action) {
            // The blocker keeps the action's signals quiet while its tick is set from code, so no
            // handler reacts to a state the user did not choose.
            const QSignalBlocker quiet(action);
            action->setChecked(on);
        }
    };
    tick(m_muiFolder, side == LeftSide::Folders);
    tick(m_tbnFolder, side == LeftSide::Folders);
    tick(m_muiVSearch, side == LeftSide::Search);
    tick(m_tbnSearch, side == LeftSide::Search);
    if (m_plFolder)
        m_plFolder->setVisible(side == LeftSide::Folders);
    m_plSearch->setVisible(side == LeftSide::Search);
    if (m_plLeft)
        m_plLeft->setVisible(side != LeftSide::None);
}

void Finder::showSearchState()
{
    setLeftSide(LeftSide::Search);
    m_plSearch->m_edtFind->setFocus();
}

void Finder::setResultsShown(bool shown)
{
    m_plFind->setVisible(shown);
    // Null until addCommands has run.
    if (m_muiResults) {
        const QSignalBlocker quiet(m_muiResults);
        m_muiResults->setChecked(shown);
    }
}

void Finder::m_muiSearchClick()
{
    showSearchState();
}

void Finder::clearResults()
{
    // The "没有找到" notice is reset so an empty pane waiting for results does not report an empty
    // result.
    m_plFind->m_lvFind->clear();
    m_plFind->setNothingFound(false);
}

void Finder::tellFound()
{
    // Counts the list's top-level rows; the status text uses the plural form for that count.
    const int found = m_plFind->m_lvFind->topLevelItemCount();
    m_plFind->setNothingFound(found == 0);
    emit statusTextChanged(tr("找到 %n 个", nullptr, found));
}

void Finder::m_btnSearchClick()
{
    const QString text = SearchText(m_plSearch->text());
    // An empty search text returns before showResultsOf, so the pane and any running check are
    // left untouched.
    if (text.isEmpty())
        return;
    showResultsOf(tr("搜索结果"));
    emit statusTextChanged(tr("搜索中 ..."));
    const FolderWalk walk = TreeFolderWalk(m_views.book());
    std::vector<ResultRow> rows = SearchItems(walk, text, m_plSearch->fields(), QLocale::system());
    // With the box ticked but no content search set, the search acts as if the box were clear.
    if (m_plSearch->m_cbContent->isChecked() && m_contentSearch) {
        // The pages' words after the bookmarks' own fields, each item once,
        // with the words around the match in the fourth column.
        std::vector<QString> notes(rows.size());
        QSet<const URLITEM_T *> listed;
        for (const ResultRow &row : rows)
            listed.insert(row.item);
        for (ContentRow &hit : m_contentSearch(walk, text)) {
            // Item pointers decide sameness, so a content hit is dropped if its item was already
            // found by its fields or earlier by content.
            if (listed.contains(hit.row.item))
                continue;
            listed.insert(hit.row.item);
            rows.push_back(std::move(hit.row));
            notes.push_back(hit.snippet);
        }
        ShowNotedResults(m_plFind->m_lvFind, std::move(rows), std::move(notes));
        // The header is set after ShowNotedResults has laid out the noted columns.
        m_plFind->m_lvFind->headerItem()->setText(3, tr("网页内容"));
    } else {
        ShowResults(m_plFind->m_lvFind, std::move(rows));
    }
    tellFound();
}

void Finder::m_muiSearchDupClick()
{
    showResultsOf(tr("搜索结果"));
    emit statusTextChanged(tr("搜索中..."));
    // Duplicates are judged with the system locale's collation, over a whole-book walk in tree
    // order.
    ShowResults(m_plFind->m_lvFind, FindDuplicates(TreeFolderWalk(m_views.book()), QLocale::system().collation()));
    tellFound();
}

// The results pane cleared and shown for new results: a check still running
// gives it up.
void Finder::showResultsOf(const QString &head)
{
    // Cancelling here keeps the pane for the new results: no more rows come in from the old check.
    dropLinkCheck();
    clearResults();
    m_plFind->m_lblFindHead->setText(head);
    setResultsShown(true);
}

void Finder::dropLinkCheck()
{
    // cancel does nothing when no check runs; when one does, its finished signal still arrives
    // later and re-enables the check commands.
    m_showCheck = false;
    m_checker->cancel();
}

void Finder::m_muiCheckLinksClick()
{
    checkLinks(TreeFolderWalk(m_views.book()));
}

void Finder::m_pmuiFCheckLinksClick()
{
    // Without a selected node the command does nothing.
    if (QTreeWidgetItem *node = m_views.selectedNode())
        checkLinks(TreeFolderWalk(m_views.book(), node));
}

void Finder::checkLinks(const FolderWalk &walk)
{
    // A second check waits for the first; meanwhile the commands are disabled.
    if (m_checker->isRunning())
        return;
    showResultsOf(tr("检查链接"));
    // An empty noted list sets up the columns that the dead and moved rows are inserted into.
    ShowNotedResults(m_plFind->m_lvFind, {}, {});
    // Set after showResultsOf, which clears it, and before start, because a request that fails at
    // once can settle rows from inside start.
    m_showCheck = true;
    setCheckCommandsEnabled(false);
    m_checker->start(LinkTargets(walk));
    // Shows the counts at once, including rows that settle immediately, such as addresses that are
    // not web addresses.
    linkCheckProgress(m_checker->done(), m_checker->total());
}

void Finder::setCheckCommandsEnabled(bool enabled)
{
    if (m_muiCheckLinks)
        m_muiCheckLinks->setEnabled(enabled);
    if (m_pmuiFCheckLinks)
        m_pmuiFCheckLinks->setEnabled(enabled);
}

// The check ends through linkCheckFinished with cancelled true; rows listed so far stay.
void Finder::m_btnStopCheckClick()
{
    m_checker->cancel();
}

void Finder::linkCheckProgress(int done, int total)
{
    // A search or a new book has the pane now.
    if (!m_showCheck)
        return;
    m_plFind->showCheckProgress(done, total);
    emit statusTextChanged(tr("检查链接中 %1/%2 ...").arg(done).arg(total));
}

void Finder::listFoundLinks(const QList<int> &rows)
{
    if (!m_showCheck)
        return;
    const std::vector<LinkResult> &results = m_checker->results();
    QTreeWidget *list = m_plFind->m_lvFind;
    for (const int index : rows) {
        // The signal's indices are those of the check's results, which follow LinkTargets' rows
        // and so the walk's order; inserting at that index keeps the list in that order, whatever
        // order the rows settle in.
        const LinkResult &result = results[static_cast<size_t>(index)];
        if (result.state != LinkState::Dead && result.state != LinkState::Moved)
            continue;
        const bool isDead = result.state == LinkState::Dead;
        // The window says who gave a status: "服务器答复 404 Not Found".
        const QString reason =
            (isDead && result.fault == WebFault::HttpStatus ? tr("服务器答复 ") : QString()) + LinkReasonText(result);
        InsertNotedResult(list, index, result.row, isDead ? tr("失效：") + reason : reason,
                          isDead ? QString() : result.finalAddress);
    }
}

void Finder::linkCheckFinished(bool cancelled)
{
    // Progress and commands are restored even for a check whose pane was taken, since this is
    // where they come back.
    m_plFind->hideCheckProgress();
    setCheckCommandsEnabled(true);
    if (!m_showCheck)
        return;
    m_showCheck = false;
    // The dead and moved ones are listed already, as they were found.
    int dead = 0;
    int found = 0;
    // Counted over all results, not only the ones listed.
    for (const LinkResult &result : m_checker->results()) {
        if (result.state != LinkState::Dead && result.state != LinkState::Moved)
            continue;
        ++found;
        dead += result.state == LinkState::Dead ? 1 : 0;
    }
    const int moved = found - dead;
    // goOffline turned results that were dead by an unreachable fault back into pending ones, so
    // rows already inserted for them are stale. The list is rebuilt from all results, and
    // listFoundLinks skips pending ones. Example: of 10 addresses, 3 listed as host not found
    // before the network was found missing disappear.
    if (m_checker->offline()) {
        // What was listed before the network was found missing is listed
        // again without the addresses it could not reach.
        ShowNotedResults(m_plFind->m_lvFind, {}, {});
        QList<int> all;
        for (int i = 0; i < m_checker->total(); ++i)
            all.append(i);
        // listFoundLinks works only while m_showCheck is set, so it is set around the call.
        m_showCheck = true;
        listFoundLinks(all);
        m_showCheck = false;
        const QString offline = tr("这台电脑似乎没有连上网络，检查已停止；没有网址因此被判为失效。");
        m_plFind->m_lblFindHead->setText(tr("检查链接：") + offline);
        emit statusTextChanged(offline);
        return;
    }
    QString head = tr("检查链接：%1 个失效，%2 个已转移").arg(dead).arg(moved);
    // A check in which every answered address failed as unreachable, at least two of them, gets a
    // warning not to delete them yet.
    if (LooksOffline(m_checker->results()))
        head += tr("（没有一个服务器答复，网络可能不通：请先检查网络连接，再删除这些网址）");
    m_plFind->m_lblFindHead->setText(head);
    // A cancelled check reports done out of total; done counts rows, skipped ones included.
    emit statusTextChanged(cancelled ? tr("链接检查已停止：已检查 %1/%2 个网址，%3 个失效，%4 个已转移")
                                           .arg(m_checker->done())
                                           .arg(m_checker->total())
                                           .arg(dead)
                                           .arg(moved)
                                     : tr("链接检查完成：%1 个网址，%2 个失效，%3 个已转移")
                                           .arg(m_checker->total())
                                           .arg(dead)
                                           .arg(moved));
}

void Finder::OpenResult()
{
    const QString address = FirstSelectedAddress(m_plFind->m_lvFind);
    // A null address means nothing to open.
    if (!address.isNull())
        emit openAddress(address);
}

void Finder::m_pmuiFDeleteClick()
{
    // The count goes into the plural question; deleteResults uses a question naming the item
    // instead when exactly one row with a result is selected.
    const int count = static_cast<int>(SelectedRows(m_plFind->m_lvFind).size());
    deleteResults(tr("Are you sure to delete the selected %n item(s) ?", nullptr, count));
}

bool Finder::m_pmuiFGoToClick()
{
    const QList<QTreeWidgetItem *> selected = m_plFind->m_lvFind->selectedItems();
    // Only a single selected row with a result can be followed.
    const ResultRow *result = selected.size() == 1 ? ResultOf(selected.front()) : nullptr;
    if (!result)
        return false;
    // The holder is looked up in the current book; no holder, or no tree node for it, gives the
    // status message and false.
    URLFOLDER_T *holder = ItemHolders(m_views.book()).holderOf(*result);
    QTreeWidget *tree = m_views.tree();
    QTreeWidgetItem *node = holder ? FindNodeByFolder(tree, holder) : nullptr;
    if (!node) {
        emit statusTextChanged(tr("这一项已不在书中"));
        return false;
    }
    setLeftSide(LeftSide::Folders);
    tree->setCurrentItem(node);
    tree->scrollToItem(node);
    QTreeWidget *list = m_views.list();
    // Items are matched by pointer among the item list's rows; when none matches, the list still
    // gets the focus with its current row unchanged.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (RowItem(row) == result->item) {
            list->setCurrentItem(row);
            list->scrollToItem(row);
            break;
        }
    }
    list->setFocus();
    return true;
}

void Finder::m_pmuiFPropertiesClick()
{
    // Properties follow only a successful go-to, which has just made the result's item current in
    // the item list.
    if (m_pmuiFGoToClick())
        emit itemPropertiesRequested();
}

void Finder::m_pmuiFNewAddressClick()
{
    // All adoptions go into one BookChange, applied once, so a single undo reverts them together.
    const ItemHolders holders(m_views.book());
    auto change = std::make_unique<BookChange>(tr("采用新地址"));
    std::vector<QTreeWidgetItem *> adopted;
    std::vector<std::pair<QString, QString>> moves;
    QString refusal;
    for (QTreeWidgetItem *row : SelectedRows(m_plFind->m_lvFind)) {
        const QString address = ResultNewAddress(row);
        const ResultRow *result = ResultOf(row);
        // Rows with no new address, such as dead ones, and rows whose item has no holder are
        // skipped.
        URLFOLDER_T *holder = result && !address.isEmpty() ? holders.holderOf(*result) : nullptr;
        if (!holder)
            continue;
        const URLITEM_T *item = result->item;
        // Title and remark are kept; only the address changes.
        ItemEdit edit = EditItem(holder, result->item,
                                 {platform::fromNarrow(item->title), address, platform::fromNarrow(item->remark)});
        if (!edit) {
            // Only the last refused edit's message is kept, and it is shown after the accepted
            // edits are applied.
            refusal = ItemFaultMessage(edit.fault, ItemWording::Dialog) + QStringLiteral("\n") + address;
            continue;
        }
        change->append(std::move(*edit.change));
        adopted.push_back(row);
        // `from` is read here, before any change is applied.
        moves.emplace_back(platform::fromNarrow(item->address), address);
    }
    if (!change->isEmpty())
        m_views.apply(std::move(change));
    // The signals and the row deletions come after apply.
    for (const auto &[from, to] : moves)
        emit addressAdopted(from, to);
    // Deleting a QTreeWidgetItem removes it from its list.
    for (QTreeWidgetItem *row : adopted)
        delete row;
    emit statusTextChanged(tr("%n 个网址已改为新地址", nullptr, int(adopted.size())));
    if (!refusal.isEmpty())
        platform::showError(m_window, refusal);
}

void Finder::DeleteSelectedResults()
{
    deleteResults(tr("Are you sure to delete the selected item(s) ?"));
}

void Finder::deleteResults(const QString &question)
{
    const QList<QTreeWidgetItem *> selected = m_plFind->m_lvFind->selectedItems();
    const ResultRow *one = selected.size() == 1 ? ResultOf(selected.front()) : nullptr;
    // Declining leaves everything as it was.
    if (!platform::askYesNo(m_window, one ? DeleteOneQuestion(one->titleText(), false) : question))
        return;
    // The leading :: calls the namespace-scope function of this name, not this member.
    std::unique_ptr<BookChange> change = ::DeleteSelectedResults(m_plFind->m_lvFind, m_views.book());
    // Without a change nothing is applied and the status stays as it was.
    if (!change)
        return;
    m_views.apply(std::move(change));
    // The status shows the item list's row count after the change.
    emit statusTextChanged(ItemCountText(m_views.list()->topLevelItemCount()));
}

void Finder::m_lvFindMouseDown(QTreeWidgetItem *rowUnderMouse)
{
    const QString text = ResultPressStatusText(m_plFind->m_lvFind, rowUnderMouse);
    // A null text leaves the status bar as it was.
    if (!text.isNull())
        emit statusTextChanged(text);
}
