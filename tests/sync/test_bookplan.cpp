// The book brought to a merged tree by one change of steps at places: each
// case applied through the change owner gives exactly the target, undoes to
// the book as it was, and records that move keep their identity.
#include "synctrees.h"

#include "model/bookchange.h"
#include "model/bookeditor.h"
#include "sync/bookplan.h"

#include <gtest/gtest.h>

using synctest::fillBook;
using synctest::text;
using synctest::tree;

namespace {

const std::string kBook = "F1 A\n"
                          "  F3 C\n"
                          "    B31 c1 | http://c1\n"
                          "  B11 a1 | http://a1\n"
                          "  B12 a2 | http://a2 | note\n"
                          "  B13 a3 | http://a3\n"
                          "F2 B\n"
                          "  B21 b1 | http://b1\n";

}  // namespace

TEST(BookPlan, EachTargetIsReachedExactly)
{
    const struct {
        const char *name;
        std::string target;
    } cases[] = {
        {"nothing", kBook},
        {"texts", "F1 Ax\n  F3 C\n    B31 c1 | http://c1\n  B11 a1x | http://a1\n  B12 a2 | http://a2y | other\\nline\n"
                  "  B13 a3 | http://a3\nF2 B\n  B21 b1 | http://b1\n"},
        {"reorder", "F2 B\n  B21 b1 | http://b1\nF1 A\n  F3 C\n    B31 c1 | http://c1\n  B13 a3 | http://a3\n"
                    "  B11 a1 | http://a1\n  B12 a2 | http://a2 | note\n"},
        {"moves, also into a new folder", "F1 A\n  B11 a1 | http://a1\nF2 B\n  F3 C\n    B31 c1 | http://c1\n"
                                          "  F40 New\n    B13 a3 | http://a3\n    B12 a2 | http://a2 | note\n"
                                          "  B21 b1 | http://b1\n"},
        {"deletions, a folder with a survivor moved out first", "F2 B\n  B21 b1 | http://b1\n  B31 c1 | http://c1\n"},
        {"new whole subtree and top-level bookmarks",
         kBook + "F50 N\n  F51 M\n    B52 m | http://m\n  B53 n | http://n\nFH " + RootItemsFolderName()
             + "\n  B60 top | http://top\n"},
        {"everything gone", ""},
    };
    for (const auto &c : cases) {
        URLBOOK_T book;
        fillBook(book, kBook);
        URLITEM_T *moved = book.folders.front()->items.back();  // a3
        // Through the change owner, as the window and linkery-cli apply it.
        BookEditor editor(book);
        editor.apply(PlanBookChanges(book, tree(c.target)));
        EXPECT_EQ(text(book), c.target) << c.name;
        if (std::string(c.name).rfind("moves", 0) == 0) {
            EXPECT_EQ(book.folders.back()->folders.back()->items.front(), moved) << "a moved item is the same record";
        }
        // Undone, the book is as it was; redone, the target again.
        if (editor.canUndo()) {
            editor.undo();
            EXPECT_EQ(text(book), kBook) << c.name << ", undone";
            editor.redo();
            EXPECT_EQ(text(book), c.target) << c.name << ", redone";
        }
    }
}

TEST(BookPlan, UnappliedPlanFreesWhatItMade)
{
    URLBOOK_T book;
    fillBook(book, kBook);
    {
        const auto change = PlanBookChanges(book, tree(kBook + "F50 N\n  B51 n | http://n\n"));
        EXPECT_FALSE(change->isEmpty());
    }  // leak checkers see the new folder freed
    EXPECT_EQ(text(book), kBook);
}

TEST(BookPlan, ChangesAreThePrimitivesInOrder)
{
    URLBOOK_T book;
    fillBook(book, "F1 A\n  B11 a1 | http://a1\nF2 B\n");
    const auto change = PlanBookChanges(book, tree("F1 A\nF2 B\n  B11 a1 | http://a1\n"));
    ASSERT_EQ(change->steps().size(), 2u);
    const auto *removed = std::get_if<bookstep::RemoveItemAt>(&change->steps()[0]);
    const auto *inserted = std::get_if<bookstep::InsertItemAt>(&change->steps()[1]);
    ASSERT_TRUE(removed && inserted);
    EXPECT_EQ(removed->holder, book.folders.front());
    EXPECT_EQ(removed->index, 0u);
    EXPECT_EQ(inserted->holder, book.folders.back());
    EXPECT_EQ(inserted->item, removed->item);
}
