/*
 * Converts between typed folder paths and the book's tree. A backslash or slash separates names,
 * and a backslash before either one puts that character into the name. tokens reads a path into
 * characters and separators, namesOf splits them into names, and PathText spells names back with
 * the escapes. FindFolder follows names down from the root folders, and FindItems tries each
 * separator as the split between folder and title. LocateFolder, SpeltFolderWalk and FolderHeight
 * walk the tree with explicit stacks instead of recursion.
 */
#include "model/bookpaths.h"

#include "model/folderwalk.h"
#include "platform/codepage.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

constexpr QChar kBackslash = u'\\';
constexpr QChar kSlash = u'/';

bool isSeparatorChar(QChar c)
{
    return c == kBackslash || c == kSlash;
}

// A path read from the left: each character of a name, or a separator
// (null), as typed.
struct PathToken {
    QChar character;  // the name's character; null for a separator
    QChar typed;      // the separator as typed
    bool separator() const { return character.isNull(); }
};

std::vector<PathToken> tokens(const QString &path)
{
    std::vector<PathToken> read;
    read.reserve(size_t(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        // A backslash followed by a separator yields that separator as a name character and skips
        // it. For example, the characters a, \, /, b read as the single name "a/b".
        if (c == kBackslash && i + 1 < path.size() && isSeparatorChar(path.at(i + 1)))
            read.push_back({path.at(++i), QChar()});
        else if (isSeparatorChar(c))
            read.push_back({QChar(), c});
        else
            read.push_back({c, QChar()});
    }
    return read;
}

QStringList namesOf(const std::vector<PathToken> &read, size_t end)
{
    if (end == 0)
        return {};
    // The list starts with one empty name, and each separator opens another. The empty name from a
    // leading separator and the one after a trailing separator are dropped. For example, "\A\B\"
    // gives ["","A","B",""], then ["A","B"]; "\" alone gives no names.
    QStringList names{QString()};
    for (size_t i = 0; i < end; ++i) {
        if (read[i].separator())
            names.append(QString());
        else
            names.last().append(read[i].character);
    }
    if (read.front().separator())
        names.removeFirst();
    if (read[end - 1].separator() && !names.isEmpty())
        names.removeLast();
    return names;
}

URLFOLDER_T *childNamed(const FolderList &folders, const std::string &name)
{
    for (URLFOLDER_T *folder : folders)
        if (folder->name == name)
            return folder;
    return nullptr;
}

}  // namespace

QStringList PathNames(const QString &path)
{
    const std::vector<PathToken> read = tokens(path);
    return namesOf(read, read.size());
}

QString PathText(const QStringList &names, bool asFolder)
{
    // No names spell as a lone backslash, which IsTopLevelPath reads back as the top level.
    if (names.isEmpty())
        return QString(kBackslash);
    QString text;
    // For example, ["/x"] spells as "/\/x", which tokens reads back as the one name "/x".
    for (const QString &name : names) {
        // A backslash before a backslash or a slash would pair with it.
        text += name.isEmpty() || isSeparatorChar(name.front()) ? kSlash : kBackslash;
        for (const QChar c : name) {
            if (isSeparatorChar(c))
                text += kBackslash;
            text += c;
        }
    }
    // An empty last name needs the closing backslash, because namesOf drops the name after a
    // trailing separator. ["a",""] gives "\a/\", which reads back as ["a",""].
    if (asFolder || names.last().isEmpty())
        text += kBackslash;
    return text;
}

bool IsTopLevelPath(const QString &path)
{
    // True for a non-empty path with no names, such as "\" or "/".
    return !path.isEmpty() && PathNames(path).isEmpty();
}

std::optional<FolderAt> FindFolder(const URLBOOK_T &book, const QStringList &names)
{
    if (names.isEmpty())
        return std::nullopt;
    FolderAt found;
    const FolderList *list = &book.folders;
    int depth = 0;
    for (const QString &name : names) {
        URLFOLDER_T *folder = childNamed(*list, platform::toNarrow(name));
        if (!folder)
            return std::nullopt;
        // For a root folder, parent stays null and depth 0; the path is spelt again from the
        // names, so escapes come out in one form.
        found.parent = found.folder;
        found.folder = folder;
        found.depth = depth++;
        list = &folder->folders;
    }
    found.path = PathText(names);
    return found;
}

