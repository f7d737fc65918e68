// Syncs that lose and double nothing, tried as an adversary would against a
// real WebDAV server (Apache with mod_dav on 127.0.0.1): books changed by
// linkery-cli and by programs that keep no ids, two syncs at once on a
// server that grants both their uploads, a server file replaced or made
// again, and a model of several machines and a browser changing and
// syncing in random order.
#include "syncmachine.h"

#include "support/clirunner.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <map>
#include <random>
#include <set>
#include <sstream>

using testutil::FaultProxy;
using namespace synctest;

namespace {

// A program folder that linkery-cli works in: Linkery.ini and the data file.
class CliMachine {
public:
    QString dataFile() const { return m_dir.filePath("Record.LKB"); }

    testutil::CliOutcome run(QStringList arguments)
    {
        arguments = QStringList{"--file", dataFile()} + arguments;
        if (!QFile::exists(dataFile()))
            arguments.prepend("--create");
        return testutil::RunCli(arguments, m_dir.path() + '/', {}, DavServer::password());
    }

    // Runs each command line; every one must succeed.
    void runAll(const std::vector<QStringList> &lines)
    {
        for (const QStringList &line : lines) {
            const testutil::CliOutcome outcome = run(line);
            ASSERT_EQ(outcome.code, 0) << line.join(' ').toStdString() << ": " << outcome.err.toStdString();
        }
    }

    std::string text() const
    {
        URLBOOK_T book;
        LoadDataFile(dataFile(), book);
        return treeText(book.folders);
    }

private:
    QTemporaryDir m_dir;
};

SyncNode *nodeTitled(SyncTree &tree, const std::string &title)
{
    for (const SyncNode &node : tree.nodes()) {
        if (node.id != kSyncRootId && node.title == title)
            return tree.find(node.id);
    }
    return nullptr;
}

void moveNode(SyncTree &tree, SyncNode &node, std::uint64_t to)
{
    auto &siblings = tree.find(node.parent)->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node.id));
    node.parent = to;
    tree.find(to)->children.push_back(node.id);
}

void removeNode(SyncTree &tree, SyncNode &node)
{
    auto &siblings = tree.find(node.parent)->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), node.id));
    node.parent = ~std::uint64_t(0) - 1;  // no longer walked
}

// A bookmark added in a browser: the next id after the file's highest.
void addNode(SyncTree &tree, std::uint64_t folder, const std::string &title, const std::string &address)
{
    SyncNode node;
    node.id = tree.highestId() + 1;
    node.parent = folder;
    node.kind = SyncKind::Bookmark;
    node.title = title;
    node.address = address;
    tree.add(std::move(node));
}

// The server file changed in a browser and written back as floccus writes
// it: the same ids, the highest id in the header, none of Linkery's
// metadata.
void browserEdit(const QString &path, const std::function<void(SyncTree &)> &edit)
{
    FloccusFile file;
    ASSERT_TRUE(ReadFloccusXbel(testutil::readAll(path), file, nullptr));
    edit(file.tree);
    // Only what is still walked is written.
    SyncTree kept;
    file.tree.walk([&kept](const SyncNode &node) {
        SyncNode copy = node;
        copy.children.clear();
        kept.add(std::move(copy));
    });
    kept.raiseHighestId(file.tree.highestId());
    QByteArray bytes = FloccusXbelBytes(kept);
    const qsizetype info = bytes.indexOf("<info>");
    bytes.remove(info, bytes.indexOf("</info>\n") + 8 - info);
    testutil::writeAll(path, bytes);
    ageFile(path);
}

using SyncSafetyTest = SyncEngineTest;

}  // namespace

