/*
 * Builds and runs the main window. buildWindow creates the folder tree, item list and panes, wires
 * the subsystems to one another and to the status bar, and buildMenus lets each subsystem add its
 * commands. FormCreate picks the data file from the settings and opens it, quitting early when the
 * file is missing and not replaced, in use or refused. A close goes through closeEvent and
 * FormClose, which sync and save before the book is released; endOfRun, from the destructor,
 * writes the settings and the backup. m_touchesNoFile, m_closing, m_closed and m_endingUnasked
 * decide what these steps may write or ask.
 */
#include "app/frmmain.h"

#include "app/emptybookhint.h"

#include "store/backup.h"
#include "app/bookfile.h"
#include "app/clihandover.h"
#include "app/frmhistory.h"
#include "app/frmopen.h"
#include "sync/syncer.h"
#include "app/pagehandover.h"
#include "app/windowplacement.h"
#include "desktop/browsers.h"
#include "desktop/droptarget.h"
#include "desktop/languagemenu.h"
#include "find/finder.h"
#include "find/pagekeeper.h"
#include "find/resultspane.h"
#include "find/searchpanel.h"
#include "exchange/exchanger.h"
#include "desktop/helpcommands.h"
#include "web/pagetitle.h"
#include "desktop/viewappearance.h"
#include "desktop/windowbehaviour.h"
#include "model/bookedits.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/images.h"
#include "organise/mainmenus.h"
#include "organise/organiser.h"
#include "organise/viewtree.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"
#include "store/datafile.h"
#include "store/frmentry.h"
#include "store/frmsetpwd.h"
#include "store/history.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

using namespace settings_keys;

