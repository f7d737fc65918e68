/*
 * Schedules and runs syncs of the open book for one window, and turns their outcomes into
 * settings, status text and questions to the user. Timers, the editor's changes, the sync dialog
 * and closing all lead into syncNow. It checks the setup, fetches the password (and the passphrase
 * for a sealed server file), then startWith builds a SyncJob for the engine. The engine's finished
 * signal comes back to finished. That keeps the ids, ETag, generation and kept base for the next
 * job, may ask the user and start a follow-up sync, and then answers every callback queued in
 * m_waiting. A plan the engine applies goes through applyPlan, which attaches an undo question
 * that counts what undoing would take back from other machines.
 */
#include "sync/syncer.h"

#include "model/bookchange.h"
#include "organise/bookviews.h"
#include "platform/messagebox.h"
#include "store/settings.h"
#include "sync/frmsync.h"
#include "sync/syncids.h"
#include "sync/syncsettings.h"

#include <QCoreApplication>
#include <QAction>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QUrl>

#include <unordered_set>

namespace {


// What undoing a sync's plan takes back from other machines at the next
// sync: bookmarks they added (deleted there), bookmarks they deleted (back
// there), and their other changes.
struct PlanCounts {
    std::size_t added = 0;
    std::size_t deleted = 0;
    std::size_t changed = 0;
};

// Counts bookmarks at every depth, not the folders themselves: a folder with 2 bookmarks and a
// subfolder holding 3 gives 5.
std::size_t bookmarksIn(const URLFOLDER_T *folder)
{
    std::size_t count = folder->items.size();
    for (const URLFOLDER_T *sub : folder->folders)
        count += bookmarksIn(sub);
    return count;
}

// Counted before the change is made: a folder that goes still holds what it
// takes along, a new one what it brings.
PlanCounts countPlan(const BookChange &change)
{
    using namespace bookstep;
    // The first pass records every record the plan inserts and every one it removes, so that the
    // second pass can tell a move (removed and inserted again) from a real addition or deletion.
    std::unordered_set<const void *> inserted, removed;
    for (const BookStep &step : change.steps()) {
        if (const auto *s = std::get_if<InsertItemAt>(&step))
            inserted.insert(s->item);
        else if (const auto *s = std::get_if<InsertFolderAt>(&step))
            inserted.insert(s->folder);
        else if (const auto *s = std::get_if<RemoveItemAt>(&step))
            removed.insert(s->item);
        else if (const auto *s = std::get_if<RemoveFolderAt>(&step))
            removed.insert(s->folder);
    }
    PlanCounts counts;
    for (const BookStep &step : change.steps()) {
        if (const auto *s = std::get_if<InsertItemAt>(&step)) {
            // A bookmark moved between folders gives a RemoveItemAt and an InsertItemAt on the
            // same pointer: added 0, deleted 0, changed 1. Only an insert whose pointer the plan
            // never removes is new.
            removed.count(s->item) ? ++counts.changed : ++counts.added;
        } else if (const auto *s = std::get_if<RemoveItemAt>(&step)) {
            // The removal half of a move adds nothing, because its insert was already counted as
            // the change.
            counts.deleted += !inserted.count(s->item);
        } else if (const auto *s = std::get_if<InsertFolderAt>(&step)) {
            // A moved folder is one change, whatever it holds, while a new folder adds every
            // bookmark inside it.
            if (removed.count(s->folder))
                ++counts.changed;
            else
                counts.added += bookmarksIn(s->folder);
        } else if (const auto *s = std::get_if<RemoveFolderAt>(&step)) {
            if (!inserted.count(s->folder))
                counts.deleted += bookmarksIn(s->folder);
        } else {
            ++counts.changed;  // a name or a text
        }
    }
    return counts;
}

}  // namespace

Syncer::Syncer(BookViews &views, Settings &settings, Hooks hooks, QWidget *window)
    : QObject(window), m_views(views), m_settings(settings), m_hooks(std::move(hooks)), m_window(window)
{
    // QTimer::start restarts a pending delay, so a run of edits leads to a single sync after the
    // last one.
    m_soon.setSingleShot(true);
    connect(&m_soon, &QTimer::timeout, this, [this] { syncNow(false); });
    m_periodic.setInterval(kPeriodMs);
    connect(&m_periodic, &QTimer::timeout, this, [this] { syncNow(false); });
    // Every sync the engine ends, whoever started it, comes back through finished.
    connect(&m_engine, &SyncEngine::finished, this, &Syncer::finished);
    // A change of the user's, not the sync's own: a sync a minute later.
    connect(&m_views.editor(), &BookEditor::changed, this, [this] {
        if (enabled() && !m_engine.running())
            m_soon.start(kAfterChangeMs);
    });
}

