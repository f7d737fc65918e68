/*
 * Tests the search layer: BookFolderWalk lists every folder with its backslash path, SearchItems
 * matches upper-cased text in the ticked item fields and returns ResultRow values, DuplicateKey
 * normalises addresses, and FindDuplicates groups items by that key. The StaleRows tests cover
 * rows kept after the book has changed: ItemHolders checks each row against the current book, and
 * only the items still held are passed to DeleteItems, whose change is then applied. Helpers add
 * raw items to folders and run searches under a fixed English locale.
 */
#include "find/resultrows.h"
#include "find/search.h"
#include "model/bookedits.h"
#include "platform/codepage.h"
#include "support/testutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testutil::folder;

namespace {

// A fixed locale keeps the upper-casing rules the same on every machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Appends a new item to the folder's list and returns its pointer, so tests can compare rows and
// lists against it.
URLITEM_T *item(URLFOLDER_T *in, const std::string &title, const std::string &address = "",
                const std::string &remark = "")
{
    auto *created = new URLITEM_T{title, address, remark};
    in->items.push_back(created);
    return created;
}

QStringList titles(const std::vector<ResultRow> &rows)
{
    QStringList out;
    for (const ResultRow &row : rows)
        out << row.titleText();
    return out;
}

// Empty SearchFields means all three fields are searched, as the cases in the tests show.
std::vector<ResultRow> search(const URLBOOK_T &book, const QString &text, SearchFields fields = {},
                              const QLocale &locale = kEnglish)
{
    return SearchItems(BookFolderWalk(book), SearchText(text), fields, locale);
}

// Resets the code page when it leaves scope, even when an ASSERT returns early, so later tests run
// with the default.
struct CodePageGuard {
    ~CodePageGuard() { platform::setCodePage(QString()); }
};

}  // namespace

TEST(FolderWalk, PreOrderWithFolderPaths)
{
    URLBOOK_T book;
    URLFOLDER_T *work = folder(book.folders, "Work");
    URLFOLDER_T *tools = folder(work->folders, "Tools");
    URLFOLDER_T *deep = folder(tools->folders, "Deep");
    URLFOLDER_T *docs = folder(work->folders, "Docs");
    URLFOLDER_T *home = folder(book.folders, "Home");

    const FolderWalk walk = BookFolderWalk(book);
    ASSERT_EQ(walk.size(), 5u);
    // Pre-order: a folder comes before its children, and a folder's subtree comes before its next
    // sibling, giving Work, Tools, Deep, Docs, Home.
    const std::vector<URLFOLDER_T *> order{work, tools, deep, docs, home};
    const QStringList paths{"\\Work", "\\Work\\Tools", "\\Work\\Tools\\Deep", "\\Work\\Docs", "\\Home"};
    for (size_t i = 0; i < walk.size(); ++i) {
        EXPECT_EQ(walk[i].folder, order[i]);
        EXPECT_EQ(walk[i].path, paths[static_cast<int>(i)]);
    }
}

TEST(TextSearch, MatchesTickedFieldsAsUpperCaseSubstringsOneRowPerItem)
{
    URLBOOK_T book;
    URLFOLDER_T *news = folder(book.folders, "News");
    URLFOLDER_T *sub = folder(news->folders, "Sub");
    item(news, "Daily", "http://abc.example/", "");
    item(news, "ABC title", "http://abc.example/abc", "abc remark");  // every field matches
    item(sub, "Other", "", "about ABCs");
    item(news, "Unrelated news", "http://x.example/", "");
    item(folder(book.folders, "Abc folder"), "Inside", "http://y.example/", "");

    struct Case {
        const char *name;
        QString text;
        SearchFields fields;
        QStringList expected;
    };
    // SearchFields are {title, address, remark}. Worked case: "c t" upper-cases to "C T", which is
    // found in "ABC TITLE". "Inside" is missed because only its folder's name holds "abc", and '*'
    // in "a*c" is matched literally.
    const Case cases[] = {
        {"all fields, in walk order", "ABC", {}, {"Daily", "ABC title", "Other"}},
        {"lower case text", "abc", {}, {"Daily", "ABC title", "Other"}},
        {"title only", "abc", {true, false, false}, {"ABC title"}},
        {"address only", "abc", {false, true, false}, {"Daily", "ABC title"}},
        {"remark only", "abc", {false, false, true}, {"ABC title", "Other"}},
        {"no field ticked", "abc", {false, false, false}, {}},
        {"folder names are not searched", "news", {}, {"Unrelated news"}},
        {"blanks around the text are trimmed", " \t daily\r\n", {}, {"Daily"}},
        {"blanks inside are kept", "c t", {}, {"ABC title"}},
        {"blank text", " \t ", {}, {}},
        {"no wildcards", "a*c", {}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(search(book, c.text, c.fields)), c.expected) << c.name;
}

TEST(TextSearch, RowsCarryItemFolderAndCopies)
{
    URLBOOK_T book;
    URLFOLDER_T *work = folder(book.folders, "Work");
    URLFOLDER_T *tools = folder(work->folders, "Tools");
    URLITEM_T *hit = item(tools, "Hammer", "http://hammer.example/", "");

    const std::vector<ResultRow> rows = search(book, "hammer");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].item, hit);
    EXPECT_EQ(rows[0].folder, tools);
    EXPECT_EQ(rows[0].address, "http://hammer.example/");
    EXPECT_EQ(rows[0].folderPath, "\\Work\\Tools");
    hit->address = "changed";
    EXPECT_EQ(rows[0].address, "http://hammer.example/");
}