namespace {

// The window's design sizes in pixels: client area, folder panel, and the item list's title column
// and other columns.
constexpr int kDesignClientWidth = 689;
constexpr int kDesignClientHeight = 504;
constexpr int kDesignFolderWidth = 185;
constexpr int kDesignTitleWidth = 167;
constexpr int kDesignColumnWidth = 166;

QString defaultProgramFolder()
{
    return platform::ProgramFolder();
}

// For endings with no one to answer a box. The text goes out in the local 8-bit encoding, and the
// flush makes it appear at once.
void writeToStandardError(const QString &text)
{
    std::fprintf(stderr, "Linkery: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

}  // namespace

// Member initializers run in declaration order, so m_settings relies on m_settingsFile being
// declared before it. Record.LKB in the program folder is only the default; FormCreate may replace
// it.
TfrmMain::TfrmMain(const QString &programFolder, QWidget *parent)
    : QMainWindow(parent),
      m_programFolder(programFolder.isEmpty() ? defaultProgramFolder() : programFolder),
      m_settingsFile(m_programFolder + QStringLiteral("Linkery.ini")),
      m_dataFile(m_programFolder + QStringLiteral("Record.LKB")),
      m_settings(m_settingsFile)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Linkery"));
    buildWindow();
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // The window going away changes the focus; nothing of it is to answer.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(qApp, nullptr, m_organiser, nullptr);
    // The settings and backup are written when the window object is destroyed, after any close.
    endOfRun();
}

// ---------------------------------------------------------------------------
// The window's design

void TfrmMain::buildWindow()
{
    setWindowIcon(TreeImage(0));

    m_tvFolder = new ViewTree;
    m_tvFolder->setObjectName(QStringLiteral("m_tvFolder"));
    m_tvFolder->setHeaderHidden(true);
    m_tvFolder->setColumnCount(1);
    m_tvFolder->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tvFolder->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // The cast reaches ViewTree's own setter, which is not on QTreeWidget.
    static_cast<ViewTree *>(m_tvFolder)->setEditOnSecondClick(true);
    m_tvFolder->setDragEnabled(true);
    m_tvFolder->setAcceptDrops(true);
    m_tvFolder->setDropIndicatorShown(false);
    m_tvFolder->setContextMenuPolicy(Qt::CustomContextMenu);

    m_lblFolderHead = new QLabel(tr("文件夹"));
    m_lblFolderHead->setObjectName(QStringLiteral("m_lblFolderHead"));
    m_spbFolderClose = new QToolButton;
    m_spbFolderClose->setObjectName(QStringLiteral("m_spbFolderClose"));
    m_spbFolderClose->setText(QStringLiteral("×"));
    m_spbFolderClose->setAutoRaise(true);
    m_spbFolderClose->setToolTip(tr("关闭"));
    m_plFolderHead = new QWidget;
    m_plFolderHead->setObjectName(QStringLiteral("m_plFolderHead"));
    m_plFolderHead->setAutoFillBackground(true);
    m_plFolderHead->setBackgroundRole(QPalette::Button);
    auto *headLayout = new QHBoxLayout(m_plFolderHead);
    headLayout->setContentsMargins(6, 2, 2, 2);
    headLayout->addWidget(m_lblFolderHead, 1);
    headLayout->addWidget(m_spbFolderClose);

    m_plFolder = new QWidget;
    m_plFolder->setObjectName(QStringLiteral("m_plFolder"));
    auto *panelLayout = new QVBoxLayout(m_plFolder);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(m_plFolderHead);
    panelLayout->addWidget(m_tvFolder, 1);

    m_lvURL = new ViewTree;
    m_lvURL->setObjectName(QStringLiteral("m_lvURL"));
    m_lvURL->setColumnCount(3);
    m_lvURL->setHeaderLabels({tr("标题"), tr("网址"), tr("备注")});
    m_lvURL->setRootIsDecorated(false);
    m_lvURL->setUniformRowHeights(true);
    m_lvURL->setAllColumnsShowFocus(true);
    m_lvURL->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lvURL->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvURL->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvURL->setDragEnabled(true);
    m_lvURL->setAcceptDrops(true);
    m_lvURL->setDropIndicatorShown(false);
    m_lvURL->setContextMenuPolicy(Qt::CustomContextMenu);
    m_lvURL->header()->setSectionsClickable(false);
    m_lvURL->setColumnWidth(0, kDesignTitleWidth);
    m_lvURL->setColumnWidth(1, kDesignColumnWidth);
    m_lvURL->setColumnWidth(2, kDesignColumnWidth);

    // The subsystems over the book and its views; the finder brings the
    // search panel and the results pane, which the window places.
    m_file = new BookFile(m_settings, this);
    // The views work on the very book object that BookFile holds, and the file is hooked to the
    // views' editor.
    m_views = new BookViews(m_file->book(), m_tvFolder, m_lvURL, this);
    m_file->follow(m_views->editor());
    // Boxes raised by the file get the window as parent only while it is visible. At start-up or
    // when hidden they have no parent.
    m_file->messageParent = [this]() -> QWidget * { return isVisible() ? this : nullptr; };
    m_handOver = new CliHandOver(*m_views, *m_file, this);
    Syncer::Hooks syncHooks;
    syncHooks.dataFile = [this] { return m_file->path(); };
    // Sync may change the book only when a data file is open, readable and writable.
    syncHooks.bookWritable = [this] {
        return !m_file->path().isEmpty() && !m_file->isUnreadable() && !m_file->isReadOnly();
    };
    syncHooks.saveBook = [this](QString *error) { return m_file->saveQuietly(error); };
    syncHooks.snapshot = [this](QString *error) {
        // KeepSnapshot is skipped when the quiet save fails, since && stops at the first false.
        return m_file->saveQuietly(error) && KeepSnapshot(m_file->path(), true, error);
    };
    m_syncer = new Syncer(*m_views, m_settings, std::move(syncHooks), this);
    m_handOver->setSyncer(m_syncer);
    // Every save of the book is reported to the syncer.
    connect(m_file, &BookFile::saved, m_syncer, &Syncer::bookSaved);
    m_organiser = new Organiser(*m_views, this, m_plFolderHead);
    // "获取标题" in the item dialog; pages handed over by later starts.
    m_organiser->setTitleFetch(MakeTitleFetch());
    m_pageHandOver = new PageHandOver(*m_views, m_settings, this, *m_handOver, MakeTitleFetch(),
                                      [this] { BringMainWindowToFront(); }, this);
    m_finder = new Finder(*m_views, this);
    m_browsers = new Browsers(*m_views, m_settings, this);
    m_pageKeeper = new PageKeeper(*m_views, m_settings, *m_finder, [this] { return m_file->path(); }, this);
    m_dropTarget = new CDropTarget(*m_views, this);
    // The result list is watched for focus like the other two views; isFocused and
    // updateGeneralCommands rely on this.
    m_lvFind = m_finder->resultList();
    m_views->watchFocus(m_lvFind);

    // The results pane below the item list; the splitter's handle above it
    // shows and hides with it.
    m_splResults = new QSplitter(Qt::Vertical);
    m_splResults->setObjectName(QStringLiteral("m_splResults"));
    m_splResults->addWidget(m_lvURL);
    m_splResults->addWidget(m_finder->resultsPane());
    // The item list takes 3 parts of extra height to the results pane's 2.
    m_splResults->setStretchFactor(0, 3);
    m_splResults->setStretchFactor(1, 2);
    m_splResults->setChildrenCollapsible(false);

    // The left side shows the folder panel or the search panel, or nothing.
    m_plLeft = new QWidget;
    m_plLeft->setObjectName(QStringLiteral("m_plLeft"));
    auto *leftLayout = new QVBoxLayout(m_plLeft);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(m_plFolder);
    leftLayout->addWidget(m_finder->searchPanel());

    m_spl1 = new QSplitter(Qt::Horizontal);
    m_spl1->setObjectName(QStringLiteral("m_spl1"));
    m_spl1->addWidget(m_plLeft);
    m_spl1->addWidget(m_splResults);
    m_spl1->setStretchFactor(0, 0);
    m_spl1->setStretchFactor(1, 1);
    m_spl1->setChildrenCollapsible(false);
    // The design's split: 185 px for the left side and the other 504 of the 689 px width for the
    // lists.
    m_spl1->setSizes({kDesignFolderWidth, kDesignClientWidth - kDesignFolderWidth});
    setCentralWidget(m_spl1);

    m_ssbStatus = new QLabel;
    m_ssbStatus->setObjectName(QStringLiteral("m_ssbStatus"));
    statusBar()->setObjectName(QStringLiteral("m_ssbStatusBar"));
    statusBar()->addWidget(m_ssbStatus, 1);
    // A save that failed says why here until one succeeds; the book stays
    // in memory and is tried again on a timer, at the next change and at
    // the close.
    m_lblSaveState = new QLabel;
    m_lblSaveState->setObjectName(QStringLiteral("m_lblSaveState"));
    m_lblSaveState->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_lblSaveState->hide();
    statusBar()->addPermanentWidget(m_lblSaveState);
    // The marker stays until saveRecovered, a successful Save As, or becameReadOnly replaces its
    // text.
    connect(m_file, &BookFile::saveFailed, this, [this](const QString &why) {
        m_lblSaveState->setText(tr("未能保存"));
        m_lblSaveState->setToolTip(why);
        m_lblSaveState->show();
        setStatusText(why);
    });
    connect(m_file, &BookFile::saveRecovered, this, [this] {
        m_lblSaveState->hide();
        setStatusText(tr("已保存：数据文件又能写入了，所有更改都已写入。"));
    });
    connect(m_file, &BookFile::becameReadOnly, this, [this](const QString &message) {
        updateTitle();
        m_lblSaveState->setText(tr("未保存（只读）"));
        m_lblSaveState->setToolTip(message);
        m_lblSaveState->show();
        setStatusText(message);
        // While closing, no warning box is raised; the marker and status text still tell.
        if (!m_closing)
            platform::showWarning(isVisible() ? this : nullptr, message);
    });
    connect(m_file, &BookFile::replacedElsewhere, this, &TfrmMain::tellReplacedElsewhere);

    // The views' own wiring (selection, rename, popups, drag and drop) is
    // the organiser's; the menus get every subsystem's commands.
    connect(m_organiser, &Organiser::statusTextChanged, this, &TfrmMain::setStatusText);
    connect(m_syncer, &Syncer::statusTextChanged, this, &TfrmMain::setStatusText);
    connect(m_finder, &Finder::statusTextChanged, this, &TfrmMain::setStatusText);
    connect(m_finder, &Finder::openAddress, m_browsers, &Browsers::open);
    connect(m_pageKeeper, &PageKeeper::openAddress, m_browsers, &Browsers::open);
    connect(m_pageKeeper, &PageKeeper::statusTextChanged, this, &TfrmMain::setStatusText);
    connect(m_finder, &Finder::itemPropertiesRequested, m_organiser, &Organiser::ShowRowProperties);
    // The lambdas read m_dataFile when they are called, so they follow later file switches and
    // Save As.
    m_exchanger = new Exchanger(*m_views, this, [this] { return m_dataFile; });
    connect(m_exchanger, &Exchanger::statusTextChanged, this, &TfrmMain::setStatusText);
    m_exchanger->setSettings(&m_settings);
    m_help = new HelpCommands(this, [this] { return m_dataFile; });
    m_help->setFallbackBrowser([this] { return m_browsers->browserPath(); });
    m_behaviour = new WindowBehaviour(m_settings, this);
    m_appearance = new ViewAppearance(m_settings, this, {m_tvFolder, m_lvURL, m_lvFind});
    m_placement = std::make_unique<WindowPlacement>(m_settings, this, m_spl1, m_plFolder, *m_views);
    // An exit asked for by the behaviour ends the window the way a session end does, without
    // questions.
    connect(m_behaviour, &WindowBehaviour::exitRequested, this, &TfrmMain::CloseForSessionEnd);
    buildMenus();
    // The empty book's first steps, over the item list.
    m_emptyHint = new EmptyBookHint(m_tvFolder, m_lvURL, findChild<QAction *>(QStringLiteral("m_muiNewRoot")),
                                    findChild<QAction *>(QStringLiteral("m_muiImport")));
    connect(m_views, &BookViews::contentsChanged, m_emptyHint, &EmptyBookHint::follow);
    connect(m_views, &BookViews::bookReplaced, m_emptyHint, &EmptyBookHint::follow);
    // The finder then decides which panel the left side shows and keeps the folder toggles'
    // states.
    m_finder->attachLeftSide(m_plLeft, m_plFolder, m_muiFolder, m_tbnFolder, m_spbFolderClose);

    // The design's client area, widened to show every tool button; the menu
    // bar, tool bar and status bar come on top.
    resize(qMax(kDesignClientWidth, m_tobButton->sizeHint().width()),
           kDesignClientHeight + menuBar()->sizeHint().height()
                                   + m_tobButton->sizeHint().height() + statusBar()->sizeHint().height());
}

void TfrmMain::buildMenus()
{
    // Actions and popups are parented to the window and named, so findChild and the subsystems can
    // reach them by name.
    auto action = [this](const QString &name, const QString &text) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        return a;
    };
    auto menu = [this](const QString &name, const QString &text) {
        QMenu *m = menuBar()->addMenu(text);
        m->setObjectName(name);
        return m;
    };
    auto popup = [this](const QString &name) {
        auto *m = new QMenu(this);
        m->setObjectName(name);
        return m;
    };