Syncer::~Syncer()
{
    // With no wait given, the lock removal is only sent out and is not waited for.
    m_engine.stop();
}

bool Syncer::enabled() const
{
    // The settings are read anew on each call, so a change made in the dialog counts at the next
    // check.
    const SyncSettings settings = ReadSyncSettings(m_settings);
    return settings.enabled && !settings.url.isEmpty() && SyncIsForBook(m_settings, m_hooks.dataFile());
}

void Syncer::addCommands(const MainMenus &menus)
{
    m_muiSync = new QAction(tr("同步..."), menus.window);
    m_muiSync->setObjectName(QStringLiteral("m_muiSync"));
    menus.options->addAction(m_muiSync);
    connect(m_muiSync, &QAction::triggered, this, &Syncer::m_muiSyncClick);
}

void Syncer::bookOpened()
{
    // The state below belongs to one book: a running sync of the book open before is ended, and
    // its ETag and kept base are dropped, so the first sync here neither ends early on the old
    // ETag nor takes the old base.
    m_engine.stop();
    m_highestId = LoadSyncIds(m_hooks.dataFile(), m_views.book());
    // The book as opened counts as synced, so syncBeforeClose skips a book that was not edited.
    m_syncedGeneration = m_views.editor().generation();
    m_syncedEtag.clear();
    m_keptBase = KeptSyncBaseFuture();
    if (enabled()) {
        // The first sync waits kStartDelayMs, and the periodic timer then repeats one every
        // kPeriodMs.
        m_soon.start(kStartDelayMs);
        m_periodic.start();
    }
}

void Syncer::bookSaved()
{
    // A book that has neither sync set up for it nor sync records beside it gets no ids written.
    if (enabled() || HasSyncRecords(m_hooks.dataFile()))
        SaveSyncIds(m_hooks.dataFile(), m_views.book(), m_highestId);
}

void Syncer::m_muiSyncClick()
{
    // The dialog's callbacks sync now (asking the user), stop the engine and both timers, and
    // record this data file as the sync's book.
    TfrmSync dialog(m_settings, m_passwords,
                    {[this] {
                         syncNow(true, false, [this](const SyncOutcome &outcome) {
                             // A sync started from the dialog may end after the dialog closed;
                             // m_dialog is then null and the outcome reaches only the status bar.
                             if (m_dialog)
                                 m_dialog->showOutcome(SyncStatusText(outcome));
                         });
                         m_periodic.start();
                     },
                     [this] {
                         m_engine.stop();
                         m_soon.stop();
                         m_periodic.stop();
                     },
                     [this] { WriteSyncBook(m_settings, m_hooks.dataFile()); }},
                    m_window);
    // m_dialog points at a stack object and is valid only during exec, so it is cleared right
    // after.
    m_dialog = &dialog;
    dialog.exec();
    m_dialog = nullptr;
    if (enabled() && !m_periodic.isActive())
        m_periodic.start();
}

