#include "exchange/firefoxbackup.h"

#include "exchange/jsonbookmarks.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <lz4.h>

#include <cstring>
#include <tuple>

namespace {

constexpr char kMagic[] = "mozLz40";  // with its terminating zero: 8 bytes
constexpr qsizetype kHeaderSize = 12;

const QLatin1String kContainer("text/x-moz-place-container");
const QLatin1String kPlace("text/x-moz-place");

// The date in a backup's file name, "YYYY-MM-DD"; empty when it has none.
QString nameDate(const QString &fileName)
{
    static const QRegularExpression pattern(QStringLiteral("^bookmarks-([0-9]{4}-[0-9]{2}-[0-9]{2})"));
    return pattern.match(fileName).captured(1);
}

bool isBackupName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".jsonlz4")) || fileName.endsWith(QLatin1String(".json"));
}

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

QString FirefoxBackupRootName(const QString &path)
{
    const QString date = nameDate(QFileInfo(path).fileName());
    return date.isEmpty() ? ImportRootNameForFile(path) : QStringLiteral("From Firefox backup ") + date;
}

bool UnpackMozLz4(QByteArrayView packed, QByteArray *unpacked, QString *error)
{
    if (packed.size() < kHeaderSize || std::memcmp(packed.data(), kMagic, sizeof kMagic) != 0) {
        *error = QStringLiteral("it does not start as a Firefox LZ4 file does");
        return false;
    }
    const auto *header = reinterpret_cast<const unsigned char *>(packed.data()) + sizeof kMagic;
    const qint64 size = qint64(header[0]) | qint64(header[1]) << 8 | qint64(header[2]) << 16 | qint64(header[3]) << 24;
    const qint64 blockSize = packed.size() - kHeaderSize;
    if (size > kMaxJsonBytes) {
        *error = QStringLiteral("it would unpack to more than %1 MB").arg(kMaxJsonBytes >> 20);
        return false;
    }
    // An LZ4 block never unpacks to more than 255 times its size and a bit.
    if (size == 0 || blockSize > kMaxJsonBytes || size > blockSize * 255 + 64) {
        *error = QStringLiteral("its header gives a wrong size; the file is damaged");
        return false;
    }
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int got = LZ4_decompress_safe(packed.data() + kHeaderSize, out.data(), static_cast<int>(blockSize),
                                        static_cast<int>(size));
    if (got != size) {
        *error = QStringLiteral("its LZ4 data is damaged");
        return false;
    }
    *unpacked = std::move(out);
    return true;
}

ImportOutcome ReadFirefoxBackup(const QByteArray &bytes, const QString &rootName, const ImportControl &control)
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
        return ImportOutcome::failed(QStringLiteral("it holds no Firefox bookmark tree"));

    // The top level: the containers in the places root.
    const struct {
        const char *root;
        const char *name;
    } kRootNames[] = {{"bookmarksMenuFolder", "menu"},
                      {"toolbarFolder", "toolbar"},
                      {"unfiledBookmarksFolder", "unfiled"},
                      {"mobileFolder", "mobile"}};
    JsonRoots roots;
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

ImportOutcome ImportFirefoxBackup(const QString &path, const ImportControl &control)
{
    QByteArray bytes;
    QString error;
    if (!ReadJsonFile(path, &bytes, &error))
        return ImportOutcome::failed(error);
    ImportOutcome outcome = ReadFirefoxBackup(bytes, FirefoxBackupRootName(path), control);
    if (outcome.status == ImportOutcome::Failed)
        outcome.message = QStringLiteral("The file \"%1\" is not a Firefox bookmark backup: %2.")
                              .arg(QDir::toNativeSeparators(path), outcome.message);
    return outcome;
}
