// export: the book, or a folder with everything below it, written out.
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/progressbar.h"

#include "exchange/exportbook.h"
#include "exchange/xbel.h"
#include "model/bookpaths.h"
#include "model/folderwalk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace cli {
namespace {

// A destination the export command writes. DEST is handed on as typed,
// made absolute.
struct ExportFormat {
    // The name typed as FORMAT. Formats are looked up by it, and the help and the usage error list
    // it.
    QString name;
    // Writes the folders, in the order given, to the absolute DEST and reports the counts or the
    // reason for failing.
    ExportResult (*write)(const std::vector<ExportFolder> &folders, const QString &destination,
                          const ImportControl &control);
    QString what;
    // The one file written for DEST; none for a folder of files.
    QString (*file)(const QString &destination) = nullptr;
};

// An existing folder maps to the fixed file name inside it; any other path, including one that
// does not exist yet, is the file itself. This is the same rule exportHtml follows, so the
// existence and data-file checks look at the file that will be written.
QString htmlFile(const QString &destination)
{
    return QFileInfo(destination).isDir() ? BookmarkHtmlPath(destination) : destination;
}

QString xbelFile(const QString &destination)
{
    return QFileInfo(destination).isDir() ? XbelPath(destination) : destination;
}

// A folder of shortcut files; DEST is made when it is missing.
ExportResult exportShortcuts(const std::vector<ExportFolder> &folders, const QString &destination,
                             const ImportControl &control)
{
    // mkpath also makes any missing parent folders.
    if (!QFileInfo(destination).isDir() && !QDir().mkpath(destination))
        return ExportResult{false, false, QCoreApplication::translate("cli", "cannot make the folder \"%1\"").arg(destination)};
    return ExportShortcutFiles(folders, destination, control);
}

// Into an existing folder, the file the export dialog writes there;
// otherwise DEST is the file.
ExportResult exportHtml(const std::vector<ExportFolder> &folders, const QString &destination,
                        const ImportControl &control)
{
    if (QFileInfo(destination).isDir())
        return ExportBookmarkHtml(folders, destination, control);
    return ExportBookmarkHtmlFile(folders, destination, control);
}

// The same for an XBEL file.
ExportResult exportXbel(const std::vector<ExportFolder> &folders, const QString &destination,
                        const ImportControl &control)
{
    ExportResult result =
        ExportXbel(folders, QFileInfo(destination).isDir() ? XbelPath(destination) : destination, control);
    CountWholeExport(result, folders);
    return result;
}

// A format is one line of this table; the help and the manual page name
// every one.
const std::vector<ExportFormat> &exportFormats()
{
    // A static table, so the pointers findFormat returns stay valid for the whole run. url has no
    // file function, so neither --force nor the per-file data-file check applies to it.
    static const std::vector<ExportFormat> table = {
        {"url", exportShortcuts, QT_TRANSLATE_NOOP("cli", "DEST is a folder (made when missing): a folder per book folder, a .url file per item")},
        {"html", exportHtml,
         QT_TRANSLATE_NOOP("cli", "DEST is the bookmark HTML file, or an existing folder to hold Linkery_Bookmarks.html"),
         htmlFile},
        {"xbel", exportXbel,
         QT_TRANSLATE_NOOP("cli", "DEST is the XBEL file, or an existing folder to hold Linkery_Bookmarks.xbel"), xbelFile},
    };
    return table;
}

const ExportFormat *findFormat(const QString &name)
{
    for (const ExportFormat &format : exportFormats())
        if (format.name == name)
            return &format;
    return nullptr;
}

QString exportHelp()
{
    QString formats;
    for (const ExportFormat &format : exportFormats())
        formats += QStringLiteral("\n  %1%2").arg(format.name, -16).arg(QCoreApplication::translate("cli", format.what.toUtf8().constData()));
    return QCoreApplication::translate("cli", "Writes the book, or FOLDER with everything below it, in the folder tree's order. Formats:") +
           formats +
           QCoreApplication::translate("linkery-cli",
                                       "\nAn existing file is replaced only with --force; nothing is written otherwise.");
}

// An unknown format is a usage error that lists the known ones, for example: export: unknown
// format "csv" (formats: url, html, xbel).
void checkFormat(const Options &options)
{
    if (findFormat(options.args.at(0)))
        return;
    QStringList names;
    for (const ExportFormat &format : exportFormats())
        names << format.name;
    throw UsageError(QCoreApplication::translate("cli", "export: unknown format \"%1\" (formats: %2)")
                         .arg(options.args.at(0), names.join(QStringLiteral(", "))));
}

int exportBook(URLBOOK_T &book, const Options &options, Io &io)
{
    const ExportFormat *format = findFormat(options.args.at(0));  // checked in parse
    std::optional<FolderAt> start;
    // A FOLDER of no names counts as no FOLDER. The whole book is then written in
    // SortedFolderWalk's order; otherwise the tree below the folder is walked, starting with its
    // own path.
    if (options.args.size() > 2 && !PathNames(options.args.at(2)).isEmpty()) {
        start = FindFolder(book, options.args.at(2));
        if (!start)
            throw Failure(QCoreApplication::translate("cli", "no folder \"%1\"").arg(options.args.at(2)));
    }
    std::vector<ExportFolder> order;
    const FolderWalk walk = start ? WalkFolder(start->folder, WalkOrder::Tree, start->path) : SortedFolderWalk(book);
    for (const FolderStep &step : walk)
        order.push_back({step.folder, step.depth});
    const QString destination = QFileInfo(options.args.at(1)).absoluteFilePath();
    // DEST is checked, and then the file it resolves to, because a folder given as DEST names a
    // file inside it that could be the data file.
    if (const QString refusal = ExportOntoDataFileRefusal(destination, options.dataFile); !refusal.isEmpty())
        throw Failure(refusal);
    if (format->file) {
        const QString file = format->file(destination);
        if (const QString refusal = ExportOntoDataFileRefusal(file, options.dataFile); !refusal.isEmpty())
            throw Failure(refusal);
        // Runs before anything is written, so a refusal leaves every file as it was.
        if (QFileInfo::exists(file) && !options.has(QStringLiteral("--force")))
            throw Failure(QCoreApplication::translate("linkery-cli",
                                                      "\"%1\" exists already; nothing was written (--force replaces it)")
                              .arg(QDir::toNativeSeparators(file)));
    }

    ExportResult result;
    {
        ProgressBar bar(io.err, io.errIsTerminal);
        const QString label = QStringLiteral("export");
        ImportControl control;
        // label lives in the same block as control and the write call, so the reference taken here
        // outlives every progress call.
        control.progress = [&bar, &label](qint64 done, qint64 total) { bar.update(done, total, label); };
        result = format->write(order, destination, control);
    }
    if (!result.ok)
        throw Failure(result.message.isEmpty() ? QCoreApplication::translate("cli", "the export stopped") : result.message);
    // The counts of what was written.
    const int items = int(result.items);
    const int folders = int(result.folders);
    if (options.json)
        PrintJson(io.out, QJsonObject{{"type", "export"}, {"destination", destination}, {"folders", folders},
                                      {"items", items}});
    else
        io.out << QCoreApplication::translate("cli", "Exported %1 in %2 to %3")
                      .arg(Counted(items, "item"), Counted(folders, "folder"), destination)
               << '\n';
    return kExitDone;
}

}  // namespace

Command ExportCommand()
{
    Command command;
    command.shape = {
        .name = "export",
        .minArgs = 2,
        .maxArgs = 3,
        .flags = {"--force"},
        .usage = "export FORMAT DEST [FOLDER] [--force]",
        .help = exportHelp(),
    };
    command.checkArguments = checkFormat;
    command.read = exportBook;
    return command;
}

}  // namespace cli
