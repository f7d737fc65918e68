// Import and export of a large book: 100 000 bookmarks in 10 000 folders.
// Each importer is measured beside the reference it is held against, in the
// same run:
//   - the bookmark HTML file (about 12 MB) against LoadDataFile of a data
//     file of the same book;
//   - a places.sqlite with Firefox's schema against the bookmark query alone
//     through the SQLite C API (sqlite3_exec with a row callback);
//   - both exports, and the favorites import of the exported shortcut tree;
//   - the XBEL file, a Chromium Bookmarks file and a packed Firefox backup
//     of the same book (the HTML import is their reference), and the XBEL
//     export.
// The peak memory of each of these four imports is reported against the
// file's size (for the packed backup also against its unpacked JSON).
#include "exchange/bookmarkhtml.h"
#include "exchange/chromium.h"
#include "exchange/exportbook.h"
#include "exchange/favorites.h"
#include "exchange/firefox.h"
#include "exchange/firefoxbackup.h"
#include "exchange/xbel.h"
#include "store/datafile.h"

#include "placesdb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <lz4.h>

#include <cstdio>
#include <string>

namespace {

// Ten items in each of the 100 root folders and each of their 9 900 subfolders give 10 × 10 000 =
// 100 000 bookmarks. They are numbered 0 to 99 999 in the order the constructor fills them.
constexpr int kRootFolders = 100;
constexpr int kSubFolders = 99;  // per root folder: 100 + 100 * 99 = 10 000 folders
constexpr int kItemsPerFolder = 10;

// Titles and addresses depend only on the running number n, so every bookmark is distinct and the
// same n always gives the same text. The address carries n twice, once in the page name and once
// in the query.
std::string title(int n)
{
    return "Bookmark title number " + std::to_string(n);
}
std::string address(int n)
{
    return "https://www.example.com/some/path/page" + std::to_string(n) + ".html?q=linkery&n=" + std::to_string(n);
}

// Builds the book once and writes it in every format the benchmarks read. The constructor fills
// each path member before any benchmark uses it, and all the files live in the temporary
// directory, which is removed when the object is destroyed.
struct Inputs {
    QTemporaryDir dir;
    URLBOOK_T book;
    QString dataFile, htmlFile, places, shortcuts, xbelFile, chromiumFile, backupFile;
    qint64 htmlSize = 0;

    Inputs()
    {
        // n runs on across all folders, so items get consecutive numbers: root 0 holds 0–9, its
        // first subfolder 10–19, and since each root holds 10 + 99 × 10 = 1 000 items, root 1
        // starts at 1 000.
        int n = 0;
        for (int r = 0; r < kRootFolders; ++r) {
            auto *root = new URLFOLDER_T{"Root folder " + std::to_string(r), {}, {}};
            book.folders.push_back(root);
            auto fill = [&n](URLFOLDER_T *f) {
                for (int i = 0; i < kItemsPerFolder; ++i, ++n)
                    f->items.push_back(new URLITEM_T{title(n), address(n), {}});
            };
            fill(root);
            for (int s = 0; s < kSubFolders; ++s) {
                auto *sub = new URLFOLDER_T{"Folder " + std::to_string(r) + "." + std::to_string(s), {}, {}};
                root->folders.push_back(sub);
                fill(sub);
            }
        }
        dataFile = dir.filePath("Record.LKB");
        // The later files are all written from the in-memory book, not from this data file. The
        // data file is read only by BM_LoadDataFile, the reference for the HTML import.
        SaveDataFile(dataFile, book);
        // The HTML export is given only a directory, and BookmarkHtmlPath of that same directory
        // is then taken as the file to import, so both calls must use the same dir.path().
        ExportBookmarkHtml(BookPreorder(book), dir.path());
        htmlFile = BookmarkHtmlPath(dir.path());
        htmlSize = QFileInfo(htmlFile).size();
        shortcuts = dir.filePath("shortcuts");
        // mkpath makes the destination folder before the shortcut export writes into it, and does
        // nothing if the folder already exists.
        QDir().mkpath(shortcuts);
        ExportShortcutFiles(BookPreorder(book), shortcuts);
        places = dir.filePath("places.sqlite");
        writePlaces();
        xbelFile = XbelPath(dir.path());
        ExportXbel(BookPreorder(book), xbelFile);
        // writeJsonFiles also sets backupJsonSize. That member is declared below, but all default
        // member initializers run before this body, so the size written here is not reset to 0.
        writeJsonFiles();
    }

