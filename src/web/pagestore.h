#pragma once
// Where the copies of pages live, no window: beside the data file in a
// folder of its own (`<data file>.pages/`), an SQLite database of the copies
// (the address as the bookmark holds it, the final address, time, HTTP
// status, title, size, the text, the content's hash) and their bytes
// compressed with zstd. A copy is kept as its HTML without the inline
// resources' payloads plus those resources' raw bytes, every piece stored
// once per SHA-256, so a stylesheet or picture shared by many pages and a
// page copied again unchanged cost nothing more.
//
// Copies are found by the bookmark's address (the data file has no ids):
// moved, renamed or brought by sync, a bookmark finds them; an address
// changed by the link check takes them along (readdress()). A page keeps at
// most `keepPerPage` copies, a new one only when its text changed; over the
// space budget the oldest extra copies go first, never a page's only one.
//
// Text search: SQLite FTS5 with the trigram tokenizer, its index without
// positions (a quarter of the size): a piece of three characters is one
// trigram; a longer one is looked up by its trigrams and then checked in the
// copy's text; a piece of two (书签) through the index's own trigrams that
// start with it, so it is no scan of the text either.
// Every statement takes its values as bound parameters.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

class Settings;
struct PageCopy;
struct sqlite3;

struct StoredCopy {
    qint64 id = 0;
    QString address;
    QString finalAddress;
    QDateTime taken;
    int status = 0;
    QString title;
    qint64 size = 0;      // bytes of the HTML file the copy gives
    QByteArray hash;      // SHA-256 of that file
    QString origin;       // "web", "mhtml", "html"
};

struct ContentHit {
    QString address;
    qint64 copyId = 0;
    QString title;
    QString snippet;      // a few words around the match
};

class PageStore {
public:
    PageStore();
    ~PageStore();
    PageStore(const PageStore &) = delete;
    PageStore &operator=(const PageStore &) = delete;

    // "<data file>.pages" beside the data file.
    static QString FolderFor(const QString &dataFile);

    // Whether `folder` holds a store already (reading needs no new one).
    static bool Exists(const QString &folder);

    // Opens (creating) the store in `folder`; false with `error` when it
    // cannot, or SQLite lacks FTS5.
    bool open(const QString &folder, QString *error = nullptr);
    bool isOpen() const { return m_db != nullptr; }
    void close();

    qint64 budget() const { return m_budget; }
    void setBudget(qint64 bytes) { m_budget = bytes; }
    int keepPerPage() const { return m_keepPerPage; }
    void setKeepPerPage(int n) { m_keepPerPage = std::max(1, n); }

    // Keeps a copy made of `copy.address` (which must have succeeded);
    // `origin` as StoredCopy's. A copy whose text is the newest copy's
    // replaces it. Then the page's extra copies and the budget are
    // enforced. Returns the new copy's id, 0 on failure.
    qint64 add(const PageCopy &copy, const QString &origin = QStringLiteral("web"), QString *error = nullptr);

    // The copies of an address, newest first.
    QVector<StoredCopy> copiesOf(const QString &address) const;
    // How many copies each address has.
    QHash<QString, int> copyCounts() const;
    // The copy as one HTML file; empty when there is none.
    QByteArray html(qint64 id) const;
    QString text(qint64 id) const;
    bool remove(qint64 id);
    // Every copy of `from` from now on belongs to `to`.
    bool readdress(const QString &from, const QString &to);

    // Copies holding every word of `words` (blank-separated; each of two
    // characters or more), at most one hit per address, newest copy first.
    QVector<ContentHit> search(const QString &words, int limit = 1000) const;

    // Bytes the database takes on disk, and what its copies would take as
    // files.
    qint64 diskBytes() const;
    // Drops the oldest extra copies while over the budget.
    void prune();

private:
    bool exec(const char *sql, QString *error = nullptr) const;
    void trimPage(const QString &address);
    void dropOrphans();
    QString lastError() const;

    sqlite3 *m_db = nullptr;
    QString m_folder;
    qint64 m_budget = 2LL * 1024 * 1024 * 1024;
    int m_keepPerPage = 5;
};

// The store's bytes of a copy and back: `html` split into its text without
// the payloads of data: addresses larger than a kilobyte, and those
// payloads' bytes (decoded); JoinCopy puts them back.
struct SplitHtml {
    QByteArray skeleton;          // the pieces' table and the text
    QVector<QByteArray> payloads; // raw bytes, in order
};
SplitHtml SplitCopy(const QByteArray &html);
QByteArray JoinCopy(const QByteArray &skeleton, const QVector<QByteArray> &payloads);
// The hashes a skeleton names, in order.
QVector<QByteArray> SkeletonHashes(const QByteArray &skeleton);

// The store's settings from Linkery.ini: [PAGES] BUDGET_MB (the space
// budget, 2048 when not set) and KEEP (copies a page keeps, 5; 1 to 50).
void ApplyPageSettings(PageStore &store, const Settings &settings);

// zstd.
QByteArray Compress(const QByteArray &bytes);
QByteArray Decompress(const QByteArray &bytes, qint64 maxSize = 512LL * 1024 * 1024);
