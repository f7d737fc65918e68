// Sync of a large book (100 000 bookmarks in 1 000 folders) against its
// server file, with 100 changes on each side since the last sync (40 edits,
// 20 moves, 10 deletions, 30 new bookmarks), measured in the same run as
// LoadDataFile of that book:
//
//   BM_SyncWork       everything a window's sync does but the network:
//                     the base kept since the last sync checked against its
//                     file, PrepareSync (the server file read, the book's
//                     tree, the merge, the server file written and
//                     compared), the plan applied to the book,
//                     KeepSyncRecords (the base written and synced to the
//                     disk, the ids written).
//   BM_StepKeepBase   what the window does after a sync, off its thread,
//                     for the next one: the base read and kept.
//   BM_SyncOverWebDav the whole engine against Apache on 127.0.0.1 (lock,
//                     download, upload of the 15 MB file, lock freed), when
//                     Apache is installed and the tests' support is built.
//
// After the runs the medians are set against the load's median.
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "store/datafile.h"
#ifdef LINKERY_BENCH_WEBDAV
#include "support/davserver.h"
#endif
#include "model/bookchange.h"
#include "sync/bookplan.h"
#include "sync/floccusxbel.h"
#include "sync/syncengine.h"
#include "sync/syncids.h"
#include "sync/syncmerge.h"
#include "sync/synctree.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kItems = 100000;

void fillBook(URLBOOK_T &book)
{
    const std::string chinese = platform::toNarrow(QStringLiteral("书签标题 第"));
    int n = 0;
    for (int r = 0; r < 10; ++r) {
        auto *root = new URLFOLDER_T{"Root folder " + std::to_string(r), {}, {}};
        book.folders.push_back(root);
        for (int f = 0; f < 99; ++f) {
            auto *folder = new URLFOLDER_T{"Folder " + std::to_string(f), {}, {}};
            root->folders.push_back(folder);
            for (int i = 0; i < kItems / 990 + 1 && n < kItems; ++i, ++n) {
                std::string title = n % 2 ? "Bookmark title number " + std::to_string(n) : chinese + std::to_string(n);
                folder->items.push_back(new URLITEM_T{title, "https://example" + std::to_string(n) + ".com/page.html",
                                                      n % 3 == 0 ? "A remark\r\nof two lines" : ""});
            }
        }
    }
}

// 100 changes; `side` picks items the other side does not touch. New items
// get ids from `firstNewId` (0: none yet, as in a book).
void change(URLBOOK_T &book, int side, std::uint64_t firstNewId)
{
    std::vector<std::pair<URLFOLDER_T *, URLITEM_T *>> items;
    std::vector<URLFOLDER_T *> folders;
    WalkBook(
        book, [&](URLFOLDER_T *f, URLFOLDER_T *, int) { folders.push_back(f); },
        [&](URLITEM_T *i, URLFOLDER_T *f) { items.push_back({f, i}); });
    auto pick = [&](int k) { return items[(static_cast<std::size_t>(k) * 997 + side * 500) % items.size()]; };
    for (int k = 0; k < 40; ++k)
        pick(k).second->title += " edited";
    for (int k = 40; k < 60; ++k) {
        auto [from, item] = pick(k);
        from->items.remove(item);
        folders[(k * 31 + side) % folders.size()]->items.push_back(item);
    }
    for (int k = 60; k < 70; ++k) {
        auto [from, item] = pick(k);
        from->items.remove(item);
        delete item;
    }
    for (int k = 0; k < 30; ++k) {
        auto *item = new URLITEM_T{"New " + std::to_string(side) + "-" + std::to_string(k),
                                   "https://new.example/" + std::to_string(side * 100 + k), ""};
        item->id = firstNewId ? firstNewId + k : 0;
        folders[(k * 17 + side) % folders.size()]->items.push_back(item);
    }
}

struct Fixture {
    QTemporaryDir dir;
    QString path;         // the book as after the last sync
    QString localPath;    // the book with its 100 changes (ids in its side file)
    QByteArray baseBytes;
    QByteArray remoteBytes;
    QString url = QStringLiteral("https://example.com/dav/bookmarks.xbel");

