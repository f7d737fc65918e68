/*
 * Keeps the sync ids of the book's folders and bookmarks in files beside the data file, and gives
 * them back to a freshly read book. Each record becomes a line of fingerprints: its depth, its
 * folder path as a chained hash of folder names, and hashes of its title and address.
 * SyncIdsOfBook and SyncIdsOfTree build the table from the book or from the kept sync base,
 * SyncIdsBytes and ParseSyncIds turn it into text and back, and ApplySyncIds fills records whose
 * id is zero. LoadSyncIds tries the ids file first and then the base file. The state file pairs
 * the server ETag with the data file's stamp, so the ETag is given back only while the file is
 * untouched.
 */
#include "sync/syncids.h"

#include "platform/atomicfile.h"
#include "sync/floccusxbel.h"
#include "sync/synctree.h"

#include <QFile>
#include <QIODevice>

#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace {

// ParseSyncIds rejects any other first line, so a file with another header reads as no table at
// all.
const QByteArray kHeader = "LinkerySyncIds 1";

std::uint64_t hashText(const std::string &text)
{
    // Texts are only ever compared through these 64-bit hashes, so equal titles or addresses
    // always give equal fingerprints.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::uint64_t hashPath(std::uint64_t parentPath, std::uint64_t name)
{
    // A folder's path chains its parent's path with its own title hash, so two folders of the same
    // name under different parents get different paths; the top level chains from 0.
    return (parentPath ^ name) * 1099511628211ull + 0x9E3779B97F4A7C15ull;
}

std::uint64_t mix(std::uint64_t a, std::uint64_t b)
{
    // Combines two fingerprints into an index key; b is scaled before hashPath, so swapping the
    // arguments gives another key.
    return hashPath(a, b * 31 + 7);
}

// The table of a walk in WalkBook's order, record by record.
class TableMaker {
public:
    // Returns the folder's path so the caller can hand it to the folder's sub-folders and items;
    // items carry their folder's path, not one of their own.
    std::uint64_t folder(std::uint64_t id, const std::string &name, int depth, std::uint64_t parentPath)
    {
        SyncIdEntry entry;
        entry.folder = true;
        entry.depth = depth;
        entry.id = id;
        entry.title = hashText(name);
        entry.path = hashPath(parentPath, entry.title);
        table.entries.push_back(entry);
        return entry.path;
    }
    void item(std::uint64_t id, const std::string &title, const std::string &address, int depth, std::uint64_t path)
    {
        SyncIdEntry entry;
        entry.depth = depth;
        entry.id = id;
        entry.title = hashText(title);
        entry.address = hashText(address);
        entry.path = path;
        table.entries.push_back(entry);
    }
    SyncIdTable table;
};

// Walks the book with each record's fingerprint: visit(entry, id, folder,
// parent), where `folder` is a folder itself or an item's folder, and
// `parent` the folder above a folder (nullptr at the top; items: nullptr).
template <class Visit>
void walkWithPaths(const URLBOOK_T &book, Visit &&visit)
{
    // Each folder's path and depth, kept for what it holds. The walk must reach a folder before
    // its sub-folders and items, or at() throws std::out_of_range.
    std::unordered_map<const URLFOLDER_T *, std::pair<std::uint64_t, int>> paths;
    WalkBook(
        book,
        [&](URLFOLDER_T *folder, URLFOLDER_T *parent, int depth) {
            const std::uint64_t parentPath = parent ? paths.at(parent).first : 0;
            SyncIdEntry entry;
            entry.folder = true;
            entry.depth = depth;
            entry.title = hashText(folder->name);
            entry.path = hashPath(parentPath, entry.title);
            paths.emplace(folder, std::make_pair(entry.path, depth));
            visit(entry, &folder->id, folder, parent);
        },
        [&](URLITEM_T *item, URLFOLDER_T *folder) {
            const auto &[path, depth] = paths.at(folder);
            SyncIdEntry entry;
            // An item sits one level deeper than the folder that holds it.
            entry.depth = depth + 1;
            entry.title = hashText(item->title);
            entry.address = hashText(item->address);
            entry.path = path;
            visit(entry, &item->id, folder, nullptr);
        });
}

}  // namespace

