// restore: an earlier version of the data file in place of the book.
#include "cli/bookaccess.h"
#include "cli/commands.h"
#include "cli/output.h"

#include "model/bookedits.h"
#include "model/foldercontents.h"
#include "platform/codepage.h"
#include "store/datafile.h"
#include "store/history.h"
#include "store/md5.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace cli {
namespace {

// The version named by its number in `history`, its time as listed
// (2026-12-13 22:15:00 or 20261213-221500), or its file.
Snapshot findVersion(const QString &dataFile, const QString &named)
{
    // The same list history prints, so the numbers it shows select the same versions here.
    const std::vector<Snapshot> snapshots = ListSnapshots(dataFile);
    bool isNumber = false;
    const int index = named.toInt(&isNumber);
    // A number in range picks that version, "3" the third; a number out of range such as "0" goes
    // on to be tried as a time and as a file.
    if (isNumber && index >= 1 && index <= int(snapshots.size()))
        return snapshots[size_t(index - 1)];
    QString digits = named;
    // Every non-digit is removed, so a time typed with any separators keeps its 14 digits, which
    // are then compared with each version's time.
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    for (const Snapshot &snapshot : snapshots)
        if (digits.size() == 14 && snapshot.time.toString(QStringLiteral("yyyyMMddHHmmss")) == digits)
            return snapshot;
    // Any existing file is accepted as a version, with its modification time standing for the
    // version's time.
    const QFileInfo file(named);
    if (file.isFile())
        return Snapshot{file.absoluteFilePath(), file.lastModified()};
    throw Failure(QCoreApplication::translate("cli", "no version \"%1\" of %2 (see: %3 history)").arg(named, dataFile, kProgram));
}

EditRequest prepare(const Options &options, Io &io, const URLBOOK_T *book)
{
    const Snapshot version = findVersion(options.dataFile, options.args.first());
    // The version is loaded in full and its password checked here in prepare, so a bad file or a
    // wrong password changes nothing.
    auto restored = std::make_shared<URLBOOK_T>();
    try {
        LoadDataFile(version.path, *restored);
    } catch (const DataFileError &error) {
        throw Failure(error.message() + QCoreApplication::translate("cli", " Nothing changed."));
    }
    if (!restored->password.empty()) {
        const QString password = ReadPassword(
            io, options.has(QStringLiteral("--source-password-stdin")),
            QCoreApplication::translate("cli", "Password of the version of %1: ").arg(version.time.toString(Qt::ISODate)),
            QCoreApplication::translate("cli", "that version is guarded by a password, and standard input gave none; nothing changed"),
            QCoreApplication::translate("cli", "that version is guarded by a password: type it on a terminal or give it with "
                           "--source-password-stdin; nothing changed"));
        if (PasswordDigest(platform::toNarrow(password)) != restored->password)
            throw Failure(QCoreApplication::translate("cli", "wrong password of that version; nothing changed"));
    }
    EditRequest request = PlainRequest(options, io, book);
    // The time is passed to apply through the request's values, since apply may get only the
    // payload.
    request.values[QStringLiteral("time")] = version.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    request.tree = std::move(restored);
    return request;
}

int apply(const EditRequest &request, BookTarget &target, Io &io)
{
    URLBOOK_T restored;
    if (request.tree) {
        // The request is const, but the book it points to is not, so its contents can be moved
        // out.
        restored = std::move(*request.tree);
    } else {
        try {
            ParseDataFile(request.payload, QStringLiteral("linkery-cli"), restored);
        } catch (const DataFileError &error) {
            throw Failure(error.message());
        }
    }
    // Roots count themselves plus the folders below them, the same way history counts them, so the
    // two commands report the same numbers.
    int folders = 0;
    int items = 0;
    for (const URLFOLDER_T *root : restored.folders) {
        const FolderCounts counts = CountContents(root);
        folders += 1 + counts.folders;
        items += counts.items;
    }
    const QString time = request.value(QStringLiteral("time"));
    // The book as it is now stays as a version of its own.
    target.keepCurrentVersion();
    // The replacing change carries a label that holds the restored version's time.
    target.apply(ReplaceBook(std::move(restored), QCoreApplication::translate("CmdRestore", "恢复 %1 的版本").arg(time)));
    if (request.json)
        PrintJson(io.out, QJsonObject{{"type", "restore"}, {"time", time}, {"folders", folders}, {"items", items}});
    else
        io.out << QCoreApplication::translate("cli", "Restored the version of %1: %2, %3")
                      .arg(time, Counted(folders, "folder"), Counted(items, "item"))
               << '\n';
    return kExitDone;
}

}  // namespace

Command RestoreCommand()
{
    Command command;
    command.shape = {
        .name = "restore",
        .minArgs = 1,
        .maxArgs = 1,
        .flags = {"--source-password-stdin"},
        .changes = true,
        .usage = "restore VERSION [--source-password-stdin]",
        .help = QT_TRANSLATE_NOOP("cli", "Puts an earlier version of the data file in place of the book: VERSION is its number or time\n"
                  "as `history` lists them, or a file. The book as it was is kept as a version first; in an open\n"
                  "Linkery window the restore can be undone. A guarded version asks its password (on the\n"
                  "terminal, or from standard input with --source-password-stdin)."),
    };
    // prepare loads and checks the version, and apply puts it in place of the book.
    command.prepare = prepare;
    command.apply = apply;
    return command;
}

}  // namespace cli