// Whoever changed the book, linkery-cli on the file or another program, a
// record keeps the id it had, and a new one never takes a deleted one's.
TEST_F(SyncSafetyTest, IdsFollowTheBookWhoeverChangedIt)
{
    const struct {
        const char *name;
        std::function<void(SyncTree &)> inBrowser;
        std::vector<QStringList> byCli;
        std::string expected;
    } cases[] = {
        {"a folder moved by linkery-cli, added to in a browser",
         [](SyncTree &t) { addNode(t, nodeTitled(t, "F")->id, "y", "http://y/"); },
         {{"mv", "/F", "/G"}},
         "G/\n  F/\n    x | http://x/ | \n    y | http://y/ | \n"},
        {"a folder moved by linkery-cli, renamed in a browser",
         [](SyncTree &t) { nodeTitled(t, "F")->title = "F2"; },
         {{"mv", "/F", "/G"}},
         "G/\n  F2/\n    x | http://x/ | \n"},
        {"a bookmark moved in a browser, deleted and another added by linkery-cli",
         [](SyncTree &t) { moveNode(t, *nodeTitled(t, "x"), nodeTitled(t, "G")->id); },
         {{"rm", "/F/x"}, {"add", "/F", "Y", "http://Y/"}},
         "F/\n  Y | http://Y/ | \nG/\n  x | http://x/ | \n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        CliMachine a;
        a.runAll({{"mkdir", "/F"}, {"mkdir", "/G"}, {"add", "/F", "x", "http://x/"},
                  {"sync", "--setup", url(), DavServer::user(), "--insecure"}});
        ageFile(file());
        browserEdit(file(), c.inBrowser);
        a.runAll(c.byCli);
        const testutil::CliOutcome synced = a.run({"sync", "--allow-deletions"});
        EXPECT_EQ(synced.code, 0) << synced.err.toStdString();
        EXPECT_EQ(a.text(), c.expected);
        EXPECT_EQ(serverText(server, "bookmarks.xbel"), c.expected);
    }
}

// A program that keeps no ids renamed a folder and added to it, while a
// browser added to it too: one folder holds all three.
TEST_F(SyncSafetyTest, AFolderRenamedByAProgramWithoutIdsStaysOneFolder)
{
    Machine a;
    synctest::fillBook(a.book(), "F1 F\n  B11 x | http://x/\n  B12 z | http://z/\nF2 G\n");
    synctest::clearIds(a.book());
    ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
    ageFile(file());
    browserEdit(file(), [](SyncTree &t) { addNode(t, nodeTitled(t, "F")->id, "y", "http://y/"); });
    a.restart();
    // The other program: the data file changed, the ids file left as it was.
    SaveDataFile(a.dataFile(), a.book());
    URLBOOK_T changed;
    LoadDataFile(a.dataFile(), changed);
    changed.folders.front()->name = "F renamed";
    testutil::item(changed.folders.front(), "w", "http://w/");
    SaveDataFile(a.dataFile(), changed);
    FreeAllFolders(changed);
    a.reloadKeepingIdsFile();
    const SyncOutcome outcome = a.sync(url(), true);
    ASSERT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
    const std::string expected = "F renamed/\n  x | http://x/ | \n  z | http://z/ | \n  w | http://w/ | \n"
                                 "  y | http://y/ | \nG/\n";
    EXPECT_EQ(a.text(), expected);
    EXPECT_EQ(serverText(server, "bookmarks.xbel"), expected);
}

// Two machines upload on the same ETag and the server grants both (as Apache
// does for requests at the same instant), without a lock of its own: the
// later upload replaced the earlier one, before or after that one was read
// back. Nothing either machine made is lost.
TEST_F(SyncSafetyTest, TwoUploadsGrantedOnTheSameETagLoseNothing)
{
    using Fault = FaultProxy::Fault;
    // No WebDAV locks, and uploads passed on without their conditions.
    FaultProxy proxy(server.port(), [](const QByteArray &method, const QByteArray &) {
        if (method == "LOCK")
            return Fault{Fault::Answer, 405};
        return method == "PUT" ? Fault{Fault::Unconditional, 0} : Fault{};
    });
    const QString racy = proxy.url("bookmarks.xbel");
    // A has the start book, B an empty one; both synced once through the proxy.
    auto twoMachines = [&](Machine &a, Machine &b) {
        synctest::fillBook(a.book(), kStart);
        synctest::clearIds(a.book());
        ASSERT_EQ(a.sync(racy).status, SyncOutcome::Status::Done);
        ageFile(file());
        ASSERT_EQ(b.sync(racy).status, SyncOutcome::Status::Done);
        ageFile(file());
    };
    const std::string both = "Work/\n  qt | http://qt | \n  doc | http://doc | \n  a | http://a | \n"
                             "Home/\n  news | http://news | \n  b | http://b | \n";

    {
        SCOPED_TRACE("the later upload lands after the earlier one was read back");
        QFile::remove(file());
        Machine a, b;
        twoMachines(a, b);
        testutil::item(findFolder(a.book().folders, "Work"), "a", "http://a");
        testutil::item(findFolder(b.book().folders, "Home"), "b", "http://b");
        // A downloads; B syncs whole (lock file and all); A uploads over it.
        const SyncOutcome first = a.sync(racy, false, [&](SyncEngine &engine) {
            engine.afterDownload = [&, once = std::make_shared<bool>(false)] {
                if (std::exchange(*once, true))
                    return;
                QFile::remove(file() + ".lock");
                ASSERT_EQ(b.sync(racy).status, SyncOutcome::Status::Done);
                ageFile(file());
            };
        });
        ASSERT_EQ(first.status, SyncOutcome::Status::Done) << first.text.toStdString();
        ageFile(file());
        EXPECT_EQ(serverText(server, "bookmarks.xbel").find("| http://b |"), std::string::npos);  // the race happened
        for (Machine *m : {&b, &a}) {
            const SyncOutcome outcome = m->sync(racy);
            EXPECT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
            ageFile(file());
        }
        EXPECT_EQ(a.text(), both);
        EXPECT_EQ(b.text(), both);
        EXPECT_EQ(serverText(server, "bookmarks.xbel"), both);
    }
    {
        SCOPED_TRACE("the later upload lands before the earlier one is read back");
        QFile::remove(file());
        Machine a, b;
        twoMachines(a, b);
        testutil::item(findFolder(a.book().folders, "Work"), "a", "http://a");
        testutil::item(findFolder(b.book().folders, "Home"), "b", "http://b");
        // What A uploads from the file both downloaded.
        const QByteArray downloaded = testutil::readAll(file());
        const SyncPreparation fromA = PrepareSync(&downloaded, ReadKnownServerFiles(a.dataFile()), racy, a.book(), 0);
        ASSERT_TRUE(fromA.uploadNeeded);
        const SyncOutcome second = b.sync(racy, false, [&](SyncEngine &engine) {
            engine.afterUpload = [&, once = std::make_shared<bool>(false)] {
                if (!std::exchange(*once, true))
                    testutil::writeAll(file(), fromA.mergedBytes);
            };
        });
        ASSERT_EQ(second.status, SyncOutcome::Status::Done) << second.text.toStdString();
        ageFile(file());
        EXPECT_EQ(b.text(), both);
        ASSERT_EQ(a.sync(racy).status, SyncOutcome::Status::Done);
        EXPECT_EQ(a.text(), both);
        EXPECT_EQ(serverText(server, "bookmarks.xbel"), both);
    }
}

// The server's own lock keeps a second program out while a sync holds it,
// even when the lock file did not.
TEST_F(SyncSafetyTest, TheServersLockKeepsOthersOutDuringASync)
{
    Machine a, b;
    twoMachines(a, b);
    testutil::item(findFolder(a.book().folders, "Work"), "a", "http://a");
    SyncOutcome during;
    int putDuring = 0;
    const SyncOutcome outcome = a.sync(url(), false, [&](SyncEngine &engine) {
        engine.afterDownload = [&, once = std::make_shared<bool>(false)] {
            if (std::exchange(*once, true))
                return;
            QFile::remove(file() + ".lock");  // a lock file taken twice
            during = b.sync(url());
            QNetworkAccessManager manager;
            QNetworkRequest request{QUrl(url())};
            request.setRawHeader("Authorization", "Basic " + QByteArray("alice:secret").toBase64());
            QNetworkReply *reply = manager.put(request, QByteArray("<xbel/>"));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            putDuring = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            delete reply;
        };
    });
    EXPECT_EQ(during.status, SyncOutcome::Status::Locked);
    EXPECT_EQ(putDuring, 423);
    ASSERT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
    ageFile(file());
    ASSERT_EQ(b.sync(url()).status, SyncOutcome::Status::Done);
    EXPECT_EQ(b.text(), a.text());
}

// A server file that is no later state of the one the book last synced
// with is not taken for edits of it: the sync stops and asks, and when told
// to go on, both sides are only added to each other.
TEST_F(SyncSafetyTest, AServerFileMadeAgainOrReplacedIsNotTakenForEdits)
{
    const std::string alpha = "F1 Alpha\n  B11 a1 | http://a1\n  B12 a2 | http://a2\n  B13 a3 | http://a3\n"
                              "  B14 a4 | http://a4\n  B15 a5 | http://a5\n";
    const struct {
        const char *name;
        std::function<void(SyncEngineTest &)> replace;
        std::string serverAfter;  // the other side's bookmarks
    } cases[] = {
        {"made again by a new machine",
         [](SyncEngineTest &t) {
             QFile::remove(t.file());
             Machine fresh;
             synctest::fillBook(fresh.book(), "F1 Beta\n  B2 b1 | http://b1\n");
             synctest::clearIds(fresh.book());
             ASSERT_EQ(fresh.sync(t.url()).status, SyncOutcome::Status::Done);
         },
         "Beta/\n  b1 | http://b1 | \n"},
        {"replaced by a browser's file",
         [](SyncEngineTest &t) {
             testutil::writeAll(t.file(), FloccusXbelBytes(synctest::tree("F1 Beta\n  B2 b1 | http://b1\n", false)));
         },
         "Beta/\n  b1 | http://b1 | \n"},
        {"deleted", [](SyncEngineTest &t) { QFile::remove(t.file()); }, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file());
        Machine a;
        synctest::fillBook(a.book(), alpha);
        synctest::clearIds(a.book());
        ASSERT_EQ(a.sync(url()).status, SyncOutcome::Status::Done);
        const std::string before = a.text();
        c.replace(*this);
        ageFile(file());
        const QByteArray server = QFile::exists(file()) ? testutil::readAll(file()) : QByteArray();
        a.restart();
        const SyncOutcome held = a.sync(url(), true);
        EXPECT_EQ(held.status, SyncOutcome::Status::Held) << held.text.toStdString();
        EXPECT_TRUE(held.otherFile);
        EXPECT_EQ(a.text(), before);
        EXPECT_EQ(QFile::exists(file()) ? testutil::readAll(file()) : QByteArray(), server);
        a.mergeOtherFile = true;
        const SyncOutcome merged = a.sync(url());
        ASSERT_EQ(merged.status, SyncOutcome::Status::Done) << merged.text.toStdString();
        EXPECT_EQ(a.text(), before + c.serverAfter);
        EXPECT_EQ(serverText(server_, "bookmarks.xbel"), a.text());
    }
}

namespace {

// The model: machines and a browser change the same bookmarks and sync in
// random order, some two at a time through a server that grants both
// uploads. Each bookmark has an address of its own; one whose deletion
// nobody made must be on every side once, and no bookmark is doubled.
class Model {
public:
    Model(SyncEngineTest &test, const QString &racyUrl, unsigned seed)
        : m_test(test), m_racy(racyUrl), m_random(seed), m_machines(3)
    {
    }

    void run(int steps)
    {
        for (Machine &m : m_machines)
            m.mergeOtherFile = true;  // never asked here; counted below
        for (int step = 0; step < steps; ++step) {
            const int what = pick(10);
            const int who = pick(3);
            m_log += std::to_string(step) + ": ";
            if (what < 5) {
                m_log += "machine " + std::to_string(who) + " ";
                change(m_machines[who]);
            } else if (what < 6) {
                m_log += "browser ";
                browser();
            } else if (what < 8) {
                m_log += "sync " + std::to_string(who);
                syncOne(m_machines[who]);
            } else if (what < 9) {
                m_log += "two syncs at once ";
                if (qEnvironmentVariableIsSet("LINKERY_MODEL_SERIAL"))
                    syncOne(m_machines[who]);
                else
                    syncTwoAtOnce();
            } else {
                m_log += "restart " + std::to_string(who);
                m_machines[who].restart();
            }
            m_log += '\n';
            if (qEnvironmentVariableIsSet("LINKERY_MODEL_DEBUG")) {
                FloccusFile f;
                if (QFile::exists(m_test.file()) && ReadFloccusXbel(testutil::readAll(m_test.file()), f, nullptr))
                    m_log += "  server " + f.uploads.join(',').toStdString() + "\n" + synctest::text(f.tree);
                for (Machine &m : m_machines) {
                    m_log += "  machine\n";
                    dump(m.book().folders, m_log);
                }
            }
        }
        settle();
    }

    void check()
    {
        const std::string server = serverText(m_test.server_, "bookmarks.xbel");
        for (Machine &m : m_machines)
            EXPECT_EQ(m.text(), server);
        // Each address outside the conflict folders (wherever they went).
        std::map<std::string, int> seen;
        std::istringstream lines(server);
        std::string line;
        std::vector<std::string> path;  // the folders above the line
        while (std::getline(lines, line)) {
            const std::size_t depth = line.find_first_not_of(' ') / 2;
            path.resize(std::min(path.size(), depth));
            const std::size_t at = line.find("| http://n");
            if (at == std::string::npos) {
                path.push_back(line.substr(depth * 2));
                continue;
            }
            if (std::find(path.begin(), path.end(), ConflictFolderName() + "/") == path.end())
                ++seen[line.substr(at + 2, line.find(' ', at + 2) - at - 2)];
        }
        for (const std::string &address : m_created) {
            if (!m_deleted.count(address))
                EXPECT_EQ(seen[address], 1) << address << " in\n" << server << "after\n" << m_log;
            else
                EXPECT_LE(seen[address], 1) << address << " in\n" << server << "after\n" << m_log;
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    std::string newAddress()
    {
        const std::string address = "http://n" + std::to_string(++m_counter);
        m_created.insert(address);
        return address;
    }

    // The folders below `list`; the conflict folders' copies are the
    // sync's, not the model's, and are left alone.
    // The book with every record's id, new ones too (for a failure's log).
    static void dump(const FolderList &list, std::string &out, int depth = 0)
    {
        for (const URLFOLDER_T *f : list) {
            out += std::string(depth * 2 + 2, ' ') + "F" + std::to_string(f->id) + " " + f->name + "\n";
            dump(f->folders, out, depth + 1);
            for (const URLITEM_T *i : f->items)
                out += std::string(depth * 2 + 4, ' ') + "B" + std::to_string(i->id) + " " + i->title + " " + i->address + "\n";
        }
    }

    static void folders(FolderList &list, std::vector<URLFOLDER_T *> &out)
    {
        for (URLFOLDER_T *f : list) {
            if (f->name == ConflictFolderName())
                continue;
            out.push_back(f);
            folders(f->folders, out);
        }
    }

    void change(Machine &m)
    {
        std::vector<URLFOLDER_T *> all;
        folders(m.book().folders, all);
        std::vector<std::pair<URLFOLDER_T *, URLITEM_T *>> items;
        for (URLFOLDER_T *f : all) {
            for (URLITEM_T *i : f->items)
                items.push_back({f, i});
        }
        const int what = pick(7);
        if (all.empty() || what == 0) {
            testutil::folder(m.book().folders, "f" + std::to_string(++m_counter));
            m_log += "adds folder f" + std::to_string(m_counter);
            return;
        }
        URLFOLDER_T *folder = all[pick(static_cast<int>(all.size()))];
        if (items.empty() || what == 1) {
            testutil::item(folder, "t" + std::to_string(m_counter), newAddress());
            m_log += "adds " + std::to_string(m_counter) + " to " + folder->name;
            return;
        }
        auto [from, item] = items[pick(static_cast<int>(items.size()))];
        m_log += "takes " + item->title + " " + item->address + " in " + from->name + ": " + std::to_string(what)
                 + " " + folder->name;
        switch (what) {
        case 2:  // deleted
            m_deleted.insert(item->address);
            from->items.remove(item);
            delete item;
            break;
        case 3:  // moved
            from->items.remove(item);
            folder->items.push_back(item);
            break;
        case 4:  // retitled
            item->title = "t" + std::to_string(++m_counter);
            break;
        case 5:  // a folder renamed
            folder->name = "r" + std::to_string(++m_counter);
            break;
        default: {  // a folder moved into another one that is not below it
            URLFOLDER_T *into = all[pick(static_cast<int>(all.size()))];
            std::vector<URLFOLDER_T *> below{folder};
            folders(folder->folders, below);
            if (std::find(below.begin(), below.end(), into) != below.end())
                break;
            URLFOLDER_T *parent = nullptr;
            for (URLFOLDER_T *f : all) {
                if (std::find(f->folders.begin(), f->folders.end(), folder) != f->folders.end())
                    parent = f;
            }
            FolderList &list = parent ? parent->folders : m.book().folders;
            list.remove(folder);
            into->folders.push_back(folder);
            break;
        }
        }
    }

    void browser()
    {
        if (!QFile::exists(m_test.file()))
            return;
        browserEdit(m_test.file(), [this](SyncTree &t) {
            std::vector<std::uint64_t> folderIds, bookmarks;
            std::set<std::uint64_t> conflicts;
            t.walk([&](const SyncNode &n) {
                if (conflicts.count(n.parent) || (n.isFolder() && n.title == ConflictFolderName()))
                    conflicts.insert(n.id);
                else
                    (n.isFolder() ? folderIds : bookmarks).push_back(n.id);
            });
            if (folderIds.empty())
                return;
            const std::uint64_t folder = folderIds[pick(static_cast<int>(folderIds.size()))];
            const int what = pick(4);
            m_log += std::to_string(what) + " folder " + t.find(folder)->title;
            if (bookmarks.empty() || what == 0) {
                addNode(t, folder, "b" + std::to_string(++m_counter), newAddress());
                return;
            }
            SyncNode &node = *t.find(bookmarks[pick(static_cast<int>(bookmarks.size()))]);
            m_log += " node " + node.title + " " + node.address;
            if (what == 1) {
                m_deleted.insert(node.address);
                removeNode(t, node);
            } else if (what == 2) {
                moveNode(t, node, folder);
            } else {
                node.title = "b" + std::to_string(++m_counter);
            }
        });
    }

    void syncOne(Machine &m)
    {
        const SyncOutcome outcome = m.sync(m_racy, true);
        tally(outcome);
        ageFile(m_test.file());
    }

    // Two machines at once through the server that grants both uploads.
    void syncTwoAtOnce()
    {
        const int first = pick(3);
        const int second = (first + 1 + pick(2)) % 3;
        SyncEngine one, two;
        one.transferTimeoutMs = two.transferTimeoutMs = 10000;
        int left = 2;
        QEventLoop loop;
        for (SyncEngine *engine : {&one, &two}) {
            QObject::connect(engine, &SyncEngine::finished, &loop, [&](const SyncOutcome &outcome) {
                tally(outcome);
                if (--left == 0)
                    loop.quit();
            });
        }
        ASSERT_TRUE(one.start(m_machines[first].job(m_racy, true)));
        ASSERT_TRUE(two.start(m_machines[second].job(m_racy, true)));
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
        ageFile(m_test.file());
    }

    void tally(const SyncOutcome &outcome)
    {
        EXPECT_TRUE(outcome.status == SyncOutcome::Status::Done || outcome.status == SyncOutcome::Status::Locked)
            << outcome.text.toStdString();
        m_otherFiles += outcome.otherFile;
        if (qEnvironmentVariableIsSet("LINKERY_MODEL_DEBUG"))
            m_log += " [" + outcome.text.toStdString() + (outcome.otherFile ? " OTHER" : "") + "]";
    }

    // Every machine syncs until all hold what the server holds.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            for (Machine &m : m_machines) {
                const SyncOutcome outcome = m.sync(m_racy, true);
                tally(outcome);
                EXPECT_EQ(outcome.status, SyncOutcome::Status::Done) << outcome.text.toStdString();
                ageFile(m_test.file());
                if (qEnvironmentVariableIsSet("LINKERY_MODEL_DEBUG")) {
                    FloccusFile f;
                    if (ReadFloccusXbel(testutil::readAll(m_test.file()), f, nullptr))
                        m_log += "\n  server\n" + synctest::text(f.tree) + "  machine\n";
                    dump(m.book().folders, m_log);
                }
            }
            m_log += "settled\n";
        }
    }

    SyncEngineTest &m_test;
    QString m_racy;
    std::mt19937 m_random;
    std::vector<Machine> m_machines;
    int m_counter = 0;
    std::set<std::string> m_created;
    std::set<std::string> m_deleted;
    std::string m_log;  // the steps, for a failure's message

public:
    int m_otherFiles = 0;
};

}  // namespace