    m_muiFile = menu(QStringLiteral("m_muiFile"), tr("文件(&F)"));
    m_muiEdit = menu(QStringLiteral("m_muiEdit"), tr("编辑(&E)"));
    m_muiView = menu(QStringLiteral("m_muiView"), tr("查看(&V)"));
    m_muiOptions = menu(QStringLiteral("m_muiOptions"), tr("选项(&O)"));
    m_tobButton = addToolBar(tr("工具栏"));
    m_tobButton->setObjectName(QStringLiteral("m_tobButton"));
    m_tobButton->setMovable(false);
    m_tobButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_tobButton->setIconSize(QSize(20, 20));
    m_pmuFolder = popup(QStringLiteral("m_pmuFolder"));
    m_pmuURL = popup(QStringLiteral("m_pmuURL"));

    MainMenus menus;
    menus.window = this;
    menus.menuBar = menuBar();
    menus.file = m_muiFile;
    menus.edit = m_muiEdit;
    menus.view = m_muiView;
    menus.options = m_muiOptions;
    menus.toolBar = m_tobButton;
    menus.folderPopup = m_pmuFolder;
    menus.listPopup = m_pmuURL;

    // Edit: the organiser's commands, then the general ones.
    m_organiser->addCommands(menus);
    m_exchanger->addCommands(menus);
    m_muiDelete = action(QStringLiteral("m_muiDelete"), tr("删除"));
    m_muiProp = action(QStringLiteral("m_muiProp"), tr("属性..."));
    m_tbnDelete = action(QStringLiteral("m_tbnDelete"), tr("删除"));
    m_tbnProp = action(QStringLiteral("m_tbnProp"), tr("属性"));
    m_muiDelete->setShortcut(QKeySequence::Delete);
    m_tbnDelete->setToolTip(tr("删除"));
    m_tbnProp->setToolTip(tr("属性"));
    m_tbnDelete->setIcon(CommandIcon("edit-delete", QStyle::SP_TrashIcon));
    m_tbnProp->setIcon(CommandIcon("document-properties", QStyle::SP_FileDialogInfoView));
    m_muiEdit->addAction(m_muiDelete);
    m_muiEdit->addSeparator();
    m_muiEdit->addAction(m_muiProp);
    m_tobButton->addAction(m_tbnDelete);
    m_tobButton->addAction(m_tbnProp);
    // The menu entry and tool button of each command share one handler.
    for (QAction *a : {m_muiDelete, m_tbnDelete})
        connect(a, &QAction::triggered, this, &TfrmMain::m_muiDeleteClick);
    for (QAction *a : {m_muiProp, m_tbnProp})
        connect(a, &QAction::triggered, this, &TfrmMain::m_muiPropClick);

