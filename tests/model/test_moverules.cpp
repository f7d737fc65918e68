// The book's side of moves: descendants, the order of the checks, the
// messages, and where moved folders and items land.
#include "model/bookeditor.h"
#include "model/bookedits.h"
#include "model/moverules.h"
#include "support/testutil.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

namespace {

URLITEM_T *addItem(URLFOLDER_T *folder, const std::string &title)
{
    auto *item = new URLITEM_T{title, "http://x/", ""};
    folder->items.push_back(item);
    return item;
}

// Roots A and E; A holds B (holding C, holding D) and X.
class MoveRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = testutil::folder(book.folders, "A");
        b = testutil::folder(a->folders, "B");
        c = testutil::folder(b->folders, "C");
        d = testutil::folder(c->folders, "D");
        x = testutil::folder(a->folders, "X");
        e = testutil::folder(book.folders, "E");
    }

    URLBOOK_T book;  // frees every folder and item at the end
    URLFOLDER_T *a, *b, *c, *d, *x, *e;
};

}  // namespace

TEST_F(MoveRulesTest, DescendantsAtEveryDepthButNotItselfOrOthers)
{
    const struct {
        URLFOLDER_T *folder;
        URLFOLDER_T *other;
        bool below;
    } cases[] = {
        {a, b, true},   {a, d, true},    {b, d, true},      {a, a, false},     {b, a, false},
        {b, x, false},  {a, e, false},   {d, c, false},     {nullptr, a, false}, {a, nullptr, false},
    };
    for (const auto &t : cases)
        EXPECT_EQ(IsDescendant(t.folder, t.other), t.below)
            << (t.folder ? t.folder->name : "null") << " / " << (t.other ? t.other->name : "null");
}

TEST_F(MoveRulesTest, DescendantCheckSurvivesAVeryDeepBook)
{
    URLFOLDER_T *deepest = d;
    for (int level = 0; level < 100000; ++level)
        deepest = testutil::folder(deepest->folders, "n");
    EXPECT_TRUE(IsDescendant(a, deepest));
    EXPECT_FALSE(IsDescendant(deepest, a));
}

TEST_F(MoveRulesTest, FolderMoveChecksBelowThenSameThenName)
{
    // C holds a folder named C: the checks before the name check win.
    testutil::folder(c->folders, "C");
    testutil::folder(e->folders, "B");
    const struct {
        URLFOLDER_T *folder;
        URLFOLDER_T *destination;
        FolderMoveVerdict verdict;
    } cases[] = {
        {b, d, FolderMoveVerdict::BelowItself},
        {b, c, FolderMoveVerdict::BelowItself},
        {c, c, FolderMoveVerdict::SameFolder},
        {b, e, FolderMoveVerdict::NameClash},
        {b, a, FolderMoveVerdict::NameClash},  // its own parent holds that name: itself
        {x, e, FolderMoveVerdict::Allowed},
        {c, a, FolderMoveVerdict::Allowed},    // up the tree
        {nullptr, e, FolderMoveVerdict::SameFolder},
        {x, nullptr, FolderMoveVerdict::SameFolder},
    };
    for (const auto &t : cases)
        EXPECT_EQ(CheckFolderMove(t.folder, t.destination), t.verdict)
            << (t.folder ? t.folder->name : "null") << " -> " << (t.destination ? t.destination->name : "null");
}

TEST_F(MoveRulesTest, NamesCompareExactly)
{
    EXPECT_TRUE(FolderNameExists(a->folders, "B"));
    EXPECT_FALSE(FolderNameExists(a->folders, "b"));
    EXPECT_FALSE(FolderNameExists(a->folders, "B "));
    EXPECT_FALSE(FolderNameExists(d->folders, "B"));
}

TEST_F(MoveRulesTest, TreeDropRefusesItselfItsParentAndBelow)
{
    const struct {
        URLFOLDER_T *folder;
        URLFOLDER_T *parent;
        URLFOLDER_T *target;
        bool allowed;
    } cases[] = {
        {b, a, b, false},       {b, a, a, false},  {b, a, c, false}, {b, a, d, false},
        {b, a, x, true},        {b, a, e, true},   {a, nullptr, e, true},
        {a, nullptr, d, false}, {b, a, nullptr, false},
    };
    for (const auto &t : cases)
        EXPECT_EQ(FolderDropAllowed(t.folder, t.parent, t.target), t.allowed)
            << t.folder->name << " -> " << (t.target ? t.target->name : "null");
}

// Each refusal says something of its own, the one about the same folder
// names the folder; an allowed move says nothing.
TEST(MoveMessages, EachRefusalHasItsMessage)
{
    using V = FolderMoveVerdict;
    const QString name = QStringLiteral("工作");
    const QStringList refusals = {FolderMoveMessage(V::BelowItself, name), FolderMoveMessage(V::SameFolder, name),
                                  FolderMoveMessage(V::NameClash, name)};
    for (const QString &message : refusals)
        EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(QSet<QString>(refusals.begin(), refusals.end()).size(), refusals.size());
    EXPECT_TRUE(refusals[1].contains(name));
    EXPECT_TRUE(FolderMoveMessage(V::Allowed, name).isEmpty());
}

// The moves themselves are made by the change owner: what the rules allow
// lands at the end of the destination's lists.
TEST_F(MoveRulesTest, AFolderMovesToTheEndWithItsContents)
{
    BookEditor editor(book);
    editor.apply(MoveFolder(book, a, b, e).change);
    EXPECT_EQ(a->folders, (FolderList{x}));
    EXPECT_EQ(e->folders, (FolderList{b}));
    EXPECT_EQ(b->folders, (FolderList{c}));

    // Onto the root list, after the roots already there.
    editor.apply(MoveFolder(book, e, b, nullptr).change);
    EXPECT_EQ(book.folders, (FolderList{a, e, b}));
    EXPECT_TRUE(e->folders.empty());
}

TEST_F(MoveRulesTest, RowsMoveInTheOrderGivenAfterWhatTheDestinationHolds)
{
    URLITEM_T *one = addItem(a, "one");
    URLITEM_T *two = addItem(a, "two");
    URLITEM_T *three = addItem(a, "three");
    URLITEM_T *kept = addItem(e, "kept");

    BookEditor editor(book);
    editor.apply(MoveRows(book, a, {x}, {three, one}, e, RowWalk::GoOnAfterRefusal)
                     .change);
    EXPECT_EQ(a->items, (ItemList{two}));
    EXPECT_EQ(a->folders, (FolderList{b}));
    EXPECT_EQ(e->items, (ItemList{kept, three, one}));
    EXPECT_EQ(e->folders, (FolderList{x}));
}
