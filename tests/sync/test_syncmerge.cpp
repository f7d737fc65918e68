// The three-way merge over small trees: a table of what each side did since
// the base, and the tree both must end with.
#include "synctrees.h"

#include "sync/syncmerge.h"

#include <gtest/gtest.h>

using synctest::text;
using synctest::tree;

namespace {

// Tests MergeSyncTrees, the three-way merge of a base, a local and a remote SyncTree, with every
// tree written as the compact spec text that tree() reads and text() writes: "F" or "B" plus an
// id, then the title, address and optional remark, nested by two spaces. Each table row derives
// its sides from kBase with with(), which swaps or drops one piece of text, and compares the
// merged tree's text against the expected spec. The later tests check the result's counters: local
// rekeys, per-side changes, losses and bookmark counts, and the LosesTooMany limits.
const std::string kBase = "F1 A\n"
                          "  F3 C\n"
                          "  B11 a1 | http://a1\n"
                          "  B12 a2 | http://a2\n"
                          "F2 B\n"
                          "  B21 b1 | http://b1\n";

// `spec` with the first `from` replaced by `to` (to empty: the line of
// `from` dropped).
std::string with(std::string spec, const std::string &from, const std::string &to)
{
    // Only the first match changes, so a `from` meant for one line must occur once in the spec;
    // the check names the missing text in the failure message.
    const std::size_t at = spec.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (to.empty()) {
        // The start of the line holding `from` is the character after the previous newline, or 0
        // on the first line. For example, dropping "  F3 C\n" from kBase gives at = 5, the newline
        // of "F1 A" at 4, so start = 5.
        const std::size_t start = spec.rfind('\n', at) == std::string::npos ? 0 : spec.rfind('\n', at) + 1;
        // This erases up to and including the newline that ends the line where `from` starts, so
        // exactly one whole line goes. In the "  F3 C\n" example that newline is at 11, so 11 + 1
        // - 5 = 7 characters are erased.
        spec.erase(start, spec.find('\n', at) + 1 - start);
    } else {
        // `to` may hold several lines: this is how `added` inserts a bookmark after a2, and how b1
        // + a2 moves a2 under B once the old line is dropped.
        spec.replace(at, from.size(), to);
    }
    return spec;
}

// One row of the table: the local and remote specs, each a change of kBase, and the spec both
// sides must end with.
struct Case {
    const char *name;
    std::string local;
    std::string remote;
    std::string merged;
};

}  // namespace

