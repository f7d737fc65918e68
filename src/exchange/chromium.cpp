/*
 * Finds the "Bookmarks" JSON files of the browsers in kBrowsers below a home folder, names an
 * import root after the browser and profile, and reads such a file into an import tree. Reading
 * first tries ReadChromiumBookmarkPieces, which streams tokens through JsonPullReader and
 * JsonTreeReader; only when that gives nothing does ReadChromiumBookmarkDocument parse the whole
 * text into a QJsonObject and hand the roots to FillJsonRoots with readEntry. Both readers take
 * the roots of kRoots in that table's order, and both fail with kNoRoots when none of them is an
 * object. ImportChromiumBookmarks opens the file, runs the same two steps and puts the path in
 * front of a reader's failure.
 */
#include "exchange/chromium.h"

#include "exchange/jsonbookmarks.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace {

// One browser of the family: its profiles' folder, the name used in root names, and the Flatpak id
// used in its Flatpak folder.
struct Browser {
    const char *folder;   // below the configuration folder
    const char *name;
    const char *flatpak;  // the Flatpak application id
};

// ChromiumBookmarkFiles lists files in this order, and ChromiumRootName takes the first entry
// whose folder ends the path. Brave's folder is two levels deep and is matched as a whole path
// tail.
const Browser kBrowsers[] = {
    {"chromium", "Chromium", "org.chromium.Chromium"},
    {"google-chrome", "Google Chrome", "com.google.Chrome"},
    {"google-chrome-beta", "Google Chrome Beta", "com.google.ChromeDev"},
    {"microsoft-edge", "Microsoft Edge", "com.microsoft.Edge"},
    {"BraveSoftware/Brave-Browser", "Brave", "com.brave.Browser"},
    {"vivaldi", "Vivaldi", "com.vivaldi.Vivaldi"},
};

// The configuration folders a browser's profiles may stand in, below the
// home folder: the usual one, the Flatpak one, and for Chromium the Snap one.
QStringList configFolders(const QString &home, const Browser &browser)
{
    // Each folder ends in a slash, because the caller appends browser.folder to it directly.
    const QDir dir(home);
    QStringList folders{dir.filePath(QStringLiteral(".config/")),
                        dir.filePath(QStringLiteral(".var/app/%1/config/").arg(QLatin1String(browser.flatpak)))};
    // browser.folder is a C string, so its content is compared with qstrcmp; == would compare
    // pointers.
    if (qstrcmp(browser.folder, "chromium") == 0)
        folders << dir.filePath(QStringLiteral("snap/chromium/common/"));
    return folders;
}

// The file name is used both when searching profiles and when deciding whether a path is a
// profile's file.
const QLatin1String kBookmarks("Bookmarks");

