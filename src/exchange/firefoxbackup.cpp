/*
 * Reads Firefox bookmark backups, either mozLz4-packed or plain JSON, into a new import root
 * folder. ImportFirefoxBackup first tries the piece-wise path: readPieces pulls tokens from a
 * DeviceInput over the file, or from a MozLz4Input over the packed bytes. When that path gives
 * nothing, it reads the file whole and calls ReadFirefoxBackupDocument. That function unpacks with
 * UnpackMozLz4, parses a QJsonObject and passes the roots to FillJsonRoots with readEntry.
 * MozLz4Input is a resumable LZ4 block decoder whose state survives between read() calls. Both
 * paths share kRootNames, the tags-root skip and the check that the top object is a container.
 */
#include "exchange/firefoxbackup.h"

#include "exchange/jsonbookmarks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <lz4.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

namespace {

// memcmp compares sizeof kMagic bytes, so the terminating zero is checked along with the seven
// letters.
constexpr char kMagic[] = "mozLz40";  // with its terminating zero: 8 bytes
// The 8 magic bytes plus the 4-byte unpacked size; the LZ4 block starts right after.
constexpr qsizetype kHeaderSize = 12;

const QLatin1String kContainer("text/x-moz-place-container");
const QLatin1String kPlace("text/x-moz-place");

// The date in a backup's file name, "YYYY-MM-DD"; empty when it has none.
QString nameDate(const QString &fileName)
{
    // Anchored at the start, so only names that begin with "bookmarks-" and a date give a date;
    // captured(1) of a failed match is empty.
    static const QRegularExpression pattern(QStringLiteral("^bookmarks-([0-9]{4}-[0-9]{2}-[0-9]{2})"));
    return pattern.match(fileName).captured(1);
}

// Only the extension decides; a backup name without a date still counts and sorts below every
// dated one in NewestFirefoxBackup.
bool isBackupName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".jsonlz4")) || fileName.endsWith(QLatin1String(".json"));
}

// The first annotation with that name wins; an entry without "annos" gives an empty remark.
QString description(const QJsonObject &object)
{
    // Backups of older Firefox versions keep descriptions as annotations.
    for (const QJsonValue &anno : object.value(QLatin1String("annos")).toArray()) {
        const QJsonObject a = anno.toObject();
        if (a.value(QLatin1String("name")).toString() == QLatin1String("bookmarkProperties/description"))
            return RemarkLines(a.value(QLatin1String("value")).toString());
    }
    return {};
}

// Separators, unknown types, places whose "uri" is not a string and "place:" queries come back as
// a default-constructed entry. A folder keeps its raw "children" array for the caller to walk. A
// missing title gives an empty name.
JsonEntry readEntry(const QJsonObject &object)
{
    JsonEntry entry;
    const QString type = object.value(QLatin1String("type")).toString();
    if (type == kContainer) {
        entry.kind = JsonEntry::Folder;
        entry.children = object.value(QLatin1String("children")).toArray();
    } else if (type == kPlace) {
        const QJsonValue uri = object.value(QLatin1String("uri"));
        if (!uri.isString() || uri.toString().startsWith(QLatin1String("place:")))
            return entry;
        entry.kind = JsonEntry::Bookmark;
        entry.address = uri.toString();
        entry.remark = description(object);
    } else {
        return entry;
    }
    entry.name = object.value(QLatin1String("title")).toString();
    return entry;
}

}  // namespace

// The key tuples compare left to right. The date text sorts in date order because of its fixed
// YYYY-MM-DD layout, and an empty date sorts below any date. The modification time comes next, and
// the file name breaks the remaining ties so the result does not depend on listing order. The
// isEmpty test lets the first candidate win without comparing against the default key. A missing
// folder lists nothing and gives an empty path.
QString NewestFirefoxBackup(const QString &profileFolder)
{
    const QDir folder(QDir(profileFolder).filePath(QStringLiteral("bookmarkbackups")));
    QString newest;
    std::tuple<QString, QDateTime, QString> newestKey;
    for (const QFileInfo &info : folder.entryInfoList(QDir::Files)) {
        if (!isBackupName(info.fileName()))
            continue;
        auto key = std::make_tuple(nameDate(info.fileName()), info.lastModified(), info.fileName());
        if (newest.isEmpty() || key > newestKey) {
            newest = info.filePath();
            newestKey = std::move(key);
        }
    }
    return newest;
}

