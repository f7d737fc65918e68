/*
 * Connects the page copies to the main window. store() opens the PageStore in the folder that
 * belongs to the current data file, on first use and again whenever that folder changes. The
 * actions made in addCommands are enabled when their popup shows and lead to saveCopies or
 * openCopy. saveCopies runs one PageCopyBatch that is kept for later runs: each copy it delivers
 * is added to the store and shown in a progress dialog, and stopping the dialog cancels the batch.
 * openCopyById writes a stored page to a local file and emits openAddress with that file's
 * address. The Finder's content search and address adoption also go through store().
 */
#include "find/pagekeeper.h"

#include "find/contentsearch.h"
#include "find/frmpagecopies.h"
#include "find/resultlist.h"
#include "find/resultspane.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "web/weburl.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "platform/messagebox.h"
#include "web/pagecopier.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProgressDialog>
#include <QTreeWidget>
#include <QUrl>

PageKeeper::PageKeeper(BookViews &views, Settings &settings, Finder &finder, std::function<QString()> dataFile,
                       QWidget *window)
    : QObject(window), m_views(views), m_settings(settings), m_finder(finder), m_dataFile(std::move(dataFile)), m_window(window)
{
    // Asks store() without create, so a book that has no copies gives an empty list of content
    // rows.
    m_finder.setContentSearch([this](const FolderWalk &walk, const QString &words) {
        PageStore *copies = store();
        return copies ? SearchPageContents(walk, *copies, words) : std::vector<ContentRow>();
    });
    // The copies are readdressed only when a store already exists; adopting an address never
    // creates one.
    connect(&m_finder, &Finder::addressAdopted, this, [this](const QString &from, const QString &to) {
        if (PageStore *copies = store())
            copies->readdress(from, to);
    });
    // Cancelling on a book change stops the batch from delivering more copies of the replaced
    // book's pages.
    connect(&m_views, &BookViews::bookReplaced, this, [this] {
        if (m_batch)
            m_batch->cancel();
    });
}

PageKeeper::~PageKeeper() = default;

PageStore *PageKeeper::store(bool create)
{
    // With no data file getter, or an empty path, there is no book and so no store.
    const QString file = m_dataFile ? m_dataFile() : QString();
    if (file.isEmpty())
        return nullptr;
    const QString folder = PageStore::FolderFor(platform::ResolvedDataFile(file));
    // The same folder that is already open is reused; any other folder closes the open store
    // first.
    if (folder == m_storeFolder && m_store.isOpen())
        return &m_store;
    m_store.close();
    m_storeFolder = folder;
    // m_storeFolder is recorded before this check. A folder that failed to open once is not tried
    // again, so its error shows only once. Without create, a folder that has no store yet is never
    // made.
    if (folder == m_failedFolder || (!create && !PageStore::Exists(folder)))
        return nullptr;
    // The [PAGES] bounds are applied before every open, so a reopened store gets the current
    // settings.
    ApplyPageSettings(m_store, m_settings);
    QString error;
    if (!m_store.open(folder, &error)) {
        m_failedFolder = folder;
        platform::showError(m_window, tr("网页副本无法打开：%1").arg(error));
        return nullptr;
    }
    return &m_store;
}

