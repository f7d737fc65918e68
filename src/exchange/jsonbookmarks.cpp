/*
 * Turns JSON bookmark trees into folders and items below an import root, in two ways. On the
 * document way, ReadJsonFile loads the whole capped file, ParseJsonObject parses it, and
 * FillJsonRoots counts the entries for progress and has AddJsonChildren walk each root list with
 * an explicit stack, asking a per-format reader what each object is. On the streaming way,
 * JsonTreeReader pulls tokens from JsonPullReader, gathers an entry's fields until its object
 * ends, builds its children into a DetachedFolder, and then hangs the entry in its parent;
 * JsonRootsOutcome puts the top folders under the root. Both flatten nesting past
 * MaxImportDepth().
 */
#include "exchange/jsonbookmarks.h"

#include "platform/codepage.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <vector>

// A document whose top is an array or a single value parses without error but is refused by the
// second check.
bool ParseJsonObject(const QByteArray &json, QJsonObject *object, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QCoreApplication::translate("Jsonbookmarks", "%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        *error = QCoreApplication::translate("Jsonbookmarks", "it holds no JSON object");
        return false;
    }
    *object = document.object();
    return true;
}

qint64 CountJsonEntries(const QJsonArray &children)
{
    // Every value of a list counts, object or not, because AddJsonChildren advances `done` for
    // each one; only the "children" array of an object value is followed.
    qint64 count = 0;
    std::vector<QJsonArray> pending{children};
    while (!pending.empty()) {
        const QJsonArray list = std::move(pending.back());
        pending.pop_back();
        count += list.size();
        for (const QJsonValue &value : list) {
            const QJsonValue below = value.toObject().value(QLatin1String("children"));
            if (below.isArray())
                pending.push_back(below.toArray());
        }
    }
    return count;
}

bool AddJsonChildren(URLFOLDER_T *folder, int depth, const QJsonArray &children, const JsonEntryReader &read,
                     const ImportControl &control, ProgressThrottle &progress, qint64 &done, qint64 total,
                     bool *depthCut)
{
    struct Level {
        QJsonArray list;
        qsizetype next;
        URLFOLDER_T *folder;  // where the list's entries go
        int depth;            // of that folder, below the import root
    };
    const bool utf8 = platform::isUtf8CodePage();
    const auto narrow = [utf8](const QString &text) { return utf8 ? text.toStdString() : NarrowText(text); };
    std::vector<Level> levels{{children, 0, folder, depth}};
    while (!levels.empty()) {
        Level &level = levels.back();
        if (level.next >= level.list.size()) {
            levels.pop_back();
            continue;
        }
        // Checked at done 0, 1024, 2048 and so on; `done` runs on across the roots of one import,
        // so the spacing does not restart with each call.
        if ((done & 1023) == 0) {
            if (control.cancelled())
                return false;
            progress.report(done, total);
        }
        const QJsonValue value = level.list.at(level.next++);
        ++done;
        if (!value.isObject())
            continue;
        JsonEntry entry = read(value.toObject());
        if (entry.kind == JsonEntry::Bookmark) {
            level.folder->items.push_back(
                new URLITEM_T{narrow(entry.name), narrow(entry.address), narrow(entry.remark)});
        } else if (entry.kind == JsonEntry::Folder) {
            URLFOLDER_T *into = level.folder;
            int intoDepth = level.depth;
            // At the deepest allowed level no folder is made: the children list is pushed with the
            // same folder and depth, so its bookmarks land here, and every folder further down
            // takes this branch again.
            if (level.depth >= MaxImportDepth()) {
                if (depthCut)
                    *depthCut = true;
            } else {
                into = new URLFOLDER_T{narrow(entry.name), {}, {}};
                level.folder->folders.push_back(into);
                intoDepth = level.depth + 1;
            }
            // `level` is not used after this: the push may move it.
            levels.push_back({std::move(entry.children), 0, into, intoDepth});
        }
    }
    return true;
}

QString RemarkLines(const QString &text)
{
    // Text without line breaks is returned as it is. Otherwise "a\rb\nc\r\nd" becomes
    // "a\r\nb\r\nc\r\nd": a CR directly followed by LF gives one CR LF, not two.
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString lines;
    lines.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(QLatin1String("\r\n"));
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            lines.append(c);
        }
    }
    return lines;
}

bool ReadJsonFile(const QString &path, QByteArray *json, QString *error)
{
    QFile file(path);
    if (!OpenImportFile(file, kMaxJsonBytes, error))
        return false;
    *json = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = CannotReadMessage(path, file.errorString());
        return false;
    }
    if (json->size() > kMaxJsonBytes) {  // grew while it was read
        *error = CannotReadMessage(path, QCoreApplication::translate("Jsonbookmarks", "it is larger than %1 MB").arg(kMaxJsonBytes >> 20));
        return false;
    }
    return true;
}

