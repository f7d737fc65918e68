// The copies' store: bytes back as they went in, kept once per hash, a new
// copy only for changed text, at most five, the budget, the address
// following a bookmark, and finding Chinese by two and three characters.
#include "web/pagecopier.h"
#include "web/pagestore.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a copy whose html holds the text in a paragraph and, if given, the picture as a base64
// data address, so the store has a payload it can keep apart from the page. Minutes move the taken
// time forward from a fixed second, giving each call a distinct, ordered time.
PageCopy pageOf(const QString &address, const QString &text, const QByteArray &picture = {}, qint64 minutes = 0)
{
    PageCopy c;
    c.address = address;
    c.finalAddress = address;
    c.status = 200;
    c.title = QStringLiteral("Title of ") + address;
    c.text = text;
    c.taken = QDateTime::fromSecsSinceEpoch(1700000000 + minutes * 60, Qt::UTC);
    c.html = "<!DOCTYPE html><html><head><title>t</title></head><body><p>" + text.toUtf8() + "</p>";
    if (!picture.isEmpty())
        c.html += "<img src=\"data:image/png;base64," + picture.toBase64() + "\">";
    c.html += "</body></html>";
    return c;
}

// Gives the same bytes for the same seed. The seed is multiplied before the generator starts, so
// neighbouring seeds begin far apart: seed 1 starts at 2654435762. Only the top byte of each step
// is kept, because the low bits of such a generator repeat quickly. The output hardly compresses,
// so any saving seen in the store comes from sharing, not compression.
QByteArray noise(int seed, int size)
{
    QByteArray bytes;
    quint32 x = quint32(seed) * 2654435761u + 1;
    for (int i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        bytes += char(x >> 24);
    }
    return bytes;
}

// Each test gets its own temporary folder and a store opened on the folder that belongs to
// book.LKB. The first test shows that this folder is book.LKB.pages, holding copies.sqlite.
class PageStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(store.open(PageStore::FolderFor(dir.filePath("book.LKB")), &error)) << error.toStdString();
    }
    QTemporaryDir dir;
    PageStore store;
};

// Both pages carry the same 200000 bytes of noise. Because noise hardly compresses, growth under
// 50000 bytes on the second add can only come from keeping the shared picture once.
TEST_F(PageStoreTest, CopiesComeBackWholeAndSharedBytesAreKeptOnce)
{
    const QByteArray shared = noise(1, 200000);
    const PageCopy a = pageOf("https://a.example/", "first page", shared);
    const PageCopy b = pageOf("https://b.example/", "second page", shared);
    const qint64 idA = store.add(a);
    ASSERT_GT(idA, 0);
    const qint64 before = store.diskBytes();
    const qint64 idB = store.add(b);
    ASSERT_GT(idB, 0);
    EXPECT_EQ(store.html(idA), a.html);
    EXPECT_EQ(store.html(idB), b.html);
    // The second page's picture costs nothing more: far less than its bytes.
    EXPECT_LT(store.diskBytes() - before, 50000);
    EXPECT_TRUE(QFileInfo(dir.filePath("book.LKB.pages/copies.sqlite")).isFile());

    // The listed size is that of the whole html, not of what is stored on disk.
    const QVector<StoredCopy> copies = store.copiesOf("https://a.example/");
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(copies[0].title, "Title of https://a.example/");
    EXPECT_EQ(copies[0].size, a.html.size());
    EXPECT_EQ(copies[0].status, 200);
    EXPECT_EQ(copies[0].taken, a.taken);
    EXPECT_EQ(store.text(idA), "first page");

    // Dropping one copy keeps the other's shared bytes.
    ASSERT_TRUE(store.remove(idA));
    EXPECT_EQ(store.html(idB), b.html);
    EXPECT_TRUE(store.html(idA).isEmpty());
}

// Adding the same text a minute later keeps one copy but moves its taken time to minute 1. Seven
// changed texts then make eight versions in all, and only five are kept, newest first: v106 down
// to v102. "same words", v100 and v101 are dropped, and dropped text no longer matches a search.
TEST_F(PageStoreTest, NewCopiesOnlyForChangedTextAndAtMostFive)
{
    const QString address = "https://news.example/a";
    store.add(pageOf(address, "same words", {}, 0));
    store.add(pageOf(address, "same words", {}, 1));
    EXPECT_EQ(store.copiesOf(address).size(), 1);
    // Empty text is used here only to compute the minute-1 time.
    EXPECT_EQ(store.copiesOf(address)[0].taken, pageOf(address, "", {}, 1).taken);
    for (int i = 0; i < 7; ++i)
        store.add(pageOf(address, QStringLiteral("version v10%1").arg(i), {}, 10 + i));
    const QVector<StoredCopy> copies = store.copiesOf(address);
    ASSERT_EQ(copies.size(), 5);
    EXPECT_EQ(store.text(copies.first().id), "version v106");
    EXPECT_EQ(store.text(copies.last().id), "version v102");
    EXPECT_TRUE(store.search("v101").isEmpty());
}