// A name with no date falls back to ImportRootNameForFile.
QString FirefoxBackupRootName(const QString &path)
{
    const QString date = nameDate(QFileInfo(path).fileName());
    return date.isEmpty() ? ImportRootNameForFile(path) : QCoreApplication::translate("FirefoxBackup", "From Firefox backup %1").arg(date);
}

namespace {

// The unpacked size a packed backup's header gives; false with the reason
// when the header is wrong.
bool mozLz4Header(QByteArrayView packed, qint64 *unpackedSize, QString *error)
{
    // The length test comes first so that the memcmp and the four size bytes never read past the
    // data.
    if (packed.size() < kHeaderSize || std::memcmp(packed.data(), kMagic, sizeof kMagic) != 0) {
        *error = QCoreApplication::translate("FirefoxBackup", "it does not start as a Firefox LZ4 file does");
        return false;
    }
    const auto *header = reinterpret_cast<const unsigned char *>(packed.data()) + sizeof kMagic;
    // Little-endian: the bytes 0x10, 0x27, 0x00, 0x00 give 0x2710 = 10000.
    const qint64 size = qint64(header[0]) | qint64(header[1]) << 8 | qint64(header[2]) << 16 | qint64(header[3]) << 24;
    const qint64 blockSize = packed.size() - kHeaderSize;
    // Checked before the plausibility test so that an oversized claim is reported as too large
    // rather than as damage; kMaxJsonBytes >> 20 turns the cap into MB.
    if (size > kMaxJsonBytes) {
        *error = QCoreApplication::translate("FirefoxBackup", "it would unpack to more than %1 MB").arg(kMaxJsonBytes >> 20);
        return false;
    }
    // An LZ4 block never unpacks to more than 255 times its size and a bit.
    if (size == 0 || blockSize > kMaxJsonBytes || size > blockSize * 255 + 64) {
        *error = QCoreApplication::translate("FirefoxBackup", "its header gives a wrong size; the file is damaged");
        return false;
    }
    *unpackedSize = size;
    return true;
}

// The LZ4 block format's rules for the end of a block.
constexpr size_t kMinMatch = 4;
// Both limits count from the end of the unpacked output, in m_size terms.
constexpr qint64 kLastLiterals = 5;    // the last bytes are always literals
constexpr qint64 kMatchStartLimit = 12;  // no match starts this near the end
constexpr size_t kHistory = 64 << 10;    // how far back a match reaches
// 64 KiB kept history plus 256 KiB of fresh output, 320 KiB in all.
constexpr size_t kWindow = kHistory + (256 << 10);

}  // namespace

// The buffer is exactly the claimed size, and LZ4_decompress_safe returns the count written or a
// negative value. Requiring got == size rejects a block that ends early as well as a broken one,
// and it also means every uninitialized byte of out has been written.
bool UnpackMozLz4(QByteArrayView packed, QByteArray *unpacked, QString *error)
{
    qint64 size = 0;
    if (!mozLz4Header(packed, &size, error))
        return false;
    const qint64 blockSize = packed.size() - kHeaderSize;
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int got = LZ4_decompress_safe(packed.data() + kHeaderSize, out.data(), static_cast<int>(blockSize),
                                        static_cast<int>(size));
    if (got != size) {
        *error = QCoreApplication::translate("FirefoxBackup", "its LZ4 data is damaged");
        return false;
    }
    *unpacked = std::move(out);
    return true;
}

// On a bad header no window is allocated. read() then finds nothing to deliver, and unpack()
// returns false from the Damaged case without touching the window, so read() gives -1.
MozLz4Input::MozLz4Input(QByteArrayView packed)
{
    if (!mozLz4Header(packed, &m_size, &m_headerError)) {
        m_state = Damaged;
        return;
    }
    m_in = reinterpret_cast<const unsigned char *>(packed.data()) + kHeaderSize;
    m_inEnd = reinterpret_cast<const unsigned char *>(packed.data()) + packed.size();
    m_window.reset(new char[kWindow]);
}

bool MozLz4Input::headerOk(QString *error) const
{
    if (error)
        *error = m_headerError;
    return m_headerError.isEmpty();
}