    // File, view and options: the window's own, with the finder's and the
    // browsers' entries among them.
    m_muiOpen = action(QStringLiteral("m_muiOpen"), tr("转换..."));
    m_muiExit = action(QStringLiteral("m_muiExit"), tr("退出"));
    m_muiExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_muiHistory = action(QStringLiteral("m_muiHistory"), tr("历史版本..."));
    m_muiSaveAs = action(QStringLiteral("m_muiSaveAs"), tr("另存为..."));
    m_muiFile->addAction(m_muiOpen);
    m_muiFile->addAction(m_muiSaveAs);
    m_muiFile->addAction(m_muiHistory);

    m_muiFolder = action(QStringLiteral("m_muiFolder"), tr("文件夹"));
    m_tbnFolder = action(QStringLiteral("m_tbnFolder"), tr("文件夹"));
    m_tbnFolder->setToolTip(tr("文件夹"));
    m_tbnFolder->setIcon(CommandIcon("folder", QStyle::SP_DirIcon));
    m_muiView->addAction(m_muiFolder);
    m_tobButton->addSeparator();
    m_tobButton->addAction(m_tbnFolder);

    m_muiChangPwd = action(QStringLiteral("m_muiChangPwd"), tr("设置/更改密码..."));
    m_muiOptions->addAction(m_muiChangPwd);

