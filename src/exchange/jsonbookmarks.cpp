#include "exchange/jsonbookmarks.h"

#include "platform/codepage.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <vector>

bool ParseJsonObject(const QByteArray &json, QJsonObject *object, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("%1 at byte %2").arg(parseError.errorString()).arg(parseError.offset);
        return false;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("it holds no JSON object");
        return false;
    }
    *object = document.object();
    return true;
}

qint64 CountJsonEntries(const QJsonArray &children)
{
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
        *error = CannotReadMessage(path, QStringLiteral("it is larger than %1 MB").arg(kMaxJsonBytes >> 20));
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
        if (!AddJsonChildren(folder, 1, children, read, control, progress, done, total, &depthCut))
            return ImportOutcome::cancelled();
    }
    progress.report(total, total);
    if (depthCut)
        outcome.message = DepthCutNote(true);
    return outcome;
}
