#pragma once
// Whole syncs for the tests: a program folder (a data file with its side
// files, and its book) syncing through SyncEngine with a server file on the
// tests' WebDAV server, and the edits the tests make to books.
#include "synctrees.h"

#include "model/bookchange.h"
#include "store/datafile.h"
#include "support/davserver.h"
#include "support/testutil.h"
#include "sync/floccusxbel.h"
#include "sync/syncengine.h"
#include "sync/syncids.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace synctest {

using testutil::DavServer;
using testutil::treeText;

// One program folder: a data file with its side files, and its book.
class Machine {
public:
    Machine() { m_book = std::make_unique<URLBOOK_T>(); }

    URLBOOK_T &book() { return *m_book; }
    QString dataFile() const { return m_dir.filePath("Record.LKB"); }

    SyncOutcome sync(const QString &url, bool allowDeletions = false,
                     const std::function<void(SyncEngine &)> &prepare = {}, const QString &password = DavServer::password())
    {
        SyncEngine engine;
        engine.transferTimeoutMs = 10000;
        if (prepare)
            prepare(engine);
        SyncOutcome outcome;
        QEventLoop loop;
        QObject::connect(&engine, &SyncEngine::finished, &loop, [&](const SyncOutcome &o) {
            outcome = o;
            loop.quit();
        });
        EXPECT_TRUE(engine.start(job(url, allowDeletions, password)));
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        m_highest = std::max(m_highest, outcome.highestId);
        // As a window does, the base the sync left is kept for the next one
        // (a restart too keeps it: it is taken only while it is the base
        // file's); waited for here, so that the next sync takes it.
        if (outcome.status == SyncOutcome::Status::Done && outcome.keptBase.valid()) {
            m_keptBase = outcome.keptBase;
            m_keptBase.wait();
        }
        return outcome;
    }

    SyncJob job(const QString &url, bool allowDeletions, const QString &password = DavServer::password())
    {
        SyncJob job;
        job.url = QUrl(url);
        job.user = DavServer::user();
        job.password = password;
        job.passphrase = passphrase;
        job.allowInsecure = true;
        job.allowDeletions = allowDeletions;
        job.mergeOtherFile = mergeOtherFile;
        job.trustedFingerprint = trusted;
        job.unchangedSince = unchangedSince;
        job.dataFile = dataFile();
        job.book = m_book.get();
        job.highestId = m_highest;
        job.apply = [this](std::unique_ptr<BookChange> change, QString *) {
            ++applied;
            change->apply(*m_book);
            return true;
        };
        job.snapshot = [this](QString *) {
            ++snapshots;
            return true;
        };
        job.bookGeneration = [] { return quint64(0); };
        job.keptBase = m_keptBase;
        job.keepBase = true;
        return job;
    }

    // Saves the book (with its ids, as the program does) and starts again
    // from the data file and its side files.
    void restart()
    {
        // New records have no id yet: a sync gives them theirs.
        SaveDataFile(dataFile(), *m_book);
        SaveSyncIds(dataFile(), *m_book, m_highest);
        m_book = std::make_unique<URLBOOK_T>();
        LoadDataFile(dataFile(), *m_book);
        m_highest = LoadSyncIds(dataFile(), *m_book);
    }

    // Starts again from the data file another program changed, with the ids
    // file as this program left it.
    void reloadKeepingIdsFile()
    {
        m_book = std::make_unique<URLBOOK_T>();
        LoadDataFile(dataFile(), *m_book);
        m_highest = LoadSyncIds(dataFile(), *m_book);
    }

    std::string text() const { return treeText(m_book->folders); }

    int applied = 0;
    int snapshots = 0;
    bool mergeOtherFile = false;  // what the next syncs are told
    QString trusted;              // the job's trusted certificate fingerprint
    QByteArray unchangedSince;    // the job's ETag of a book unchanged since
    QString passphrase;           // the job's sync passphrase

private:
    QTemporaryDir m_dir;
    std::unique_ptr<URLBOOK_T> m_book;
    std::uint64_t m_highest = 0;
    KeptSyncBaseFuture m_keptBase;
};

inline URLFOLDER_T *findFolder(FolderList &folders, const std::string &name)
{
    for (URLFOLDER_T *f : folders) {
        if (f->name == name)
            return f;
        if (URLFOLDER_T *found = findFolder(f->folders, name))
            return found;
    }
    return nullptr;
}

// The folder holding the item titled so, and the item.
inline std::pair<URLFOLDER_T *, URLITEM_T *> findItem(FolderList &folders, const std::string &title)
{
    for (URLFOLDER_T *f : folders) {
        for (URLITEM_T *i : f->items) {
            if (i->title == title)
                return {f, i};
        }
        auto found = findItem(f->folders, title);
        if (found.second)
            return found;
    }
    return {nullptr, nullptr};
}

inline void removeItem(URLBOOK_T &book, const std::string &title)
{
    auto [folder, item] = findItem(book.folders, title);
    ASSERT_TRUE(item) << title;
    folder->items.remove(item);
    delete item;
}

inline void moveItem(URLBOOK_T &book, const std::string &title, const std::string &to)
{
    auto [folder, item] = findItem(book.folders, title);
    ASSERT_TRUE(item) << title;
    folder->items.remove(item);
    findFolder(book.folders, to)->items.push_back(item);
}

// The server file's tree in treeText's lines.
inline std::string serverText(const DavServer &server, const QString &name)
{
    FloccusFile file;
    if (!ReadFloccusXbel(testutil::readAll(server.file(name)), file, nullptr))
        return "(unreadable)";
    URLBOOK_T book;
    PlanBookChanges(book, file.tree)->apply(book);
    return treeText(book.folders);
}

// Apache gives a file changed within the last second a weak ETag; the
// tests that are not about that date the file back, so they need not wait.
inline void ageFile(const QString &path, int seconds = 5)
{
    QFile file(path);
    if (file.exists() && file.open(QIODevice::ReadWrite))
        file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
}

inline const char *const kStart = "F1 Work\n"
                           "  B11 qt | http://qt\n"
                           "  B12 doc | http://doc\n"
                           "F2 Home\n"
                           "  B21 news | http://news\n";

// A WebDAV server of its own and its server file "bookmarks.xbel".
class SyncEngineTest : public ::testing::Test {
public:
    void SetUp() override
    {
        LINKERY_NEEDS_DAV_SERVER(server);
    }

    QString url() const { return server.url("bookmarks.xbel"); }
    QString file() const { return server.file("bookmarks.xbel"); }

    // A has the start book, B an empty one; both synced once.
    void twoMachines(Machine &a, Machine &b)
    {
        synctest::fillBook(a.book(), kStart);
        synctest::clearIds(a.book());
        ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
        ageFile(file());
        ASSERT_EQ(b.sync(url()).status, SyncOutcome::Status::Done);
        ageFile(file());
        ASSERT_EQ(b.text(), a.text());
    }

    DavServer server;
    const DavServer &server_ = server;
};

}  // namespace synctest