// "Profile 12" -> 12; -1 for any other name.
int profileNumber(const QString &name)
{
    // At most nine digits, so toInt cannot overflow: "Profile 999999999" gives 999999999, "Profile
    // 1234567890" and "Profile" give -1, and "Profile 01" gives 1. The pattern is static, so it is
    // built once.
    static const QRegularExpression pattern(QStringLiteral("^Profile ([0-9]{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The "Bookmarks" files of a browser's folder: its "Default" profile first,
// then "Profile 1", "Profile 2", ... in the order of their numbers.
void addProfileFiles(const QDir &folder, QStringList &files)
{
    // A browser folder that does not exist adds nothing.
    if (!folder.exists())
        return;
    // "Default" goes first whatever the sort. It yields -1 in the loop below, so it is never added
    // twice.
    const QString first = folder.filePath(QStringLiteral("Default/") + kBookmarks);
    if (QFileInfo(first).isFile())
        files << first;
    std::vector<std::pair<int, QString>> profiles;
    // A sub-folder is kept only when it is named "Profile N" and holds a "Bookmarks" file.
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const int number = profileNumber(name);
        const QString file = folder.filePath(name + u'/' + kBookmarks);
        if (number >= 0 && QFileInfo(file).isFile())
            profiles.emplace_back(number, file);
    }
    // Pairs sort by number, then by path: "Profile 2" comes before "Profile 10", unlike in name
    // order. "Profile 1" and "Profile 01" are both kept, ordered by path.
    std::sort(profiles.begin(), profiles.end());
    for (const auto &profile : profiles)
        files << profile.second;
}

}  // namespace

QStringList ChromiumBookmarkFiles(const QString &home)
{
    // Files are gathered browser by browser, and within a browser in configFolders' order: usual,
    // Flatpak, Snap.
    QStringList files;
    for (const Browser &browser : kBrowsers) {
        for (const QString &config : configFolders(home, browser))
            addProfileFiles(QDir(config + QLatin1String(browser.folder)), files);
    }
    return files;
}

QString ChromiumRootName(const QString &path)
{
    const QFileInfo info(path);
    // Example: "/home/u/.config/google-chrome/Profile 3/Bookmarks" gives profile "Profile 3" and
    // browserFolder "/home/u/.config/google-chrome". That path matches "google-chrome" and yields
    // "From Google Chrome (Profile 3)".
    const QString profile = info.dir().dirName();
    const QString browserFolder = QFileInfo(info.absolutePath()).absolutePath();
    if (info.fileName() == kBookmarks && (profile == QLatin1String("Default") || profileNumber(profile) >= 0)) {
        for (const Browser &browser : kBrowsers) {
            // The leading slash makes only a whole folder name match. "/google-chrome" does not
            // end "…/google-chrome-beta", so each browser keeps its own name.
            const QString tail = u'/' + QLatin1String(browser.folder);
            if (browserFolder.endsWith(tail)) {
                QString name = QCoreApplication::translate("ImportTree", "From %1").arg(QLatin1String(browser.name));
                if (profile != QLatin1String("Default"))
                    name += QStringLiteral(" (%1)").arg(profile);
                return name;
            }
        }
    }
    // A file of any other name or place gets the generic root name.
    return ImportRootNameForFile(path);
}

namespace {

// The roots that become folders, in this order, each with the name used when the file gives none
// or an empty one.
const struct {
    const char *key;
    const char *name;
} kRoots[] = {{"bookmark_bar", "Bookmarks bar"}, {"other", "Other bookmarks"}, {"synced", "Mobile bookmarks"}};

// QT_TRANSLATE_NOOP only marks the text; each use translates it in the "Chromium" context.
const char *const kNoRoots = QT_TRANSLATE_NOOP("Chromium", "it holds no bookmark roots");

// Turns one child object for FillJsonRoots. "url" with a string url becomes a Bookmark, and
// "folder" becomes a Folder with its "children" array (empty when missing or not an array). Any
// other type, or a url that is not a string, returns the entry as constructed, with no kind set
// here.
JsonEntry readEntry(const QJsonObject &object)
{
    JsonEntry entry;
    const QString type = object.value(QLatin1String("type")).toString();
    if (type == QLatin1String("url")) {
        const QJsonValue url = object.value(QLatin1String("url"));
        if (!url.isString())
            return entry;
        entry.kind = JsonEntry::Bookmark;
        entry.address = url.toString();
    } else if (type == QLatin1String("folder")) {
        entry.kind = JsonEntry::Folder;
        entry.children = object.value(QLatin1String("children")).toArray();
    } else {
        return entry;
    }
    // A missing or non-string name gives an empty string.
    entry.name = object.value(QLatin1String("name")).toString();
    return entry;
}

}  // namespace

ImportOutcome ReadChromiumBookmarkDocument(const QByteArray &json, const QString &rootName, const ImportControl &control)
{
    QJsonObject top;
    QString error;
    // The parser's message becomes the failure's reason.
    if (!ParseJsonObject(json, &top, &error))
        return ImportOutcome::failed(error);
    const QJsonValue roots = top.value(QLatin1String("roots"));
    if (!roots.isObject())
        return ImportOutcome::failed(QCoreApplication::translate("Chromium", kNoRoots));

    JsonRoots present;
    // Roots are taken in kRoots' order, not the file's. A root that is missing or not an object is
    // skipped, and other keys of "roots" are ignored.
    for (const auto &root : kRoots) {
        const QJsonValue value = roots.toObject().value(QLatin1String(root.key));
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        QString name = object.value(QLatin1String("name")).toString();
        if (name.isEmpty())
            name = QLatin1String(root.name);
        // Children that are not an array give an empty array, so that root becomes an empty
        // folder.
        present.emplace_back(std::move(name), object.value(QLatin1String("children")).toArray());
    }
    // The document fails only when not one of the three roots is an object.
    if (present.empty())
        return ImportOutcome::failed(QCoreApplication::translate("Chromium", kNoRoots));

    return FillJsonRoots(rootName, present, readEntry, control);
}

namespace {

const JsonEntryFormat kEntries{"name", "url", "folder", "url"};

}  // namespace

std::optional<ImportOutcome> ReadChromiumBookmarkPieces(TextInput &input, qint64 total, const QString &rootName,
                                                        const ImportControl &control)
{
    using Token = JsonPullReader::Token;
    // Any reading stop below returns whatever tree.stopped() gives, which ReadChromiumBookmarks
    // takes as its cue to fall back on the document reader when it is empty.
    JsonPullReader reader(input, kMaxJsonBytes);
    JsonTreeReader tree(reader, kEntries, control, total);
    struct Root {
        bool present = false;
        std::string name;
        DetachedFolder folder;
    };
    // One slot per kRoots entry, at the same index.
    Root roots[std::size(kRoots)];
    // Whether the last "roots" value seen was an object. Roots are taken at the end only when it
    // was.
    bool rootsObject = false;
    if (reader.next() != JsonPullReader::ObjectStart)
        return tree.stopped();
    Token token;
    while ((token = reader.next()) == JsonPullReader::Key) {
        // Top-level keys other than "roots" are skipped with their whole value.
        if (reader.text() != "roots") {
            if (!reader.skipValue(reader.next()))
                return tree.stopped();
            continue;
        }
        // A repeated "roots" key starts over, so only the last one's roots count.
        for (Root &root : roots)
            root = Root();
        token = reader.next();
        rootsObject = token == JsonPullReader::ObjectStart;
        if (!rootsObject) {
            if (!reader.skipValue(token))
                return tree.stopped();
            continue;
        }
        while ((token = reader.next()) == JsonPullReader::Key) {
            Root *root = nullptr;
            // A key outside kRoots leaves root null, and its value is skipped.
            for (size_t i = 0; i < std::size(kRoots); ++i) {
                if (reader.text() == kRoots[i].key)
                    root = &roots[i];
            }
            token = reader.next();
            // A repeated root key clears that root. The last occurrence wins, even when its value
            // is not an object.
            if (root)
                *root = Root();
            if (!root || token != JsonPullReader::ObjectStart) {
                if (!reader.skipValue(token))
                    return tree.stopped();
                continue;
            }
            root->present = true;
            while ((token = reader.next()) == JsonPullReader::Key) {
                bool ok = true;
                if (reader.text() == "name") {
                    ok = tree.readText(&root->name);
                } else if (reader.text() == "children") {
                    // Cleared first, so a later "children" that is not an array leaves no folder
                    // from an earlier one.
                    root->folder = DetachedFolder();
                    const Token value = reader.next();
                    if (value == JsonPullReader::ArrayStart) {
                        root->folder = DetachedFolder(std::string());
                        ok = tree.readChildren(root->folder.get(), 1);
                    } else {
                        ok = reader.skipValue(value);
                    }
                } else {
                    ok = reader.skipValue(reader.next());
                }
                if (!ok)
                    return tree.stopped();
            }
            // The key loop ends at the first non-key token, and only a closing brace is well
            // formed there.
            if (token != JsonPullReader::ObjectEnd)
                return tree.stopped();
        }
        if (token != JsonPullReader::ObjectEnd)
            return tree.stopped();
    }
    // Nothing may follow the top object.
    if (token != JsonPullReader::ObjectEnd || reader.next() != JsonPullReader::End)
        return tree.stopped();

    std::vector<std::pair<std::string, DetachedFolder>> present;
    for (size_t i = 0; i < std::size(kRoots); ++i) {
        // An empty or missing name gets the table's name. A root without "children" passes its
        // folder on as it stands.
        if (rootsObject && roots[i].present)
            present.emplace_back(roots[i].name.empty() ? std::string(kRoots[i].name) : std::move(roots[i].name),
                                 std::move(roots[i].folder));
    }
    if (present.empty())
        return ImportOutcome::failed(QCoreApplication::translate("Chromium", kNoRoots));
    return JsonRootsOutcome(rootName, std::move(present), tree);
}

ImportOutcome ReadChromiumBookmarks(const QByteArray &json, const QString &rootName, const ImportControl &control)
{
    BytesInput input(json);
    // The piece reader runs over the bytes first, and the whole document is parsed only when it
    // gives nothing.
    if (std::optional<ImportOutcome> outcome = ReadChromiumBookmarkPieces(input, json.size(), rootName, control))
        return std::move(*outcome);
    return ReadChromiumBookmarkDocument(json, rootName, control);
}

ImportOutcome ImportChromiumBookmarks(const QString &path, const ImportControl &control)
{
    ImportOutcome outcome;
    QFile file(path);
    QString error;
    // Open failures return here with their own reason and without the sentence added at the end.
    if (!OpenImportFile(file, kMaxJsonBytes, &error))
        return ImportOutcome::failed(error);
    // Cancellation is checked once after opening, before any reading.
    if (control.cancelled())
        return ImportOutcome::cancelled();
    DeviceInput input(file);
    if (std::optional<ImportOutcome> read = ReadChromiumBookmarkPieces(input, file.size(), ChromiumRootName(path), control)) {
        outcome = std::move(*read);
    } else {
        // The file is closed before ReadJsonFile reads it again by path.
        file.close();
        QByteArray json;
        if (!ReadJsonFile(path, &json, &error))
            return ImportOutcome::failed(error);
        outcome = ReadChromiumBookmarkDocument(json, ChromiumRootName(path), control);
    }
    // Only the readers' failures get this sentence. The readers' reasons, such as kNoRoots, carry
    // no final period, because the sentence adds it.
    if (outcome.status == ImportOutcome::Failed)
        outcome.message = QCoreApplication::translate("Chromium", "The file \"%1\" is not a Chromium bookmark file: %2.")
                              .arg(QDir::toNativeSeparators(path), outcome.message);
    return outcome;
}