TEST(SyncMerge, TableOfChangesOnEachSide)
{
    // These are whole lines of kBase, so each one serves both to drop its line (with an empty
    // `to`) and as the anchor for inserting lines after it.
    const std::string a1 = "  B11 a1 | http://a1\n";
    const std::string a2 = "  B12 a2 | http://a2\n";
    const std::string b1 = "  B21 b1 | http://b1\n";
    const std::string added = "  B12 a2 | http://a2\n  B30 new | http://new\n";
    // In the conflict rows the folder 同步冲突 and its copy take ids 22 and 23, the two after the
    // highest base id, 21. Where local B22 collides with a different remote B22, the remote keeps
    // 22 and the local bookmark becomes B23.
    const Case cases[] = {
        {"unchanged", kBase, kBase, kBase},
        {"created locally", with(kBase, a2, added), kBase, with(kBase, a2, added)},
        {"created remotely", kBase, with(kBase, a2, added), with(kBase, a2, added)},
        {"same bookmark created on both sides",
         with(kBase, a2, "  B12 a2 | http://a2\n  B30 new | http://new\n"),
         with(kBase, a2, "  B12 a2 | http://a2\n  B40 new | http://new\n"),
         with(kBase, a2, "  B12 a2 | http://a2\n  B40 new | http://new\n")},
        {"different bookmarks created on both sides",
         with(kBase, a2, "  B12 a2 | http://a2\n  B30 mine | http://mine\n"),
         with(kBase, a2, "  B12 a2 | http://a2\n  B40 theirs | http://theirs\n"),
         with(kBase, a2, "  B12 a2 | http://a2\n  B30 mine | http://mine\n  B40 theirs | http://theirs\n")},
        {"new local id the server uses for another bookmark",
         with(kBase, b1, "  B21 b1 | http://b1\n  B22 mine | http://mine\n"),
         with(kBase, a2, "  B12 a2 | http://a2\n  B22 theirs | http://theirs\n"),
         with(with(kBase, a2, "  B12 a2 | http://a2\n  B22 theirs | http://theirs\n"), b1,
              "  B21 b1 | http://b1\n  B23 mine | http://mine\n")},
        {"edited locally", with(kBase, "a2 | http://a2", "a2x | http://a2x"), kBase,
         with(kBase, "a2 | http://a2", "a2x | http://a2x")},
        {"edited remotely", kBase, with(kBase, "a2 | http://a2", "a2 | http://a2 | note"),
         with(kBase, "a2 | http://a2", "a2 | http://a2 | note")},
        {"same edit on both sides", with(kBase, "a2 |", "a2x |"), with(kBase, "a2 |", "a2x |"),
         with(kBase, "a2 |", "a2x |")},
        {"different fields edited on each side", with(kBase, "a2 |", "a2x |"),
         with(kBase, "http://a2", "http://a2y | their note"), with(kBase, "a2 | http://a2", "a2x | http://a2y | their note")},
        {"same field edited differently: local wins, theirs kept in 同步冲突", with(kBase, "a2 |", "mine |"),
         with(kBase, "a2 |", "theirs |"),
         with(kBase, "a2 |", "mine |") + "F22 同步冲突\n  B23 theirs | http://a2\n"},
        {"remarks edited differently", with(kBase, "http://a2", "http://a2 | mine"),
         with(kBase, "http://a2", "http://a2 | theirs"),
         with(kBase, "http://a2", "http://a2 | mine") + "F22 同步冲突\n  B23 a2 | http://a2 | theirs\n"},
        {"moved locally", with(with(kBase, a2, ""), b1, b1 + a2), kBase, with(with(kBase, a2, ""), b1, b1 + a2)},
        {"moved remotely", kBase, with(with(kBase, a2, ""), b1, b1 + a2), with(with(kBase, a2, ""), b1, b1 + a2)},
        {"moved to two places: the local one wins", with(with(kBase, a2, ""), b1, b1 + a2),
         with(with(kBase, a2, ""), "  F3 C\n", "  F3 C\n  " + a2), with(with(kBase, a2, ""), b1, b1 + a2)},
        {"reordered locally, added remotely", with(with(kBase, a1, ""), a2, a2 + a1), with(kBase, a2, added),
         with(with(kBase, a1, ""), a2, a2 + "  B30 new | http://new\n" + a1)},
        {"deleted locally", with(kBase, a2, ""), kBase, with(kBase, a2, "")},
        {"deleted remotely", kBase, with(kBase, a2, ""), with(kBase, a2, "")},
        {"deleted on both sides", with(kBase, a2, ""), with(kBase, a2, ""), with(kBase, a2, "")},
        {"deleted locally, edited remotely: stays with the edit", with(kBase, a2, ""), with(kBase, "a2 |", "a2x |"),
         with(kBase, "a2 |", "a2x |")},
        {"deleted remotely, edited locally: stays with the edit", with(kBase, "a2 |", "a2x |"), with(kBase, a2, ""),
         with(kBase, "a2 |", "a2x |")},
        {"deleted locally, moved remotely: stays moved", with(kBase, a2, ""), with(with(kBase, a2, ""), b1, b1 + a2),
         with(with(kBase, a2, ""), b1, b1 + a2)},
        {"folder renamed locally", with(kBase, "F2 B", "F2 Bx"), kBase, with(kBase, "F2 B", "F2 Bx")},
        {"folder renamed remotely", kBase, with(kBase, "F2 B", "F2 By"), with(kBase, "F2 B", "F2 By")},
        {"folder renamed differently", with(kBase, "F2 B", "F2 Bx"), with(kBase, "F2 B", "F2 By"),
         with(kBase, "F2 B", "F2 Bx") + "F22 同步冲突\n  F23 By\n"},
        {"folder deleted remotely holding a new local bookmark: kept with it alone", with(kBase, a2, added),
         "F2 B\n" + b1, "F1 A\n  B30 new | http://new\nF2 B\n" + b1},
        {"folder deleted locally holding a bookmark edited remotely", "F2 B\n" + b1, with(kBase, "a1 |", "a1x |"),
         "F1 A\n  B11 a1x | http://a1\nF2 B\n" + b1},
        {"folder deleted on both sides", "F2 B\n" + b1, "F2 B\n" + b1, "F2 B\n" + b1},
        {"folder deleted remotely, renamed locally: stays empty", with(kBase, "F3 C", "F3 Cx"),
         with(kBase, "  F3 C\n", ""), with(kBase, "F3 C", "F3 Cx")},
        {"folders moved into each other: the local move wins",
         "F2 B\n" + b1 + "  F1 A\n    F3 C\n    B11 a1 | http://a1\n    B12 a2 | http://a2\n",
         "F1 A\n  F3 C\n  B11 a1 | http://a1\n  B12 a2 | http://a2\n  F2 B\n  " + b1,
         "F2 B\n" + b1 + "  F1 A\n    F3 C\n    B11 a1 | http://a1\n    B12 a2 | http://a2\n"},
    };
    // The loop has no SCOPED_TRACE, so each expectation carries the row's name to identify the
    // failing case.
    for (const Case &c : cases) {
        // The base is built fresh for each row and passed by pointer, while the two sides are
        // passed as temporaries.
        const SyncTree base = tree(kBase);
        const SyncMergeResult result = MergeSyncTrees(&base, tree(c.local), tree(c.remote));
        EXPECT_EQ(text(result.tree), c.merged) << c.name;
        EXPECT_FALSE(result.tooDeep) << c.name;
    }
}

