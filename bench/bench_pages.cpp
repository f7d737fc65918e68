// Page copies, measured:
//   - copies of 1 000 pages served on 127.0.0.1 (each with a stylesheet,
//     a font and a picture shared by all, and a picture of its own), pages
//     per second, beside fetching the very same requests alone;
//   - the disk those copies take in the store against the raw bytes of the
//     pages and their resources;
//   - the search of 10 000 copies of about 30 KB of text each (Chinese and
//     English) for a piece of three characters or more and for two Chinese
//     characters, and the index's size against the text's.
// The ratios are printed after the runs. LINKERY_BENCH_PAGES and
// LINKERY_BENCH_COPIES make the counts smaller for a quick look.
#include "support/pageserver.h"
#include "web/addressguard.h"
#include "web/boundedget.h"
#include "web/pagecopier.h"
#include "web/pagestore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// qEnvironmentVariableIntValue gives 0 for an unset or non-numeric variable, so those fall back,
// as do zero and negative counts. LINKERY_BENCH_PAGES=50 gives 50 pages; =abc gives 1000.
int envCount(const char *name, int fallback)
{
    const int n = qEnvironmentVariableIntValue(name);
    return n > 0 ? n : fallback;
}

QByteArray randomBytes(quint32 seed, int size)
{
    // The generator is seeded, so the same seed gives the same bytes in every run, and the site
    // and its sizes repeat from run to run.
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(random.bounded(256));
    return bytes;
}

// A text of about `bytes` UTF-8 bytes, half Chinese, half English, of
// words drawn as a language draws them: a few very often, most rarely
// (Zipf-like), from 20 000 Chinese words of one to four characters out of
// 3 500 and 20 000 English words.
QString mixedText(QRandomGenerator &random, int bytes)
{
    struct Vocabulary {
        QStringList chinese;
        QStringList english;
    };
    // Built once with its own seed 7 and shared by every call, so the vocabulary is the same
    // whatever generator the caller passes. Chinese words take 1–4 characters from the 3 500 code
    // points starting at U+4E00; English words take 2–10 lowercase letters.
    static const Vocabulary vocabulary = [] {
        Vocabulary v;
        QRandomGenerator r(7);
        for (int i = 0; i < 20000; ++i) {
            QString zh;
            const int length = 1 + int(r.bounded(4));
            for (int j = 0; j < length; ++j)
                zh += QChar(0x4E00 + r.bounded(3500));
            v.chinese << zh;
            QString en;
            const int letters = 2 + int(r.bounded(9));
            for (int j = 0; j < letters; ++j)
                en += QChar('a' + r.bounded(26));
            v.english << en;
        }
        return v;
    }();
    // Rank r with a chance falling off as 1/r.
    auto zipf = [&random](qsizetype count) {
        // u is uniform in [0, 1), so count^u lies in [1, count) and the index in 0 to count − 2.
        // With count 20 000, index 0 comes whenever count^u < 2, that is u < ln 2 / ln 20 000 ≈
        // 0.07, about 7 % of draws; u = 0.5 gives 141 − 1 = 140.
        const double u = random.generateDouble();
        return qsizetype(std::pow(double(count), u)) - 1;
    };
    // Each step adds, with even chances, either a sentence of 4–15 Chinese words ending in an
    // ideographic full stop, or one English word and a space. size counts UTF-8 bytes: three per
    // Chinese character and full stop, one per letter or space, so a sentence of five
    // two-character words adds 33. The text overshoots bytes by at most one sentence. The caller's
    // generator advances with every draw, so successive calls differ but repeat run to run.
    QString text;
    int size = 0;
    while (size < bytes) {
        if (random.bounded(2)) {
            const int words = 4 + int(random.bounded(12));
            for (int i = 0; i < words; ++i) {
                const QString &w = vocabulary.chinese[zipf(vocabulary.chinese.size())];
                text += w;
                size += int(w.size()) * 3;
            }
            text += QStringLiteral("。");
            size += 3;
        } else {
            const QString &w = vocabulary.english[zipf(vocabulary.english.size())];
            text += w + ' ';
            size += int(w.size()) + 1;
        }
    }
    return text;
}