    // The same tree as a Chromium Bookmarks file (the root folders in the
    // bookmark bar) and as a packed Firefox backup (in the menu).
    void writeJsonFiles()
    {
        // Walks only two levels, a folder's subfolders and its items, which is the whole depth of
        // this book. Subfolder items carry id, guid and date_added with the same constant values
        // for every item; root-folder items carry only type, name and url. Subfolders come before
        // the folder's own items in children.
        auto chromiumFolder = [](const URLFOLDER_T *f) {
            QJsonArray children;
            for (const URLFOLDER_T *sub : f->folders) {
                QJsonArray items;
                for (const URLITEM_T *item : sub->items)
                    items.append(QJsonObject{{"type", "url"}, {"name", QString::fromStdString(item->title)},
                                             {"url", QString::fromStdString(item->address)}, {"id", "1"},
                                             {"guid", "00000000-0000-4000-8000-000000000000"},
                                             {"date_added", "13290000000000000"}});
                children.append(QJsonObject{{"type", "folder"}, {"name", QString::fromStdString(sub->name)},
                                            {"children", items}});
            }
            for (const URLITEM_T *item : f->items)
                children.append(QJsonObject{{"type", "url"}, {"name", QString::fromStdString(item->title)},
                                            {"url", QString::fromStdString(item->address)}});
            return QJsonObject{{"type", "folder"}, {"name", QString::fromStdString(f->name)}, {"children", children}};
        };
        QJsonArray bar;
        for (const URLFOLDER_T *root : book.folders)
            bar.append(chromiumFolder(root));
        // The root folders go under roots.bookmark_bar, and roots.other is an empty folder with no
        // name.
        const QJsonObject roots{{"bookmark_bar", QJsonObject{{"type", "folder"}, {"name", "Bookmarks bar"}, {"children", bar}}},
                                {"other", QJsonObject{{"type", "folder"}, {"children", QJsonArray()}}}};
        chromiumFile = dir.filePath("Bookmarks");
        writeFile(chromiumFile, QJsonDocument(QJsonObject{{"roots", roots}, {"version", 1}}).toJson());

        // Every place shares one guid and one dateAdded value; only title and uri differ from item
        // to item.
        auto place = [](const URLITEM_T *item) {
            return QJsonObject{{"type", "text/x-moz-place"}, {"title", QString::fromStdString(item->title)},
                               {"uri", QString::fromStdString(item->address)}, {"guid", "abcdefghijkl"},
                               {"dateAdded", 1700000000000000.0}};
        };
        auto container = [](const QString &title, const QJsonArray &children) {
            return QJsonObject{{"type", "text/x-moz-place-container"}, {"title", title}, {"children", children}};
        };
        QJsonArray menu;
        for (const URLFOLDER_T *root : book.folders) {
            QJsonArray children;
            for (const URLFOLDER_T *sub : root->folders) {
                QJsonArray items;
                for (const URLITEM_T *item : sub->items)
                    items.append(place(item));
                children.append(container(QString::fromStdString(sub->name), items));
            }
            for (const URLITEM_T *item : root->items)
                children.append(place(item));
            menu.append(container(QString::fromStdString(root->name), children));
        }
        // The menu container is marked by its root key and wrapped in an untitled top container.
        // The tree then reads top → menu → 100 root folders → subfolders and items.
        QJsonObject menuRoot = container("menu", menu);
        menuRoot["root"] = "bookmarksMenuFolder";
        QJsonObject placesRoot = container("", QJsonArray{menuRoot});
        // Compact JSON keeps the packed input small. Its size, kept in backupJsonSize, is what
        // peak_per_json divides by.
        const QByteArray json = QJsonDocument(placesRoot).toJson(QJsonDocument::Compact);
        // LZ4_compressBound gives the largest output an input of this size can need, so
        // compression into this buffer cannot run out of room. The buffer is then cut to the
        // length LZ4_compress_default returns.
        QByteArray block(LZ4_compressBound(static_cast<int>(json.size())), Qt::Uninitialized);
        block.resize(LZ4_compress_default(json.constData(), block.data(), static_cast<int>(json.size()),
                                          static_cast<int>(block.size())));
        // The eight header bytes are the seven letters plus the string's terminating zero. The
        // unpacked JSON length follows as four little-endian bytes (a length of 300 gives 2C 01 00
        // 00), and then the LZ4 block.
        QByteArray packed("mozLz40", 8);
        for (int shift = 0; shift < 32; shift += 8)
            packed.append(static_cast<char>((json.size() >> shift) & 0xFF));
        backupFile = dir.filePath("bookmarks-2026-12-01_100000_x.jsonlz4");
        writeFile(backupFile, packed + block);
        backupJsonSize = json.size();
    }

