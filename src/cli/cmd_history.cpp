// history: the earlier versions of the data file kept beside it.
#include "cli/commands.h"
#include "cli/output.h"

#include "model/foldercontents.h"
#include "store/datafile.h"
#include "store/history.h"

#include <QCoreApplication>
#include <QTextStream>

namespace cli {
namespace {

// Each version listed here gets the number `restore` accepts, since both take their list from
// ListSnapshots on the same data file and count it from 1.
int history(URLBOOK_T &, const Options &options, Io &io)
{
    const std::vector<Snapshot> snapshots = ListSnapshots(options.dataFile);
    std::vector<QStringList> rows;
    int index = 0;
    for (const Snapshot &snapshot : snapshots) {
        // The count goes up before it is used, so the first version is 1; restore reads a number N
        // as the entry at position N-1.
        ++index;
        const QString time = snapshot.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        int folders = 0;
        int items = 0;
        bool readable = true;
        try {
            // Each version loads into its own book, which is gone after the counting, so the book
            // given to the command is never read.
            URLBOOK_T version;
            LoadDataFile(snapshot.path, version);
            for (const URLFOLDER_T *root : version.folders) {
                const FolderCounts counts = CountContents(root);
                // The root itself is counted along with the folders CountContents finds below it;
                // two roots, one holding 3 sub-folders, give 1+3 + 1+0 = 5 folders.
                folders += 1 + counts.folders;
                items += counts.items;
            }
        } catch (const DataFileError &) {
            // A version that fails to load is still listed under its number, without counts, and
            // the loop goes on with the next one.
            readable = false;
        }
        if (options.json) {
            QJsonObject object{{"type", "version"}, {"index", index}, {"time", time}, {"path", snapshot.path}};
            if (readable) {
                object.insert("folders", folders);
                object.insert("items", items);
            }
            // In JSON mode each version is printed at once, so rows stays empty and the
            // PrintColumns call below gets nothing.
            PrintJson(io.out, object);
        } else {
            rows.push_back({QString::number(index), time,
                            readable ? Counted(folders, "folder") : QStringLiteral("unreadable"),
                            readable ? Counted(items, "item") : QString(), snapshot.path});
        }
    }
    PrintColumns(io.out, rows, io.outIsTerminal);
    // The note about no kept version goes to the error stream only in text mode; the exit code
    // stays kExitDone either way.
    if (snapshots.empty() && !options.json)
        io.err << kProgram << ": "
               << QCoreApplication::translate("cli", "no earlier version of %1 is kept yet").arg(options.dataFile) << '\n';
    return kExitDone;
}

}  // namespace

Command HistoryCommand()
{
    Command command;
    command.shape = {
        .name = "history",
        .usage = "history",
        .help = QT_TRANSLATE_NOOP("cli", "Lists the earlier versions of the data file kept beside it (in DATAFILE.history/), newest\n"
                  "first: number, time, folders, items, file. A version is kept before a save replaces the file,\n"
                  "at most one every ten minutes plus the first of each day; the newest 20 and one a day for\n"
                  "30 days stay. `restore` puts one back."),
    };
    command.read = history;
    return command;
}

}  // namespace cli
