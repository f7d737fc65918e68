#include "exchange/firefox.h"

#include "platform/codepage.h"
#include "platform/filelock.h"
#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

const char kPlacesQuery[] =
    "select a.id, a.parent, a.type, a.title, b.url from moz_bookmarks a left join moz_places b on a.fk=b.id "
    "where (a.type=1 or a.type=2) order by a.parent,a.type,a.title,a.id";

QString FirefoxRootName()
{
    return QCoreApplication::translate("Firefox", "From Mozilla Firefox");
}

QString DefaultFirefoxFolder()
{
    return QDir::home().filePath(QStringLiteral(".mozilla/firefox"));
}

QString DefaultFirefoxProfile(const QString &firefoxFolder)
{
    const platform::IniFile profiles(QDir(firefoxFolder).filePath(QStringLiteral("profiles.ini")));
    const QString profile = profiles.readString(QStringLiteral("Profile0"), QStringLiteral("Path"), QString());
    if (profile.isEmpty())
        return {};
    const QString folder = QDir(firefoxFolder).filePath(profile);
    return QFileInfo(folder).isDir() ? folder : QString();
}

QString DefaultFirefoxDatabase(const QString &firefoxFolder)
{
    const QString profile = DefaultFirefoxProfile(firefoxFolder);
    if (profile.isEmpty())
        return {};
    const QString database = QDir(profile).filePath(QStringLiteral("places.sqlite"));
    return QFileInfo(database).isFile() ? database : QString();
}

QStringList FirefoxProcessNames()
{
    return {QStringLiteral("firefox"), QStringLiteral("firefox-esr"), QStringLiteral("firefox-bin"),
            QStringLiteral("firefox.exe")};
}

namespace {

// Progress runs over three stages, in thousandths: copying the database,
// reading its rows, building the tree.
constexpr qint64 kProgressTotal = 1000;
constexpr qint64 kCopyEnd = 100;
constexpr qint64 kQueryEnd = 900;

bool usableTitle(const std::optional<std::string> &title)
{
    return title && !title->empty() && *title != "NULL";
}

// Drops each bookmark row whose title and address equal those of an earlier
// row with the same parent. The query's order puts such rows next to each
// other in runs of equal parent, type and title.
void dropDuplicates(std::vector<FFBOOKMARK_T> &rows)
{
    // A long run (a damaged or odd database) looks addresses up in a set
    // instead of comparing with every kept row.
    constexpr size_t kLinearRun = 32;
    size_t kept = 0;
    size_t runStart = 0;
    std::unordered_set<std::string> runAddresses;  // "\1" + address, or "" for none
    auto key = [](const FFBOOKMARK_T &row) { return row.url ? "\1" + *row.url : std::string("\0"); };
    for (size_t i = 0; i < rows.size(); ++i) {
        FFBOOKMARK_T &row = rows[i];
        bool duplicate = false;
        const bool sameRun = kept > 0 && rows[runStart].parent == row.parent && rows[runStart].type == row.type
                             && rows[runStart].title == row.title;
        if (!sameRun) {
            runStart = kept;
            runAddresses.clear();
        } else if (row.type == 1) {
            if (kept - runStart < kLinearRun) {
                for (size_t k = runStart; k < kept && !duplicate; ++k)
                    duplicate = rows[k].url == row.url;
            } else {
                if (runAddresses.empty()) {
                    for (size_t k = runStart; k < kept; ++k)
                        runAddresses.insert(key(rows[k]));
                }
                duplicate = !runAddresses.insert(key(row)).second;
            }
        }
        if (!duplicate) {
            if (kept != i)
                rows[kept] = std::move(row);
            ++kept;
        }
    }
    rows.resize(kept);
}

// The rows of each parent, in row order: the children of parent p are
// order[begin(p) .. end(p)).
class ChildIndex {
public:
    explicit ChildIndex(const std::vector<FFBOOKMARK_T> &rows)
    {
        std::vector<uint32_t> slotOf(rows.size(), UINT32_MAX);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i].parent)
                continue;
            auto [it, added] = m_slots.try_emplace(*rows[i].parent, static_cast<uint32_t>(m_starts.size()));
            if (added)
                m_starts.push_back(0);
            slotOf[i] = it->second;
            ++m_starts[it->second];
        }
        // Counts to starts.
        uint32_t start = 0;
        for (uint32_t &s : m_starts) {
            const uint32_t count = s;
            s = start;
            start += count;
        }
        m_starts.push_back(start);
        m_order.resize(start);
        std::vector<uint32_t> fill(m_starts.begin(), m_starts.end() - 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (slotOf[i] != UINT32_MAX)
                m_order[fill[slotOf[i]]++] = static_cast<uint32_t>(i);
        }
    }

    // The rows of the parent, as a range of row indexes.
    std::pair<const uint32_t *, const uint32_t *> children(qint64 parent) const
    {
        const auto it = m_slots.find(parent);
        if (it == m_slots.end())
            return {nullptr, nullptr};
        return {m_order.data() + m_starts[it->second], m_order.data() + m_starts[it->second + 1]};
    }

