#pragma once
// What the JSON bookmark readers share: the parse of the whole text with
// its limits, and the walk that turns nested "children" lists into folders
// and items below an import root folder.

#include "exchange/importtree.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

// The largest JSON text a reader takes (a file, or a backup once unpacked).
constexpr qint64 kMaxJsonBytes = qint64(512) << 20;

// Parses `json` into its top object. False with the reason in plain words
// (the parser's message and where it stopped) when the text is no JSON
// object or nests deeper than the parser allows.
bool ParseJsonObject(const QByteArray &json, QJsonObject *object, QString *error);

// One entry of a "children" list as a reader sees it.
struct JsonEntry {
    enum Kind { Skip, Folder, Bookmark };
    Kind kind = Skip;
    QString name;        // folder name or bookmark title
    QString address;     // Bookmark
    QString remark;      // Bookmark, in the book's CR LF form
    QJsonArray children;  // Folder
};

using JsonEntryReader = std::function<JsonEntry(const QJsonObject &)>;

// Fills `folder`, which stands `depth` levels below the import root, with
// the entries of `children` and everything below them, in list order.
// Entries that are no objects are passed over. Folders deeper than
// MaxImportDepth() are not made (then `depthCut` is set) and their
// bookmarks go into the deepest folder above them. Works without
// recursion. `done` counts the entries met, for progress against `total`.
// Returns false when cancelled.
bool AddJsonChildren(URLFOLDER_T *folder, int depth, const QJsonArray &children, const JsonEntryReader &read,
                     const ImportControl &control, ProgressThrottle &progress, qint64 &done, qint64 total,
                     bool *depthCut);

// The whole of a JSON file of at most kMaxJsonBytes; false with
// CannotReadMessage in `error` otherwise.
bool ReadJsonFile(const QString &path, QByteArray *json, QString *error);

// The top folders of a JSON bookmark tree: each name with its "children".
using JsonRoots = std::vector<std::pair<QString, QJsonArray>>;

// A new import root folder named `rootName` with one folder per root, in
// order, each filled by AddJsonChildren; the outcome notes a cut nesting.
ImportOutcome FillJsonRoots(const QString &rootName, const JsonRoots &roots, const JsonEntryReader &read,
                            const ImportControl &control);

// The number of entries in `children` and in every "children" list below
// them: the whole of the walk's progress.
qint64 CountJsonEntries(const QJsonArray &children);

// Every line break (CR LF, a lone CR or LF) as CR LF, the way the book keeps
// the lines of a remark.
QString RemarkLines(const QString &text);
