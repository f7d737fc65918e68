// The main window over a large book (100 000 items in 1 000 folders, and
// one folder of 10 000 more): the whole open to a painted window (load,
// fill and sort the tree, select and fill the first folder's list, which is
// the folder of 10 000, show and paint) against the load alone, the list
// fill of a folder of 10 000 items, and the save at close. Each reports the
// process's CPU time beside the wall time, for a machine that others share.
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

// Times only what the lambda does; the rest of each iteration is set-up.
// The CPU time it took goes into the counter "cpu_ms" (per iteration).
template <typename F>
void timed(benchmark::State &state, F &&work)
{
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    work();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    state.counters["cpu_ms"] += (cpuSeconds() - cpuStart) * 1e3;
}

void perIteration(benchmark::State &state)
{
    state.counters["cpu_ms"] = benchmark::Counter(state.counters["cpu_ms"], benchmark::Counter::kAvgIterations);
}

void BM_LoadDataFileAlone(benchmark::State &state)
{
    for (auto _ : state) {
        URLBOOK_T book;
        timed(state, [&] { LoadDataFile(fixture().folder + "Record.LKB", book); });
    }  // freeing the book is not part of the load
    perIteration(state);
}

void BM_OpenMainWindow(benchmark::State &state)
{
    for (auto _ : state) {
        std::unique_ptr<TfrmMain> window;
        timed(state, [&] {
            window = std::make_unique<TfrmMain>(fixture().folder);
            window->show();
            window->repaint();  // every widget painted once, at once
        });
        benchmark::DoNotOptimize(window->m_lvURL->topLevelItemCount());
    }  // the destruction writes settings: not part of the open
    perIteration(state);
}

void BM_FillListOf10000Items(benchmark::State &state)
{
    TfrmMain window(fixture().folder);
    QTreeWidgetItem *big = FindChildNode(window.m_tvFolder, nullptr, "Big");
    QTreeWidgetItem *other = window.m_tvFolder->topLevelItem(0);
    for (auto _ : state) {
        timed(state, [&] { window.organiser().m_tvFolderChange(big); });
        benchmark::DoNotOptimize(window.m_lvURL->topLevelItemCount());
        window.organiser().m_tvFolderChange(other);
    }
    perIteration(state);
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
BENCHMARK(BM_FillListOf10000Items)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAtClose)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::testing::setRecording(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