// Everything the page server holds, with the totals main sets the store's disk use against.
struct Site {
    testutil::PageServer server;
    QStringList pages;
    qint64 rawBytes = 0;     // every page with all it uses, as separate files would be
    qint64 uniqueBytes = 0;  // each file once
    QStringList requests;    // what one copy of every page asks for
};

Site &site()
{
    // Built on first call and never freed, so the server and its pages stay up for every benchmark
    // and for main's summary after Shutdown.
    static Site *s = [] {
        auto *site = new Site;
        const int count = envCount("LINKERY_BENCH_PAGES", 1000);
        QRandomGenerator random(1);
        // The stylesheet names the logo and the font, so every page reaches all three shared files
        // through its stylesheet link. 8 000 spaces pad it.
        const QByteArray css = "body { font-family: Doc; background: url(/logo.png) } @font-face { font-family: Doc; src: "
                               "url(/doc.woff2) } " + QByteArray(8000, ' ');
        const QByteArray logo = randomBytes(2, 6000);
        const QByteArray font = "wOF2" + randomBytes(3, 30000);
        site->server.put("/style.css", "text/css", css);
        site->server.put("/logo.png", "image/png", logo);
        site->server.put("/doc.woff2", "font/woff2", font);
        // The shared files are counted once here in uniqueBytes; rawBytes adds them again for
        // every page below.
        site->uniqueBytes = css.size() + logo.size() + font.size();
        for (int i = 0; i < count; ++i) {
            const QByteArray picture = randomBytes(100 + quint32(i), 20000);
            const QByteArray html = "<!DOCTYPE html><html><head><title>Page " + QByteArray::number(i) +
                                    "</title><link rel=stylesheet href=/style.css></head><body><h1>Page</h1><p>" +
                                    mixedText(random, 20000).toUtf8() + "</p><img src=/p" + QByteArray::number(i) +
                                    ".png><img src=/logo.png></body></html>";
            const QString path = QStringLiteral("/page%1.html").arg(i);
            site->server.put(path, "text/html; charset=utf-8", html);
            site->server.put(QStringLiteral("/p%1.png").arg(i), "image/png", picture);
            site->pages << site->server.url(path);
            // For N pages, rawBytes = Σ(html + 20 000) + N × shared, and uniqueBytes = Σ(html + 20
            // 000) + shared, where shared is the size of the three common files.
            site->rawBytes += html.size() + picture.size() + css.size() + logo.size() + font.size();
            site->uniqueBytes += html.size() + picture.size();
            // Five requests per page: the page, the stylesheet, its own picture, the logo and the
            // font. So 1 000 pages make 5 000 requests for the fetch-alone benchmark.
            site->requests << site->server.url(path) << site->server.url("/style.css")
                           << site->server.url(QStringLiteral("/p%1.png").arg(i)) << site->server.url("/logo.png")
                           << site->server.url("/doc.woff2");
        }
        return site;
    }();
    return *s;
}

// Set by the benchmarks and read by main after the runs. A benchmark that was filtered out leaves
// its value at 0, and main prints a ratio only when the values it needs are above 0.
double g_copySeconds = 0;
double g_fetchSeconds = 0;
qint64 g_disk = 0;