void Syncer::syncNow(bool askUser, bool allowDeletions, std::function<void(const SyncOutcome &)> done,
                     bool mergeOtherFile)
{
    // Every callback is queued, and all the queued ones hear the next outcome that tellWaiting
    // passes on.
    if (done)
        m_waiting.push_back(std::move(done));
    if (m_engine.running()) {
        // A request during a run is kept as one flag: finished starts one more sync, asking the
        // user if any merged request wanted that.
        m_again = true;
        m_askingUser = m_askingUser || askUser;
        return;
    }
    const SyncSettings settings = ReadSyncSettings(m_settings);
    // Refusals answer only the queued callbacks and change neither the settings nor the status
    // bar, unlike the missing-secret cases below, which go through finished.
    SyncOutcome refused;
    refused.when = QDateTime::currentDateTimeUtc();
    if (settings.url.isEmpty()) {
        refused.text = tr("同步尚未设置：选项 → 同步...");
        tellWaiting(refused);
        return;
    }
    if (!SyncIsForBook(m_settings, m_hooks.dataFile())) {
        const QString book = SyncBook(m_settings);
        refused.text = book.isEmpty()
                           ? tr("同步还没有为这个数据文件设置：选项 → 同步...")
                           : tr("同步是为另一个数据文件（%1）设置的；要同步这本书签，请在 选项 → 同步... 中为它设置。")
                                 .arg(book);
        tellWaiting(refused);
        return;
    }
    if (!m_hooks.bookWritable()) {
        refused.text = tr("这本书签现在不能同步（数据文件无法读取或是只读的）。");
        tellWaiting(refused);
        return;
    }
    // Set before the asynchronous password lookup, so a finished() reached without the engine
    // already knows whether the user is asked.
    m_askingUser = askUser;
    m_passwords.read(settings.url, settings.user, [this, settings, askUser, allowDeletions, mergeOtherFile](const SyncPasswordResult &found) {
        QString password = found.password;
        if (!found.ok && !settings.addressPassword.isEmpty()) {
            // An earlier version kept it in the address: used, and taken out.
            password = settings.addressPassword;
            SyncPasswordStore::keepForRun(settings.url, settings.user, password);
            try {
                WriteSyncSetup(m_settings, settings.url, settings.user, settings.allowInsecure, settings.enabled);
            } catch (const SettingsWriteError &) {
                // Read without it all the same.
            }
        } else if (!found.ok) {
            password = askSecret(found, settings.url, settings.user,
                                 tr("%1 在 %2 的密码：").arg(settings.user, settings.url), askUser, m_passwordAsked);
        }
        // Ends with the outcome's default Failed status through finished, so it is written to the
        // settings and the status bar, and the queued callbacks hear it.
        if (password.isEmpty()) {
            SyncOutcome outcome;
            outcome.when = QDateTime::currentDateTimeUtc();
            outcome.text = tr("同步需要密码：选项 → 同步...");
            finished(outcome);
            return;
        }
        if (!settings.sealed) {
            startWith(password, QString(), askUser, allowDeletions, mergeOtherFile);
            return;
        }
        // The passphrase is kept under its own owner name, beside the user's password for the same
        // address.
        const QString owner = SyncPassphraseOwner(settings.user);
        m_passwords.read(settings.url, owner, [this, settings, password, owner, askUser, allowDeletions,
                                               mergeOtherFile](const SyncPasswordResult &sealedWith) {
            const QString passphrase =
                sealedWith.ok ? sealedWith.password
                              : askSecret(sealedWith, settings.url, owner,
                                          tr("%1 的同步口令（服务器上的文件用它加密）：").arg(settings.url), askUser,
                                          m_passphraseAsked);
            if (passphrase.isEmpty()) {
                SyncOutcome outcome;
                outcome.when = QDateTime::currentDateTimeUtc();
                outcome.text = tr("同步需要同步口令：选项 → 同步...");
                finished(outcome);
                return;
            }
            startWith(password, passphrase, askUser, allowDeletions, mergeOtherFile);
        });
    });
}

QString Syncer::askSecret(const SyncPasswordResult &found, const QString &url, const QString &owner,
                          const QString &question, bool askUser, bool &asked)
{
    // An unasked sync shows each question at most once: after the first one, answered or
    // cancelled, timer syncs get an empty secret and fail quietly instead of reopening the dialog,
    // while a sync the user started always asks.
    if (!askUser && asked)
        return {};
    asked = true;
    bool given = false;
    QString secret = QInputDialog::getText(m_window, tr("同步"), question, QLineEdit::Password, QString(), &given);
    if (!given)
        secret.clear();
    if (!secret.isEmpty()) {
        // When the store answered the lookup, the secret is written to it; otherwise it is kept
        // for this run only.
        if (found.storeAnswered)
            m_passwords.write(url, owner, secret, [](const SyncPasswordResult &) {});
        else
            SyncPasswordStore::keepForRun(url, owner, secret);
    }
    return secret;
}

