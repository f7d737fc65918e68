#include "exchange/favorites.h"

#include "platform/inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <vector>

namespace {

// A shortcut file larger than this is not a shortcut; it is not read.
constexpr qint64 kMaxShortcutSize = 1 << 20;

struct PendingFolder {
    QString path;
    QString canonical;  // the path without links
    URLFOLDER_T *folder;
    int depth;  // below the import root
};

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

QString FavoritesRootName()
{
    return QCoreApplication::translate("Favorites", "From Internet Explorer");
}

QString DefaultFavoritesFolder()
{
    const QString path = QDir::home().filePath(QStringLiteral("Favorites"));
    return QFileInfo(path).isDir() ? path : QString();
}

QString ReadShortcutAddress(const QString &path)
{
    const QString blank = QStringLiteral("about:blank");
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxShortcutSize)
        return blank;
    const std::optional<QString> value = platform::IniFile(path).value(QStringLiteral("InternetShortcut"),
                                                                       QStringLiteral("URL"));
    if (!value)
        return blank;
    if (value->size() >= 2 && value->startsWith(u'"') && value->endsWith(u'"'))
        return value->mid(1, value->size() - 2);
    return *value;
}

ImportOutcome ImportFavorites(const QString &path, const ImportControl &control)
{
    ImportOutcome outcome;
    outcome.root = DetachedFolder(NarrowText(FavoritesRootName()));
    ProgressThrottle progress(control);

    // The favorites folder itself must be there and readable; below it, a
    // folder that cannot be listed stays empty.
    const QFileInfo info(path);
    QString reason;
    if (!info.exists())
        reason = QCoreApplication::translate("Favorites", "it does not exist");
    else if (!info.isDir())
        reason = QCoreApplication::translate("Favorites", "it is not a folder");
    else if (!info.isReadable() || !info.isExecutable())
        reason = QCoreApplication::translate("Favorites", "you have no permission to read it");
    QSet<QString> walked;  // canonical paths of the folders walked or about to be
    const QString rootCanonical = info.canonicalFilePath();
    if (reason.isEmpty() && rootCanonical.isEmpty())
        reason = QCoreApplication::translate("Favorites", "its path cannot be resolved");
    if (!reason.isEmpty())
        return ImportOutcome::failed(
            QCoreApplication::translate("Favorites", "The folder \"%1\" cannot be read: %2.").arg(QDir::toNativeSeparators(path), reason));
    walked.insert(rootCanonical);
    std::vector<PendingFolder> pending{{path, rootCanonical, outcome.root.get(), 0}};
    qint64 found = 1;
    qint64 done = 0;
    while (!pending.empty()) {
        if (control.cancelled())
            return ImportOutcome::cancelled();
        const PendingFolder current = pending.back();
        pending.pop_back();
        progress.report(done++, found);

        // Sub-folders are walked after the folder's own entries; the tree
        // comes out the same as a walk that enters each at once.
        const QFileInfoList entries = QDir(current.path).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
        std::vector<PendingFolder> subFolders;
        for (const QFileInfo &entry : entries) {
            if (entry.isDir()) {
                if (current.depth >= MaxImportDepth()) {
                    outcome.message = DepthCutNote(false);
                    continue;
                }
                // A link to a folder walked already would add it again, or
                // without end when it points above itself.
                const QString canonical = entry.isSymLink() ? entry.canonicalFilePath()
                                                            : childPath(current.canonical, entry.fileName());
                if (canonical.isEmpty() || walked.contains(canonical))
                    continue;
                walked.insert(canonical);
                auto *folder = new URLFOLDER_T{NarrowText(entry.fileName()), {}, {}};
                current.folder->folders.push_back(folder);
                subFolders.push_back({entry.filePath(), canonical, folder, current.depth + 1});
            } else if (entry.fileName().endsWith(QStringLiteral(".url"), Qt::CaseInsensitive)) {
                current.folder->items.push_back(
                    new URLITEM_T{NarrowText(entry.fileName()), NarrowText(ReadShortcutAddress(entry.filePath())), {}});
            }
        }
        found += static_cast<qint64>(subFolders.size());
        // Reversed, so the first sub-folder is walked first.
        pending.insert(pending.end(), subFolders.rbegin(), subFolders.rend());
    }
    progress.report(found, found);
    return outcome;
}