// Bytes already unpacked are handed out first; more are unpacked only once all of them are
// delivered, so a call may return fewer than max. Returns 0 after Finished and -1 on damage.
qint64 MozLz4Input::read(char *to, qint64 max)
{
    if (m_delivered == m_written) {
        if (m_state == Finished)
            return 0;
        if (m_written == kWindow) {  // keep the history a match may reach
            // Matches reach back at most kHistory bytes. For example, with m_written = 327680 the
            // bytes 262144..327679 move to 0..65535 and unpacking resumes at 65536. This keeps
            // m_written >= kHistory from the first compaction on.
            std::memmove(m_window.get(), m_window.get() + kWindow - kHistory, kHistory);
            m_written = m_delivered = kHistory;
        }
        if (!unpack())
            return -1;
    }
    const size_t n = std::min(size_t(max), m_written - m_delivered);
    std::memcpy(to, m_window.get() + m_delivered, n);
    m_delivered += n;
    return qint64(n);
}

// Unpacks into the window until it is full or the block ends. Stricter than
// the LZ4 library only where the block breaks the format's rules anyway.
bool MozLz4Input::unpack()
{
    // Damaged is sticky: later calls reach the Damaged case and fail at once.
    const auto fail = [this] {
        m_state = Damaged;
        return false;
    };
    // A length's further bytes: each 255 says another byte follows.
    const auto extend = [this](size_t *length) {
        unsigned char more;
        do {
            if (m_in == m_inEnd)
                return false;
            more = *m_in++;
            *length += more;
            if (qint64(*length) > m_size)
                return false;
        } while (more == 255);
        return true;
    };
    char *const window = m_window.get();
    // The loop leaves with the state, m_left and m_offset intact when the window fills, so a
    // literal run or a match cut off here goes on at the next call.
    while (m_written < kWindow) {
        switch (m_state) {
        case Token:
            if (m_in == m_inEnd)
                return fail();  // a block ends with literals
            m_token = *m_in++;
            // The high nibble is the literal count; the low nibble is kept in m_token for the
            // match that follows.
            m_left = m_token >> 4;
            if (m_left == 15 && !extend(&m_left))
                return fail();
            // Checked before any copy, so the literals fit both the remaining output and the
            // remaining input.
            if (m_produced + qint64(m_left) > m_size || size_t(m_inEnd - m_in) < m_left)
                return fail();
            m_state = Literals;
            [[fallthrough]];
        case Literals: {
            const size_t n = std::min(m_left, kWindow - m_written);
            std::memcpy(window + m_written, m_in, n);
            m_in += n;
            m_written += n;
            m_produced += qint64(n);
            m_left -= n;
            // Only a full window leaves literals pending, and continue then ends the loop.
            if (m_left)
                continue;
            // A block may only end right after literals, and by then the output must be exactly
            // the size the header gives.
            if (m_in == m_inEnd) {
                if (m_produced != m_size)
                    return fail();
                m_state = Finished;
                return true;
            }
            // The two offset bytes must be present and enough input must remain for the closing
            // literals, and no match may start within kMatchStartLimit bytes of the end.
            if (m_inEnd - m_in < 8 || m_produced > m_size - kMatchStartLimit)
                return fail();
            m_offset = size_t(m_in[0]) | size_t(m_in[1]) << 8;
            m_in += 2;
            // Since m_offset is at most 65535 and at most m_produced, window + m_written -
            // m_offset stays inside the window: before the first compaction m_written equals
            // m_produced, and after it m_written is at least kHistory.
            if (m_offset == 0 || qint64(m_offset) > m_produced)
                return fail();
            m_left = m_token & 15;
            if (m_left == 15 && !extend(&m_left))
                return fail();
            // The stored match length is the real one minus kMinMatch; a low nibble of 0 means 4
            // bytes.
            m_left += kMinMatch;
            // The last kLastLiterals bytes of the output must come from literals.
            if (m_produced + qint64(m_left) > m_size - kLastLiterals)
                return fail();
            m_state = Match;
            [[fallthrough]];
        }
        case Match: {
            const size_t n = std::min(m_left, kWindow - m_written);
            const char *from = window + m_written - m_offset;
            char *into = window + m_written;
            // When the source overlaps the destination, the byte-by-byte copy repeats the pattern;
            // for example, offset 1 and length 5 after "a" give "aaaaa".
            if (m_offset >= n) {
                std::memcpy(into, from, n);
            } else {
                for (size_t i = 0; i < n; ++i)
                    into[i] = from[i];
            }
            m_written += n;
            m_produced += qint64(n);
            m_left -= n;
            if (m_left == 0)
                m_state = Token;
            continue;
        }
        case Finished:
            return true;
        case Damaged:
            return false;
        }
    }
    return true;
}