private:
    std::unordered_map<qint64, uint32_t> m_slots;
    std::vector<uint32_t> m_starts;
    std::vector<uint32_t> m_order;
};

}  // namespace

bool BuildFirefoxTree(std::vector<FFBOOKMARK_T> rows, URLFOLDER_T *root, const ImportControl &control,
                      bool *depthCut)
{
    dropDuplicates(rows);
    const ChildIndex index(rows);
    const bool utf8 = platform::isUtf8CodePage();
    ProgressThrottle progress(control);
    const qint64 total = static_cast<qint64>(rows.size());
    qint64 done = 0;

    struct Pending {
        URLFOLDER_T *folder;
        qint64 id;
        int depth;  // of the folder, below the import root
    };
    std::vector<Pending> pending;
    std::unordered_set<qint64> entered{kPlacesRootId};

    auto newFolder = [&](URLFOLDER_T *parent, FFBOOKMARK_T &row, int depth) {
        auto *folder = new URLFOLDER_T{NarrowFromUtf8(*row.title, utf8), {}, {}};
        parent->folders.push_back(folder);
        if (row.id && entered.insert(*row.id).second)
            pending.push_back({folder, *row.id, depth});
    };

    // The top level: only the folders in the places root.
    auto [top, topEnd] = index.children(kPlacesRootId);
    for (; top != topEnd; ++top) {
        FFBOOKMARK_T &row = rows[*top];
        if (row.type == 2 && usableTitle(row.title) && !(row.id && entered.count(*row.id)))
            newFolder(root, row, 1);
    }
    // Folders are filled in the order they were made; each folder's lists
    // keep the order of its rows.
    for (size_t next = 0; next < pending.size(); ++next) {
        if (control.cancelled())
            return false;
        const Pending current = pending[next];
        auto [child, childEnd] = index.children(current.id);
        for (; child != childEnd; ++child) {
            FFBOOKMARK_T &row = rows[*child];
            ++done;
            if (!usableTitle(row.title) || (row.id && entered.count(*row.id) && row.type == 2))
                continue;
            if (row.type == 2) {
                if (current.depth >= MaxImportDepth()) {
                    if (depthCut)
                        *depthCut = true;
                    continue;
                }
                newFolder(current.folder, row, current.depth + 1);
            } else if (row.type == 1) {
                std::string address = row.url ? NarrowFromUtf8(*row.url, utf8) : std::string("NULL");
                current.folder->items.push_back(new URLITEM_T{NarrowFromUtf8(*row.title, utf8), std::move(address), {}});
            }
        }
        progress.report(done, total);
    }
    return true;
}

