/*
 * Keeps copies of web pages in one SQLite file inside a folder, sharing identical pieces between
 * copies. SplitCopy cuts each page's HTML into a skeleton and its long base64 data: payloads. Each
 * of these is stored once in blobs, compressed and keyed by its SHA-256. copy_pieces records which
 * blobs each copy uses, and dropOrphans deletes blobs that no copy names. A copy's text goes
 * compressed into copy_words and into an FTS5 trigram index that search reads. add works in one
 * transaction and trims a page to m_keepPerPage copies; prune then removes the oldest copies while
 * the file exceeds m_budget.
 */
#include "web/pagestore.h"

#include "web/pagecopier.h"
#include "store/settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTimeZone>
#include <QtEndian>

#include <sqlite3.h>
#include <zstd.h>

#include <algorithm>
#include <optional>

namespace {

// Base64 runs shorter than this many characters stay in the skeleton as text.
constexpr qsizetype kSmallestPayload = 1024;

QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// '=' is included so that padding stays part of the run.
bool isBase64Char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// One prepared statement, finalized at the end of its scope; values bound
// by position.
class Statement {
public:
    // A failed prepare leaves m_stmt null; step and run then return false, and finalizing null
    // does nothing.
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool ok() const { return m_stmt != nullptr; }
    Statement &bind(int i, const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 dies when
        // this returns.
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, const QByteArray &blob)
    {
        sqlite3_bind_blob(m_stmt, i, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement &bind(int i, qint64 value)
    {
        sqlite3_bind_int64(m_stmt, i, value);
        return *this;
    }
    // True only while a row is ready, so while (step()) reads every row.
    bool step() { return m_stmt && sqlite3_step(m_stmt) == SQLITE_ROW; }
    // For statements run for their effect; a statement that yields a row still counts as run.
    bool run()
    {
        if (!m_stmt)
            return false;
        const int rc = sqlite3_step(m_stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // Bindings are cleared too, so a reused statement must be bound again in full.
    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    qint64 integer(int i) const { return sqlite3_column_int64(m_stmt, i); }
    QString text(int i) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i)),
                                 sqlite3_column_bytes(m_stmt, i));
    }
    QByteArray blob(int i) const
    {
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_stmt, i)), sqlite3_column_bytes(m_stmt, i));
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// blobs holds every skeleton and payload, compressed and keyed by SHA-256; copies names its
// skeleton by hash. copy_text is an external-content index over copy_words, so its rows are added
// and deleted by hand with the same text (see remove). With detail='none' it keeps no positions.
// copy_instances lists the index's terms per copy, which is how search finds two-character pieces.
const char *const kSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS blobs(hash BLOB PRIMARY KEY, data BLOB NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS copies(
  id INTEGER PRIMARY KEY,
  address TEXT NOT NULL,
  final_address TEXT NOT NULL,
  taken INTEGER NOT NULL,
  status INTEGER NOT NULL,
  title TEXT NOT NULL,
  size INTEGER NOT NULL,
  hash BLOB NOT NULL,
  skeleton BLOB NOT NULL,
  text_hash BLOB NOT NULL,
  origin TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS copies_by_address ON copies(address, taken);
CREATE INDEX IF NOT EXISTS copies_by_time ON copies(taken, id);
-- The text of each copy, compressed, apart from the copies' rows so that
-- walking them reads little.
CREATE TABLE IF NOT EXISTS copy_words(id INTEGER PRIMARY KEY, words BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS copy_pieces(copy INTEGER NOT NULL, hash BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS copy_pieces_by_copy ON copy_pieces(copy);
CREATE INDEX IF NOT EXISTS copy_pieces_by_hash ON copy_pieces(hash);
CREATE VIRTUAL TABLE IF NOT EXISTS copy_text USING fts5(words, content='copy_words', content_rowid='id', tokenize='trigram', detail='none', columnsize=0);
CREATE VIRTUAL TABLE IF NOT EXISTS copy_instances USING fts5vocab(copy_text, 'instance');
)";

// A word as an FTS5 string: in double quotes, its own quotes doubled.
QString quoted(const QString &word)
{
    // a"b becomes "a""b".
    return '"' + QString(word).replace('"', QLatin1String("\"\"")) + '"';
}

}  // namespace

// The first byte tags the format: 'Z' and a zstd frame at level 3, or 'R' and the raw bytes when
// compression fails or saves nothing. Input of 10 bytes that would compress to 18 is kept raw as
// 11 bytes.
QByteArray Compress(const QByteArray &bytes)
{
    // One byte more than the bound, for the tag.
    QByteArray out(qsizetype(ZSTD_compressBound(size_t(bytes.size()))) + 1, Qt::Uninitialized);
    const size_t written = ZSTD_compress(out.data() + 1, size_t(out.size() - 1), bytes.constData(),
                                         size_t(bytes.size()), 3);
    if (ZSTD_isError(written) || qsizetype(written) >= bytes.size()) {
        return 'R' + bytes;
    }
    out[0] = 'Z';
    out.truncate(qsizetype(written) + 1);
    return out;
}

QByteArray Decompress(const QByteArray &bytes, qint64 maxSize)
{
    if (bytes.isEmpty())
        return QByteArray();
    if (bytes[0] == 'R')
        return bytes.mid(1);
    if (bytes[0] != 'Z')
        return QByteArray();
    const char *data = bytes.constData() + 1;
    const size_t length = size_t(bytes.size() - 1);
    // ZSTD_compress records the content size in the frame. A frame without it, or with one above
    // maxSize, is refused before anything is allocated.
    const unsigned long long size = ZSTD_getFrameContentSize(data, length);
    if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size > (unsigned long long)maxSize)
        return QByteArray();
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const size_t got = ZSTD_decompress(out.data(), size_t(out.size()), data, length);
    // Any failure gives empty bytes, the same result as an unknown tag.
    if (ZSTD_isError(got) || got != size)
        return QByteArray();
    return out;
}

// The skeleton is an 8-byte header (the magic number, then the payload count, both big-endian),
// then one 40-byte entry per payload (an 8-byte big-endian offset into the text, then its
// SHA-256), then the text with the payloads cut out.
SplitHtml SplitCopy(const QByteArray &html)
{
    SplitHtml split;
    QByteArray text;
    QByteArray table;
    qsizetype from = 0;
    int count = 0;
    // A "data:" counts only when ";base64," follows within 200 bytes.
    for (qsizetype at = html.indexOf("data:"); at >= 0; at = html.indexOf("data:", at + 5)) {
        const qsizetype marker = html.indexOf(";base64,", at);
        if (marker < 0)
            break;
        if (marker - at > 200 || marker < from)
            continue;
        const qsizetype start = marker + 8;
        qsizetype end = start;
        while (end < html.size() && isBase64Char(html[end]))
            ++end;
        if (end - start < kSmallestPayload)
            continue;
        const QByteArray encoded = html.mid(start, end - start);
        const QByteArray bytes = QByteArray::fromBase64(encoded);
        // Only a payload that re-encodes to exactly the same characters is cut out, so JoinCopy's
        // toBase64 gives back the page byte for byte.
        if (bytes.toBase64() != encoded)
            continue;  // not written the one way back: stays as text
        // The text keeps everything through ";base64,"; the offset marks where the payload goes
        // back in.
        text += html.mid(from, start - from);
        char offset[8];
        qToBigEndian<quint64>(quint64(text.size()), offset);
        table += QByteArray(offset, 8) + sha256(bytes);
        split.payloads.append(bytes);
        ++count;
        from = end;
        // The next search starts at `end`, past this payload.
        at = end - 5;
    }
    text += html.mid(from);
    char header[8];
    qToBigEndian<quint32>(0x4C4B5331u, header);  // "LKS1"
    qToBigEndian<quint32>(quint32(count), header + 4);
    split.skeleton = QByteArray(header, 8) + table + text;
    return split;
}

QVector<QByteArray> SkeletonHashes(const QByteArray &skeleton)
{
    QVector<QByteArray> hashes;
    // A skeleton without the header yields no hashes.
    if (skeleton.size() < 8 || qFromBigEndian<quint32>(skeleton.constData()) != 0x4C4B5331u)
        return hashes;
    const quint32 count = qFromBigEndian<quint32>(skeleton.constData() + 4);
    // Computed in 64 bits, so a corrupt count cannot overflow, and every entry read stays inside
    // the skeleton.
    if (qint64(count) * 40 > skeleton.size() - 8)
        return hashes;
    for (quint32 i = 0; i < count; ++i)
        hashes.append(skeleton.mid(8 + qsizetype(i) * 40 + 8, 32));
    return hashes;
}

QByteArray JoinCopy(const QByteArray &skeleton, const QVector<QByteArray> &payloads)
{
    if (skeleton.size() < 8 || qFromBigEndian<quint32>(skeleton.constData()) != 0x4C4B5331u)
        return QByteArray();
    const quint32 count = qFromBigEndian<quint32>(skeleton.constData() + 4);
    // There must be one payload per entry, in the skeleton's order.
    if (qint64(count) * 40 > skeleton.size() - 8 || qsizetype(count) != payloads.size())
        return QByteArray();
    const QByteArrayView text = QByteArrayView(skeleton).sliced(8 + qsizetype(count) * 40);
    QByteArray out;
    qsizetype from = 0;
    for (quint32 i = 0; i < count; ++i) {
        const quint64 offset = qFromBigEndian<quint64>(skeleton.constData() + 8 + qsizetype(i) * 40);
        // Offsets must not decrease and must lie within the text; otherwise the result is empty.
        if (offset < quint64(from) || offset > quint64(text.size()))
            return QByteArray();
        out += text.sliced(from, qsizetype(offset) - from);
        out += payloads[i].toBase64();
        from = qsizetype(offset);
    }
    out += text.sliced(from);
    return out;
}

void ApplyPageSettings(PageStore &store, const Settings &settings)
{
    // The budget is in megabytes, 2048 by default and at least 1; copies kept per page default to
    // 5, clamped to 1..50.
    const int megabytes = settings.readInteger(QStringLiteral("PAGES"), QStringLiteral("BUDGET_MB"), 2048);
    store.setBudget(qint64(std::max(1, megabytes)) * 1024 * 1024);
    store.setKeepPerPage(std::clamp(settings.readInteger(QStringLiteral("PAGES"), QStringLiteral("KEEP"), 5), 1, 50));
}

PageStore::PageStore() = default;

PageStore::~PageStore()
{
    close();
}

QString PageStore::FolderFor(const QString &dataFile)
{
    return dataFile + QStringLiteral(".pages");
}

bool PageStore::Exists(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("copies.sqlite"))).isFile();
}

