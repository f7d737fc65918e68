#include "model/bookpaths.h"

#include "model/folderwalk.h"
#include "platform/codepage.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace {

const QRegularExpression &separators()
{
    static const QRegularExpression pattern(QStringLiteral("[\\\\/]"));
    return pattern;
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
    QStringList names = path.split(separators());
    names.removeAll(QString());
    return names;
}

bool IsTopLevelPath(const QString &path)
{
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
        found.parent = found.folder;
        found.folder = folder;
        found.depth = depth++;
        found.path += QLatin1Char('\\') + platform::fromNarrow(folder->name);
        list = &folder->folders;
    }
    return found;
}

std::optional<FolderAt> FindFolder(const URLBOOK_T &book, const QString &path)
{
    return FindFolder(book, PathNames(path));
}

std::vector<ItemAt> FindItems(const URLBOOK_T &book, const QString &path)
{
    std::vector<ItemAt> found;
    for (qsizetype at = path.indexOf(separators()); at >= 0; at = path.indexOf(separators(), at + 1)) {
        const std::optional<FolderAt> holder = FindFolder(book, path.left(at));
        if (!holder)
            continue;
        const std::string title = platform::toNarrow(path.mid(at + 1));
        for (URLITEM_T *item : holder->folder->items)
            if (item->title == title)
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
            at.path = QLatin1Char('\\') + names.join(QLatin1Char('\\'));
            return at;
        }
        for (URLFOLDER_T *sub : next.folder->folders)
            pending.push_back({sub, next.folder, next.depth + 1});
    }
    return std::nullopt;
}

int FolderHeight(const URLFOLDER_T *folder)
{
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