namespace {

QString lockedMessage()
{
    return QCoreApplication::translate("Firefox", "The Firefox database is locked (database is locked): Firefox or another program "
                          "is using it.\nPlease close Firefox and try again.");
}

QString cannotOpen(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("Firefox", "Can't open database!\n\n%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

// Copies the file, reporting progress; false with the reason on failure.
bool copyFile(const QString &from, const QString &to, const ImportControl &control, qint64 &copied,
              qint64 totalBytes, QString *error)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    ProgressThrottle progress(control);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        if (control.cancelled())
            return false;
        const qint64 got = in.read(buffer.data(), buffer.size());
        if (got < 0) {
            *error = in.errorString();
            return false;
        }
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got) {
            *error = out.errorString();
            return false;
        }
        copied += got;
        progress.report(kCopyEnd * copied / qMax<qint64>(totalBytes, 1), kProgressTotal);
    }
    return out.flush();
}

class Database {
public:
    ~Database() { sqlite3_close(m_db); }
    sqlite3 *&handle() { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

class Statement {
public:
    ~Statement() { sqlite3_finalize(m_stmt); }
    sqlite3_stmt *&handle() { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

std::optional<qint64> integerColumn(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) != SQLITE_INTEGER)
        return std::nullopt;
    return sqlite3_column_int64(stmt, column);
}

std::optional<std::string> textColumn(sqlite3_stmt *stmt, int column)
{
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return std::nullopt;
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column)));
}

int interruptWhenCancelled(void *control)
{
    return static_cast<const ImportControl *>(control)->cancelled() ? 1 : 0;
}

std::atomic<qint64> g_rowLimit{kMaxFirefoxRows};

QString notReadable(const QString &path)
{
    return QStringLiteral("\"%1\" is not a readable Firefox database").arg(QDir::toNativeSeparators(path));
}

QString sqlError(sqlite3 *db, const QString &path)
{
    return QCoreApplication::translate("Firefox", "SQL error: %1\n\n%2.").arg(QString::fromUtf8(sqlite3_errmsg(db)), notReadable(path));
}

QString tooManyRows(const QString &path)
{
    return QCoreApplication::translate("Firefox", "%1: it holds more than %2 entries, more than Linkery reads.")
        .arg(notReadable(path))
        .arg(g_rowLimit.load());
}

// The tables the query reads must be plain tables: a view or a virtual table
// runs code of the database's own, which may never end. A table that is
// missing is left to the query, whose error names it. Empty when the tables
// pass; else the refusal, or an SQL error (the file is no database).
QString checkTables(sqlite3 *db, const QString &path)
{
    Statement schema;
    if (sqlite3_prepare_v2(db,
                           "select lower(name), type, rootpage from sqlite_master "
                           "where lower(name) in ('moz_bookmarks', 'moz_places')",
                           -1, &schema.handle(), nullptr)
        != SQLITE_OK)
        return sqlError(db, path);
    int rc;
    while ((rc = sqlite3_step(schema.handle())) == SQLITE_ROW) {
        const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(schema.handle(), 0));
        const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(schema.handle(), 1));
        const bool table = type && std::strcmp(type, "table") == 0 && sqlite3_column_int64(schema.handle(), 2) > 0;
        if (!table)
            return QCoreApplication::translate("Firefox", "%1: %2 is not a table.").arg(notReadable(path), QString::fromUtf8(name ? name : ""));
    }
    return rc == SQLITE_DONE ? QString() : sqlError(db, path);
}

bool isLockError(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}


