#pragma once
// The window's side of linkery-cli: while the window holds the book, a
// changing linkery-cli command hands its change over the per-user socket
// (user-only, as the single instance is) instead of writing the file. The
// window makes it through the book's change owner, so it shows at once and
// can be undone ("撤销 linkery-cli ..."), saves it, and answers with what
// the command would have printed and its exit code. A reading command first
// asks the window to write what it has not saved yet.

#include "platform/singleinstance.h"

#include <QObject>

#include <functional>

class BookFile;
class BookViews;
class Syncer;

class CliHandOver : public QObject {
    Q_OBJECT

public:
    // How long a request waits for an open dialog to be answered before the
    // answer is that the window is busy.
    static constexpr int kBusyWaitMs = 3000;

    CliHandOver(BookViews &views, BookFile &file, QObject *parent = nullptr);

    // The window's syncs, for `linkery-cli sync` while the window holds the book.
    void setSyncer(Syncer *syncer) { m_syncer = syncer; }

    // Answers one request of linkery-cli (platform::SingleInstance's handler).
    void handle(const QByteArray &kind, const QByteArray &payload, const platform::SingleInstance::Reply &reply);

    // Runs `work` once no dialog or menu of the program waits for the user,
    // else `busy` after kBusyWaitMs: a change never lands under an open
    // dialog that holds pointers into the book. Also for pages handed over.
    void whenFree(std::function<void()> work, std::function<void()> busy, int waitedMs = 0);

private:
    void handleEdit(const QByteArray &payload, const platform::SingleInstance::Reply &reply);
    void handleSave(const QByteArray &payload, const platform::SingleInstance::Reply &reply);
    void handleSync(const QByteArray &payload, const platform::SingleInstance::Reply &reply);
    bool holds(const QString &resolvedDataFile) const;

    BookViews &m_views;
    BookFile &m_file;
    Syncer *m_syncer = nullptr;
};