namespace {

// Firefox's names for the roots that have no title, looked up by their "root" value.
const struct {
    const char *root;
    const char *name;
} kRootNames[] = {{"bookmarksMenuFolder", "menu"},
                  {"toolbarFolder", "toolbar"},
                  {"unfiledBookmarksFolder", "unfiled"},
                  {"mobileFolder", "mobile"}};

// Only marked for translation here; it is translated where it is used.
const char *const kNoTree = QT_TRANSLATE_NOOP("FirefoxBackup", "it holds no Firefox bookmark tree");

}  // namespace

// Only the 6-byte prefix is tested here; UnpackMozLz4 then checks the full 8-byte magic and
// reports a wrong one. The unpacked text is released once parsed, before the tree is filled.
ImportOutcome ReadFirefoxBackupDocument(const QByteArray &bytes, const QString &rootName, const ImportControl &control)
{
    QByteArray unpacked;
    const QByteArray *json = &bytes;
    if (bytes.startsWith(QByteArrayView("mozLz4"))) {
        QString error;
        if (!UnpackMozLz4(bytes, &unpacked, &error))
            return ImportOutcome::failed(error);
        json = &unpacked;
    }
    if (control.cancelled())
        return ImportOutcome::cancelled();
    QJsonObject top;
    QString error;
    if (!ParseJsonObject(*json, &top, &error))
        return ImportOutcome::failed(error);
    unpacked.clear();
    if (top.value(QLatin1String("type")).toString() != kContainer)
        return ImportOutcome::failed(QCoreApplication::translate("FirefoxBackup", kNoTree));

    // The top level: the containers in the places root.
    JsonRoots roots;
    // Entries that are not containers are skipped, and so is the tags root. A title wins; the
    // kRootNames name is used only when the title is empty.
    for (const QJsonValue &value : top.value(QLatin1String("children")).toArray()) {
        const QJsonObject object = value.toObject();
        if (object.value(QLatin1String("type")).toString() != kContainer)
            continue;
        const QString root = object.value(QLatin1String("root")).toString();
        if (root == QLatin1String("tagsFolder"))
            continue;
        QString name = object.value(QLatin1String("title")).toString();
        for (const auto &known : kRootNames) {
            if (name.isEmpty() && root == QLatin1String(known.root))
                name = QLatin1String(known.name);
        }
        roots.emplace_back(std::move(name), object.value(QLatin1String("children")).toArray());
    }

    return FillJsonRoots(rootName, roots, readEntry, control);
}