void PageKeeper::addCommands(const MainMenus &menus)
{
    auto make = [this, &menus](const char *name, const QString &text) {
        auto *action = new QAction(text, menus.window);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    m_pmuiOpenCopy = make("m_pmuiOpenCopy", tr("打开网页副本"));
    m_pmuiSaveCopy = make("m_pmuiSaveCopy", tr("保存网页副本"));
    // The "网页副本..." action exists only when there is a list popup, so m_pmuiCopies may stay null;
    // listPopupShown checks for that.
    if (menus.listPopup) {
        menus.listPopup->addSeparator();
        menus.listPopup->addAction(m_pmuiOpenCopy);
        menus.listPopup->addAction(m_pmuiSaveCopy);
        m_pmuiCopies = make("m_pmuiCopies", tr("网页副本..."));
        menus.listPopup->addAction(m_pmuiCopies);
        connect(m_pmuiCopies, &QAction::triggered, this, &PageKeeper::m_pmuiCopiesClick);
        connect(menus.listPopup, &QMenu::aboutToShow, this, &PageKeeper::listPopupShown);
    }
    connect(m_pmuiOpenCopy, &QAction::triggered, this, &PageKeeper::m_pmuiOpenCopyClick);
    connect(m_pmuiSaveCopy, &QAction::triggered, this, &PageKeeper::m_pmuiSaveCopyClick);

    m_pmuiFSaveCopies = make("m_pmuiFSaveCopies", tr("保存网页副本"));
    if (menus.folderPopup) {
        menus.folderPopup->addAction(m_pmuiFSaveCopies);
        connect(menus.folderPopup, &QMenu::aboutToShow, this,
                [this] { m_pmuiFSaveCopies->setEnabled(m_views.selectedNode() && !isSaving()); });
    }
    connect(m_pmuiFSaveCopies, &QAction::triggered, this, &PageKeeper::m_pmuiFSaveCopiesClick);

    // The results list's popup, after "打开".
    ResultsPane *pane = m_finder.resultsPane();
    m_pmuiFOpenCopy = make("m_pmuiFOpenCopy", tr("打开网页副本"));
    const QList<QAction *> entries = pane->m_pmuFind->actions();
    // value(1) is the second action, "打开" coming first. With fewer than two actions it is null,
    // and insertAction then appends.
    pane->m_pmuFind->insertAction(entries.value(1), m_pmuiFOpenCopy);
    connect(pane->m_pmuFind, &QMenu::aboutToShow, this, [this] {
        PageStore *copies = store();
        const QString address = FirstSelectedAddress(m_finder.resultList());
        m_pmuiFOpenCopy->setEnabled(copies && !address.isEmpty() && !copies->copiesOf(address).isEmpty());
    });
    connect(m_pmuiFOpenCopy, &QAction::triggered, this, &PageKeeper::m_pmuiFOpenCopyClick);
}

QString PageKeeper::selectedAddress() const
{
    // The first selected row that carries an item decides; rows without an item are skipped.
    for (QTreeWidgetItem *row : SelectedRows(m_views.list()))
        if (const URLITEM_T *item = RowItem(row))
            return platform::fromNarrow(item->address);
    return QString();
}

void PageKeeper::listPopupShown()
{
    const QString address = selectedAddress();
    PageStore *copies = address.isEmpty() ? nullptr : store();
    // Opening and listing copies need at least one stored copy, while saving only needs an
    // address.
    const bool kept = copies && !copies->copiesOf(address).isEmpty();
    m_pmuiOpenCopy->setEnabled(kept);
    if (m_pmuiCopies)
        m_pmuiCopies->setEnabled(kept);
    m_pmuiSaveCopy->setEnabled(!address.isEmpty() && !isSaving());
}

void PageKeeper::m_pmuiSaveCopyClick()
{
    QStringList addresses;
    for (QTreeWidgetItem *row : SelectedRows(m_views.list())) {
        if (const URLITEM_T *item = RowItem(row)) {
            const QString address = platform::fromNarrow(item->address);
            // Only addresses that WebRequestUrl accepts are kept, and each only once: two selected
            // rows with the same address give one entry.
            if (WebRequestUrl(address).isValid() && !addresses.contains(address))
                addresses << address;
        }
    }
    saveCopies(addresses);
}

void PageKeeper::m_pmuiFSaveCopiesClick()
{
    QTreeWidgetItem *node = m_views.selectedNode();
    URLFOLDER_T *folder = NodeFolder(node);
    if (!folder)
        return;
    // The tree walk covers the folder and all its sub-folders.
    saveCopies(CopyableAddresses(WalkFolder(folder, WalkOrder::Tree, QString())));
}

void PageKeeper::m_pmuiOpenCopyClick()
{
    const QString address = selectedAddress();
    if (!address.isEmpty())
        openCopy(address);
}

void PageKeeper::m_pmuiFOpenCopyClick()
{
    const QString address = FirstSelectedAddress(m_finder.resultList());
    if (!address.isEmpty())
        openCopy(address);
}

bool PageKeeper::isSaving() const
{
    return m_batch && m_batch->isRunning();
}

void PageKeeper::saveCopies(const QStringList &addresses)
{
    if (isSaving() || addresses.isEmpty())
        return;
    // store(true) creates the store if needed; when it fails, its error has already been shown.
    if (!store(true))
        return;
    if (!m_batch) {
        // The batch and its two connections are made once and reused by every later run; only the
        // counters and the dialog are new each time.
        m_batch = new PageCopyBatch(nullptr, this);
        connect(m_batch, &PageCopyBatch::copied, this, [this](const PageCopy &copy) {
            // A copy counts as saved only when it succeeded, the store is still open and add
            // returns nonzero; anything else counts as failed.
            const bool kept = copy.ok() && m_store.isOpen() && m_store.add(copy) != 0;
            ++(kept ? m_saved : m_failed);
            if (m_progress) {
                m_progress->setValue(m_batch->done());
                m_progress->setLabelText(tr("保存网页副本 %1 / %2\n%3").arg(m_batch->done()).arg(m_batch->total()).arg(copy.address));
            }
        });
        connect(m_batch, &PageCopyBatch::finished, this, [this](bool cancelled) {
            if (m_progress) {
                m_progress->hide();
                m_progress->deleteLater();
                m_progress = nullptr;
            }
            const QString told = tr("已保存 %1 个网页副本，%2 个失败").arg(m_saved).arg(m_failed);
            emit statusTextChanged(cancelled ? tr("已停止：") + told : told);
        });
    }
    m_saved = 0;
    m_failed = 0;
    // The range is the number of addresses, which is what setValue(m_batch->done()) counts up to.
    m_progress = new QProgressDialog(tr("保存网页副本"), tr("停止"), 0, int(addresses.size()), m_window);
    m_progress->setObjectName(QStringLiteral("m_dlgPageCopies"));
    m_progress->setWindowTitle(tr("保存网页副本"));
    m_progress->setMinimumDuration(0);
    // Without auto close and auto reset, the dialog stays up until the finished handler hides and
    // deletes it.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    // Cancelling the dialog cancels the batch, and its finished(true) then prefixes the counts
    // with "已停止：".
    connect(m_progress, &QProgressDialog::canceled, m_batch, &PageCopyBatch::cancel);
    m_progress->show();
    m_batch->start(addresses);
}

bool PageKeeper::openCopy(const QString &address)
{
    PageStore *copies = store();
    const QVector<StoredCopy> kept = copies ? copies->copiesOf(address) : QVector<StoredCopy>();
    if (kept.isEmpty()) {
        platform::showInformation(m_window, tr("这个网页还没有副本。"));
        return false;
    }
    // The first copy that copiesOf lists is the one opened.
    return openCopyById(kept.first().id);
}

bool PageKeeper::openCopyById(qint64 id)
{
    PageStore *copies = store();
    const QByteArray html = copies ? copies->html(id) : QByteArray();
    // A copy with empty HTML is treated the same as having no copy.
    if (html.isEmpty()) {
        platform::showInformation(m_window, tr("这个网页还没有副本。"));
        return false;
    }
    // A file of its own in the copies' folder, which only the user reads.
    const QString folder = QDir(m_storeFolder).filePath(QStringLiteral("open"));
    QDir().mkpath(folder);
    // The file is named by the copy's id, so opening the same copy again overwrites the same file;
    // the write is atomic.
    const QString file = QDir(folder).filePath(QStringLiteral("copy-%1.html").arg(id));
    QString why;
    if (!platform::WriteFileAtomically(file, [&html](QIODevice &out) { return out.write(html) == html.size(); }, &why)) {
        platform::showError(m_window, tr("网页副本无法写出：%1").arg(why));
        return false;
    }
    emit openAddress(QUrl::fromLocalFile(file).toString());
    return true;
}

void PageKeeper::m_pmuiCopiesClick()
{
    const QString address = selectedAddress();
    PageStore *copies = address.isEmpty() ? nullptr : store();
    if (!copies)
        return;
    TfrmPageCopies dialog(*copies, address, m_window);
    // The modal dialog can open copies through openCopyById for as long as it is shown.
    connect(&dialog, &TfrmPageCopies::openRequested, this, &PageKeeper::openCopyById);
    dialog.exec();
}
