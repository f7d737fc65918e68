/*
 * Answers the requests that linkery-cli sends to the running window. handle routes each request by
 * its kind to an edit, a save or a sync, and any other kind gets NotThisBook. Edits and syncs
 * first check that the payload decodes and names the same resolved data file the window holds.
 * Edits are also refused when that file is unreadable, read-only or kept under another code page.
 * The work itself waits in whenFree until no dialog or menu is open. An edit that changed the book
 * is answered only once saveNow has reported.
 */
#include "app/clihandover.h"

#include "app/bookfile.h"
#include "cli/editrequest.h"
#include "organise/bookviews.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "store/history.h"
#include "sync/synccommand.h"
#include "sync/syncer.h"
#include "sync/syncpassword.h"
#include "sync/syncsettings.h"

#include <QApplication>
#include <QTextStream>
#include <QTimer>

namespace {

// Poll step of whenFree. With kBusyWaitMs at 3000, a blocked request is checked at 0, 100, …, 2900
// ms waited; at 3000 it gets busy if a dialog is still open.
constexpr int kPollMs = 100;

// The window's book: each change is named for where it came from.
class WindowTarget : public cli::BookTarget {
public:
    // Holds references only. It lives for one ApplyRequest call inside handleEdit's deferred work,
    // over the window's own views and file.
    WindowTarget(BookViews &views, BookFile &file) : m_views(views), m_file(file) {}
    URLBOOK_T &book() override { return m_views.book(); }
    void apply(std::unique_ptr<BookChange> change) override
    {
        // A null change is ignored and leaves changed() false, so handleEdit answers without
        // saving.
        if (!change)
            return;
        // The prefix names the undo entry for linkery-cli, so the user can tell this change from
        // the window's own edits.
        change->setText(QStringLiteral("linkery-cli ") + change->text());
        m_views.apply(std::move(change));
        // Tells handleEdit that it must save before it answers.
        m_changed = true;
    }
    void keepCurrentVersion() override
    {
        // The snapshot is kept only after a successful save. A failed save keeps no version.
        if (m_file.save())
            KeepSnapshot(m_file.path(), true);
    }
    bool changed() const { return m_changed; }

private:
    BookViews &m_views;
    BookFile &m_file;
    bool m_changed = false;
};

// Reply with only a status and error text; out stays empty. Done maps to kExitDone, and every
// other status (NotThisBook, Refused, Busy) maps to kExitFailed.
cli::EditReply replyOf(cli::EditReply::Status status, const QString &err = QString())
{
    cli::EditReply reply;
    reply.status = status;
    reply.code = status == cli::EditReply::Done ? cli::kExitDone : cli::kExitFailed;
    reply.err = err;
    return reply;
}

}  // namespace

CliHandOver::CliHandOver(BookViews &views, BookFile &file, QObject *parent)
    : QObject(parent), m_views(views), m_file(file)
{
}

void CliHandOver::handle(const QByteArray &kind, const QByteArray &payload,
                         const platform::SingleInstance::Reply &reply)
{
    // An unknown kind is still answered, with NotThisBook, so no request is left without a reply.
    if (kind == cli::kEditRequestKind)
        handleEdit(payload, reply);
    else if (kind == cli::kSaveRequestKind)
        handleSave(payload, reply);
    else if (kind == cli::kSyncRequestKind)
        handleSync(payload, reply);
    else
        reply(cli::ReplyBytes(replyOf(cli::EditReply::NotThisBook)));
}

bool CliHandOver::holds(const QString &resolvedDataFile) const
{
    // A window with no data file path matches nothing, even an empty argument. Otherwise the
    // window's path goes through ResolvedDataFile before it is compared with the resolved
    // argument.
    return !m_file.path().isEmpty() && platform::ResolvedDataFile(m_file.path()) == resolvedDataFile;
}

void CliHandOver::whenFree(std::function<void()> work, std::function<void()> busy, int waitedMs)
{
    // Any active modal dialog or popup menu counts as busy. Both could hold pointers into the book
    // that a change would invalidate.
    if (!QApplication::activeModalWidget() && !QApplication::activePopupWidget()) {
        work();
        return;
    }
    if (waitedMs >= kBusyWaitMs) {
        busy();
        return;
    }
    // Each retry is a single-shot timer that calls whenFree again with waitedMs grown by kPollMs.
    // work and busy are moved along, so each chain runs at most one of them, and neither if this
    // object is destroyed first.
    QTimer::singleShot(kPollMs, this, [this, work = std::move(work), busy = std::move(busy), waitedMs]() mutable {
        whenFree(std::move(work), std::move(busy), waitedMs + kPollMs);
    });
}