std::optional<FolderAt> FindFolder(const URLBOOK_T &book, const QString &path)
{
    return FindFolder(book, PathNames(path));
}

std::vector<ItemAt> FindItems(const URLBOOK_T &book, const QString &path)
{
    std::vector<ItemAt> found;
    const std::vector<PathToken> read = tokens(path);
    // Every separator is tried as the split. For "\A\b/c", the second separator gives folder A
    // with title "b/c", and the slash gives folder A\b with title "c". All matches are collected.
    for (size_t at = 0; at < read.size(); ++at) {
        if (!read[at].separator())
            continue;
        // The separator ends the folder's path, as one at the end of a path does.
        const std::optional<FolderAt> holder = FindFolder(book, namesOf(read, at + 1));
        if (!holder)
            continue;
        QString title;
        for (size_t i = at + 1; i < read.size(); ++i)
            title += read[i].separator() ? read[i].typed : read[i].character;
        const std::string narrow = platform::toNarrow(title);
        for (URLITEM_T *item : holder->folder->items)
            if (item->title == narrow)
                found.push_back(ItemAt{item, *holder});
    }
    return found;
}

std::optional<FolderAt> LocateFolder(const URLBOOK_T &book, const URLFOLDER_T *folder)
{
    if (!folder)
        return std::nullopt;
    // A walk that keeps each folder's parent, stopping at the one wanted.
    struct Pending {
        URLFOLDER_T *folder;
        URLFOLDER_T *parent;
        int depth;
    };
    std::vector<Pending> pending;
    for (URLFOLDER_T *root : book.folders)
        pending.push_back({root, nullptr, 0});
    // Each folder's parent is recorded when it is popped, before its children are pushed, so the
    // climb at the match finds every ancestor.
    std::unordered_map<const URLFOLDER_T *, URLFOLDER_T *> parents;  // folder -> parent
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        parents.emplace(next.folder, next.parent);
        if (next.folder == folder) {
            FolderAt at{next.folder, next.parent, QString(), next.depth};
            // The path from the folder up through the parents seen.
            QStringList names{platform::fromNarrow(next.folder->name)};
            for (URLFOLDER_T *up = next.parent; up; up = parents.at(up))
                names.prepend(platform::fromNarrow(up->name));
            at.path = PathText(names);
            return at;
        }
        for (URLFOLDER_T *sub : next.folder->folders)
            pending.push_back({sub, next.folder, next.depth + 1});
    }
    return std::nullopt;
}

FolderWalk SpeltFolderWalk(const URLBOOK_T &book, const FolderAt *start)
{
    FolderWalk walk = start ? WalkFolder(start->folder, WalkOrder::Tree, start->path, start->depth)
                            : WalkFolders(book, WalkOrder::Tree);
    // The names from the top down to each step, its depth telling how many
    // of the ones before it stay.
    QStringList names = start ? PathNames(start->path) : QStringList();
    if (!names.isEmpty())
        names.removeLast();
    for (FolderStep &step : walk) {
        // Keeps the first step.depth names and appends the step's own. For a start at "\A\B\" with
        // depth 1: names ["A"], step B gives ["A","B"], and its child C at depth 2 gives
        // ["A","B","C"].
        names.resize(step.depth);
        names.append(platform::fromNarrow(step.folder->name));
        step.path = PathText(names);
    }
    return walk;
}

int FolderHeight(const URLFOLDER_T *folder)
{
    // The height is 0 for a folder with no sub-folders and 1 with one layer below it. An explicit
    // stack keeps the deepest level seen.
    int height = 0;
    std::vector<std::pair<const URLFOLDER_T *, int>> pending{{folder, 0}};
    while (!pending.empty()) {
        const auto [next, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (const URLFOLDER_T *sub : next->folders)
            pending.emplace_back(sub, level + 1);
    }
    return height;
}
