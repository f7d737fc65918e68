#pragma once
// The sync commands of the main window: 选项 → "同步..." (the dialog with
// "立即同步" and "停止同步"), and the syncs themselves: a short while after
// the book is opened, a minute after the last change, every quarter of an
// hour, at "立即同步" and, bounded, at close. A sync never blocks the
// window: its network work runs on the event loop, and its change to the
// book is one step that can be undone, with a history snapshot before it.
// The status bar shows the time and outcome of the last sync. A password
// no secret store keeps is asked once in a run, at its first sync; a
// deletion the failsafe holds in a sync the user did not start says where
// it is asked; a server certificate no authority vouches for is shown with
// its fingerprint and trusted once the user confirms it.

#include "organise/mainmenus.h"
#include "sync/syncengine.h"
#include "sync/syncpassword.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class BookViews;
class QAction;
class Settings;
class TfrmSync;

class Syncer : public QObject {
    Q_OBJECT

public:
    // What the sync needs of the data file, from whoever owns it.
    struct Hooks {
        std::function<QString()> dataFile;
        // Whether the book may be synced now (open, read, writable).
        std::function<bool()> bookWritable;
        // Writes the book to its data file now, synchronously.
        std::function<bool(QString *error)> saveBook;
        // Keeps the data file as it is as a version in the history.
        std::function<bool(QString *error)> snapshot;
    };

    static constexpr int kStartDelayMs = 3000;
    static constexpr int kAfterChangeMs = 60000;
    static constexpr int kPeriodMs = 15 * 60000;
    static constexpr int kCloseBoundMs = 10000;

    Syncer(BookViews &views, Settings &settings, Hooks hooks, QWidget *window);
    ~Syncer() override;

    void addCommands(const MainMenus &menus);

    // Another book was opened: its ids are read and a sync comes soon.
    void bookOpened();
    // The data file was written: the ids beside it follow.
    void bookSaved();

    // Syncs now (or once the running sync ended); `done` hears the outcome.
    // `askUser`: a missing password is asked and a sync the failsafe holds
    // asks whether to go on; otherwise both only end the sync with a word.
    // `mergeOtherFile`: a server file that is not the one last synced is
    // merged, only adding (the user said so).
    void syncNow(bool askUser, bool allowDeletions = false,
                 std::function<void(const SyncOutcome &)> done = {}, bool mergeOtherFile = false);
    // At close: a last sync when the book changed since the last one,
    // waited for at most kCloseBoundMs.
    void syncBeforeClose();
    bool isRunning() const { return m_engine.running(); }

    bool enabled() const;
    Settings &settings() const { return m_settings; }

signals:
    void statusTextChanged(const QString &text);

public slots:
    void m_muiSyncClick();

private:
    void startWith(const QString &password, const QString &passphrase, bool askUser, bool allowDeletions,
                   bool mergeOtherFile);
    // A secret the store did not give (`found`): asked once in a run when no
    // secret store keeps it (`asked`), again only when the user starts a
    // sync; kept in the store or for the run. Empty when not given.
    QString askSecret(const SyncPasswordResult &found, const QString &url, const QString &owner,
                      const QString &question, bool askUser, bool &asked);
    void finished(const SyncOutcome &original);
    bool applyPlan(std::unique_ptr<BookChange> change, QString *error);
    // Asks before a sync is undone, with what that does to other machines,
    // and keeps the book as a version first; false keeps the sync.
    bool mayUndoSync(std::size_t added, std::size_t deleted, std::size_t changed);
    void tellWaiting(const SyncOutcome &outcome);

    BookViews &m_views;
    Settings &m_settings;
    Hooks m_hooks;
    QWidget *m_window;
    SyncEngine m_engine;
    SyncPasswordStore m_passwords;
    QTimer m_soon;      // after opening, and after changes
    QTimer m_periodic;  // every quarter of an hour
    std::uint64_t m_highestId = 0;
    quint64 m_syncedGeneration = 0;
    QByteArray m_syncedEtag;  // the server file's ETag after the last good sync
    // The base the last good sync left, read for the next one.
    KeptSyncBaseFuture m_keptBase;
    bool m_askingUser = false;  // the running sync was asked for by the user
    bool m_passwordAsked = false;  // a missing password was asked in this run
    bool m_passphraseAsked = false;  // the same for the sync passphrase
    bool m_again = false;       // a sync was asked for while one ran
    std::vector<std::function<void(const SyncOutcome &)>> m_waiting;
    QPointer<TfrmSync> m_dialog;
    QAction *m_muiSync = nullptr;
};