void BM_CopyPages(benchmark::State &state)
{
    Site &s = site();
    for (auto _ : state) {
        // A fresh directory and store each iteration. The timer starts after the store is opened
        // and stops at finished, so opening and closing the store are outside the manual time.
        QTemporaryDir dir;
        PageStore store;
        store.open(dir.filePath("book.LKB.pages"));
        PageCopyBatch batch;
        QEventLoop loop;
        int failed = 0;
        // Each copy is stored as it arrives. Because || short-circuits, a copy that isn't ok or
        // lacks resources is never offered to the store; it counts as failed, like one the store
        // refuses.
        QObject::connect(&batch, &PageCopyBatch::copied, [&](const PageCopy &copy) {
            if (!copy.ok() || copy.resourcesMissing || !store.add(copy))
                ++failed;
        });
        // The finished signal ends loop.exec(); until then the loop runs the network and the
        // copied handler.
        QObject::connect(&batch, &PageCopyBatch::finished, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        batch.start(s.pages, {}, 4);
        loop.exec();
        g_copySeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(g_copySeconds);
        store.close();
        // The store closed: its WAL folded into the file.
        g_disk = QFileInfo(dir.filePath("book.LKB.pages/copies.sqlite")).size();
        state.counters["failed"] = failed;
    }
    // pages/s comes from the last iteration's time: 1 000 pages in 8 s give 125.
    state.counters["pages/s"] = double(s.pages.size()) / g_copySeconds;
}
BENCHMARK(BM_CopyPages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double g_copyAloneSeconds = 0;

// The same copies made and dropped: the network and the writing alone.
void BM_CopyPagesWithoutStore(benchmark::State &state)
{
    Site &s = site();
    for (auto _ : state) {
        PageCopyBatch batch;
        QEventLoop loop;
        // Nothing is connected to copied, so no store add is timed; set against BM_CopyPages, the
        // difference gives the store's share.
        QObject::connect(&batch, &PageCopyBatch::finished, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        batch.start(s.pages, {}, 4);
        loop.exec();
        g_copyAloneSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(g_copyAloneSeconds);
    }
}
BENCHMARK(BM_CopyPagesWithoutStore)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FetchSameRequestsAlone(benchmark::State &state)
{
    Site &s = site();
    for (auto _ : state) {
        QNetworkAccessManager manager;
        AddressGuard guard;
        QEventLoop loop;
        int next = 0;
        int open = 0;
        QElapsedTimer timer;
        timer.start();
        // Keeps at most 24 requests open. Each finish lowers open and then either quits, once
        // every request has been issued and none is open, or calls pump again to refill. pump
        // calls itself through the std::function it is stored in, captured by reference.
        std::function<void()> pump = [&] {
            while (open < 24 && next < s.requests.size()) {
                auto *get = new BoundedGet(&manager, &guard);
                ++open;
                // Connected before start, so the finish is caught even if it comes early.
                // deleteLater defers the deletion because the object is still emitting.
                QObject::connect(get, &BoundedGet::finished, [&, get] {
                    --open;
                    get->deleteLater();
                    if (next >= s.requests.size() && open == 0)
                        loop.quit();
                    else
                        pump();
                });
                get->start(QUrl(s.requests[next++]), 20 * 1024 * 1024, 30000);
            }
        };
        guard.checkOrigin(QUrl(s.requests.first()), [](bool) {});
        pump();
        loop.exec();
        g_fetchSeconds = timer.nsecsElapsed() / 1e9;
        state.SetIterationTime(g_fetchSeconds);
    }
}
BENCHMARK(BM_FetchSameRequestsAlone)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// A search corpus in its own store, separate from the site. textBytes counts only the plain text's
// UTF-8 bytes, and that is what indexBytes is set against.
struct Corpus {
    QTemporaryDir dir;
    PageStore store;
    qint64 textBytes = 0;
    qint64 indexBytes = 0;
    double buildSeconds = 0;
};

Corpus &corpus()
{
    static Corpus *c = [] {
        auto *c = new Corpus;
        c->store.open(c->dir.filePath("book.LKB.pages"));
        const int count = envCount("LINKERY_BENCH_COPIES", 10000);
        QRandomGenerator random(11);
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < count; ++i) {
            QString text = mixedText(random, 30000);
            // Of 10 000 copies, 500 get the pair ten times each at random places, each time
            // followed by a random character. The insert position is always below the length, so
            // never at the very end.
            if (i % 20 == 0)  // 5 %: a common pair of characters in many places
                for (int k = 0; k < 10; ++k)
                    text.insert(int(random.bounded(int(text.size()))), QStringLiteral("书签") + QChar(0x4E00 + random.bounded(3000)));
            // Every 100th copy, 100 in all, ends with the phrase that the three-character and
            // English searches look for.
            if (i % 100 == 0)
                text += QStringLiteral(" 网页副本 bookmarkmanager ");
            PageCopy copy;
            copy.address = QStringLiteral("https://site%1.example/page").arg(i);
            copy.finalAddress = copy.address;
            copy.status = 200;
            copy.title = copy.address;
            copy.text = text;
            copy.html = "<p>" + text.toUtf8();
            copy.taken = QDateTime::currentDateTimeUtc();
            c->textBytes += text.toUtf8().size();
            c->store.add(copy);
        }
        // buildSeconds covers making the texts as well as adding them to the store.
        c->buildSeconds = timer.nsecsElapsed() / 1e9;
        sqlite3 *db = nullptr;
        // Opens a separate read-only connection while the store stays open. dbstat sums the pages
        // of every table and index whose name matches copy_text_%. If the SQLite build lacks
        // dbstat or the query fails, indexBytes stays 0 and the index ratio prints as 0.
        if (sqlite3_open_v2(c->dir.filePath("book.LKB.pages/copies.sqlite").toUtf8().constData(), &db,
                            SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt *stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT sum(pgsize) FROM dbstat WHERE name LIKE 'copy_text_%'", -1, &stmt,
                                   nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                c->indexBytes = sqlite3_column_int64(stmt, 0);
            // sqlite3_finalize and sqlite3_close both accept a null handle, so they run whether or
            // not the open and prepare succeeded.
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return c;
    }();
    return *c;
}

void searchBench(benchmark::State &state, const QString &words)
{
    Corpus &c = corpus();
    qsizetype hits = 0;
    for (auto _ : state) {
        // hits keeps the count from the last iteration.
        hits = c.store.search(words).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}

void BM_SearchThreeChinese(benchmark::State &state) { searchBench(state, QStringLiteral("网页副")); }
// kmarkman lies inside the appended word bookmarkmanager, so a hit needs a match inside a word,
// not at its start.
void BM_SearchEnglishPiece(benchmark::State &state) { searchBench(state, QStringLiteral("kmarkman")); }
// Only two characters, where the other searches use three or more, and a pair that 500 copies
// carry rather than 100.
void BM_SearchTwoChinese(benchmark::State &state) { searchBench(state, QStringLiteral("书签")); }
BENCHMARK(BM_SearchThreeChinese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEnglishPiece)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTwoChinese)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // site() and corpus() are called here even when their benchmarks were filtered out; such a
    // call builds them at this point, so the summary can take time. The copy ratio is copy time
    // over fetch time: 10 s against 4 s prints 2.50x.
    const Site &s = site();
    if (g_fetchSeconds > 0 && g_copySeconds > 0)
        std::printf("copies of %lld pages: %.1f pages/s, %.2fx the time of fetching the same requests alone\n",
                    static_cast<long long>(s.pages.size()), s.pages.size() / g_copySeconds, g_copySeconds / g_fetchSeconds);
    if (g_fetchSeconds > 0 && g_copyAloneSeconds > 0)
        std::printf("the same copies without the store: %.1f pages/s, %.2fx the time of fetching alone\n",
                    s.pages.size() / g_copyAloneSeconds, g_copyAloneSeconds / g_fetchSeconds);
    // Disk against raw bytes: 90 MB in the store for 100 MB of separate files prints 0.90x.
    if (g_disk > 0)
        std::printf("disk: %.1f MB for %.1f MB of pages and resources as separate files (%.2fx; goal at most 1x), "
                    "%.1f MB each file once (%.2fx)\n",
                    g_disk / 1e6, s.rawBytes / 1e6, double(g_disk) / s.rawBytes, s.uniqueBytes / 1e6,
                    double(g_disk) / s.uniqueBytes);
    const Corpus &c = corpus();
    // The index ratio is index over text: a 45 MB index for 30 MB of text prints 1.50x.
    std::printf("search corpus: %.1f MB of text, index %.1f MB (%.2fx; goal at most 2x), built in %.1f s\n",
                c.textBytes / 1e6, c.indexBytes / 1e6, double(c.indexBytes) / c.textBytes, c.buildSeconds);
    return 0;
}