ImportOutcome FillJsonRoots(const QString &rootName, const JsonRoots &roots, const JsonEntryReader &read,
                            const ImportControl &control)
{
    qint64 total = 0;
    for (const auto &root : roots)
        total += CountJsonEntries(root.second);
    ImportOutcome outcome;
    outcome.root = DetachedFolder(NarrowText(rootName));
    ProgressThrottle progress(control);
    qint64 done = 0;
    bool depthCut = false;
    for (const auto &[name, children] : roots) {
        auto *folder = new URLFOLDER_T{NarrowText(name), {}, {}};
        outcome.root->folders.push_back(folder);
        // Depth 1, because each root's folder stands one level below the import root. On a cancel
        // the partly filled `outcome` is destroyed, and its DetachedFolder frees everything made
        // so far.
        if (!AddJsonChildren(folder, 1, children, read, control, progress, done, total, &depthCut))
            return ImportOutcome::cancelled();
    }
    // Forces the last step even when `done` fell short of `total`, as happens when an entry with
    // "children" is not read as a folder.
    progress.report(total, total);
    if (depthCut)
        outcome.message = DepthCutNote(true);
    return outcome;
}

std::string RemarkLines(std::string_view utf8)
{
    std::string lines;
    lines.reserve(utf8.size() + 16);
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Works byte by byte on UTF-8, which holds up because CR and LF bytes never occur inside a
        // multi-byte sequence.
        const char c = utf8[i];
        if (c == '\r' || c == '\n') {
            lines += "\r\n";
            if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')
                ++i;
        } else {
            lines += c;
        }
    }
    return lines;
}

// One entry of a "children" list while its fields are read.
struct JsonTreeReader::Entry {
    // The fields wait in the entry until its object ends, because keys come in any order. Holding
    // the children in a DetachedFolder frees a partly read subtree if reading stops.
    int depth;  // of the folder it makes, below the import root
    std::string type, name, address, remark;
    bool typed = false;      // its "type" is a string
    bool addressed = false;  // its address is a string
    DetachedFolder children;  // what its "children" list holds so far
};

JsonTreeReader::JsonTreeReader(JsonPullReader &reader, const JsonEntryFormat &format, const ImportControl &control,
                               qint64 total)
    : m_reader(reader), m_format(format), m_control(control), m_progress(control), m_total(total),
      m_utf8(platform::isUtf8CodePage())
{
}

std::string JsonTreeReader::narrow(std::string_view utf8) const
{
    // The reader hands out well-formed UTF-8 only.
    return m_utf8 ? std::string(utf8) : NarrowFromUtf8(utf8, false);
}

bool JsonTreeReader::checkpoint()
{
    // The post-increment makes the first call check, and after it every 1024th token. Progress is
    // measured in bytes, as the reader's offset capped at the total. m_cancelled lets stopped()
    // tell a cancel apart from a reader failure.
    if ((m_tokens++ & 1023) == 0) {
        if (m_control.cancelled()) {
            m_cancelled = true;
            return false;
        }
        m_progress.report(std::min(m_reader.offset(), m_total), m_total);
    }
    return true;
}

bool JsonTreeReader::readText(std::string *text, bool *isString)
{
    const JsonPullReader::Token value = m_reader.next();
    // `isString` lets a caller tell an empty string from a value of another kind, which `typed`
    // and `addressed` rely on; every token goes through skipValue, and its answer is returned.
    const bool string = value == JsonPullReader::String;
    if (isString)
        *isString = string;
    if (string)
        text->assign(m_reader.text());
    else
        text->clear();
    return m_reader.skipValue(value);
}

bool JsonTreeReader::readAnnos(std::string *description)
{
    description->clear();
    JsonPullReader::Token token = m_reader.next();
    if (token != JsonPullReader::ArrayStart)
        return m_reader.skipValue(token);
    bool found = false;
    std::string name, value;
    while ((token = m_reader.next()) != JsonPullReader::ArrayEnd) {
        if (token != JsonPullReader::ObjectStart) {
            if (!m_reader.skipValue(token))
                return false;
            continue;
        }
        name.clear();
        value.clear();
        while ((token = m_reader.next()) == JsonPullReader::Key) {
            const std::string_view key = m_reader.text();
            if (key == "name") {
                if (!readText(&name))
                    return false;
            } else if (key == "value") {
                if (!readText(&value))
                    return false;
            } else if (!m_reader.skipValue(m_reader.next())) {
                return false;
            }
        }
        if (token != JsonPullReader::ObjectEnd)
            return false;
        if (!found && name == "bookmarkProperties/description") {
            found = true;
            *description = RemarkLines(std::string_view(value));
        }
    }
    return true;
}