// With a budget of one byte every add is over it. one.example still keeps its only copy, while
// two.example loses its older "old" copy. Raising the budget to 10 MiB lets two copies of
// two.example coexist again.
TEST_F(PageStoreTest, BudgetDropsOldestExtraCopiesNeverTheOnlyOne)
{
    store.setBudget(1);  // everything is over it
    store.add(pageOf("https://one.example/", "only copy", noise(2, 100000), 0));
    store.add(pageOf("https://two.example/", "old", noise(3, 100000), 1));
    store.add(pageOf("https://two.example/", "new", noise(4, 100000), 2));
    EXPECT_EQ(store.copiesOf("https://one.example/").size(), 1);
    ASSERT_EQ(store.copiesOf("https://two.example/").size(), 1);
    EXPECT_EQ(store.text(store.copiesOf("https://two.example/")[0].id), "new");

    store.setBudget(10LL * 1024 * 1024);
    store.add(pageOf("https://two.example/", "newer", {}, 3));
    EXPECT_EQ(store.copiesOf("https://two.example/").size(), 2);
}

// 书签 matches at the start, middle and end of texts. 书签管理器 matches only zh, although apart holds
// every trigram of it, so pieces must be contiguous. Words separated by a space must all be
// present. English matches in any case and by inner pieces as short as two letters. Input that
// looks like SQL finds nothing.
TEST_F(PageStoreTest, FindsChineseByTwoAndThreeCharactersAndEnglishPieces)
{
    store.add(pageOf("https://zh.example/", QStringLiteral("一个好用的书签管理器，保存网页副本")));
    store.add(pageOf("https://en.example/", QStringLiteral("Bookmarks outlive their links")));
    store.add(pageOf("https://end.example/", QStringLiteral("结尾是书签")));
    // Every trigram of 书签管理器 but not the piece itself.
    store.add(pageOf("https://apart.example/", QStringLiteral("书签管，签管理，管理器")));
    // Sorted, because the tests assert which addresses are hit but not the order of hits.
    auto addresses = [this](const QString &words) {
        QStringList out;
        for (const ContentHit &hit : store.search(words))
            out << hit.address;
        out.sort();
        return out;
    };
    EXPECT_EQ(addresses(QStringLiteral("书签")),
              QStringList({"https://apart.example/", "https://end.example/", "https://zh.example/"}));
    EXPECT_EQ(addresses(QStringLiteral("书签管理器")), QStringList({"https://zh.example/"}));
    EXPECT_EQ(addresses(QStringLiteral("签管理")), QStringList({"https://apart.example/", "https://zh.example/"}));
    EXPECT_EQ(addresses(QStringLiteral("副本 书签")), QStringList({"https://zh.example/"}));
    EXPECT_EQ(addresses(QStringLiteral("OUTLIVE")), QStringList({"https://en.example/"}));
    EXPECT_EQ(addresses(QStringLiteral("ookma")), QStringList({"https://en.example/"}));
    EXPECT_EQ(addresses(QStringLiteral("li")), QStringList({"https://en.example/"}));
    EXPECT_TRUE(addresses(QStringLiteral("管家")).isEmpty());
    EXPECT_TRUE(addresses(QStringLiteral("\"; DROP TABLE copies; --")).isEmpty());
    // The snippet carries text around the match, here the whole phrase 保存网页副本.
    const QVector<ContentHit> hits = store.search(QStringLiteral("网页副本"));
    ASSERT_EQ(hits.size(), 1);
    EXPECT_TRUE(hits[0].snippet.contains(QStringLiteral("保存网页副本")));
}

// After readdress, both the copy list and search hits use the new address. A second store opened
// on the same folder after close() still finds the copy, so the change was saved to disk.
TEST_F(PageStoreTest, CopiesFollowANewAddressAndAReopenedStore)
{
    store.add(pageOf("http://old.example/page", "moved page"));
    ASSERT_TRUE(store.readdress("http://old.example/page", "https://new.example/page"));
    EXPECT_TRUE(store.copiesOf("http://old.example/page").isEmpty());
    ASSERT_EQ(store.copiesOf("https://new.example/page").size(), 1);
    EXPECT_EQ(store.search("moved")[0].address, "https://new.example/page");
    store.close();
    PageStore again;
    ASSERT_TRUE(again.open(PageStore::FolderFor(dir.filePath("book.LKB"))));
    EXPECT_EQ(again.copiesOf("https://new.example/page").size(), 1);
}

// SplitCopy takes base64 data payloads out of the html and leaves a skeleton. JoinCopy must
// rebuild every byte for empty input, plain text, a payload in a tag, and two payloads back to
// back with nothing between them.
TEST(CopyBytes, SplitAndJoinGiveBackEveryByte)
{
    const QByteArray big = noise(5, 5000).toBase64();
    const QByteArray odd = "data:x;base64," + QByteArray(2000, 'A') + "=";  // not canonical: stays text
    for (const QByteArray &html :
         {QByteArray(), QByteArray("plain"), "<img src=\"data:image/png;base64," + big + "\"><p>after",
          "data:image/png;base64," + big + "data:image/png;base64," + big, odd}) {
        const SplitHtml split = SplitCopy(html);
        EXPECT_EQ(JoinCopy(split.skeleton, split.payloads), html);
    }
    // A skeleton that cannot be read gives empty bytes rather than part of a page. The same holds
    // for Decompress on broken input.
    EXPECT_TRUE(JoinCopy("garbage", {}).isEmpty());
    EXPECT_EQ(Decompress(Compress(QByteArray(100000, 'z'))), QByteArray(100000, 'z'));
    EXPECT_TRUE(Decompress("Zbroken").isEmpty());
}

}  // namespace