void Syncer::startWith(const QString &password, const QString &passphrase, bool askUser, bool allowDeletions,
                       bool mergeOtherFile)
{
    const SyncSettings settings = ReadSyncSettings(m_settings);
    SyncJob job = SyncJobFor(settings, password, allowDeletions, m_hooks.dataFile(), &m_views.book());
    job.passphrase = passphrase;
    job.mergeOtherFile = mergeOtherFile;
    // The engine gives out ids above this one and reports the new highest in its outcome, which
    // finished keeps.
    job.highestId = m_highestId;
    // Nothing changed here since the last good sync: the server is only asked
    // whether its file changed.
    if (m_views.editor().generation() == m_syncedGeneration)
        job.unchangedSince = m_syncedEtag;
    job.keptBase = m_keptBase;
    // A Done sync hands back the base it is reading off the event loop's thread; finished keeps
    // that future for the next job's keptBase.
    job.keepBase = true;
    job.apply = [this](std::unique_ptr<BookChange> change, QString *error) { return applyPlan(std::move(change), error); };
    job.snapshot = m_hooks.snapshot;
    job.saveBook = m_hooks.saveBook;
    job.bookGeneration = [this] { return m_views.editor().generation(); };
    m_askingUser = askUser;
    m_soon.stop();
    // start refuses while a sync runs; this job is then dropped, and m_again makes finished start
    // a fresh one.
    if (!m_engine.start(job)) {
        m_again = true;
        return;
    }
    emit statusTextChanged(tr("正在同步..."));
}

bool Syncer::applyPlan(std::unique_ptr<BookChange> change, QString *error)
{
    // The false result and its reason go back to the engine, with the book left unchanged.
    if (m_views.editor().isReadOnly()) {
        if (error)
            *error = tr("the book is read-only");
        return false;
    }
    change->setText(tr("同步"));
    const PlanCounts counts = countPlan(*change);
    if (counts.added || counts.deleted || counts.changed) {
        // A plan that changes nothing gets no question. The QPointer lets an undo that comes after
        // this Syncer is gone go ahead without asking.
        QPointer<Syncer> self(this);
        change->setUndoQuestion([self, counts] { return !self || self->mayUndoSync(counts.added, counts.deleted, counts.changed); });
    }
    m_views.apply(std::move(change));
    return true;
}

bool Syncer::mayUndoSync(std::size_t added, std::size_t deleted, std::size_t changed)
{
    QStringList effects;
    if (added)
        effects << tr("其他电脑上添加的 %n 个书签会在那里被删除", nullptr, static_cast<int>(added));
    if (deleted)
        effects << tr("其他电脑上删除的 %n 个书签会在那里回来", nullptr, static_cast<int>(deleted));
    if (changed)
        effects << tr("其他电脑上的 %n 处修改会在那里被撤回", nullptr, static_cast<int>(changed));
    const QString question = tr("撤销这次同步，下次同步时也会改变其他电脑上的书签：%1。\n"
                                "撤销之前的书签保存在历史版本中。仍然撤销吗？")
                                 .arg(effects.join(tr("，")));
    // Declining keeps the sync's change in the book.
    if (!platform::askYesNo(m_window, question, platform::MsgKind::Warning))
        return false;
    // What the other machines made stays one restore away.
    QString error;
    // Without a snapshot hook the undo goes ahead with no snapshot; a hook that fails refuses the
    // undo.
    if (m_hooks.snapshot && !m_hooks.snapshot(&error)) {
        platform::showError(m_window, tr("无法保存历史版本（%1），同步没有撤销。").arg(error));
        return false;
    }
    return true;
}