    // "查找" after "转换...", "查找" and "搜索结果" after "文件夹", the tool
    // button "查找" after "文件夹"; "搜索重复的网址" and "默认浏览器" in the
    // options menu.
    m_finder->addCommands(menus);
    m_pageKeeper->addCommands(menus);
    m_browsers->addCommands(menus);
    m_syncer->addCommands(menus);

    m_muiFile->addSeparator();
    m_muiFile->addAction(m_muiExit);
    // "工具栏" and "状态栏" last in the view menu; "最小化时隐藏", "总在最前"
    // and "字体..." in the options menu. The folder toggles' states are the
    // finder's (attachLeftSide).
    m_behaviour->addCommands(menus);
    m_appearance->addCommands(menus);
    // A settings write that fails in the language menu is shown in a box.
    AddLanguageMenu(m_muiOptions, m_settings, this, [this](const SettingsWriteError &error) { showSettingsError(error); });

    connect(m_muiOpen, &QAction::triggered, this, &TfrmMain::m_muiOpenClick);
    connect(m_muiHistory, &QAction::triggered, this, &TfrmMain::m_muiHistoryClick);
    connect(m_muiSaveAs, &QAction::triggered, this, &TfrmMain::m_muiSaveAsClick);
    connect(m_muiExit, &QAction::triggered, this, &TfrmMain::m_muiExitClick);
    connect(m_muiChangPwd, &QAction::triggered, this, &TfrmMain::m_muiChangPwdClick);

    // Help: the last menu and the last tool button.
    m_help->addCommands(menus);

    // Commands with nothing to act on are disabled.
    connect(qApp, &QApplication::focusChanged, this, &TfrmMain::updateGeneralCommands);
    for (QTreeWidget *view : {m_tvFolder, m_lvURL, m_lvFind})
        connect(view, &QTreeWidget::itemSelectionChanged, this, &TfrmMain::updateGeneralCommands);
    connect(m_views, &BookViews::contentsChanged, this, &TfrmMain::updateGeneralCommands);
    connect(m_views, &BookViews::bookReplaced, this, &TfrmMain::updateGeneralCommands);
    connect(m_muiEdit, &QMenu::aboutToShow, this, &TfrmMain::updateGeneralCommands);
    updateGeneralCommands();
}

// ---------------------------------------------------------------------------
// Start-up

void TfrmMain::FormCreate()
{
    // A data file from another machine names its code page in the settings.
    const QString codePage = m_settings.readString(SETTINGS, CODEPAGE, QString());
    // An empty setting keeps the system's code page silently. Only a code page that cannot be set
    // is reported, with checkCodePage choosing the reason.
    if (!codePage.isEmpty() && !platform::setCodePage(codePage)) {
        const QString why = platform::checkCodePage(codePage) == platform::CodePageFit::NotAscii
                                ? tr("does not keep plain ASCII text as it is")
                                : tr("is not known");
        platform::showWarning(nullptr, tr("The code page \"%1\" named in %2 %3; "
                                                      "the system's code page is used.")
                                           .arg(codePage, m_settingsFile, why));
    }
    // Runs before any data file is chosen, so the recovery file is named before the book opens.
    tellRecoveryFile();

    // The first start lists the browsers found on this machine.
    if (!m_settings.fileExists())
        m_browsers->SeedBrowserList();

    // The stored data file defaults to the program-folder one.
    const QString stored = m_settings.readString(SETTINGS, DATAFILE, m_dataFile);
    // Three cases. A stored file that exists is used. A stored file that is missing and differs
    // from the default, where the user declines, quits touching nothing. Otherwise (empty, the
    // default itself, or the user says yes) the default is written back to the settings.
    if (!stored.isEmpty() && QFileInfo::exists(stored)) {
        m_dataFile = stored;
    } else if (!stored.isEmpty() && platform::ResolvedDataFile(stored) != platform::ResolvedDataFile(m_dataFile)
               && !useDefaultForMissing(stored)) {
        // The book may come back (a share mounted again): nothing is touched.
        m_touchesNoFile = true;
        m_bookAccepted = false;
        // Queued so that the quit takes effect once the event loop runs. The return skips opening
        // any book.
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return;
    } else {
        try {
            m_settings.writeString(SETTINGS, DATAFILE, m_dataFile);
        } catch (const SettingsWriteError &error) {
            showSettingsError(error);
        }
    }

    // The stored layout and font come before the book: a list of many rows
    // is then laid out once.
    m_placement->restoreLayout();
    m_appearance->applyStoredFont();

    // InUse also sets m_touchesNoFile and then falls through. Both InUse and Refused mark the book
    // as not accepted and quit.
    switch (OpenDataFile(m_dataFile)) {
    case BookFile::OpenResult::InUse:
        // Another program has the book open: this run touches no file.
        m_touchesNoFile = true;
        [[fallthrough]];
    case BookFile::OpenResult::Refused:
        m_bookAccepted = false;
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        break;
    case BookFile::OpenResult::Unreadable:
        // The window opens with an empty book; the file is kept as it is.
        applyOptionsAndSelection();
        updateTitle();
        break;
    case BookFile::OpenResult::Opened:
        break;
    }

    // A run that ended in the tray (endOfRun writes HIDESTATUS from endsInTray) starts minimized.
    if (m_settings.readBool(SETTINGS, HIDESTATUS, false))
        setWindowState(windowState() | Qt::WindowMinimized);
}

