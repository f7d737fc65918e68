#pragma once
// The page copies' commands of the main window: "保存网页副本" for the
// selected items (the item list's popup) or a folder with its sub-folders
// (the folder tree's popup), a few pages at a time with a progress dialog
// that stops them; "打开网页副本" (the item list's and the results list's
// popups) opening the newest copy as a local file in the browser, without
// the network; "网页副本..." listing an item's copies to open or delete; the search panel's "网页内容" answered from the copies; and
// copies following an address that "采用新地址" changed. The copies live
// beside the data file (web/pagestore.h) and never leave the computer.

#include "find/finder.h"
#include "organise/mainmenus.h"
#include "web/pagestore.h"

#include <QObject>
#include <QString>

#include <functional>

class BookViews;
class PageCopyBatch;
class QAction;
class QProgressDialog;
class QWidget;
class Settings;

class PageKeeper : public QObject {
    Q_OBJECT

public:
    // [PAGES] of `settings` bounds the store (ApplyPageSettings). `dataFile` gives the open book's data file; `window` is the parent of
    // dialogs and message boxes.
    PageKeeper(BookViews &views, Settings &settings, Finder &finder, std::function<QString()> dataFile,
               QWidget *window);
    ~PageKeeper() override;

    void addCommands(const MainMenus &menus);

    // The store of the open book's copies; null when it cannot be opened
    // (the reason said once for a book), or, unless `create`, when the book
    // has no copies yet.
    PageStore *store(bool create = false);

    // Makes copies of the addresses, with progress; returns at once.
    void saveCopies(const QStringList &addresses);
    bool isSaving() const;
    // Opens the newest copy of `address`; false (and said) when it has none.
    bool openCopy(const QString &address);
    // "网页副本...": the copies of the selected item, to open or delete.
    void m_pmuiCopiesClick();

signals:
    // A local file's address for the browser.
    void openAddress(const QString &address);
    void statusTextChanged(const QString &text);

private:
    void m_pmuiSaveCopyClick();
    void m_pmuiFSaveCopiesClick();
    void m_pmuiOpenCopyClick();
    void m_pmuiFOpenCopyClick();
    void listPopupShown();
    bool openCopyById(qint64 id);
    QString selectedAddress() const;

    BookViews &m_views;
    Settings &m_settings;
    Finder &m_finder;
    std::function<QString()> m_dataFile;
    QWidget *m_window;
    PageStore m_store;
    QString m_storeFolder;
    QString m_failedFolder;  // told once
    PageCopyBatch *m_batch = nullptr;
    QProgressDialog *m_progress = nullptr;
    int m_saved = 0;
    int m_failed = 0;

    QAction *m_pmuiOpenCopy = nullptr;
    QAction *m_pmuiSaveCopy = nullptr;
    QAction *m_pmuiCopies = nullptr;
    QAction *m_pmuiFSaveCopies = nullptr;
    QAction *m_pmuiFOpenCopy = nullptr;
};