void Syncer::finished(const SyncOutcome &original)
{
    SyncOutcome outcome = original;
    // A timer's sync that is Held shows no question, so its text tells the user where to confirm.
    if (outcome.status == SyncOutcome::Status::Held && !m_askingUser)
        outcome.text += tr("要同步，请在“选项 → 同步...”中点“立即同步”，在那里确认。");
    // Ids only grow: an outcome with highestId 0, such as an early failure, never lowers them.
    if (outcome.highestId > m_highestId)
        m_highestId = outcome.highestId;
    // A Done sync marks the book's present state as synced, which lets the next job ask only
    // whether the server file changed.
    if (outcome.status == SyncOutcome::Status::Done)
        m_syncedGeneration = m_views.editor().generation();
    // Only a sync that brought both sides to one tree vouches for the file.
    m_syncedEtag = outcome.status == SyncOutcome::Status::Done ? outcome.etag : QByteArray();
    // Only a Done sync's future replaces the kept base; every other outcome leaves the previous
    // one.
    if (outcome.status == SyncOutcome::Status::Done && outcome.keptBase.valid())
        m_keptBase = outcome.keptBase;
    try {
        WriteSyncOutcome(m_settings, outcome.when, outcome.text);
    } catch (const SettingsWriteError &) {
        // The status bar tells the outcome all the same.
    }
    emit statusTextChanged(SyncStatusText(outcome));
    // An otherFile hold asks whether to merge as at a first sync, and firstSync picks the wording
    // with both totals, e.g. 40 on the server and 12 here.
    if (outcome.status == SyncOutcome::Status::Held && outcome.otherFile && m_askingUser) {
        const QString question =
            outcome.firstSync
                ? tr("服务器上的书签文件已有 %1 个书签。第一次同步会把它们和这本书签的 %2 个书签合在一起，"
                     "不会删除任何书签。\n现在同步吗？")
                      .arg(outcome.remoteTotal)
                      .arg(outcome.localTotal)
                : tr("服务器上的书签文件不是这本书签上次同步的那个：它可能在另一台电脑上重新建立了，或被替换了。\n"
                     "仍然同步吗？两边的书签会互相补充，不会删除任何书签。");
        if (platform::askYesNo(m_window, question, platform::MsgKind::Warning)) {
            syncNow(true, false, {}, true);  // whoever waits hears that one's outcome
            return;
        }
    } else if (outcome.status == SyncOutcome::Status::Held && m_askingUser) {
        const QString question =
            tr("这次同步会删除或改写本机 %1 个书签（共 %2 个）和服务器上 %3 个书签（共 %4 个）。\n"
                           "同步之前的书签保存在历史版本中。仍然同步吗？")
                .arg(outcome.localLost)
                .arg(outcome.localTotal)
                .arg(outcome.remoteLost)
                .arg(outcome.remoteTotal);
        if (platform::askYesNo(m_window, question, platform::MsgKind::Warning)) {
            syncNow(true, true);  // whoever waits hears that one's outcome
            return;
        }
    }
    // The fingerprint is written to the settings before the new sync, which reads them anew. A
    // write error shows its message and falls through to answering the waiters with this outcome.
    if (!outcome.untrustedFingerprint.isEmpty() && m_askingUser) {
        const QString question =
            tr("服务器的证书没有受信任的机构担保。\nSHA-256 指纹：%1\n\n"
               "只有在服务器上看到的证书指纹与此相同时（例如家里的 NAS 自己的证书），才应信任它。"
               "信任这个证书，并用它同步吗？")
                .arg(outcome.untrustedFingerprint);
        if (platform::askYesNo(m_window, question, platform::MsgKind::Warning)) {
            try {
                WriteSyncFingerprint(m_settings, outcome.untrustedFingerprint);
                syncNow(true);
                return;
            } catch (const SettingsWriteError &e) {
                platform::showError(m_window, e.message());
            }
        }
    }
    tellWaiting(outcome);
    // Callbacks queued while this sync ran were told its outcome above, so the rerun answers only
    // those queued from now on.
    if (m_again) {
        m_again = false;
        syncNow(m_askingUser);
    }
}

void Syncer::tellWaiting(const SyncOutcome &outcome)
{
    // Moved out first, so that a callback which starts a sync queues its own callback for that
    // sync instead of being called in this round. clear() makes the emptied list certain.
    auto waiting = std::move(m_waiting);
    m_waiting.clear();
    for (const auto &done : waiting)
        done(outcome);
}

void Syncer::syncBeforeClose()
{
    m_soon.stop();
    m_periodic.stop();
    // When a sync already runs, the new request joins it through m_again: the callback is told at
    // that sync's end, and the rerun it queued is stopped below.
    if (!enabled() || (!m_engine.running() && m_views.editor().generation() == m_syncedGeneration))
        return;
    QEventLoop loop;
    // The outcome may come after the wait is over: it then finds no loop.
    struct Wait {
        bool ended = false;
        QEventLoop *loop = nullptr;
    };
    auto wait = std::make_shared<Wait>();
    wait->loop = &loop;
    // The timer belongs to the loop, so it goes with the loop and bounds the wait to
    // kCloseBoundMs.
    QTimer::singleShot(kCloseBoundMs, &loop, &QEventLoop::quit);
    syncNow(false, false, [wait](const SyncOutcome &) {
        wait->ended = true;
        if (wait->loop)
            wait->loop->quit();
    });
    // A refused sync answers inside syncNow, before exec. quit() on a loop not yet running does
    // not end a later exec, hence the check.
    if (!wait->ended)
        loop.exec();
    wait->loop = nullptr;
    if (m_engine.running())
        m_engine.stop(SyncEngine::kLockRemovalMs);  // closing never waits long on a dead server
}