// All sync records sit beside the data file under added suffixes, so renaming the data file leaves
// them behind.
QString SyncIdsPath(const QString &dataFile)
{
    return dataFile + QStringLiteral(".syncids");
}

QString SyncBasePath(const QString &dataFile)
{
    return dataFile + QStringLiteral(".syncbase");
}

QString SyncPreviousBasePath(const QString &dataFile)
{
    return SyncBasePath(dataFile) + QStringLiteral(".previous");
}

QString SyncStatePath(const QString &dataFile)
{
    return dataFile + QStringLiteral(".syncstate");
}

namespace {

const QByteArray kStateHeader = "LinkerySyncState 1";

// Device, inode, size and modification time in nanoseconds: any rewrite of the data file after the
// ETag was kept changes this line.
QByteArray stampLine(const platform::FileStamp &stamp)
{
    return QByteArray::number(stamp.device) + ' ' + QByteArray::number(stamp.inode) + ' '
           + QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.modifiedNs);
}

}  // namespace

QByteArray UnchangedSyncEtag(const QString &dataFile)
{
    QFile file(SyncStatePath(dataFile));
    // A missing, unreadable or oversized state file gives an empty ETag, the same as a stale one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096)
        return QByteArray();
    const QList<QByteArray> lines = file.readAll().split('\n');
    const platform::FileStamp now = platform::StampOf(dataFile);
    if (lines.size() < 3 || lines[0] != kStateHeader || lines[1].isEmpty() || !now.exists
        || lines[2] != stampLine(now))
        return QByteArray();
    return lines[1];
}

void KeepSyncEtag(const QString &dataFile, const QByteArray &etag)
{
    const platform::FileStamp now = platform::StampOf(dataFile);
    // An empty ETag has nothing to keep, and one holding a newline would break the line format;
    // removing the file keeps a stale ETag from being read later.
    if (etag.isEmpty() || etag.contains('\n') || !now.exists) {
        QFile::remove(SyncStatePath(dataFile));
        return;
    }
    const QByteArray bytes = kStateHeader + '\n' + etag + '\n' + stampLine(now) + '\n';
    // Lost or stale, it only costs a whole sync.
    if (!platform::WriteFileAtomically(
            SyncStatePath(dataFile), [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); },
            nullptr, false))
        QFile::remove(SyncStatePath(dataFile));
}

bool HasSyncRecords(const QString &dataFile)
{
    return QFile::exists(SyncIdsPath(dataFile)) || QFile::exists(SyncBasePath(dataFile));
}

SyncIdTable SyncIdsOfBook(const URLBOOK_T &book, std::uint64_t highest)
{
    SyncIdTable table;
    walkWithPaths(book, [&table](SyncIdEntry entry, std::uint64_t *id, URLFOLDER_T *, URLFOLDER_T *) {
        entry.id = *id;
        table.entries.push_back(entry);
    });
    // The highest id never goes below the one passed in, even when the records holding higher ids
    // have been deleted from the book.
    table.highest = std::max(highest, HighestBookId(book));
    return table;
}

SyncIdTable SyncIdsOfTree(const SyncTree &tree)
{
    TableMaker maker;
    struct Level {
        const SyncNode *folder;
        std::size_t next;
        std::uint64_t path;
        int depth;
    };
    // An explicit stack instead of recursion: `next` is the index of the child to look at next,
    // and `path` and `depth` are those of the level's folder.
    std::vector<Level> stack{{&tree.root(), 0, 0, 0}};
    while (!stack.empty()) {
        Level &level = stack.back();
        const SyncNode &folder = *level.folder;
        // Sub-folders first, as the book keeps them; then the bookmarks.
        while (level.next < folder.children.size() && !tree.find(folder.children[level.next])->isFolder())
            ++level.next;
        // All sub-folders are done, so the folder's bookmarks follow them. The top level (depth 0)
        // writes no items.
        if (level.next == folder.children.size()) {
            if (level.depth > 0) {
                for (std::uint64_t child : folder.children) {
                    const SyncNode &node = *tree.find(child);
                    if (!node.isFolder())
                        maker.item(node.id, BookText(node.title), BookText(node.address), level.depth + 1, level.path);
                }
            }
            stack.pop_back();
            continue;
        }
        // `level` is not used after push_back, which may move the vector's storage and leave that
        // reference dangling.
        const SyncNode &child = *tree.find(folder.children[level.next++]);
        const std::uint64_t path = maker.folder(child.id, BookText(child.title), level.depth + 1, level.path);
        const int depth = level.depth + 1;
        stack.push_back({&child, 0, path, depth});
    }
    maker.table.highest = tree.highestId();
    return maker.table;
}

