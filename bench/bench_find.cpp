// Finding in a large book (100 000 items in 1 000 folders), measured in the
// same run as LoadDataFile of that book: a text search that finds 100 items,
// one that finds every item, and the duplicate search over 10 000 groups.
// Half the titles are Chinese, as in a book kept by a Chinese-speaking user.
// The searches are measured alone and with their rows shown in a visible
// results list, as the results pane shows them. After the runs the medians
// are set against the load's median.
#include "find/resultlist.h"
#include "find/search.h"
#include "platform/codepage.h"
#include "store/datafile.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kItems = 100000;
constexpr int kGroups = 10000;

// Every address is one of kGroups places, written with one of the prefixes
// and with or without the trailing slash, so each group has 10 items.
std::string addressOf(int n)
{
    static const char *const prefixes[] = {"http://www.", "https://www.", "https://", "http://", "www.", ""};
    const int place = n % kGroups;
    const int variant = n / kGroups;
    std::string address = std::string(prefixes[variant % 6]) + "example" + std::to_string(place) + ".com/path/page"
        + std::to_string(place) + ".html";
    if (variant % 2)
        address += '/';
    return address;
}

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
                if (n % 1000 == 7)
                    title += " needle";  // 100 items
                folder->items.push_back(
                    new URLITEM_T{title, addressOf(n), n % 3 == 0 ? "A remark\r\nof two lines" : ""});
            }
        }
    }
}

struct LargeBook {
    QTemporaryDir dir;
    QString path;
    URLBOOK_T book;
    FolderWalk walk;
    LargeBook()
    {
        fillBook(book);
        path = dir.filePath("Record.LKB");
        SaveDataFile(path, book);
        walk = BookFolderWalk(book);
    }
};

LargeBook &large()
{
    static LargeBook instance;
    return instance;
}

// The locale of a Chinese-speaking user, whatever the machine's: matching
// and collation then go through ICU as they do for such a user (the C
// locale's plain comparisons would be quicker than any real user's).
const QLocale &locale()
{
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese;
}

void BM_LoadDataFile(benchmark::State &state)
{
    for (auto _ : state) {
        URLBOOK_T book;
        LoadDataFile(large().path, book);
        benchmark::DoNotOptimize(book.folders.size());
    }
}

void BM_Search100Hits(benchmark::State &state)
{
    size_t rows = 0;
    for (auto _ : state)
        rows = SearchItems(large().walk, QStringLiteral("NEEDLE"), {}, locale()).size();
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_SearchEveryItem(benchmark::State &state)
{
    size_t rows = 0;
    for (auto _ : state)
        rows = SearchItems(large().walk, QStringLiteral("example"), {}, locale()).size();
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_Duplicates10000Groups(benchmark::State &state)
{
    size_t rows = 0;
    for (auto _ : state)
        rows = FindDuplicates(large().walk, locale()).size();
    state.counters["rows"] = static_cast<double>(rows);
}

// A results list as the main window shows it, painted after each fill.
QTreeWidget &pane()
{
    static QTreeWidget *list = [] {
        auto *created = new QTreeWidget;
        SetUpResultList(created);
        created->resize(900, 300);
        created->show();
        return created;
    }();
    return *list;
}

void showInPane(std::vector<ResultRow> rows)
{
    ShowResults(&pane(), std::move(rows));
    QApplication::processEvents();
}

void BM_Search100HitsShown(benchmark::State &state)
{
    for (auto _ : state)
        showInPane(SearchItems(large().walk, QStringLiteral("NEEDLE"), {}, locale()));
    state.counters["rows"] = pane().topLevelItemCount();
}

void BM_SearchEveryItemShown(benchmark::State &state)
{
    for (auto _ : state)
        showInPane(SearchItems(large().walk, QStringLiteral("example"), {}, locale()));
    state.counters["rows"] = pane().topLevelItemCount();
}

void BM_Duplicates10000GroupsShown(benchmark::State &state)
{
    for (auto _ : state)
        showInPane(FindDuplicates(large().walk, locale()));
    state.counters["rows"] = pane().topLevelItemCount();
}

// Keeps the median of every benchmark to set them against the load.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
};

}  // namespace

BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Search100Hits)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SearchEveryItem)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Duplicates10000Groups)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Search100HitsShown)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SearchEveryItemShown)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Duplicates10000GroupsShown)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto load = reporter.medians.find("BM_LoadDataFile");
    if (load != reporter.medians.end() && load->second > 0) {
        std::printf("\nMedians against LoadDataFile (%.1f ms):\n", load->second);
        for (const auto &[name, median] : reporter.medians)
            if (name != load->first)
                std::printf("  %-32s %8.1f ms  %5.2f x the load\n", name.c_str(), median, median / load->second);
    }
    benchmark::Shutdown();
    return 0;
}
