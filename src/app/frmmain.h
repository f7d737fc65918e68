#pragma once
// The main window: shows the book (BookFile owns it, with its data file) as
// a folder tree and a folder-contents list, and keeps the settings file. The subsystems' commands live in their own classes (Organiser,
// Finder, Browsers, Exchanger, ...); the window wires them to its menus,
// tool bar and keys.

#include "app/bookfile.h"
#include "store/settings.h"
#include "store/urlbook.h"

#include "platform/singleinstance.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <memory>

class BookViews;
class EmptyBookHint;
class CDropTarget;
class CliHandOver;
class Syncer;
class PageHandOver;
class Browsers;
class Finder;
class PageKeeper;
class Exchanger;
class HelpCommands;
class Organiser;
class ViewAppearance;
class WindowBehaviour;
class WindowPlacement;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmMain : public QMainWindow {
    Q_OBJECT

public:
    // `programFolder` is where Linkery.ini and Record.LKB live, with a
    // trailing '/'; empty means platform::ProgramFolder(). The constructor runs
    // the whole start-up, including the password prompt of a guarded book.
    explicit TfrmMain(const QString &programFolder = QString(), QWidget *parent = nullptr);
    ~TfrmMain() override;

    // False when the start-up password prompt was refused: the window is not
    // to be shown and the application quits at once.
    bool bookAccepted() const { return m_bookAccepted; }

    URLBOOK_T &GetBook() { return m_file->book(); }
    const QString &dataFile() const { return m_dataFile; }
    Settings &settings() { return m_settings; }
    // The book with the folder tree and the item list, as the subsystems get it.
    BookViews &views() { return *m_views; }
    Organiser &organiser() { return *m_organiser; }
    WindowBehaviour &behaviour() { return *m_behaviour; }
    Finder &finder() { return *m_finder; }
    PageKeeper &pageKeeper() { return *m_pageKeeper; }
    Browsers &browsers() { return *m_browsers; }
    Exchanger &exchanger() { return *m_exchanger; }
    Syncer &syncer() { return *m_syncer; }

    // Answers a request of linkery-cli (a change handed over, or a save
    // before it reads the file), or a page handed over by a later start.
    void HandleCliRequest(const QByteArray &kind, const QByteArray &payload,
                          const platform::SingleInstance::Reply &reply);

    // Switches to another data file: the current book is saved first; the
    // other file becomes current only once it was read and its password
    // accepted. Returns false, changing nothing, when it was refused.
    bool SwitchDataFile(const QString &path);

    QString statusText() const;
    void setStatusText(const QString &text);

    // The window's panels and views, named as the program's forms name them.
    // Menu entries and tool buttons are found by objectName.
    QWidget *m_plFolder;
    QWidget *m_plFolderHead;
    QTreeWidget *m_tvFolder;
    QTreeWidget *m_lvURL;
    QTreeWidget *m_lvFind;  // the results pane's list

public slots:
    void BringMainWindowToFront();
    // Closes the window as its close box does, after ending any dialog that
    // is open, for the end of the desktop session or a termination signal.
    // Such an ending asks nothing and never waits behind a box: a book the
    // data file cannot take goes to a recovery file, and every failure is
    // written to standard error.
    void CloseForSessionEnd();
    // The general commands: properties and deletion in the view that holds
    // the keyboard focus.
    void m_muiPropClick();
    void m_muiDeleteClick();
    // Properties and deletion are enabled while the focused view has
    // something selected for them to act on.
    void updateGeneralCommands();

protected:
    void closeEvent(QCloseEvent *event) override;
    // FormShow: the browser submenu is rebuilt each time the window shows.
    void showEvent(QShowEvent *event) override;

private slots:
    void m_muiOpenClick();
    void m_muiHistoryClick();
    void m_muiSaveAsClick();
    void tellReplacedElsewhere(const QString &version);
    void m_muiExitClick();
    void m_muiChangPwdClick();

private:
    // Whether the commands act on `view` (BookViews::isFocused).
    bool isFocused(const QWidget *view) const;

    void buildWindow();
    void buildMenus();
    void FormCreate();
    void updateTitle();
    BookFile::OpenResult OpenDataFile(const QString &path);
    void applyOptionsAndSelection();
    bool FormClose();
    void tellRecoveryFile();
    bool useDefaultForMissing(const QString &missing);
    void reportSettingsError(const SettingsWriteError &error);
    void endOfRun();
    void clearViews();
    void showSettingsError(const SettingsWriteError &error);

    QString m_programFolder;
    QString m_settingsFile;
    QString m_dataFile;
    Settings m_settings;
    BookViews *m_views = nullptr;
    Organiser *m_organiser = nullptr;
    WindowBehaviour *m_behaviour = nullptr;
    ViewAppearance *m_appearance = nullptr;
    CDropTarget *m_dropTarget = nullptr;
    Finder *m_finder = nullptr;
    PageKeeper *m_pageKeeper = nullptr;
    Browsers *m_browsers = nullptr;
    Exchanger *m_exchanger = nullptr;
    EmptyBookHint *m_emptyHint = nullptr;
    HelpCommands *m_help = nullptr;
    bool m_bookAccepted = true;
    // The data file's lock, reading and saving.
    BookFile *m_file = nullptr;
    CliHandOver *m_handOver = nullptr;
    Syncer *m_syncer = nullptr;
    PageHandOver *m_pageHandOver = nullptr;
    // The data file is open in another program: this run writes nothing.
    bool m_closing = false;  // the book is being saved at the close
    bool m_touchesNoFile = false;  // the book is another program's, or its file is missing
    // A termination signal or the end of the session: nothing may wait for
    // an answer any more.
    bool m_endingUnasked = false;
    // Set when the window closed: the book was saved and released, the views
    // emptied, and the placement kept for the end of the run.
    bool m_closed = false;
    // The window's place, size and division, and the selected folder.
    std::unique_ptr<WindowPlacement> m_placement;

    QLabel *m_lblFolderHead;
    QToolButton *m_spbFolderClose;
    QWidget *m_plLeft;  // holds the folder panel and the search panel
    QSplitter *m_spl1;
    QSplitter *m_splResults;
    QToolBar *m_tobButton;
    QLabel *m_ssbStatus;
    QLabel *m_lblSaveState;

    QMenu *m_muiFile;
    QMenu *m_muiEdit;
    QMenu *m_muiView;
    QMenu *m_muiOptions;
    QAction *m_muiOpen;
    QAction *m_muiExit;
    QAction *m_muiHistory;
    QAction *m_muiSaveAs;
    QAction *m_muiDelete;
    QAction *m_muiProp;
    QAction *m_muiFolder;
    QAction *m_muiChangPwd;
    QAction *m_tbnDelete;
    QAction *m_tbnProp;
    QAction *m_tbnFolder;
    QMenu *m_pmuFolder;
    QMenu *m_pmuURL;
};