QByteArray SyncIdsBytes(const SyncIdTable &table)
{
    QByteArray out;
    // About 72 bytes a line, plus room for the header.
    out.reserve(static_cast<qsizetype>(table.entries.size()) * 72 + 64);
    out += kHeader + "\nhighest " + QByteArray::number(static_cast<qulonglong>(table.highest)) + "\n";
    // The longest line is about 86 characters (an int depth, a decimal id and three hex hashes),
    // so 128 bytes always hold it.
    char line[128];
    for (const SyncIdEntry &e : table.entries) {
        char *p = line;
        *p++ = e.folder ? 'F' : 'I';
        *p++ = ' ';
        p = std::to_chars(p, line + sizeof line, e.depth).ptr;
        *p++ = ' ';
        p = std::to_chars(p, line + sizeof line, e.id).ptr;
        *p++ = ' ';
        p = std::to_chars(p, line + sizeof line, e.path, 16).ptr;
        *p++ = ' ';
        p = std::to_chars(p, line + sizeof line, e.title, 16).ptr;
        if (!e.folder) {
            *p++ = ' ';
            p = std::to_chars(p, line + sizeof line, e.address, 16).ptr;
        }
        *p++ = '\n';
        out.append(line, p - line);
    }
    return out;
}

bool ParseSyncIds(const QByteArray &bytes, SyncIdTable &table)
{
    // Cleared first, so any failure below leaves an empty table rather than a partial one.
    table = SyncIdTable();
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || lines[0] != kHeader || !lines[1].startsWith("highest "))
        return false;
    bool ok = false;
    // mid(8) skips "highest " and its space; a number that does not parse fails the whole file.
    table.highest = lines[1].mid(8).toULongLong(&ok);
    if (!ok)
        return false;
    table.entries.reserve(static_cast<std::size_t>(lines.size()));
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        // Only the empty piece after the final newline is allowed; an empty line anywhere else has
        // one field and fails below.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        const QList<QByteArray> f = line.split(' ');
        SyncIdEntry e;
        e.folder = !f.isEmpty() && f[0] == "F";
        // Folder lines need exactly five fields and item lines six; any other first field fails,
        // so does a wrong count.
        if (f.size() != (e.folder ? 5 : 6) || (!e.folder && f[0] != "I"))
            return false;
        bool good[5];
        e.depth = f[1].toInt(&good[0]);
        e.id = f[2].toULongLong(&good[1]);
        e.path = f[3].toULongLong(&good[2], 16);
        e.title = f[4].toULongLong(&good[3], 16);
        // Set ahead because folders have no address, so the check below passes for them.
        good[4] = true;
        if (!e.folder)
            e.address = f[5].toULongLong(&good[4], 16);
        for (bool g : good) {
            if (!g)
                return false;
        }
        table.entries.push_back(e);
    }
    return true;
}