// The data file of the settings is gone (deleted, or on a share not mounted
// now): the user says whether the default one is opened in its place.
bool TfrmMain::useDefaultForMissing(const QString &missing)
{
    // Yes opens the default data file; No makes FormCreate quit without writing anything.
    return platform::askYesNo(nullptr,
                              tr("The data file \"%1\" named in %2 is not there: deleted, moved, or on a drive or "
                                 "share that is not mounted now.\n"
                                 "Open \"%3\" instead? (No ends Linkery without changing anything, so the file "
                                 "can be brought back first.)")
                                  .arg(missing, m_settingsFile, m_dataFile),
                              platform::MsgKind::Warning);
}

// Tells, once, where the book of a run that had to end without asking went.
void TfrmMain::tellRecoveryFile()
{
    const QString recovered = m_settings.readString(SETTINGS, RECOVERYFILE, QString());
    if (recovered.isEmpty())
        return;
    platform::showInformation(nullptr, tr("When Linkery last had to end without asking, the bookmarks "
                                                      "of that session were saved to \"%1\".\n"
                                                      "Use 转换... to open them.")
                                           .arg(recovered));
    // Cleared after telling, so the message shows once. A clear that fails is reported, and the
    // message may come again next start.
    try {
        m_settings.writeString(SETTINGS, RECOVERYFILE, QString());
    } catch (const SettingsWriteError &error) {
        reportSettingsError(error);
    }
}

BookFile::OpenResult TfrmMain::OpenDataFile(const QString &path)
{
    // The file is loaded into a local book. The window's book and views change only on Opened.
    URLBOOK_T loaded;
    const BookFile::OpenResult result = m_file->open(path, loaded);
    // Unreadable at start-up leaves the file on that path, so m_dataFile follows it and the path
    // stays in the settings.
    if (result == BookFile::OpenResult::Unreadable && m_file->path() == path)
        m_dataFile = path;  // start-up keeps the unreadable file
    if (result != BookFile::OpenResult::Opened)
        return result;
    // The views are cleared before the book they show is replaced. They are then refilled from the
    // new book before the others are told.
    clearViews();
    m_file->book() = std::move(loaded);
    m_dataFile = path;
    FillFolderTree(m_tvFolder, m_file->book(), true);
    applyOptionsAndSelection();
    m_views->announceBookReplaced();
    m_syncer->bookOpened();
    updateTitle();
    if (m_file->isReadOnly())
        setStatusText(tr("数据文件是只读的：书签可以查看和打开，但不能更改。"));
    return result;
}

// After a data file was opened: the options, the sorted tree, the stored
// selection and the command states.
void TfrmMain::applyOptionsAndSelection()
{
    m_behaviour->applyStoredOptions();

    // FillFolderTree sorted the tree.
    m_organiser->updateNewCommands();
    m_placement->restoreSelection();
    m_emptyHint->follow();

    // The left side shows the folder panel.
    m_finder->setLeftSide(Finder::LeftSide::Folders);
}

// ---------------------------------------------------------------------------
// Commands

// "Record.LKB — Linkery": the window names the open book.
void TfrmMain::updateTitle()
{
    QString title = QFileInfo(m_dataFile).fileName();
    if (m_file->isReadOnly())
        title += tr(" (只读)");
    setWindowTitle(title + QStringLiteral(" — Linkery"));
}