void PageStore::close()
{
    // m_db is nulled afterwards, so calling close again does nothing.
    if (m_db)
        sqlite3_close(m_db);
    m_db = nullptr;
}

QString PageStore::lastError() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
}

bool PageStore::exec(const char *sql, QString *error) const
{
    char *message = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // SQLite's message is freed with sqlite3_free; a generic text stands in when there is none.
    if (error)
        *error = QString::fromUtf8(message ? message : "SQLite error");
    sqlite3_free(message);
    return false;
}

bool PageStore::open(const QString &folder, QString *error)
{
    // Any database already open is closed first, even when this open fails.
    close();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    // The folder is limited to its owner.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_folder = folder;
    const QByteArray path = QDir(folder).filePath(QStringLiteral("copies.sqlite")).toUtf8();
    // SQLITE_OPEN_NOFOLLOW makes the open fail when the path holds a symbolic link.
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        if (error)
            *error = lastError();
        // The handle may be set even when the open fails; close releases it.
        close();
        return false;
    }
    // Waits up to five seconds for a lock held by another connection.
    sqlite3_busy_timeout(m_db, 5000);
    // Run on every open; IF NOT EXISTS makes repeated runs harmless.
    if (!exec(kSchema, error)) {
        close();
        return false;
    }
    return true;
}