    // If the file cannot be opened, nothing is written and nothing is reported.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    qint64 backupJsonSize = 0;

    // The same tree in Firefox's schema: the root folders in the menu.
    void writePlaces()
    {
        // Root folders are added under the writer's menu folder, and their subfolders under the id
        // addFolder returned for their root, which keeps the two-level tree. Within a root, its
        // items are added before its subfolders.
        testutil::PlacesWriter writer(places);
        int n = 0;
        for (const URLFOLDER_T *root : book.folders) {
            const long long rootId = writer.addFolder(testutil::PlacesWriter::kMenu, root->name.c_str());
            for (const URLITEM_T *item : root->items)
                writer.addBookmark(rootId, item->title.c_str(), item->address.c_str()), ++n;
            for (const URLFOLDER_T *sub : root->folders) {
                const long long subId = writer.addFolder(rootId, sub->name.c_str());
                for (const URLITEM_T *item : sub->items)
                    writer.addBookmark(subId, item->title.c_str(), item->address.c_str()), ++n;
            }
        }
        writer.close();
    }
};

// Built on first call and kept until exit. main calls it before the benchmarks so no benchmark
// times the generation. The child process for a peak measurement returns before that call, so it
// never builds the inputs.
Inputs &inputs()
{
    static Inputs instance;
    return instance;
}

// Resident memory of the process in bytes: "VmRSS" now, or "VmHWM", its
// peak since the last reset.
qint64 residentBytes(const char *field)
{
    // Where /proc/self/status can't be opened or has no such line, the result is 0. The field
    // passed includes its colon. A line such as "VmRSS:   81920 kB" gives, after the field and one
    // more character are skipped, the first word 81920, and 81920 × 1024 = 83 886 080 bytes.
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            const QByteArray kb = line.mid(static_cast<int>(strlen(field)) + 1).trimmed().split(' ').front();
            return kb.toLongLong() * 1024;
        }
    }
    return 0;
}