// Upper case by the locale's rules, also where one letter becomes two or a
// locale has its own rules; the ASCII shortcut must give the same answers.
TEST(TextSearch, UpperCaseByTheLocale)
{
    CodePageGuard guard;
    ASSERT_TRUE(platform::setCodePage(QStringLiteral("UTF-8")));
    URLBOOK_T book;
    URLFOLDER_T *f = folder(book.folders, "F");
    item(f, "First class");                         // ASCII
    item(f, platform::toNarrow(QStringLiteral("Straße")).c_str());
    item(f, platform::toNarrow(QStringLiteral("ΣΟΦΊΑ")).c_str());
    item(f, "TITLE");

    // "ß" upper-cases to "SS", which "FIRST CLASS" and "STRASSE" both contain; "strasse" needs the
    // whole "STRASSE", so it finds only Straße.
    EXPECT_EQ(titles(search(book, QStringLiteral("ß"))), (QStringList{"First class", QStringLiteral("Straße")}));
    EXPECT_EQ(titles(search(book, "strasse")), QStringList{QStringLiteral("Straße")});
    EXPECT_EQ(titles(search(book, QStringLiteral("σοφ"))), QStringList{QStringLiteral("ΣΟΦΊΑ")});
    EXPECT_EQ(titles(search(book, "title")), QStringList{"TITLE"});

    // In Turkish the upper case of i is İ, which "TITLE" does not hold.
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    // The fields are upper-cased by the same locale: "first" and "First" both become "FİRST" and
    // match, while "TİTLE" is not found in "TITLE".
    EXPECT_TRUE(search(book, "title", {}, turkish).empty());
    EXPECT_EQ(titles(search(book, "TITLE", {}, turkish)), QStringList{"TITLE"});
    EXPECT_EQ(titles(search(book, "first", {}, turkish)), QStringList{"First class"});
}

TEST(TextSearch, FieldsAreComparedInTheCodePagesWideText)
{
    CodePageGuard guard;
    ASSERT_TRUE(platform::setCodePage(QStringLiteral("CP936")));
    // 丄 is 0x81 0x41 in GBK: its second byte is an ASCII 'A'.
    const std::string gbk = platform::toNarrow(QStringLiteral("丄中文"));
    // The narrow bytes hold an 'A', yet the title search for "a" finds nothing, because fields are
    // decoded to wide text before comparison.
    ASSERT_NE(gbk.find('A'), std::string::npos);

    URLBOOK_T book;
    URLFOLDER_T *f = folder(book.folders, "F");
    item(f, gbk, "http://cn.example/");
    item(f, platform::toNarrow(QStringLiteral("ก price")));  // not in GBK: stored as '?'

    EXPECT_TRUE(search(book, "a", {true, false, false}).empty());
    EXPECT_EQ(search(book, QStringLiteral("中文")).size(), 1u);
    // The Thai letter is stored as '?', so searching for it fails, while "? PRICE" matches the
    // upper-cased "? PRICE".
    EXPECT_TRUE(search(book, QStringLiteral("ก")).empty());
    EXPECT_EQ(search(book, QStringLiteral("? PRICE")).size(), 1u);
}