namespace {

// The same key and type strings that readEntry uses.
const JsonEntryFormat kEntries{"title", "uri", "text/x-moz-place-container", "text/x-moz-place", true};

using Token = JsonPullReader::Token;
using Roots = std::vector<std::pair<std::string, DetachedFolder>>;

// The containers of the places root, the reader at the value of its
// "children"; false when the reader failed or the user cancelled.
bool readRoots(JsonPullReader &reader, JsonTreeReader &tree, Roots *roots)
{
    Token token = reader.next();
    // A "children" value that is not an array gives no roots but is not a failure.
    if (token != JsonPullReader::ArrayStart)
        return reader.skipValue(token);
    while ((token = reader.next()) != JsonPullReader::ArrayEnd) {
        if (token != JsonPullReader::ObjectStart) {
            if (!reader.skipValue(token))
                return false;
            continue;
        }
        std::string type, root, title;
        DetachedFolder folder;
        while ((token = reader.next()) == JsonPullReader::Key) {
            const std::string_view key = reader.text();
            bool ok = true;
            if (key == "type") {
                ok = tree.readText(&type);
            } else if (key == "root") {
                ok = tree.readText(&root);
            } else if (key == "title") {
                ok = tree.readText(&title);
            } else if (key == "children") {
                folder = DetachedFolder();
                const Token value = reader.next();
                if (value == JsonPullReader::ArrayStart) {
                    folder = DetachedFolder(std::string());
                    ok = tree.readChildren(folder.get(), 1);
                } else {
                    ok = reader.skipValue(value);
                }
            } else {
                ok = reader.skipValue(reader.next());
            }
            if (!ok)
                return false;
        }
        // Anything but ObjectEnd after the keys means the reader failed.
        if (token != JsonPullReader::ObjectEnd)
            return false;
        if (type != kEntries.folderType || root == "tagsFolder")
            continue;
        for (const auto &known : kRootNames) {
            if (title.empty() && root == known.root)
                title = known.name;
        }
        roots->emplace_back(std::move(title), std::move(folder));
    }
    return true;
}

// The text read a piece at a time; nothing when the piece-wise reader does
// not take it (then ReadFirefoxBackupDocument reads it).
std::optional<ImportOutcome> readPieces(TextInput &input, qint64 total, const QString &rootName,
                                        const ImportControl &control)
{
    if (control.cancelled())
        return ImportOutcome::cancelled();
    JsonPullReader reader(input, kMaxJsonBytes);
    JsonTreeReader tree(reader, kEntries, control, total);
    if (reader.next() != JsonPullReader::ObjectStart)
        return tree.stopped();
    std::string type;
    Roots roots;
    Token token;
    while ((token = reader.next()) == JsonPullReader::Key) {
        bool ok = true;
        if (reader.text() == "type") {
            ok = tree.readText(&type);
        } else if (reader.text() == "children") {
            roots.clear();
            ok = readRoots(reader, tree, &roots);
        } else {
            ok = reader.skipValue(reader.next());
        }
        if (!ok)
            return tree.stopped();
    }
    if (token != JsonPullReader::ObjectEnd || reader.next() != JsonPullReader::End)
        return tree.stopped();
    if (type != kEntries.folderType)
        return ImportOutcome::failed(QCoreApplication::translate("FirefoxBackup", kNoTree));
    return JsonRootsOutcome(rootName, std::move(roots), tree);
}

// The packed backup's text read a piece at a time; nothing when its header
// is wrong or the piece-wise readers do not take it.
std::optional<ImportOutcome> readPackedPieces(QByteArrayView packed, const QString &rootName,
                                              const ImportControl &control)
{
    // A wrong header gives nothing, so ReadFirefoxBackupDocument runs and UnpackMozLz4 reports the
    // reason.
    MozLz4Input input(packed);
    if (!input.headerOk())
        return std::nullopt;
    return readPieces(input, input.size(), rootName, control);
}

bool isPacked(QByteArrayView bytes)
{
    // Only the first 6 bytes; the full magic is left to mozLz4Header.
    return bytes.startsWith(QByteArrayView("mozLz4"));
}

}  // namespace

std::optional<ImportOutcome> ReadFirefoxBackupPieces(QByteArrayView bytes, const QString &rootName,
                                                     const ImportControl &control)
{
    if (isPacked(bytes))
        return readPackedPieces(bytes, rootName, control);
    BytesInput input(bytes);
    return readPieces(input, bytes.size(), rootName, control);
}

ImportOutcome ReadFirefoxBackup(const QByteArray &bytes, const QString &rootName, const ImportControl &control)
{
    std::optional<ImportOutcome> outcome = ReadFirefoxBackupPieces(bytes, rootName, control);
    // The whole document is read only when the piece-wise path declines.
    return outcome ? std::move(*outcome) : ReadFirefoxBackupDocument(bytes, rootName, control);
}

// peek does not move the position, so DeviceInput reads from byte 0. A read error or an oversized
// packed file leaves outcome empty, and the file is then closed and read again whole by
// ReadJsonFile, which gives the reason. Every failure reason is set into a sentence naming the
// file, for example "... is not a Firefox bookmark backup: its LZ4 data is damaged."
ImportOutcome ImportFirefoxBackup(const QString &path, const ImportControl &control)
{
    const QString rootName = FirefoxBackupRootName(path);
    QFile file(path);
    QString error;
    if (!OpenImportFile(file, kMaxJsonBytes, &error))
        return ImportOutcome::failed(error);
    std::optional<ImportOutcome> outcome;
    if (isPacked(file.peek(6))) {
        const QByteArray packed = file.readAll();  // small beside what it unpacks to
        if (file.error() == QFileDevice::NoError && packed.size() <= kMaxJsonBytes)
            outcome = readPackedPieces(packed, rootName, control);
    } else {
        DeviceInput input(file);
        outcome = readPieces(input, file.size(), rootName, control);
    }
    if (!outcome) {
        file.close();
        QByteArray bytes;
        if (!ReadJsonFile(path, &bytes, &error))
            return ImportOutcome::failed(error);
        outcome = ReadFirefoxBackupDocument(bytes, rootName, control);
    }
    if (outcome->status == ImportOutcome::Failed)
        outcome->message = QCoreApplication::translate("FirefoxBackup", "The file \"%1\" is not a Firefox bookmark backup: %2.")
                               .arg(QDir::toNativeSeparators(path), outcome->message);
    return std::move(*outcome);
}