void resetPeak()
{
    // Resets the peak that VmHWM reports, so a later VmHWM covers only what follows. If clear_refs
    // can't be opened, the peak reaches back to the start of the process.
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void BM_LoadDataFile(benchmark::State &state)
{
    for (auto _ : state) {
        URLBOOK_T book;
        LoadDataFile(inputs().dataFile, book);
        benchmark::DoNotOptimize(book.folders.size());
    }
    // Decimal megabytes, like every _MB counter here: 12 000 000 bytes read as 12.0.
    state.counters["file_MB"] = QFileInfo(inputs().dataFile).size() / 1e6;
}

using Importer = ImportOutcome (*)(const QString &, const ImportControl &);

// The importers whose peak memory is measured, by the name a child process
// is given.
const struct {
    // Must match the name reportPeak passes for the importer; the calls below use html, xbel,
    // chromium and firefoxbackup.
    const char *name;
    Importer importer;
} kPeakImporters[] = {{"html", ImportBookmarkHtml},
                      {"xbel", ImportXbel},
                      {"chromium", ImportChromiumBookmarks},
                      {"firefoxbackup", ImportFirefoxBackup}};

// The growth of resident memory from just before an import of the file to
// its peak, measured in a fresh process of this program, whose heap holds
// nothing yet that the import could reuse.
qint64 importPeakInFreshProcess(const char *importer, const QString &file)
{
    // Runs this same program with --peak-of-import, the importer's name and the file; main answers
    // that form at once and prints one number. A child that can't start, or that runs past 120 000
    // ms, gives -1. A child that printed nothing, as for an unknown name, parses as 0.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-of-import"), QLatin1String(importer), file});
    if (!child.waitForFinished(120000))
        return -1;
    return child.readAllStandardOutput().trimmed().toLongLong();
}

// Reports the peak memory of importing `file` against the file's size.
void reportPeak(benchmark::State &state, const char *importer, const QString &file)
{
    // Runs after the timed loop, so the child's work is in no iteration's time. peak_per_file is
    // peak over file size: 60 MB of growth for a 12 MB file reads 5.0. A failed or timed-out child
    // leaves peak at -1, and the counters then show negative values.
    const qint64 peak = importPeakInFreshProcess(importer, file);
    const qint64 size = QFileInfo(file).size();
    state.counters["file_MB"] = size / 1e6;
    state.counters["peak_MB"] = peak / 1e6;
    state.counters["peak_per_file"] = double(peak) / double(size);
}

void BM_ImportBookmarkHtml(benchmark::State &state)
{
    for (auto _ : state) {
        ImportOutcome outcome = ImportBookmarkHtml(inputs().htmlFile);
        benchmark::DoNotOptimize(outcome.root->folders.size());
    }
    reportPeak(state, "html", inputs().htmlFile);
}

// sqlite3_exec calls this once per result row, passing its fourth argument as the first. Returning
// 0 lets the query go on; any other value would abort it.
int countRow(void *rows, int, char **, char **)
{
    ++*static_cast<qint64 *>(rows);
    return 0;
}

void BM_PlacesQueryOnly(benchmark::State &state)
{
    // Each iteration opens a new connection, as an importer opening the file would, so the open
    // and close are timed with the query. sqlite3_free of a null message does nothing, so it runs
    // whether or not the query failed.
    const QByteArray path = QFile::encodeName(inputs().places);
    for (auto _ : state) {
        sqlite3 *db = nullptr;
        sqlite3_open(path.constData(), &db);
        qint64 rows = 0;
        char *error = nullptr;
        sqlite3_exec(db, kPlacesQuery, countRow, &rows, &error);
        sqlite3_free(error);
        sqlite3_close(db);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["file_MB"] = QFileInfo(inputs().places).size() / 1e6;
}

void BM_ImportFirefox(benchmark::State &state)
{
    for (auto _ : state) {
        ImportOutcome outcome = ImportFirefox(inputs().places);
        // A failed import marks the benchmark as errored with the importer's message, instead of
        // timing a run that did nothing.
        if (outcome.status != ImportOutcome::Done)
            state.SkipWithError(outcome.message.toStdString().c_str());
        benchmark::DoNotOptimize(outcome.root);
    }
}

void BM_ImportFavorites(benchmark::State &state)
{
    for (auto _ : state) {
        ImportOutcome outcome = ImportFavorites(inputs().shortcuts);
        benchmark::DoNotOptimize(outcome.root->folders.size());
    }
}

void BM_ExportBookmarkHtml(benchmark::State &state)
{
    QTemporaryDir out;
    // The preorder is made once outside the loop, so each iteration times only the writing. All
    // iterations write into the same directory.
    const std::vector<ExportFolder> order = BookPreorder(inputs().book);
    for (auto _ : state) {
        const ExportResult result = ExportBookmarkHtml(order, out.path());
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
    }
}

void BM_ExportShortcutFiles(benchmark::State &state)
{
    const std::vector<ExportFolder> order = BookPreorder(inputs().book);
    for (auto _ : state) {
        // Making and removing the destination are paused out of the timing. remove() is called
        // while paused because otherwise the QTemporaryDir destructor would delete the tree after
        // ResumeTiming, inside the timed region.
        state.PauseTiming();
        QTemporaryDir out;  // a fresh destination each time
        state.ResumeTiming();
        const ExportResult result = ExportShortcutFiles(order, out.path());
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
        state.PauseTiming();
        out.remove();
        state.ResumeTiming();
    }
}

// Shared loop of the file importers: each gets the path and a default ImportControl. After the
// loop, its peak is measured in a child under name, which must be one of the names in
// kPeakImporters.
void importFile(benchmark::State &state, const char *name, Importer importer, const QString &path)
{
    for (auto _ : state) {
        ImportOutcome outcome = importer(path, {});
        if (outcome.status != ImportOutcome::Done)
            state.SkipWithError(outcome.message.toStdString().c_str());
        benchmark::DoNotOptimize(outcome.root);
    }
    reportPeak(state, name, path);
}

void BM_ImportXbel(benchmark::State &state)
{
    importFile(state, "xbel", ImportXbel, inputs().xbelFile);
}

void BM_ImportChromiumBookmarks(benchmark::State &state)
{
    importFile(state, "chromium", ImportChromiumBookmarks, inputs().chromiumFile);
}

void BM_ImportFirefoxBackup(benchmark::State &state)
{
    importFile(state, "firefoxbackup", ImportFirefoxBackup, inputs().backupFile);
    state.counters["json_MB"] = inputs().backupJsonSize / 1e6;
    // Reads peak_MB, which importFile has just set through reportPeak, so this line must stay
    // after that call. A 30 MB peak over 10 MB of JSON reads 3.0.
    state.counters["peak_per_json"] = state.counters["peak_MB"].value / state.counters["json_MB"].value;
}

void BM_ExportXbel(benchmark::State &state)
{
    QTemporaryDir out;
    const std::vector<ExportFolder> order = BookPreorder(inputs().book);
    for (auto _ : state) {
        const ExportResult result = ExportXbel(order, XbelPath(out.path()));
        if (!result.ok)
            state.SkipWithError(result.message.toStdString().c_str());
    }
}

}  // namespace

BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBookmarkHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlacesQueryOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFirefox)->Unit(benchmark::kMillisecond);
// The favorites import and the shortcut export are fixed at one iteration each instead of letting
// the library choose how many.
BENCHMARK(BM_ImportFavorites)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportBookmarkHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportShortcutFiles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportXbel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportChromiumBookmarks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFirefoxBackup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXbel)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Child mode of importPeakInFreshProcess. It is checked before benchmark::Initialize and
    // before inputs(), so the child neither builds the inputs nor runs any benchmark, and its heap
    // holds little beyond what QCoreApplication made.
    if (argc == 4 && QByteArray(argv[1]) == "--peak-of-import") {
        Importer importer = nullptr;
        for (const auto &known : kPeakImporters) {
            if (QByteArray(argv[2]) == known.name)
                importer = known.importer;
        }
        // An unknown name exits with code 2 and prints nothing.
        if (!importer)
            return 2;
        // The reset comes before the baseline so that VmHWM afterwards counts from now: 20 MB
        // resident before and an 80 MB high-water mark after print 60 MB, in bytes. A failed
        // import prints -1 instead of a peak.
        resetPeak();
        const qint64 before = residentBytes("VmRSS:");
        ImportOutcome outcome = importer(QString::fromLocal8Bit(argv[3]), {});
        const qint64 peak = residentBytes("VmHWM:") - before;
        printf("%lld\n", static_cast<long long>(outcome.status == ImportOutcome::Done ? peak : -1));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    inputs();  // generated before any timing
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
