#pragma once
// What the JSON bookmark readers share: the walk that turns nested
// "children" lists into folders and items below an import root folder, once
// over text read a piece at a time (JsonTreeReader), and once over a parsed
// document, the way taken for text the piece-wise reader does not take.

#include "exchange/importtree.h"
#include "exchange/jsonstream.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
std::string RemarkLines(std::string_view utf8);

// What an entry of a "children" list is, by its fields.
struct JsonEntryFormat {
    std::string_view nameKey;       // its name or title
    std::string_view addressKey;    // a bookmark's address
    std::string_view folderType;    // the "type" of a folder
    std::string_view bookmarkType;  // the "type" of a bookmark
    // Firefox's: "place:" queries are passed over, and a bookmark's remark is
    // the description among its "annos".
    bool places = false;
};

// The walk of JsonPullReader's tokens into folders and items: the same
// folders, items and texts as AddJsonChildren gives for the same text (an
// entry's fields in any order, the last of a repeated key counting), without
// recursion and without a document.
class JsonTreeReader {
public:
    // `total`: the size of the whole text, for progress.
    JsonTreeReader(JsonPullReader &reader, const JsonEntryFormat &format, const ImportControl &control, qint64 total);

    // Fills `folder`, which stands `depth` levels below the import root, with
    // the entries of the "children" list the reader has just opened, up to its
    // end. False when the reader failed or the user cancelled (cancelled()).
    bool readChildren(URLFOLDER_T *folder, int depth);
    // The value after a key when a text is wanted: the string, or empty for a
    // value of any other kind (skipped). False when the reader failed.
    bool readText(std::string *text, bool *isString = nullptr);
    // Text as the book keeps it (its narrow code page).
    std::string narrow(std::string_view utf8) const;

    bool cancelled() const { return m_cancelled; }
    // The outcome when reading stopped before the end: Cancelled after a
    // cancel, otherwise nothing (the text is then read as a document).
    std::optional<ImportOutcome> stopped() const
    {
        if (m_cancelled)
            return ImportOutcome::cancelled();
        return std::nullopt;
    }
    bool depthCut() const { return m_depthCut; }
    // Progress up to the whole; call when the text was read to its end.
    void finish() { m_progress.report(m_total, m_total); }

private:
    struct Entry;
    bool checkpoint();
    bool readAnnos(std::string *description);
    void add(Entry &entry, URLFOLDER_T *into);

    JsonPullReader &m_reader;
    const JsonEntryFormat &m_format;
    const ImportControl &m_control;
    ProgressThrottle m_progress;
    const qint64 m_total;
    const bool m_utf8;
    unsigned m_tokens = 0;
    bool m_cancelled = false;
    bool m_depthCut = false;
};

// The import root folder named `rootName` over the top folders a
// JsonTreeReader read, in order, each renamed; the outcome notes a cut
// nesting.
ImportOutcome JsonRootsOutcome(const QString &rootName, std::vector<std::pair<std::string, DetachedFolder>> roots,
                               JsonTreeReader &tree);