TEST(TextSearch, LongTextsAndEmptyBooks)
{
    URLBOOK_T empty;
    EXPECT_TRUE(search(empty, "anything").empty());

    URLBOOK_T book;
    URLFOLDER_T *f = folder(book.folders, "F");
    const std::string longAddress = "http://" + std::string(100000, 'a') + "/end";
    item(f, "Long", longAddress);
    const QString longText = QString(10000, u'A');
    // Ten thousand 'A's match inside the upper-cased 100000-character address; one more letter
    // that is absent makes it fail.
    EXPECT_EQ(titles(search(book, longText)), QStringList{"Long"});
    EXPECT_TRUE(search(book, longText + "b").empty());
    EXPECT_EQ(titles(search(book, "A/END")), QStringList{"Long"});
}

TEST(DuplicateKey, RemovesOnePrefixThenOneTrailingSlash)
{
    const struct {
        QString address;
        QString key;
    } cases[] = {
        {"http://www.example.com/", "example.com"},
        {"https://www.example.com", "example.com"},
        {"https://example.com/", "example.com"},
        {"http://example.com", "example.com"},
        {"www.example.com/", "example.com"},
        {"example.com", "example.com"},
        {"HTTP://WWW.example.com/", "HTTP://WWW.example.com"},  // prefixes are case-sensitive
        {"http://www.www.example.com", "www.example.com"},      // only one prefix
        {"https://http://x", "http://x"},
        {"ftp://example.com/", "ftp://example.com"},
        {"example.com//", "example.com/"},  // one slash only
        {"", ""},
        {"/", ""},
        {"www.", ""},
        {"http://", ""},
        {"https://www./", ""},
        {"http://www", "www"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DuplicateKey(c.address), c.key) << c.address.toStdString();
}

TEST(DuplicateSearch, GroupsInKeyOrderEachItemOnce)
{
    URLBOOK_T book;
    URLFOLDER_T *a = folder(book.folders, "A");
    URLFOLDER_T *b = folder(a->folders, "B");
    item(a, "z1", "http://www.zeta.example/");
    item(a, "alpha1", "https://alpha.example");
    item(a, "single", "http://single.example/");
    item(b, "z2", "zeta.example");
    item(b, "alpha2", "www.ALPHA.example/");      // case of the rest does not matter
    item(b, "alpha3", "http://www.alpha.example");
    item(b, "caps", "HTTP://alpha.example");       // prefix in capitals is kept
    item(b, "empty1", "");
    item(a, "empty2", "www.");
    item(b, "empty3", "/");
    item(a, "twoslashes", "zeta.example//");

    const std::vector<ResultRow> rows = FindDuplicates(BookFolderWalk(book), kEnglish);
    EXPECT_EQ(titles(rows), (QStringList{"empty2", "empty1", "empty3", "alpha1", "alpha2", "alpha3", "z1", "z2"}));
    ASSERT_EQ(rows.size(), 8u);
    // A row keeps the item's address as written, not its key.
    EXPECT_EQ(rows[4].addressText(), "www.ALPHA.example/");
    EXPECT_EQ(rows[4].folderPath, "\\A\\B");
    EXPECT_EQ(rows[4].folder, b);
}

// Grouping ignores case in every locale, the C locale too, whose collator
// makes sort keys of the plain text.
TEST(DuplicateSearch, CaseIsIgnoredInEveryLocale)
{
    URLBOOK_T book;
    URLFOLDER_T *a = folder(book.folders, "A");
    item(a, "lower", "http://alpha.example/Path");
    item(a, "upper", "ALPHA.EXAMPLE/PATH/");
    item(a, "other", "beta.example");
    for (const QLocale &locale : {kEnglish, QLocale::c(), QLocale(QLocale::Chinese, QLocale::China)})
        EXPECT_EQ(titles(FindDuplicates(BookFolderWalk(book), locale)), (QStringList{"lower", "upper"}))
            << locale.name().toStdString();
}

TEST(DuplicateSearch, NoDuplicatesNoRows)
{
    URLBOOK_T book;
    URLFOLDER_T *a = folder(book.folders, "A");
    item(a, "one", "http://one.example");
    item(a, "two", "http://two.example");
    EXPECT_TRUE(FindDuplicates(BookFolderWalk(book), kEnglish).empty());
    URLBOOK_T empty;
    EXPECT_TRUE(FindDuplicates(BookFolderWalk(empty), kEnglish).empty());
}

// Rows outlive changes of the book: each is checked by pointer against the
// book as it is now before its item is touched.
class StaleRows : public ::testing::Test {
protected:
    // Deletes the items of the rows as the results pane does: the rows that
    // are not stale, through the change that deletes items. The number deleted.
    size_t deleteRows(const std::vector<const ResultRow *> &which)
    {
        // Keeps only the rows whose item is still held, unchanged, by a folder of the current
        // book; duplicate pointers in which count once.
        const auto held = ItemHolders(book).heldItems(which);
        // The Edit is tested as a bool before its change is applied; the count returned is the
        // number of held rows.
        if (Edit edit = DeleteItems(held))
            edit.change->apply(book);  // the change frees them when it goes
        return held.size();
    }

    void SetUp() override
    {
        root = folder(book.folders, "Root");
        twinA = folder(root->folders, "Twin");
        twinB = folder(root->folders, "Twin");  // a loaded book may hold same-named siblings
        inA = item(twinA, "same", "http://a.example/");
        inB = item(twinB, "same", "http://b.example/");
        // Both items are titled "same", so the search gives one row for each twin folder, in walk
        // order.
        rows = search(book, "same");
        ASSERT_EQ(rows.size(), 2u);
    }

    URLBOOK_T book;
    URLFOLDER_T *root, *twinA, *twinB;
    URLITEM_T *inA, *inB;
    std::vector<ResultRow> rows;
};

TEST_F(StaleRows, SameNamedSiblingsAreToldApart)
{
    // The paths are equal, so the folder path cannot tell the rows apart; deletion goes by the
    // item pointer and removes only inB from twinB.
    EXPECT_EQ(rows[1].folderPath, rows[0].folderPath);
    EXPECT_EQ(deleteRows({&rows[1]}), 1u);
    EXPECT_EQ(twinA->items, ItemList{inA});
    EXPECT_TRUE(twinB->items.empty());
    // On the second call inB is no longer held by any folder, so nothing is deleted.
    EXPECT_EQ(deleteRows({&rows[1]}), 0u);  // deleted already
}

TEST_F(StaleRows, MovedItemIsDeletedFromItsNewFolder)
{
    twinA->items.remove(inA);
    root->items.push_back(inA);
    ItemHolders holders(book);
    // holderOf looks up the folder that holds the item now, not the one it was found in.
    EXPECT_EQ(holders.holderOf(rows[0]), root);
    EXPECT_EQ(deleteRows({&rows[0]}), 1u);
    EXPECT_TRUE(root->items.empty());
    EXPECT_EQ(twinB->items, ItemList{inB});
}

TEST_F(StaleRows, RowsOfFreedItemsAndFoldersTouchNothing)
{
    twinA->items.remove(inA);
    delete inA;
    // Its memory may well go to the next item made.
    URLITEM_T *next = item(twinA, "newer", "http://new.example/");
    FreeFolderContents(twinB);
    root->folders.remove(twinB);
    delete twinB;

    ItemHolders holders(book);
    // Both give null: inA was freed even if next took its memory, and twinB was freed along with
    // inB.
    EXPECT_EQ(holders.holderOf(rows[0]), nullptr);
    EXPECT_EQ(holders.holderOf(rows[1]), nullptr);
    EXPECT_EQ(deleteRows({&rows[0], &rows[1]}), 0u);
    EXPECT_EQ(twinA->items, ItemList{next});
}

TEST_F(StaleRows, EditedItemCountsAsStale)
{
    // Changing a field of the item makes its row stale, so the item is left where it is.
    inA->address = "http://elsewhere.example/";
    EXPECT_EQ(deleteRows({&rows[0]}), 0u);
    EXPECT_EQ(twinA->items, ItemList{inA});
}

TEST_F(StaleRows, ManyRowsAtOnce)
{
    item(twinA, "third", "http://c.example/");
    std::vector<ResultRow> more = search(book, "third");
    // inB is freed behind the rows' back.
    twinB->items.remove(inB);
    delete inB;

    // The duplicate &more[0] counts once and inB's row is stale, so only inA and "third" are
    // deleted.
    EXPECT_EQ(deleteRows({&rows[0], &rows[1], &more[0], &more[0]}), 2u);
    EXPECT_TRUE(twinA->items.empty());
    EXPECT_TRUE(twinB->items.empty());
}
