#include "exchange/mergefile.h"

#include "store/datafile.h"
#include "support/testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using testutil::folder;
using testutil::item;
using testutil::treeText;

namespace {

TEST(MergeFile, TheOtherBooksFoldersGoBelowTheImportRootWithoutItsPassword)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Other.LKB");
    {
        URLBOOK_T other;
        // A 32-character password, so the test can see that loading keeps it and that merging
        // clears it.
        other.password = "0123456789abcdef0123456789abcdef";
        URLFOLDER_T *a = folder(other.folders, "A");
        item(folder(a->folders, "B"), "t", "u", "r");
        folder(other.folders, "C");
        SaveDataFile(path, other);
    }
    URLBOOK_T other;
    QString error;
    ASSERT_TRUE(LoadOtherDataFile(path, other, &error)) << error.toStdString();
    EXPECT_EQ(other.password.size(), 32u);
    const ImportOutcome outcome = MergeIntoImportRoot(path, other);
    ASSERT_EQ(outcome.status, ImportOutcome::Done);
    EXPECT_EQ(outcome.root->name, "From Other.LKB");
    EXPECT_EQ(treeText(outcome.root.get()), "A/\n  B/\n    t | u | r\nC/\n");
    EXPECT_TRUE(other.folders.empty());
    EXPECT_TRUE(other.password.empty());

    URLBOOK_T book;
    folder(book.folders, "Mine");
    // other was emptied by the first merge, so this root has no children, and treeText lists only
    // its name beside "Mine".
    book.folders.push_back(MergeIntoImportRoot(path, other).root.release());
    EXPECT_EQ(treeText(book.folders), "Mine/\nFrom Other.LKB/\n");
}

TEST(MergeFile, FilesThatCannotBeReadGiveTheReasonAndNothing)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged.LKB");
    // Text in the archive's form that stops partway, which must be refused rather than
    // half-loaded.
    testutil::writeAll(damaged, "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\r\n7 1 F");
    const QString other = dir.filePath("other.LKB");
    testutil::writeAll(other, "<html>");
    // Four ways to fail: a damaged data file, a file of another kind, a path that does not exist,
    // and a folder.
    for (const QString &path : {damaged, other, dir.filePath("missing.LKB"), dir.path()}) {
        URLBOOK_T book;
        folder(book.folders, "untouched");
        QString error;
        EXPECT_FALSE(LoadOtherDataFile(path, book, &error));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(treeText(book.folders), "untouched/\n");
    }
}

TEST(MergeFile, NestingThatWouldPassTheDataFileLimitIsRefused)
{
    // Builds a single chain of depth folders, each named "d", each inside the one before.
    auto nested = [](URLBOOK_T &book, int depth) {
        URLFOLDER_T *f = folder(book.folders, "d");
        for (int i = 1; i < depth; ++i)
            f = folder(f->folders, "d");
    };
    URLBOOK_T fits;
    nested(fits, MaxImportDepth());
    EXPECT_EQ(FolderNestingDepth(fits), MaxImportDepth());
    EXPECT_EQ(MergeIntoImportRoot("fits.LKB", fits).status, ImportOutcome::Done);

    URLBOOK_T deep;
    nested(deep, MaxImportDepth() + 1);
    const ImportOutcome refused = MergeIntoImportRoot("deep.LKB", deep);
    EXPECT_EQ(refused.status, ImportOutcome::Failed);
    EXPECT_TRUE(refused.message.contains("deep.LKB"));
    // The refused book keeps its full depth; nothing was moved out of it.
    EXPECT_EQ(FolderNestingDepth(deep), MaxImportDepth() + 1);  // left as it was

    // The merged book saves and loads again.
    URLBOOK_T book;
    // fits was emptied by the merge above, so the chain is built again before this merge.
    nested(fits, MaxImportDepth());
    book.folders.push_back(MergeIntoImportRoot("fits.LKB", fits).root.release());
    QTemporaryDir dir;
    SaveDataFile(dir.filePath("r.LKB"), book);
    URLBOOK_T again;
    EXPECT_NO_THROW(LoadDataFile(dir.filePath("r.LKB"), again));
    // MaxImportDepth + 1 levels: the import root sits above the merged chain, and the saved file
    // must hold that depth and load it without throwing.
    EXPECT_EQ(FolderNestingDepth(again), MaxImportDepth() + 1);
}

}  // namespace