// Copies the database with its -wal and -journal files into `work` and
// opens the copy; a failed or cancelled outcome otherwise.
std::optional<ImportOutcome> openCopyOnDisk(const QString &path, const ImportControl &control, Database &db,
                                            QTemporaryDir &work)
{
    if (!work.isValid())
        return ImportOutcome::failed(cannotOpen(path, work.errorString()));
    const QString copy = work.filePath(QStringLiteral("places.sqlite"));
    const QStringList suffixes{QString(), QStringLiteral("-wal"), QStringLiteral("-journal")};
    qint64 totalBytes = 0;
    for (const QString &suffix : suffixes)
        totalBytes += QFileInfo(path + suffix).size();
    qint64 copied = 0;
    for (const QString &suffix : suffixes) {
        if (!suffix.isEmpty() && !QFileInfo(path + suffix).isFile())
            continue;
        QString error;
        if (!copyFile(path + suffix, copy + suffix, control, copied, totalBytes, &error)) {
            if (control.cancelled())
                return ImportOutcome::cancelled();
            return ImportOutcome::failed(cannotOpen(path + suffix, error));
        }
    }
    const QByteArray copyName = QFile::encodeName(copy);
    if (sqlite3_open_v2(copyName.constData(), &db.handle(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return ImportOutcome::failed(cannotOpen(path, QString::fromUtf8(sqlite3_errmsg(db.handle()))));
    return std::nullopt;
}

// Reads the database file into memory and opens it there.
std::optional<ImportOutcome> openCopyInMemory(const QString &path, const ImportControl &control, Database &db)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImportOutcome::failed(cannotOpen(path, file.errorString()));
    const qint64 size = file.size();
    auto *bytes = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(qMax<qint64>(size, 1))));
    if (!bytes)
        return ImportOutcome::failed(cannotOpen(path, QCoreApplication::translate("Firefox", "not enough memory")));
    ProgressThrottle progress(control);
    qint64 got = 0;
    while (got < size) {
        if (control.cancelled()) {
            sqlite3_free(bytes);
            return ImportOutcome::cancelled();
        }
        const qint64 n = file.read(reinterpret_cast<char *>(bytes) + got, qMin<qint64>(size - got, 1 << 22));
        if (n <= 0) {
            sqlite3_free(bytes);
            return ImportOutcome::failed(cannotOpen(path, n < 0 ? file.errorString() : QCoreApplication::translate("Firefox", "it shrank while being read")));
        }
        got += n;
        progress.report(kCopyEnd * got / size, kProgressTotal);
    }
    // Firefox keeps the database in WAL mode; an image in memory has no log
    // and is read as a database in rollback mode (header bytes 18 and 19).
    static const char kMagic[] = "SQLite format 3";
    if (size >= 100 && std::memcmp(bytes, kMagic, sizeof kMagic) == 0) {
        if (bytes[18] == 2)
            bytes[18] = 1;
        if (bytes[19] == 2)
            bytes[19] = 1;
    }
    if (sqlite3_open_v2(":memory:", &db.handle(), SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_free(bytes);
        return ImportOutcome::failed(cannotOpen(path, QString::fromUtf8(sqlite3_errmsg(db.handle()))));
    }
    // SQLite owns the bytes from here on, whatever the result.
    if (sqlite3_deserialize(db.handle(), "main", bytes, size, qMax<qint64>(size, 1),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY)
        != SQLITE_OK)
        return ImportOutcome::failed(cannotOpen(path, QString::fromUtf8(sqlite3_errmsg(db.handle()))));
    return std::nullopt;
}

}  // namespace

