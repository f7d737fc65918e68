// Load and save of a large book: 100 000 items in 1 000 folders (about
// 10 MB), through LoadDataFile/SaveDataFile and through Boost's archive
// alone, so the cost of our own checks and the atomic write shows.
#include "store/bookarchive.h"
#include "store/datafile.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

void fillLargeBook(URLBOOK_T &book)
{
    int item = 0;
    for (int r = 0; r < 10; ++r) {
        auto *root = new URLFOLDER_T{"Root folder " + std::to_string(r), {}, {}};
        book.folders.push_back(root);
        for (int f = 0; f < 100; ++f) {
            auto *folder = new URLFOLDER_T{"Folder " + std::to_string(f), {}, {}};
            root->folders.push_back(folder);
            for (int i = 0; i < 100; ++i, ++item) {
                folder->items.push_back(new URLITEM_T{
                    "Bookmark title number " + std::to_string(item),
                    "https://www.example.com/some/path/page" + std::to_string(item) + ".html?q=linkery",
                    item % 3 == 0 ? "A remark\r\nof two lines" : ""});
            }
        }
    }
}

struct LargeBook {
    URLBOOK_T book;
    QTemporaryDir dir;
    QString path;
    LargeBook()
    {
        fillLargeBook(book);
        path = dir.filePath("Record.LKB");
        SaveDataFile(path, book);
    }
};

LargeBook &large()
{
    static LargeBook instance;
    return instance;
}

void BM_BoostSaveOnly(benchmark::State &state)
{
    for (auto _ : state) {
        std::ostringstream out;
        boost::archive::text_oarchive ar(out, boost::archive::no_header);
        ar << large().book;
        benchmark::DoNotOptimize(out.tellp());
    }
}

void BM_SaveDataFile(benchmark::State &state)
{
    for (auto _ : state)
        SaveDataFile(large().path, large().book);
}

// What a save a moment after a change blocks the window for: the data file's
// text made where the book lives; the write, the sync and the rename go to
// another thread.
void BM_SaveBlocksTheWindow(benchmark::State &state)
{
    for (auto _ : state) {
        const QByteArray bytes = DataFileBytes(large().book);
        benchmark::DoNotOptimize(bytes.size());
    }
}

void BM_BoostLoadOnly(benchmark::State &state)
{
    std::ostringstream out;
    {
        boost::archive::text_oarchive ar(out, boost::archive::no_header);
        ar << large().book;
    }
    const std::string text = out.str();
    for (auto _ : state) {
        std::istringstream in(text);
        URLBOOK_T book;
        BookInputArchive ar(in);
        ar.set_library_version(boost::archive::library_version_type(kDataFileVersion));
        ar >> book;
        benchmark::DoNotOptimize(book.folders.size());
    }
}

void BM_LoadDataFile(benchmark::State &state)
{
    for (auto _ : state) {
        URLBOOK_T book;
        LoadDataFile(large().path, book);
        benchmark::DoNotOptimize(book.folders.size());
    }
}

}  // namespace

BENCHMARK(BM_BoostSaveOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBlocksTheWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoostLoadOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