void JsonTreeReader::add(Entry &entry, URLFOLDER_T *into)
{
    // An entry whose "type" was missing or no string is dropped, even with children already read;
    // its DetachedFolder then frees them.
    if (!entry.typed)
        return;
    if (entry.type == m_format.folderType) {
        // entry.depth is the depth the folder would have, so this is the same cut as
        // AddJsonChildren's depth >= MaxImportDepth() on the parent's level. Its child folders
        // were deeper still, so they were already flattened into `children`.
        if (entry.depth > MaxImportDepth()) {
            // Its folders were cut already; its bookmarks go up a level.
            m_depthCut = true;
            if (entry.children) {
                auto &items = entry.children->items;
                into->items.insert(into->items.end(), items.begin(), items.end());
                // Clearing the moved item pointers keeps the DetachedFolder's destructor from
                // freeing items that now belong to `into`.
                items.clear();
            }
            return;
        }
        URLFOLDER_T *folder = entry.children ? entry.children.release() : new URLFOLDER_T;
        folder->name = narrow(entry.name);
        into->folders.push_back(folder);
    } else if (entry.type == m_format.bookmarkType && entry.addressed
               && !(m_format.places && std::string_view(entry.address).substr(0, 6) == "place:")) {
        // A bookmark needs its address as a string; with `places`, addresses that start with
        // "place:" are left out.
        into->items.push_back(new URLITEM_T{narrow(entry.name), narrow(entry.address), narrow(entry.remark)});
    }
}

// Entering a "children" array pushes a list and leaves entry mode; the array's closing bracket
// pops that list and returns to the entry that owns it; the entry's closing brace hangs it in the
// folder of the list around it. The walk ends when the list the caller opened closes.
bool JsonTreeReader::readChildren(URLFOLDER_T *folder, int depth)
{
    struct List {
        URLFOLDER_T *folder;
        int depth;
    };
    // Lists and the entries that hold them, one inside the other: the
    // innermost is an entry when `inEntry`.
    std::vector<List> lists{{folder, depth}};
    std::vector<Entry> entries;
    bool inEntry = false;
    for (;;) {
        if (!checkpoint())
            return false;
        const JsonPullReader::Token token = m_reader.next();
        if (!inEntry) {
            if (token == JsonPullReader::ArrayEnd) {
                lists.pop_back();
                if (lists.empty())
                    return true;
                inEntry = true;
            } else if (token == JsonPullReader::ObjectStart) {
                // An entry's depth is one below its list's folder. The vector may move its entries
                // as it grows, so `entry` is looked up again on each pass; the folder pointers in
                // `lists` stay valid, because a moved DetachedFolder keeps the same heap folder.
                entries.push_back(Entry{lists.back().depth + 1, {}, {}, {}, {}, false, false, {}});
                inEntry = true;
            } else if (!m_reader.skipValue(token)) {
                return false;
            }
            continue;
        }
        Entry &entry = entries.back();
        if (token == JsonPullReader::ObjectEnd) {
            add(entry, lists.back().folder);
            entries.pop_back();
            inEntry = false;
            continue;
        }
        if (token != JsonPullReader::Key)
            return false;
        const std::string_view key = m_reader.text();
        bool ok = true;
        if (key == "type") {
            ok = readText(&entry.type, &entry.typed);
        } else if (key == m_format.nameKey) {
            ok = readText(&entry.name);
        } else if (key == m_format.addressKey) {
            ok = readText(&entry.address, &entry.addressed);
        } else if (key == "children") {
            // A repeated "children" key frees what the earlier one built; a value that is no array
            // leaves no children.
            entry.children = DetachedFolder();
            const JsonPullReader::Token value = m_reader.next();
            if (value == JsonPullReader::ArrayStart) {
                entry.children = DetachedFolder(std::string());
                lists.push_back({entry.children.get(), entry.depth});
                inEntry = false;
            } else {
                ok = m_reader.skipValue(value);
            }
        } else if (m_format.places && key == "annos") {
            ok = readAnnos(&entry.remark);
        } else {
            ok = m_reader.skipValue(m_reader.next());
        }
        if (!ok)
            return false;
    }
}

ImportOutcome JsonRootsOutcome(const QString &rootName, std::vector<std::pair<std::string, DetachedFolder>> roots,
                               JsonTreeReader &tree)
{
    ImportOutcome outcome;
    outcome.root = DetachedFolder(NarrowText(rootName));
    for (auto &[name, folder] : roots) {
        // A top folder with no children read becomes an empty folder. The top names arrive as
        // UTF-8 and go through the reader's narrow, while the wide rootName goes through
        // NarrowText.
        URLFOLDER_T *top = folder ? folder.release() : new URLFOLDER_T;
        top->name = tree.narrow(name);
        outcome.root->folders.push_back(top);
    }
    tree.finish();
    if (tree.depthCut())
        outcome.message = DepthCutNote(true);
    return outcome;
}
