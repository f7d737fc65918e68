// The ids beside the data file: given back when the book walks the same,
// matched again by place and texts when another program changed it, and
// never a cause of a lost bookmark when the side file is gone or damaged.
#include "synctrees.h"

#include "support/testutil.h"
#include "sync/floccusxbel.h"
#include "sync/syncids.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using synctest::fillBook;
using synctest::text;

namespace {

const std::string kBook = "F1 A\n"
                          "  F3 C\n"
                          "    B31 c1 | http://c1\n"
                          "  B11 a1 | http://a1\n"
                          "  B12 a2 | http://a2\n"
                          "F2 B\n"
                          "  B21 same | http://same\n"
                          "  B22 same | http://same\n";

// The book with its ids saved beside its data file, then taken off it, as a
// book is loaded.
class SyncIdsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fillBook(book, kBook);
        ASSERT_TRUE(SaveSyncIds(dataFile, book, 40));
        synctest::clearIds(book);
    }

    QTemporaryDir dir;
    const QString dataFile = dir.filePath("Record.LKB");
    URLBOOK_T book;
};

}  // namespace

TEST_F(SyncIdsTest, GivenBackToTheSameBook)
{
    EXPECT_EQ(LoadSyncIds(dataFile, book), 40u);
    EXPECT_EQ(text(book), kBook);
}

TEST_F(SyncIdsTest, MatchedAgainAfterAnotherProgramChangedTheBook)
{
    // A new item first, a2 retitled, c1 moved up into A, a new root folder.
    URLFOLDER_T *a = book.folders.front();
    URLITEM_T *fresh = new URLITEM_T{"new", "http://new", ""};
    a->items.push_front(fresh);
    a->items.back()->title = "a2 renamed";
    URLITEM_T *c1 = a->folders.front()->items.front();
    a->folders.front()->items.clear();
    a->items.push_back(c1);
    testutil::folder(book.folders, "Z");
    LoadSyncIds(dataFile, book);
    EXPECT_EQ(fresh->id, 0u);
    EXPECT_EQ((*std::next(a->items.begin(), 1))->id, 11u);  // a1: place, title and address
    EXPECT_EQ((*std::next(a->items.begin(), 2))->id, 12u);  // a2 retitled: place and address
    EXPECT_EQ(c1->id, 31u);                                 // moved: title and address
    EXPECT_EQ(a->folders.front()->id, 3u);
    EXPECT_EQ(book.folders.back()->id, 0u);
    // Twins keep their order.
    EXPECT_EQ((*std::next(book.folders.begin()))->items.front()->id, 21u);
    EXPECT_EQ((*std::next(book.folders.begin()))->items.back()->id, 22u);
}

TEST(SyncIds, DamagedOrMissingSideFileCostsNothing)
{
    QTemporaryDir dir;
    const QString dataFile = dir.filePath("Record.LKB");
    URLBOOK_T book;
    fillBook(book, kBook);
    synctest::clearIds(book);
    EXPECT_EQ(LoadSyncIds(dataFile, book), 0u);  // neither file
    EXPECT_EQ(HighestBookId(book), 0u);

    testutil::writeAll(SyncIdsPath(dataFile), "LinkerySyncIds 1\nhighest 5\nF 1 zz\n");
    testutil::writeAll(SyncBasePath(dataFile), FloccusXbelBytes(synctest::tree(kBook)));
    EXPECT_EQ(LoadSyncIds(dataFile, book), 31u);  // the base stands in
    EXPECT_EQ(text(book), kBook);
}

// What another program did to the book, and which records keep their ids:
// never one whose texts all changed, whatever place it stands in; a renamed
// folder by what it holds.
TEST_F(SyncIdsTest, AnotherProgramsChangesKeepIdsByTextsNeverByPlaceAlone)
{
    using Edit = std::function<void(URLBOOK_T &)>;
    auto folderNamed = [](URLBOOK_T &b, const std::string &name) {
        for (URLFOLDER_T *f : b.folders) {
            if (f->name == name)
                return f;
        }
        return static_cast<URLFOLDER_T *>(nullptr);
    };
    const struct {
        const char *name;
        Edit edit;
        std::string expected;
    } cases[] = {
        {"an item deleted and another added in its place",
         [&](URLBOOK_T &b) {
             URLFOLDER_T *a = folderNamed(b, "A");
             URLITEM_T *gone = a->items.back();
             a->items.pop_back();
             delete gone;
             a->items.push_back(new URLITEM_T{"other", "http://other", ""});
         },
         "F1 A\n  F3 C\n    B31 c1 | http://c1\n  B11 a1 | http://a1\n  B0 other | http://other\n"
         "F2 B\n  B21 same | http://same\n  B22 same | http://same\n"},
        {"a folder renamed",
         [&](URLBOOK_T &b) { folderNamed(b, "B")->name = "B renamed"; },
         "F1 A\n  F3 C\n    B31 c1 | http://c1\n  B11 a1 | http://a1\n  B12 a2 | http://a2\n"
         "F2 B renamed\n  B21 same | http://same\n  B22 same | http://same\n"},
        {"a folder renamed with every item changed",
         [&](URLBOOK_T &b) {
             URLFOLDER_T *f = folderNamed(b, "B");
             f->name = "B renamed";
             for (URLITEM_T *i : f->items) {
                 i->title = "new";
                 i->address = "http://new";
             }
         },
         "F1 A\n  F3 C\n    B31 c1 | http://c1\n  B11 a1 | http://a1\n  B12 a2 | http://a2\n"
         "F0 B renamed\n  B0 new | http://new\n  B0 new | http://new\n"},
        {"a title edited in place",
         [&](URLBOOK_T &b) { folderNamed(b, "A")->items.front()->title = "a1 edited"; },
         "F1 A\n  F3 C\n    B31 c1 | http://c1\n  B11 a1 edited | http://a1\n  B12 a2 | http://a2\n"
         "F2 B\n  B21 same | http://same\n  B22 same | http://same\n"},
    };
    // The book with each record's id, 0 for none.
    std::function<void(const FolderList &, std::string &, int)> idsText = [&](const FolderList &list, std::string &out,
                                                                              int depth) {
        for (const URLFOLDER_T *f : list) {
            out += std::string(depth * 2, ' ') + "F" + std::to_string(f->id) + " " + f->name + "\n";
            idsText(f->folders, out, depth + 1);
            for (const URLITEM_T *i : f->items)
                out += std::string(depth * 2 + 2, ' ') + "B" + std::to_string(i->id) + " " + i->title + " | " + i->address + "\n";
        }
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        URLBOOK_T changed;
        fillBook(changed, kBook);
        synctest::clearIds(changed);
        c.edit(changed);
        LoadSyncIds(dataFile, changed);
        std::string out;
        idsText(changed.folders, out, 0);
        EXPECT_EQ(out, c.expected);
        FreeAllFolders(changed);
    }
}