// Returns how many records got an id. Records that already hold an id keep it, and their ids go
// into `used`, so no id is ever given to two records.
std::size_t ApplySyncIds(URLBOOK_T &book, const SyncIdTable &table)
{
    // The book in the table's order, each record with its fingerprint.
    struct Record {
        SyncIdEntry entry;
        std::uint64_t *id;
        URLFOLDER_T *folder;  // folders: the folder itself; items: the item's folder
        URLFOLDER_T *parent;  // folders: the folder above, nullptr at the top
    };
    std::vector<Record> records;
    walkWithPaths(book, [&records](const SyncIdEntry &entry, std::uint64_t *id, URLFOLDER_T *folder,
                                   URLFOLDER_T *parent) { records.push_back({entry, id, folder, parent}); });
    std::unordered_set<std::uint64_t> used;
    for (const Record &record : records) {
        if (*record.id)
            used.insert(*record.id);
    }
    auto same = [](const SyncIdEntry &a, const SyncIdEntry &b) {
        return a.folder == b.folder && a.depth == b.depth && a.path == b.path && a.title == b.title
               && a.address == b.address;
    };
    // The book the ids were kept for: each record takes the id of its place.
    bool sameBook = records.size() == table.entries.size();
    for (std::size_t i = 0; sameBook && i < records.size(); ++i)
        sameBook = same(records[i].entry, table.entries[i]);
    std::size_t given = 0;
    if (sameBook) {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const std::uint64_t id = table.entries[i].id;
            // An id is given only to a record without one, only if it is nonzero, and only if no
            // other record already holds it.
            if (*records[i].id == 0 && id && used.insert(id).second) {
                *records[i].id = id;
                ++given;
            }
        }
        return given;
    }

    // Another program changed the book. What is left is matched by texts,
    // never a record with another one's id when all its texts differ:
    // a folder by its path, or by what it holds under the same folder (a
    // folder renamed); an item by its folder, title and address, then by
    // title and address anywhere (moved), then by its folder and one of
    // title and address (edited in place).
    using Index = std::unordered_map<std::uint64_t, std::vector<std::uint64_t>>;
    Index folders, exact, byTexts, byTitle, byAddress;
    // The table's folders: path, the path of the folder above, and the
    // fingerprints of the items they hold.
    struct KeptFolder {
        std::uint64_t id;
        std::uint64_t path;
        std::uint64_t parentPath;
    };
    std::vector<KeptFolder> keptFolders;
    std::unordered_map<std::uint64_t, std::unordered_set<std::uint64_t>> contentOfPath;
    std::unordered_map<std::uint64_t, std::uint64_t> pathOfId;
    // The path open at each depth, the top being 0. For example, from {0, p1, p2} a folder at
    // depth 1 resizes to {0}, takes 0 as its parent path and pushes its own path. A depth that
    // skips a level finds no parent and is dropped.
    std::vector<std::uint64_t> openPaths{0};
    for (const SyncIdEntry &e : table.entries) {
        if (e.folder) {
            if (e.depth < 1 || static_cast<std::size_t>(e.depth) > openPaths.size())
                continue;  // a damaged table: no path to place it under
            openPaths.resize(static_cast<std::size_t>(e.depth));
            const std::uint64_t parentPath = openPaths.back();
            openPaths.push_back(e.path);
            if (!e.id)
                continue;
            folders[e.path].push_back(e.id);
            keptFolders.push_back({e.id, e.path, parentPath});
            pathOfId[e.id] = e.path;
        } else {
            // Every item counts toward its folder's content, even one without an id, so renamed
            // folders can still be recognised by what they hold.
            contentOfPath[e.path].insert(mix(e.title, e.address));
            if (!e.id)
                continue;
            exact[mix(mix(e.path, e.title), e.address)].push_back(e.id);
            byTexts[mix(e.title, e.address) ^ 0x5bd1e995].push_back(e.id);
            byTitle[mix(e.path, e.title)].push_back(e.id);
            byAddress[mix(e.path, e.address) ^ 0x27d4eb2d].push_back(e.id);
        }
    }
    // Hands out the first candidate under the key that no record holds yet and marks it used; with
    // duplicates, the table's order decides.
    auto take = [&used](Index &index, std::uint64_t key, std::uint64_t &id) {
        const auto it = index.find(key);
        if (it == index.end())
            return false;
        for (std::uint64_t candidate : it->second) {
            if (used.insert(candidate).second) {
                id = candidate;
                return true;
            }
        }
        return false;
    };
    // The folder of the table a renamed folder is: under the same folder,
    // holding at least half of what the smaller of the two holds.
    auto renamed = [&](std::uint64_t parentPath, const URLFOLDER_T &folder) -> const KeptFolder * {
        // An empty folder has no content to compare, so it can only be matched by its path.
        if (folder.items.empty())
            return nullptr;
        std::unordered_set<std::uint64_t> content;
        for (const URLITEM_T *item : folder.items)
            content.insert(mix(hashText(item->title), hashText(item->address)));
        const KeptFolder *best = nullptr;
        std::size_t bestShared = 0;
        for (const KeptFolder &kept : keptFolders) {
            if (kept.parentPath != parentPath || used.count(kept.id))
                continue;
            const auto found = contentOfPath.find(kept.path);
            if (found == contentOfPath.end())
                continue;
            std::size_t shared = 0;
            for (std::uint64_t fingerprint : content)
                shared += found->second.count(fingerprint);
            const std::size_t smaller = std::min(content.size(), found->second.size());
            // For example, with 4 items in the book's folder and 6 in the kept one, 2 shared gives
            // 2*2 >= 4 and qualifies, but 1 shared does not. The highest share wins; on a tie the
            // first folder stays.
            if (shared * 2 >= smaller && shared > bestShared) {
                best = &kept;
                bestShared = shared;
            }
        }
        return best;
    };
    // Each book folder's path in the table's terms: a renamed folder's
    // records are found under its old name.
    std::unordered_map<const URLFOLDER_T *, std::uint64_t> keptPath;
    for (Record &record : records) {
        const SyncIdEntry &e = record.entry;
        if (e.folder) {
            // The walk reaches the folder above first, so at() finds its path in the table's
            // terms, even when it was renamed.
            const std::uint64_t parentPath = record.parent ? keptPath.at(record.parent) : 0;
            std::uint64_t path = hashPath(parentPath, e.title);
            if (*record.id) {
                // A folder that already has an id keeps the path the table knew that id by, so its
                // items are looked for under its old name. An id the table lacks keeps the hashed
                // path.
                const auto known = pathOfId.find(*record.id);
                if (known != pathOfId.end())
                    path = known->second;
            } else if (take(folders, path, *record.id)) {
                ++given;
            } else if (const KeptFolder *kept = renamed(parentPath, *record.folder)) {
                // renamed() does not mark its choice as used, so it is done here before the id is
                // given.
                used.insert(kept->id);
                *record.id = kept->id;
                path = kept->path;
                ++given;
            }
            keptPath.emplace(record.folder, path);
            continue;
        }
        if (*record.id)
            continue;
        const std::uint64_t path = keptPath.at(record.folder);
        // Tries from strictest to loosest: same folder, title and address, then the same texts
        // anywhere, then the same folder with the same title, then with the same address; the
        // first hit ends it.
        const bool found = take(exact, mix(mix(path, e.title), e.address), *record.id)
                           || take(byTexts, mix(e.title, e.address) ^ 0x5bd1e995, *record.id)
                           || take(byTitle, mix(path, e.title), *record.id)
                           || take(byAddress, mix(path, e.address) ^ 0x27d4eb2d, *record.id);
        given += found;
    }
    return given;
}