ImportOutcome ImportFirefox(const QString &path, const ImportControl &control)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return ImportOutcome::failed(cannotOpen(path, info.isDir()     ? QCoreApplication::translate("Firefox", "it is a folder")
                                                      : info.exists() ? QCoreApplication::translate("Firefox", "it is not a regular file")
                                                                      : QCoreApplication::translate("Firefox", "No such file")));
    // Firefox keeps its database locked while it runs; a copy taken then
    // could be half written.
    if (platform::isWriteLockedByOther(path))
        return ImportOutcome::failed(lockedMessage());

    // The database is read from a copy: opening the file itself, even
    // read-only, would let SQLite create or change its -wal and -shm files.
    std::unique_ptr<QTemporaryDir> work;  // removed after the database is closed
    Database db;
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0 || QFileInfo::exists(path + QStringLiteral("-journal"))) {
        // Changes not yet in the database itself: a copy on disk takes the
        // log or journal along, and SQLite applies it there.
        work = std::make_unique<QTemporaryDir>();
        std::optional<ImportOutcome> failed = openCopyOnDisk(path, control, db, *work);
        if (failed)
            return std::move(*failed);
    } else {
        // The usual case: the database alone, read into memory.
        std::optional<ImportOutcome> failed = openCopyInMemory(path, control, db);
        if (failed)
            return std::move(*failed);
    }
    sqlite3_progress_handler(db.handle(), 10000, interruptWhenCancelled,
                             const_cast<void *>(static_cast<const void *>(&control)));
    if (const QString refusal = checkTables(db.handle(), path); !refusal.isEmpty()) {
        if (control.cancelled())
            return ImportOutcome::cancelled();
        return ImportOutcome::failed(refusal);
    }
    const qint64 rowLimit = g_rowLimit.load();

    // The number of entries, for the progress bar, and to refuse a database
    // beyond the bound before its rows are read.
    qint64 expected = 0;
    {
        Statement count;
        if (sqlite3_prepare_v2(db.handle(), "select count(*) from moz_bookmarks", -1, &count.handle(), nullptr)
                == SQLITE_OK
            && sqlite3_step(count.handle()) == SQLITE_ROW)
            expected = sqlite3_column_int64(count.handle(), 0);
    }
    if (control.cancelled())
        return ImportOutcome::cancelled();
    if (expected > rowLimit)
        return ImportOutcome::failed(tooManyRows(path));

    Statement query;
    int rc = sqlite3_prepare_v2(db.handle(), kPlacesQuery, -1, &query.handle(), nullptr);
    if (rc != SQLITE_OK) {
        if (control.cancelled())
            return ImportOutcome::cancelled();
        return ImportOutcome::failed(isLockError(rc) ? lockedMessage() : sqlError(db.handle(), path));
    }
    std::vector<FFBOOKMARK_T> rows;
    rows.reserve(static_cast<size_t>(qBound<qint64>(qint64(0), expected, qint64(1) << 20)));
    ProgressThrottle progress(control);
    while ((rc = sqlite3_step(query.handle())) == SQLITE_ROW) {
        if (static_cast<qint64>(rows.size()) >= rowLimit)
            return ImportOutcome::failed(tooManyRows(path));
        FFBOOKMARK_T row;
        row.id = integerColumn(query.handle(), 0);
        row.parent = integerColumn(query.handle(), 1);
        row.type = sqlite3_column_int(query.handle(), 2);
        row.title = textColumn(query.handle(), 3);
        row.url = textColumn(query.handle(), 4);
        rows.push_back(std::move(row));
        if ((rows.size() & 1023) == 0) {
            if (control.cancelled())
                return ImportOutcome::cancelled();
            const qint64 got = qMin<qint64>(static_cast<qint64>(rows.size()), qMax<qint64>(expected, 1));
            progress.report(kCopyEnd + (kQueryEnd - kCopyEnd) * got / qMax<qint64>(expected, 1), kProgressTotal);
        }
    }
    if (rc != SQLITE_DONE) {
        if (control.cancelled())
            return ImportOutcome::cancelled();
        return ImportOutcome::failed(isLockError(rc) ? lockedMessage() : sqlError(db.handle(), path));
    }
    query.handle() = (sqlite3_finalize(query.handle()), nullptr);

    ImportOutcome outcome;
    outcome.root = DetachedFolder(NarrowText(FirefoxRootName()));
    ImportControl building;
    building.cancel = control.cancel;
    building.progress = [&control](qint64 done, qint64 total) {
        control.report(kQueryEnd + (kProgressTotal - kQueryEnd) * done / qMax<qint64>(total, 1), kProgressTotal);
    };
    bool depthCut = false;
    if (!BuildFirefoxTree(std::move(rows), outcome.root.get(), building, &depthCut))
        return ImportOutcome::cancelled();
    if (depthCut)
        outcome.message = DepthCutNote(false);
    control.report(kProgressTotal, kProgressTotal);
    return outcome;
}

namespace firefox_testing {
void setRowLimit(qint64 rows)
{
    g_rowLimit = rows < 0 ? kMaxFirefoxRows : rows;
}
}  // namespace firefox_testing