void TfrmMain::HandleCliRequest(const QByteArray &kind, const QByteArray &payload,
                                const platform::SingleInstance::Reply &reply)
{
    // Page hand-overs have their own handler. Every other kind goes to CliHandOver, which answers
    // unknown kinds itself.
    if (kind == PageHandOver::kKind)
        m_pageHandOver->handle(payload, reply);
    else
        m_handOver->handle(kind, payload, reply);
}

void TfrmMain::BringMainWindowToFront()
{
    m_behaviour->BringMainWindowToFront();
}

void TfrmMain::CloseForSessionEnd()
{
    // The flags go first, so the saves, sync and settings writes that follow ask nothing and
    // report to standard error.
    m_endingUnasked = true;
    m_file->setEndingUnasked();
    platform::setUnattended(true);
    // Dialogs first, so that no command is left running over a released
    // book; the window closes once their loops have returned.
    for (int guard = 0; guard < 16; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    // Zero-delay single shot: the close runs after the dialogs' exec loops have returned.
    QTimer::singleShot(0, this, &QWidget::close);
}

void TfrmMain::m_muiOpenClick()
{
    // The dialog switches the book through SwitchDataFile, which saves the current one first.
    TfrmOpen dialog(m_dataFile, [this](const QString &path) { return SwitchDataFile(path); }, this);
    dialog.exec();
}

void TfrmMain::m_muiHistoryClick()
{
    const QString restored = RestoreAVersion(*m_file, *m_views, this);
    if (!restored.isEmpty())
        setStatusText(restored);
}

// The book to another file, which is the data file from then on: also the
// way out for a book whose file became read-only.
void TfrmMain::m_muiSaveAsClick()
{
    platform::FileRequest request;
    request.mode = platform::FileMode::Save;
    request.caption = tr("保存数据文件");
    request.directory = QFileInfo(m_dataFile).absolutePath();
    request.filter = tr("Linkery 文件 (*.lkb *.LKB)");
    request.defaultSuffix = QStringLiteral("LKB");
    const QString chosen = platform::chooseFile(this, request);
    // A cancel or a failed saveAs leaves the data file as it was.
    if (chosen.isEmpty() || !m_file->saveAs(chosen))
        return;
    m_dataFile = chosen;
    // The write succeeded, so a save-failure marker no longer applies.
    m_lblSaveState->hide();
    updateTitle();
    setStatusText(tr("书签已保存到 %1，它现在是数据文件。").arg(chosen));
}

// Another program had replaced the data file; what it wrote is a version.
void TfrmMain::tellReplacedElsewhere(const QString &version)
{
    const QString told = tr("Another program replaced the data file \"%1\" while Linkery had it open. What it wrote "
                            "is kept as the version \"%2\" (历史版本... lists it and can put it in place of this "
                            "book), and the bookmarks of this window were saved in its place.")
                             .arg(m_dataFile, version);
    setStatusText(told);
    // While closing or ending, the user is only told. A merge is offered only to a window that
    // goes on running.
    if (m_closing || m_closed || m_endingUnasked) {
        platform::showInformation(nullptr, told);
        return;
    }
    if (platform::askYesNo(isVisible() ? this : nullptr,
                           told + tr("\n\nMerge the bookmarks of that version into this book now?")))
        m_exchanger->mergeDataFile(version);
}

void TfrmMain::m_muiExitClick()
{
    close();
}

bool TfrmMain::isFocused(const QWidget *view) const
{
    return m_views->isFocused(view);
}

void TfrmMain::m_muiPropClick()
{
    // Properties follow the focused view. The results list has no properties command here.
    if (isFocused(m_lvURL))
        m_organiser->ShowRowProperties();
    else if (isFocused(m_tvFolder))
        m_organiser->ShowFolderProperties();
}

void TfrmMain::m_muiDeleteClick()
{
    // Delete acts on the focused view; the results list counts only when it has a selection.
    if (isFocused(m_tvFolder))
        m_organiser->DeleteSelectedFolder();
    else if (isFocused(m_lvURL))
        m_organiser->DeleteSelectedRows();
    else if (isFocused(m_lvFind) && !m_lvFind->selectedItems().isEmpty())
        m_finder->DeleteSelectedResults();
}

void TfrmMain::updateGeneralCommands()
{
    // The same focus and selection tests as the two handlers above, so an enabled command always
    // has something to act on.
    const bool onNode = isFocused(m_tvFolder) && m_views->selectedNode();
    const bool onRows = isFocused(m_lvURL) && !m_lvURL->selectedItems().isEmpty();
    const bool onResults = isFocused(m_lvFind) && !m_lvFind->selectedItems().isEmpty();
    for (QAction *command : {m_muiProp, m_tbnProp})
        command->setEnabled(onNode || onRows);
    for (QAction *command : {m_muiDelete, m_tbnDelete})
        command->setEnabled(onNode || onRows || onResults);
}

void TfrmMain::m_muiChangPwdClick()
{
    // A digest comes only from a confirmed new password. It is applied as a book change through
    // the views.
    if (const std::optional<std::string> digest = AskNewPasswordDigest(m_file->book().password, this))
        m_views->apply(SetPassword(*digest));
}

bool TfrmMain::SwitchDataFile(const QString &path)
{
    // Switching to the open file does nothing and counts as success.
    if (path == m_dataFile)
        return true;
    // If the current book cannot be saved, the switch does not happen and the current file stays
    // open.
    if (!m_file->save())
        return false;
    return OpenDataFile(path) == BookFile::OpenResult::Opened;
}

// ---------------------------------------------------------------------------
// Close and end of run

void TfrmMain::showEvent(QShowEvent *event)
{
    // The browsers get their show-time step before the base handling.
    m_browsers->FormShow();
    QMainWindow::showEvent(event);
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // Closed already (a close queued by an ending met a closed window): the
    // book was saved and released, and must not be saved again as empty.
    if (m_closed || m_touchesNoFile) {
        QMainWindow::closeEvent(event);
        return;
    }
    // Measured before FormClose clears the views. The placement is kept only if the close goes on.
    const WindowPlacement::AtClose placement = m_placement->measure();
    if (!FormClose()) {
        // Ignoring the event keeps the window open with its book after a failed save.
        event->ignore();
        return;
    }
    m_placement->keep(placement);
    QMainWindow::closeEvent(event);
}

bool TfrmMain::FormClose()
{
    m_closing = true;
    // The guard resets m_closing on every return, so the flag is true only while FormClose runs.
    const struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{m_closing};
    // An ending that cannot wait skips the sync before close.
    if (!m_endingUnasked)
        m_syncer->syncBeforeClose();
    if (!m_file->save())
        return false;
    // Set before the book is freed, so a later closeEvent does not save the empty book.
    m_closed = true;
    clearViews();
    FreeAllFolders(m_file->book());
    m_views->announceBookReplaced();
    // The book is saved and no longer open here.
    m_file->close();
    // Keeps the last path the file had, or the current one when the closed file reports none.
    m_dataFile = m_file->path().isEmpty() ? m_dataFile : m_file->path();
    return true;
}

void TfrmMain::endOfRun()
{
    // A run that touches no file writes no settings and no backup, but still frees the book.
    if (m_touchesNoFile) {
        clearViews();
        FreeAllFolders(m_file->book());
        return;
    }
    SettingsWrites step;
    // step.failure() afterwards reports a settings write that failed in any of these steps.
    step([&] { m_settings.writeString(SETTINGS, DATAFILE, m_dataFile); });
    m_placement->writeSelection(step);
    step([&] {
        const BackupResult backup =
            MakeBackup(m_settings, m_dataFile, m_bookAccepted && !m_file->isUnreadable(), QDate::currentDate());
        if (backup.status == BackupResult::Failed && m_endingUnasked)
            writeToStandardError(backup.message);
        else if (backup.status == BackupResult::Failed)
            platform::showError(nullptr, backup.message);
    });
    m_placement->writeLayout(step);
    // Read back by FormCreate to start minimized.
    step([&] { m_settings.writeBool(SETTINGS, HIDESTATUS, m_behaviour->endsInTray()); });
    if (step.failure())
        reportSettingsError(*step.failure());

    clearViews();
    FreeAllFolders(m_file->book());
}

// ---------------------------------------------------------------------------
// Helpers

void TfrmMain::clearViews()
{
    m_lvURL->clear();
    // The folder tree's signals are blocked while clearing, so no handler sees selection changes
    // of removed items.
    const QSignalBlocker blocker(m_tvFolder);
    m_tvFolder->clear();
}

void TfrmMain::showSettingsError(const SettingsWriteError &error)
{
    const QString reason = error.reason();
    // The reason, when there is one, is added on its own line.
    platform::showError(isVisible() ? this : nullptr,
                        reason.isEmpty() ? error.message() : error.message() + QLatin1Char('\n') + reason);
}

// A settings write failure: a box, or for an ending that cannot wait, a line
// on standard error.
void TfrmMain::reportSettingsError(const SettingsWriteError &error)
{
    // During an unasked ending, errors go to standard error with the reason in parentheses, since
    // no box could be answered.
    if (m_endingUnasked)
        writeToStandardError(error.message() + QStringLiteral(" (") + error.reason() + QLatin1Char(')'));
    else
        showSettingsError(error);
}

QString TfrmMain::statusText() const
{
    return m_ssbStatus->text();
}

void TfrmMain::setStatusText(const QString &text)
{
    m_ssbStatus->setText(text);
}