TEST(SyncMerge, SameBookmarkCreatedOnBothSidesTakesTheServersId)
{
    const SyncTree base = tree(kBase);
    // Local F30/B31 and remote F40/B41 hold the same folder and bookmark under different ids.
    const SyncMergeResult result =
        MergeSyncTrees(&base, tree(kBase + "F30 New\n  B31 n | http://n\n"), tree(kBase + "F40 New\n  B41 n | http://n\n"));
    EXPECT_EQ(text(result.tree), kBase + "F40 New\n  B41 n | http://n\n");
    // The merge keeps the server's ids and reports how each local id maps to its server id.
    // Neither side counts as changed, because both already hold the same records.
    EXPECT_EQ(result.localRekeys, (std::unordered_map<std::uint64_t, std::uint64_t>{{30, 40}, {31, 41}}));
    EXPECT_EQ(result.localChanges, 0u);
    EXPECT_EQ(result.remoteChanges, 0u);
}

TEST(SyncMerge, RemarksTheServerDoesNotCarryAreKept)
{
    // A file written by a program without remarks: every remark unknown.
    const SyncTree base = tree(with(kBase, "http://a2", "http://a2 | old"));
    const SyncTree local = tree(with(kBase, "http://a2", "http://a2 | new"));
    // The `false` builds a remote that carries no remarks, so its missing "new" remark on a2 is
    // not read as a remark deleted. The local remark survives beside the remote retitle of a1,
    // with no conflict.
    const SyncTree remote = tree(with(kBase, "a1 |", "a1x |"), false);
    const SyncMergeResult result = MergeSyncTrees(&base, local, remote);
    EXPECT_EQ(text(result.tree), with(with(kBase, "http://a2", "http://a2 | new"), "a1 |", "a1x |"));
    EXPECT_EQ(result.conflicts, 0u);
}

TEST(SyncMerge, WithoutBaseOnlyAdds)
{
    const SyncTree local = tree("F1 A\n  B11 a1 | http://a1\n  B12 mine | http://mine | note\nF2 B\n");
    const SyncTree remote = tree("F7 A\n  B8 a1 | http://a1\n  B9 theirs | http://theirs\nF5 Other\n", false);
    // With no base nothing counts as deleted, so only additions happen. Local A matches remote A
    // by name and takes id 7, and a1 matches B8. Local-only "mine" keeps its id 12 and its note
    // and sits before remote-only "theirs". Root B and root Other are both kept.
    const SyncMergeResult result = MergeSyncTrees(nullptr, local, remote);
    EXPECT_EQ(text(result.tree), "F7 A\n  B8 a1 | http://a1\n  B12 mine | http://mine | note\n  B9 theirs | http://theirs\n"
                                 "F2 B\nF5 Other\n");
    EXPECT_EQ(result.localLost, 0u);
    EXPECT_EQ(result.remoteLost, 0u);
}

TEST(SyncMerge, LossesAreCountedPerSide)
{
    // The base and the local book hold ten bookmarks, B100 to B109. The remote keeps only the
    // first seven.
    std::string many = "F1 A\n";
    for (int i = 0; i < 10; ++i)
        many += "  B" + std::to_string(100 + i) + " t" + std::to_string(i) + " | http://x/" + std::to_string(i) + "\n";
    const SyncTree base = tree(many);
    std::string fewer = "F1 A\n";
    for (int i = 0; i < 7; ++i)
        fewer += "  B" + std::to_string(100 + i) + " t" + std::to_string(i) + " | http://x/" + std::to_string(i) + "\n";
    const SyncMergeResult result = MergeSyncTrees(&base, tree(many), tree(fewer));
    // The merge applies the remote deletions locally, so the local side loses 3 of its 10
    // bookmarks; the remote side loses none.
    EXPECT_EQ(result.localLost, 3u);
    EXPECT_EQ(result.remoteLost, 0u);
    EXPECT_EQ(result.localBookmarks, 10u);
    // Three of ten is past the limit, while zero lost never is.
    EXPECT_TRUE(LosesTooMany(result.localLost, result.localBookmarks));
    EXPECT_FALSE(LosesTooMany(result.remoteLost, result.remoteBookmarks));
}

TEST(SyncMerge, FailsafeLimits)
{
    // These are the limit's tested points: nothing of nothing is fine, 21 of 100 is too many but
    // 20 is not, 501 of 100000 is too many but 500 is not, and a single bookmark lost out of one
    // is too many.
    EXPECT_FALSE(LosesTooMany(0, 0));
    EXPECT_FALSE(LosesTooMany(20, 100));
    EXPECT_TRUE(LosesTooMany(21, 100));
    EXPECT_FALSE(LosesTooMany(500, 100000));
    EXPECT_TRUE(LosesTooMany(501, 100000));
    EXPECT_TRUE(LosesTooMany(1, 1));
}