std::uint64_t LoadSyncIds(const QString &dataFile, URLBOOK_T &book)
{
    SyncIdTable table;
    QFile ids(SyncIdsPath(dataFile));
    // A readable ids file wins. The base file is read only when the ids file is missing or does
    // not parse.
    if (ids.open(QIODevice::ReadOnly) && ParseSyncIds(ids.readAll(), table)) {
        ApplySyncIds(book, table);
        return table.highest;
    }
    QFile base(SyncBasePath(dataFile));
    // A base over kMaxSyncFileBytes is not read, and the book's ids stay as they are.
    if (base.open(QIODevice::ReadOnly) && base.size() <= kMaxSyncFileBytes) {
        FloccusFile file;
        if (ReadFloccusXbel(base.readAll(), file, nullptr)) {
            table = SyncIdsOfTree(file.tree);
            ApplySyncIds(book, table);
            return table.highest;
        }
    }
    // Neither file gave a table: no ids were given, and the highest known id is 0.
    return 0;
}

bool SaveSyncIds(const QString &dataFile, const URLBOOK_T &book, std::uint64_t highest, QString *error)
{
    // The table is built from the ids the book holds now, with `highest` as the floor for the kept
    // highest id.
    const QByteArray bytes = SyncIdsBytes(SyncIdsOfBook(book, highest));
    // Whole or not at all, but not waited onto the disk: a file lost to a
    // crash is matched again from the base.
    return platform::WriteFileAtomically(
        SyncIdsPath(dataFile), [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); }, error,
        false);
}