TEST_F(SyncSafetyTest, MachinesAndABrowserInRandomOrderLoseAndDoubleNothing)
{
    using Fault = FaultProxy::Fault;
    FaultProxy proxy(server.port(), [](const QByteArray &method, const QByteArray &) {
        if (method == "LOCK")
            return Fault{Fault::Answer, 405};
        return method == "PUT" ? Fault{Fault::Unconditional, 0} : Fault{};
    });
    const int steps = qEnvironmentVariableIntValue("LINKERY_MODEL_STEPS");
    const unsigned only = static_cast<unsigned>(qEnvironmentVariableIntValue("LINKERY_MODEL_SEED"));
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        if (only && seed != only)
            continue;
        SCOPED_TRACE(seed);
        QFile::remove(file());
        Model model(*this, proxy.url("bookmarks.xbel"), seed);
        model.run(steps > 0 ? steps : 60);
        model.check();
        if (HasFailure())
            break;
    }
}

// The sync's settings serve the data file they were set up for: another
// book in the same program folder does not sync until it is set up itself.
TEST_F(SyncSafetyTest, SyncBelongsToTheBookItWasSetUpFor)
{
    CliMachine a;
    a.runAll({{"mkdir", "/F"}, {"add", "/F", "x", "http://x/"}, {"sync", "--setup", url(), DavServer::user(), "--insecure"}});
    const QByteArray server = testutil::readAll(file());
    QTemporaryDir other;
    const QString otherFile = other.filePath("Other.LKB");
    testutil::CliOutcome refused = testutil::RunCli({"--file", otherFile, "--create", "mkdir", "/Mine"},
                                                    QFileInfo(a.dataFile()).path() + '/', {}, DavServer::password());
    ASSERT_EQ(refused.code, 0) << refused.err.toStdString();
    refused = testutil::RunCli({"--file", otherFile, "sync"}, QFileInfo(a.dataFile()).path() + '/', {},
                               DavServer::password());
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains(a.dataFile()) && refused.err.contains(otherFile)) << refused.err.toStdString();
    EXPECT_EQ(testutil::readAll(file()), server) << "nothing of the other book reached the server";
    EXPECT_EQ(a.run({"sync"}).code, 0);
}

// linkery-cli's sync of a book and a server file that did not change since
// the last one is a single request; a change on either side makes it whole.
TEST_F(SyncSafetyTest, LinkeryCliSyncWithNothingNewIsOneRequest)
{
    FaultProxy proxy(server.port(), {});
    CliMachine a;
    a.runAll({{"mkdir", "/F"}, {"add", "/F", "x", "http://x/"},
              {"sync", "--setup", proxy.url("bookmarks.xbel"), DavServer::user(), "--insecure"}});
    qsizetype before = proxy.seen().size();
    a.runAll({{"sync"}});
    EXPECT_EQ(proxy.seen().mid(before), QList<QByteArray>{"HEAD /dav/bookmarks.xbel"});

    a.runAll({{"add", "/F", "y", "http://y/"}});
    before = proxy.seen().size();
    a.runAll({{"sync"}});
    EXPECT_GT(proxy.seen().size() - before, 1);
    EXPECT_NE(serverText(server, "bookmarks.xbel").find("http://y/"), std::string::npos);
}
