// The main window over a large book (100 000 items in 1 000 folders, and
// one folder of 10 000 more): the whole open (load, fill and sort the tree,
// select and fill the first folder's list, which is the folder of 10 000),
// and the same on to a painted window, against the load alone; the list fill
// of the folder of 10 000 items (in place of the same 10 000 rows); the save
// at close. The timed ones also report the CPU time they took ("cpu_ms"),
// for a machine that others share.
#include "app/frmmain.h"
#include "organise/organiser.h"
#include "organise/folderviews.h"
#include "platform/messagebox.h"
#include "store/datafile.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

namespace {

void fillBook(URLBOOK_T &book)
{
    int n = 0;
    for (int r = 0; r < 10; ++r) {
        auto *root = new URLFOLDER_T{"Root " + std::to_string(9 - r), {}, {}};
        book.folders.push_back(root);
        for (int f = 0; f < 100; ++f) {
            auto *folder = new URLFOLDER_T{"Folder " + std::to_string((f * 37) % 100), {}, {}};
            root->folders.push_back(folder);
            for (int i = 0; i < 100; ++i, ++n)
                folder->items.push_back(new URLITEM_T{"Bookmark " + std::to_string((n * 7919) % 100000),
                                                      "https://example.com/" + std::to_string(n), ""});
        }
    }
    // One folder of 10 000 items for the list fill.
    auto *big = new URLFOLDER_T{"Big", {}, {}};
    for (int i = 0; i < 10000; ++i)
        big->items.push_back(new URLITEM_T{"Item " + std::to_string((i * 7919) % 10000),
                                           "https://example.org/" + std::to_string(i), "remark"});
    book.folders.push_back(big);
}

struct Fixture {
    QTemporaryDir dir;
    QString folder;
    Fixture()
    {
        folder = dir.path() + '/';
        URLBOOK_T book;
        fillBook(book);
        SaveDataFile(folder + "Record.LKB", book);
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Wall and CPU time of what is timed, summed over the iterations.
struct Spent {
    double wall = 0;
    double cpu = 0;

    template <typename F>
    double time(F &&work)
    {
        const double cpuStart = cpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wall += seconds;
        cpu += cpuSeconds() - cpuStart;
        return seconds;
    }
};

void loadBook(URLBOOK_T &book)
{
    LoadDataFile(fixture().folder + "Record.LKB", book);
}

// Each iteration, after `setup`, times a load of the data file alone and
// then `work` (the benchmark's time), so that the two meet the same load of
// a shared machine and the same state of the memory. Counters per
// iteration: "cpu_ms" of the work, "load_ms" and "load_cpu_ms", and the
// ratios of the work to the load, by wall time ("x_load") and by CPU time
// ("x_load_cpu").
template <typename Setup, typename Work>
void againstTheLoad(benchmark::State &state, Setup &&setup, Work &&work)
{
    Spent load;
    Spent spent;
    for (auto _ : state) {
        setup();
        {
            URLBOOK_T book;
            load.time([&] { loadBook(book); });
        }  // freeing the book is not part of the load (the window's end is not part of the open either)
        state.SetIterationTime(spent.time(work));
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["cpu_ms"] = benchmark::Counter(spent.cpu * 1e3, perIteration);
    state.counters["load_ms"] = benchmark::Counter(load.wall * 1e3, perIteration);
    state.counters["load_cpu_ms"] = benchmark::Counter(load.cpu * 1e3, perIteration);
    state.counters["x_load"] = spent.wall / load.wall;
    state.counters["x_load_cpu"] = spent.cpu / load.cpu;
}

void BM_LoadDataFileAlone(benchmark::State &state)
{
    std::unique_ptr<URLBOOK_T> book;
    againstTheLoad(state, [&] { book.reset(); }, [&] {
        book = std::make_unique<URLBOOK_T>();
        loadBook(*book);
    });
}

// The open as the window's constructor makes it: the book read, the tree
// filled and sorted, the stored folder selected and its list filled.
void BM_OpenMainWindow(benchmark::State &state)
{
    std::unique_ptr<TfrmMain> window;
    // The last window's end writes settings: not part of the open.
    againstTheLoad(state, [&] { window.reset(); },
                   [&] { window = std::make_unique<TfrmMain>(fixture().folder); });
}

// The same, on to the first painting of the shown window.
void BM_OpenMainWindowPainted(benchmark::State &state)
{
    std::unique_ptr<TfrmMain> window;
    againstTheLoad(state, [&] { window.reset(); }, [&] {
        window = std::make_unique<TfrmMain>(fixture().folder);
        window->show();
        QCoreApplication::processEvents();  // the first expose: every widget painted
    });
}

// The folder of 10 000 items shown in place of the same 10 000 rows: the
// rows shown go, the new ones are made, sorted and put in. (A load timed
// beside it would meet a heap that the window's book fills; its ratio is
// taken against BM_LoadDataFileAlone instead.)
void BM_FillListOf10000Items(benchmark::State &state)
{
    TfrmMain window(fixture().folder);
    QTreeWidgetItem *big = FindChildNode(window.m_tvFolder, nullptr, "Big");
    window.organiser().m_tvFolderChange(big);
    Spent spent;
    for (auto _ : state) {
        state.SetIterationTime(spent.time([&] { window.organiser().m_tvFolderChange(big); }));
        benchmark::DoNotOptimize(window.m_lvURL->topLevelItemCount());
    }
    state.counters["cpu_ms"] = benchmark::Counter(spent.cpu * 1e3, benchmark::Counter::kAvgIterations);
}

void BM_SaveAtClose(benchmark::State &state)
{
    TfrmMain window(fixture().folder);
    for (auto _ : state)
        SaveDataFile(window.dataFile(), window.GetBook());
}

}  // namespace

BENCHMARK(BM_LoadDataFileAlone)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMainWindowPainted)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillListOf10000Items)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAtClose)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::testing::setRecording(true);
    fixture();  // made before any benchmark, so that none times it
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