    Fixture()
    {
        path = dir.filePath("Record.LKB");
        localPath = dir.filePath("Local.LKB");
        URLBOOK_T book;
        fillBook(book);
        const std::uint64_t highest = AssignMissingIds(book, 0);
        SaveDataFile(path, book);
        const SyncTree base = BookToTree(book);
        baseBytes = FloccusXbelBytes(base, url);
        // The server's side.
        URLBOOK_T remote;
        LoadDataFile(path, remote);
        SaveSyncIds(path, book, highest);
        LoadSyncIds(path, remote);
        change(remote, 2, highest + 1);
        SyncTree remoteTree = BookToTree(remote, &base);
        remoteBytes = FloccusXbelBytes(remoteTree);
        // The book's side.
        change(book, 1, 0);
        SaveDataFile(localPath, book);
        SaveSyncIds(localPath, book, highest);
    }

    // The changed book as the program holds it after start.
    void loadLocal(URLBOOK_T &book) const
    {
        LoadDataFile(localPath, book);
        LoadSyncIds(localPath, book);
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

void BM_LoadDataFile(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        URLBOOK_T book;
        LoadDataFile(f.path, book);
        benchmark::DoNotOptimize(book.folders.size());
    }
}

void writeBase(const QString &dataFile, const QByteArray &bytes)
{
    QFile file(SyncBasePath(dataFile));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

void BM_SyncWork(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString dataFile = f.dir.filePath("Work.LKB");
    std::size_t changes = 0;
    auto held = std::make_unique<URLBOOK_T>();
    for (auto _ : state) {
        // Loading the book and freeing the last one are not the sync's, nor
        // is the base the window read after its last sync.
        state.PauseTiming();
        held = std::make_unique<URLBOOK_T>();
        URLBOOK_T &book = *held;
        f.loadLocal(book);
        writeBase(dataFile, f.baseBytes);
        const std::shared_ptr<const KeptSyncBase> kept = ReadKeptSyncBase(dataFile);
        state.ResumeTiming();

        // The engine takes the kept base while it is the file's, then
        // prepares against it.
        if (!kept || kept->file != platform::StampOf(SyncBasePath(dataFile))) {
            state.SkipWithError("the kept base is not the base file's");
            return;
        }
        SyncPreparation prepared =
            PrepareSync(&f.remoteBytes, QByteArrayList{QByteArray()}, f.url, book, 0, false, kept->read);
        RekeyBook(book, prepared.merged.localRekeys);
        const std::unique_ptr<BookChange> change = PlanBookChanges(book, prepared.merged.tree);
        changes = change->steps().size();
        change->apply(book);
        KeepSyncRecords(dataFile, prepared.mergedBytes, kept->stamp, f.url, book, prepared.highest);
    }
    state.counters["book changes"] = static_cast<double>(changes);
}

void BM_StepKeepBase(benchmark::State &state)
{
    const QString dataFile = fixture().dir.filePath("Kept.LKB");
    writeBase(dataFile, fixture().baseBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadKeptSyncBase(dataFile));
}

// The steps of BM_SyncWork one by one.
void BM_StepParseServerFile(benchmark::State &state)
{
    for (auto _ : state) {
        FloccusFile remote;
        ReadFloccusXbel(fixture().remoteBytes, remote, nullptr);
        benchmark::DoNotOptimize(remote.tree.size());
    }
}

void BM_StepBookToTree(benchmark::State &state)
{
    URLBOOK_T book;
    fixture().loadLocal(book);
    FloccusFile base;
    ReadFloccusXbel(fixture().baseBytes, base, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(BookToTree(book, &base.tree).size());
}

void BM_StepMerge(benchmark::State &state)
{
    URLBOOK_T book;
    fixture().loadLocal(book);
    FloccusFile base, remote;
    ReadFloccusXbel(fixture().baseBytes, base, nullptr);
    ReadFloccusXbel(fixture().remoteBytes, remote, nullptr);
    AssignMissingIds(book, remote.tree.highestId());
    const SyncTree local = BookToTree(book, &base.tree);
    for (auto _ : state)
        benchmark::DoNotOptimize(MergeSyncTrees(&base.tree, local, remote.tree).tree.size());
}

void BM_StepWriteServerFile(benchmark::State &state)
{
    FloccusFile remote;
    ReadFloccusXbel(fixture().remoteBytes, remote, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(FloccusXbelBytes(remote.tree).size());
}

void BM_StepPlanAndApply(benchmark::State &state)
{
    FloccusFile base, remote;
    ReadFloccusXbel(fixture().baseBytes, base, nullptr);
    ReadFloccusXbel(fixture().remoteBytes, remote, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        URLBOOK_T book;
        fixture().loadLocal(book);
        AssignMissingIds(book, remote.tree.highestId());
        const SyncMergeResult merged = MergeSyncTrees(&base.tree, BookToTree(book, &base.tree), remote.tree);
        state.ResumeTiming();
        PlanBookChanges(book, merged.tree)->apply(book);
    }
}

void BM_StepSaveIds(benchmark::State &state)
{
    URLBOOK_T book;
    fixture().loadLocal(book);
    const QString dataFile = fixture().dir.filePath("Ids.LKB");
    for (auto _ : state)
        SaveSyncIds(dataFile, book, 1);
}

#ifdef LINKERY_BENCH_WEBDAV
void BM_SyncOverWebDav(benchmark::State &state)
{
    static testutil::DavServer server;
    static const std::string serverError = server.error().toStdString();
    if (!serverError.empty()) {
        state.SkipWithError(serverError.c_str());
        return;
    }
    Fixture &f = fixture();
    const QString dataFile = f.dir.filePath("Dav.LKB");
    const QString file = server.file("bookmarks.xbel");
    const QString url = server.url("bookmarks.xbel");
    for (auto _ : state) {
        state.PauseTiming();
        URLBOOK_T book;
        f.loadLocal(book);
        QFile serverFile(file);
        serverFile.open(QIODevice::WriteOnly);
        serverFile.write(f.remoteBytes);
        serverFile.setFileTime(QDateTime::currentDateTime().addSecs(-5), QFileDevice::FileModificationTime);
        serverFile.close();
        QByteArray base = f.baseBytes;
        base.replace(f.url.toUtf8(), url.toUtf8());
        QFile baseFile(SyncBasePath(dataFile));
        baseFile.open(QIODevice::WriteOnly);
        baseFile.write(base);
        baseFile.close();
        SyncJob job;
        job.url = QUrl(url);
        job.user = testutil::DavServer::user();
        job.password = testutil::DavServer::password();
        job.allowInsecure = true;
        job.dataFile = dataFile;
        job.book = &book;
        job.apply = [&book](std::unique_ptr<BookChange> change, QString *) {
            change->apply(book);
            return true;
        };
        job.bookGeneration = [] { return quint64(0); };
        SyncEngine engine;
        QEventLoop loop;
        SyncOutcome outcome;
        QObject::connect(&engine, &SyncEngine::finished, &loop, [&](const SyncOutcome &o) {
            outcome = o;
            loop.quit();
        });
        state.ResumeTiming();
        engine.start(job);
        loop.exec();
        if (outcome.status != SyncOutcome::Status::Done) {
            static std::string failure;
            failure = outcome.text.toStdString();
            state.SkipWithError(failure.c_str());
            return;
        }
    }
}
#endif

BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SyncWork)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_StepParseServerFile)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepBookToTree)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepMerge)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepWriteServerFile)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepPlanAndApply)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepKeepBase)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_StepSaveIds)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
#ifdef LINKERY_BENCH_WEBDAV
BENCHMARK(BM_SyncOverWebDav)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true)->UseRealTime();
#endif

// Keeps the median of every benchmark to set them against the load.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto load = reporter.medians.find("BM_LoadDataFile");
    if (load != reporter.medians.end() && load->second > 0) {
        std::printf("\nMedians against LoadDataFile (%.1f ms), BM_SyncWork's goal at most 4 x:\n", load->second);
        for (const auto &[name, median] : reporter.medians) {
            if (name != load->first)
                std::printf("  %-20s %8.1f ms  %5.2f x the load\n", name.c_str(), median, median / load->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