void CliHandOver::handleEdit(const QByteArray &payload, const platform::SingleInstance::Reply &reply)
{
    const std::optional<cli::HandOver> handOver = cli::HandOverFromBytes(payload);
    // A payload that does not decode, or that names another data file, is not for this window.
    if (!handOver || !holds(handOver->resolvedDataFile)) {
        reply(cli::ReplyBytes(replyOf(cli::EditReply::NotThisBook)));
        return;
    }
    // The unreadable file stays untouched, so an edit is refused rather than applied to the book
    // in memory and then saved over it.
    if (m_file.isUnreadable()) {
        reply(cli::ReplyBytes(replyOf(
            cli::EditReply::Refused,
            tr("linkery-cli: Linkery could not read the data file \"%1\" and keeps it untouched; nothing "
                           "changed\n")
                .arg(m_file.path()))));
        return;
    }
    if (m_file.isReadOnly()) {
        reply(cli::ReplyBytes(replyOf(
            cli::EditReply::Refused,
            tr("linkery-cli: the data file \"%1\" is read-only; nothing changed\n").arg(m_file.path()))));
        return;
    }
    // The request carries linkery-cli's code page. Texts read under a different one would enter
    // the book mis-encoded, so a mismatch is refused and both names are reported.
    if (handOver->codePage != platform::codePage()) {
        reply(cli::ReplyBytes(replyOf(cli::EditReply::Refused,
                                      tr("linkery-cli: the open Linkery window keeps the book's texts in "
                                                     "the code page %1, not %2 (--codepage); nothing changed\n")
                                          .arg(platform::codePage(), handOver->codePage))));
        return;
    }
    // Copied out of the optional so that the deferred lambda owns it after handOver goes out of
    // scope.
    const cli::EditRequest request = handOver->request;
    whenFree(
        [this, request, reply] {
            // Made only while linkery-cli waits for the answer: one that has
            // given up already told its user what it knows.
            if (!reply.senderWaits())
                return;
            // The command's output is gathered into strings that travel back in the reply, not
            // printed by the window.
            QString out;
            QString err;
            QTextStream outStream(&out);
            QTextStream errStream(&err);
            cli::Io io{outStream, errStream, QString(), {}, {}, false};
            WindowTarget target(m_views, m_file);
            cli::EditReply answer;
            // The exit code comes from ApplyRequest. out and err are taken only after flushing,
            // since QTextStream buffers its writes.
            answer.code = cli::ApplyRequest(request, target, io);
            outStream.flush();
            errStream.flush();
            answer.out = out;
            answer.err = err;
            // No change was applied, so the answer goes out at once with no save.
            if (!target.changed()) {
                reply(cli::ReplyBytes(answer));
                return;
            }
            // The command ends once its change is written.
            m_file.saveNow([reply, answer](bool saved, const QString &error) mutable {
                // The change exists only in the window's memory, so the command's own output is
                // dropped, its code becomes kExitFailed and err says why.
                if (!saved) {
                    answer.code = cli::kExitFailed;
                    answer.out.clear();
                    answer.err = tr("linkery-cli: the change was made in the open Linkery window, which "
                                                "could not save it: %1. It tries again at its next change and when "
                                                "it closes.\n")
                                     .arg(error);
                }
                reply(cli::ReplyBytes(answer));
            });
        },
        [reply] { reply(cli::ReplyBytes(replyOf(cli::EditReply::Busy))); });
}

void CliHandOver::handleSave(const QByteArray &payload, const platform::SingleInstance::Reply &reply)
{
    // The payload is the UTF-8 resolved path itself. This reply is plain bytes ("other", "saved"
    // or "failed"), not an EditReply.
    if (!holds(QString::fromUtf8(payload))) {
        reply(QByteArrayLiteral("other"));
        return;
    }
    m_file.saveNow([reply](bool saved, const QString &) {
        reply(saved ? QByteArrayLiteral("saved") : QByteArrayLiteral("failed"));
    });
}

void CliHandOver::handleSync(const QByteArray &payload, const platform::SingleInstance::Reply &reply)
{
    const std::optional<cli::HandOver> handOver = cli::HandOverFromBytes(payload);
    // Also not for this window when setSyncer was never called.
    if (!handOver || !holds(handOver->resolvedDataFile) || !m_syncer) {
        reply(cli::ReplyBytes(replyOf(cli::EditReply::NotThisBook)));
        return;
    }
    const cli::EditRequest request = handOver->request;
    whenFree(
        [this, request, reply] {
            if (!reply.senderWaits())
                return;
            // The settings are read when the work runs, not when the request arrived.
            const SyncSettings settings = ReadSyncSettings(m_syncer->settings());
            const QString password = request.value(QStringLiteral("password"));
            // A password or passphrase given on the command line is kept for this run under the
            // sync settings' url. The passphrase is stored under SyncPassphraseOwner of the user
            // so the two do not overwrite each other. An empty value leaves the stored one alone.
            if (!password.isEmpty())
                SyncPasswordStore::keepForRun(settings.url, settings.user, password);
            const QString passphrase = request.value(QStringLiteral("passphrase"));
            if (!passphrase.isEmpty())
                SyncPasswordStore::keepForRun(settings.url, SyncPassphraseOwner(settings.user), passphrase);
            const bool allowDeletions = request.has(QStringLiteral("--allow-deletions"));
            const bool mergeOtherFile = request.has(QStringLiteral("--merge-other-file"));
            // The reply is sent from the outcome callback, so linkery-cli gets its answer only
            // when the sync has ended.
            m_syncer->syncNow(false, allowDeletions, [reply](const SyncOutcome &outcome) {
                cli::EditReply answer;
                const QString text = SyncStatusText(outcome);
                // Done puts the status text on out. Any other status fails, with the text and
                // SyncHeldHint's text on err.
                if (outcome.status == SyncOutcome::Status::Done) {
                    answer.out = text + QLatin1Char('\n');
                } else {
                    answer.code = cli::kExitFailed;
                    answer.err = QStringLiteral("linkery-cli: ") + text + QLatin1Char('\n') + SyncHeldHint(outcome);
                }
                reply(cli::ReplyBytes(answer));
            }, mergeOtherFile);
        },
        [reply] { reply(cli::ReplyBytes(replyOf(cli::EditReply::Busy))); });
}