qint64 PageStore::add(const PageCopy &copy, const QString &origin, QString *error)
{
    // Returns 0 on failure; with a failed copy, its own failure text is the error.
    if (!m_db || !copy.ok()) {
        if (error)
            *error = copy.ok() ? QStringLiteral("the copies cannot be opened") : copy.failure;
        return 0;
    }
    const QByteArray hash = sha256(copy.html);
    QString text = copy.text;
    // A last line end, so a piece at the very end of the text still starts
    // a trigram of its own.
    text += '\n';
    const QByteArray textHash = sha256(text.toUtf8());
    // IMMEDIATE takes the write lock before the reads below.
    exec("BEGIN IMMEDIATE");
    // The newest copy with the same text is replaced by this one.
    {
        // When the page's newest copy has the same text, it is removed, so saving an unchanged
        // page leaves one copy of it.
        Statement same(m_db, "SELECT id FROM copies WHERE address=?1 ORDER BY taken DESC, id DESC LIMIT 1");
        same.bind(1, copy.address);
        if (same.step()) {
            const qint64 newest = same.integer(0);
            Statement text(m_db, "SELECT text_hash FROM copies WHERE id=?1");
            text.bind(1, newest);
            if (text.step() && text.blob(0) == textHash)
                remove(newest);
        }
    }
    const SplitHtml split = SplitCopy(copy.html);
    const QByteArray skeletonHash = sha256(split.skeleton);
    Statement blob(m_db, "INSERT OR IGNORE INTO blobs(hash, data) VALUES(?1, ?2)");
    Statement exists(m_db, "SELECT 1 FROM blobs WHERE hash=?1");
    // An existing blob is not compressed or written again.
    auto keep = [&](const QByteArray &h, const QByteArray &bytes) {
        exists.reset();
        exists.bind(1, h);
        if (exists.step())
            return true;
        blob.reset();
        blob.bind(1, h).bind(2, Compress(bytes));
        return blob.run();
    };
    // The skeleton is stored as a blob too; copies.skeleton holds only its hash.
    bool ok = keep(skeletonHash, split.skeleton);
    for (const QByteArray &payload : split.payloads)
        ok = ok && keep(sha256(payload), payload);
    Statement insert(m_db,
                     "INSERT INTO copies(address, final_address, taken, status, title, size, hash, skeleton, text_hash, "
                     "origin) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    // An empty final address falls back to the address, and an invalid time to now. Size is the
    // HTML's length in bytes.
    insert.bind(1, copy.address)
        .bind(2, copy.finalAddress.isEmpty() ? copy.address : copy.finalAddress)
        .bind(3, qint64(copy.taken.isValid() ? copy.taken.toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch()))
        .bind(4, qint64(copy.status))
        .bind(5, copy.title)
        .bind(6, qint64(copy.html.size()))
        .bind(7, hash)
        .bind(8, skeletonHash)
        .bind(9, textHash)
        .bind(10, origin);
    ok = ok && insert.run();
    const qint64 id = ok ? sqlite3_last_insert_rowid(m_db) : 0;
    if (ok) {
        Statement words(m_db, "INSERT INTO copy_words(id, words) VALUES(?1, ?2)");
        words.bind(1, id).bind(2, Compress(text.toUtf8()));
        ok = words.run();
        // The index gets the same text as copy_words, which remove needs in order to delete it
        // again.
        Statement index(m_db, "INSERT INTO copy_text(rowid, words) VALUES(?1, ?2)");
        index.bind(1, id).bind(2, text);
        ok = ok && index.run();
        // One row for the skeleton and one for each payload, so that dropOrphans keeps those
        // blobs.
        Statement piece(m_db, "INSERT INTO copy_pieces(copy, hash) VALUES(?1, ?2)");
        piece.bind(1, id).bind(2, skeletonHash);
        ok = ok && piece.run();
        for (const QByteArray &payload : split.payloads) {
            piece.reset();
            piece.bind(1, id).bind(2, sha256(payload));
            ok = ok && piece.run();
        }
    }
    if (!ok) {
        if (error)
            *error = lastError();
        // Rolls back everything since BEGIN, including the removal of an identical copy.
        exec("ROLLBACK");
        return 0;
    }
    // Trimmed before COMMIT, so it is part of the same transaction.
    trimPage(copy.address);
    exec("COMMIT");
    // Pruning runs after the commit, in transactions of its own.
    prune();
    return id;
}

void PageStore::trimPage(const QString &address)
{
    QVector<qint64> extra;
    {
        // LIMIT -1 with an OFFSET returns every copy past the newest m_keepPerPage: with 5 kept
        // and 7 stored, the two oldest. The ids are gathered first, and the query is finalized
        // before any removal.
        Statement older(m_db, "SELECT id FROM copies WHERE address=?1 ORDER BY taken DESC, id DESC LIMIT -1 OFFSET ?2");
        older.bind(1, address).bind(2, qint64(m_keepPerPage));
        while (older.step())
            extra.append(older.integer(0));
    }
    for (qint64 id : extra)
        remove(id);
}

bool PageStore::remove(qint64 id)
{
    if (!m_db)
        return false;
    QString text;
    {
        // An id without a words row is taken as not stored, and nothing is removed.
        Statement words(m_db, "SELECT words FROM copy_words WHERE id=?1");
        words.bind(1, id);
        if (!words.step())
            return false;
        text = QString::fromUtf8(Decompress(words.blob(0)));
    }
    // An external-content FTS5 row is deleted by giving back its exact text.
    Statement unindex(m_db, "INSERT INTO copy_text(copy_text, rowid, words) VALUES('delete', ?1, ?2)");
    unindex.bind(1, id).bind(2, text);
    Statement drop(m_db, "DELETE FROM copies WHERE id=?1");
    drop.bind(1, id);
    Statement pieces(m_db, "DELETE FROM copy_pieces WHERE copy=?1");
    pieces.bind(1, id);
    Statement words(m_db, "DELETE FROM copy_words WHERE id=?1");
    words.bind(1, id);
    // Runs in this order and stops at the first failure.
    const bool ok = unindex.run() && drop.run() && pieces.run() && words.run();
    // Blobs used only by the removed copy go with it.
    dropOrphans();
    return ok;
}

void PageStore::dropOrphans()
{
    exec("DELETE FROM blobs WHERE NOT EXISTS (SELECT 1 FROM copy_pieces WHERE copy_pieces.hash = blobs.hash)");
}

bool PageStore::readdress(const QString &from, const QString &to)
{
    // Moving to the same address does nothing and succeeds when a database is open.
    if (!m_db || from == to)
        return m_db != nullptr;
    Statement move(m_db, "UPDATE copies SET address=?2 WHERE address=?1");
    move.bind(1, from).bind(2, to);
    const bool ok = move.run();
    // The merged copies may exceed the number kept per page, so the page is trimmed.
    trimPage(to);
    return ok;
}

QVector<StoredCopy> PageStore::copiesOf(const QString &address) const
{
    QVector<StoredCopy> out;
    if (!m_db)
        return out;
    Statement query(m_db, "SELECT id, address, final_address, taken, status, title, size, hash, origin FROM copies "
                          "WHERE address=?1 ORDER BY taken DESC, id DESC");
    query.bind(1, address);
    while (query.step()) {
        StoredCopy c;
        c.id = query.integer(0);
        c.address = query.text(1);
        c.finalAddress = query.text(2);
        // Times are stored as milliseconds since the epoch and read back as UTC.
        c.taken = QDateTime::fromMSecsSinceEpoch(query.integer(3), Qt::UTC);
        c.status = int(query.integer(4));
        c.title = query.text(5);
        c.size = query.integer(6);
        c.hash = query.blob(7);
        c.origin = query.text(8);
        out.append(c);
    }
    return out;
}

QHash<QString, int> PageStore::copyCounts() const
{
    QHash<QString, int> out;
    if (!m_db)
        return out;
    Statement query(m_db, "SELECT address, count(*) FROM copies GROUP BY address");
    while (query.step())
        out.insert(query.text(0), int(query.integer(1)));
    return out;
}

QByteArray PageStore::html(qint64 id) const
{
    if (!m_db)
        return QByteArray();
    // From the copy's skeleton hash to the skeleton blob, then to each payload blob by the hashes
    // it lists; any missing blob gives empty bytes.
    Statement copy(m_db, "SELECT skeleton FROM copies WHERE id=?1");
    copy.bind(1, id);
    if (!copy.step())
        return QByteArray();
    Statement blob(m_db, "SELECT data FROM blobs WHERE hash=?1");
    blob.bind(1, copy.blob(0));
    if (!blob.step())
        return QByteArray();
    const QByteArray skeleton = Decompress(blob.blob(0));
    QVector<QByteArray> payloads;
    for (const QByteArray &hash : SkeletonHashes(skeleton)) {
        blob.reset();
        blob.bind(1, hash);
        if (!blob.step())
            return QByteArray();
        payloads.append(Decompress(blob.blob(0)));
    }
    return JoinCopy(skeleton, payloads);
}

QString PageStore::text(qint64 id) const
{
    if (!m_db)
        return QString();
    Statement words(m_db, "SELECT words FROM copy_words WHERE id=?1");
    words.bind(1, id);
    // trimmed drops the line end that add appended.
    return words.step() ? QString::fromUtf8(Decompress(words.blob(0))).trimmed() : QString();
}

QVector<ContentHit> PageStore::search(const QString &words, int limit) const
{
    QVector<ContentHit> hits;
    if (!m_db)
        return hits;
    // Pieces of at least two characters, counted as code points; single characters are ignored.
    const QStringList pieces = [&words] {
        QStringList out;
        for (const QString &piece : words.simplified().split(' ', Qt::SkipEmptyParts))
            if (piece.toUcs4().size() >= 2)
                out << piece;
        return out;
    }();
    if (pieces.isEmpty())
        return hits;
    // The copies that hold every piece: pieces of three characters or more
    // through one MATCH (the index keeps no positions, so a piece longer
    // than three is checked in the text below); a piece of two through the
    // index's trigrams that start with it.
    std::optional<QSet<qint64>> candidates;
    // The first set found becomes the candidates, and each later set is intersected with them.
    auto narrow = [&candidates](QSet<qint64> found) {
        if (candidates)
            candidates->intersect(found);
        else
            candidates = std::move(found);
    };
    QStringList phrases;
    bool check = false;
    for (const QString &piece : pieces) {
        const QList<uint> characters = piece.toUcs4();
        if (characters.size() >= 3) {
            // Its trigrams, every one present.
            for (qsizetype i = 0; i + 3 <= characters.size(); ++i)
                phrases << quoted(QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()) + i, 3));
            // Trigrams alone do not prove a longer piece appears in order, so the text is checked
            // below.
            check = check || characters.size() > 3;
            continue;
        }
        // A two-character piece: every term in [low, low followed by U+10FFFF) starts with it. The
        // line end that add appends gives a pair at the very end of the text a trigram of its own.
        const QString low = piece.toLower();
        Statement docs(m_db, "SELECT DISTINCT doc FROM copy_instances WHERE term >= ?1 AND term < ?2");
        docs.bind(1, low).bind(2, low + QString::fromUcs4(U"\U0010FFFF", 1));
        QSet<qint64> found;
        while (docs.step())
            found.insert(docs.integer(0));
        narrow(std::move(found));
    }
    if (!phrases.isEmpty()) {
        Statement match(m_db, "SELECT rowid FROM copy_text WHERE copy_text MATCH ?1");
        match.bind(1, phrases.join(QLatin1String(" AND ")));
        QSet<qint64> found;
        while (match.step())
            found.insert(match.integer(0));
        narrow(std::move(found));
    }
    // A piece found nowhere ends the search.
    if (!candidates || candidates->isEmpty())
        return hits;
    // Newest copies first, at most one hit per address, and at most `limit` hits.
    Statement rows(m_db, "SELECT id, address, title FROM copies ORDER BY taken DESC, id DESC");
    QSet<QString> seen;
    while (rows.step() && hits.size() < limit) {
        const qint64 id = rows.integer(0);
        if (!candidates->contains(id))
            continue;
        const QString address = rows.text(1);
        if (seen.contains(address))
            continue;
        ContentHit hit;
        hit.copyId = id;
        hit.address = address;
        hit.title = rows.text(2);
        const QString body = text(id);
        bool all = true;
        // Runs only when some piece is longer than three characters; every piece must then occur
        // in the text, ignoring case.
        for (const QString &piece : pieces)
            all = all && (!check || body.contains(piece, Qt::CaseInsensitive));
        if (!all)
            continue;
        const QString &first = pieces.first();
        // Up to 30 characters on each side of the first piece, with "…" where the text is cut.
        const qsizetype at = body.indexOf(first, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            const qsizetype start = std::max<qsizetype>(0, at - 30);
            const qsizetype end = std::min(body.size(), at + first.size() + 30);
            hit.snippet = (start > 0 ? QStringLiteral("…") : QString()) + body.mid(start, end - start).simplified() +
                          (end < body.size() ? QStringLiteral("…") : QString());
        }
        // Marked only on a hit, so an older copy of the same address can still match.
        seen.insert(address);
        hits.append(hit);
    }
    return hits;
}

qint64 PageStore::diskBytes() const
{
    if (!m_db)
        return 0;
    // Pages on the freelist are not counted, so a removal lowers this even though the file keeps
    // its size.
    Statement pages(m_db, "SELECT (page_count - freelist_count) * page_size FROM pragma_page_count, pragma_freelist_count, pragma_page_size");
    return pages.step() ? pages.integer(0) : 0;
}

void PageStore::prune()
{
    if (!m_db)
        return;
    while (diskBytes() > m_budget) {
        // The oldest copy of a page that has another.
        Statement oldest(m_db, "SELECT id FROM copies c WHERE EXISTS (SELECT 1 FROM copies d WHERE d.address = c.address "
                               "AND d.id <> c.id) ORDER BY taken ASC, id ASC LIMIT 1");
        if (!oldest.step())
            break;
        const qint64 id = oldest.integer(0);
        if (!remove(id))
            break;
    }
}
