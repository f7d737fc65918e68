// Every kind of change to a book: made, undone and redone, the data file's
// text must be what it was before and after, byte for byte; and the rules
// each change checks first.
#include "model/bookeditor.h"
#include "model/bookedits.h"
#include "model/bookpaths.h"
#include "platform/codepage.h"
#include "store/datafile.h"
#include "support/testutil.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using testutil::folder;
using testutil::item;

namespace {

// \Work (\Work\Tools (3 items), \Work\Empty, 2 items), \Home (1 item),
// \Archive (\Archive\Old (1 item)).
void sample(URLBOOK_T &book)
{
    // The fourth text of CMake carries a CR LF break inside it, so every change in the table below
    // is checked against a data file that holds a multi-line text.
    URLFOLDER_T *work = folder(book.folders, "Work");
    URLFOLDER_T *tools = folder(work->folders, "Tools");
    item(tools, "Qt", "https://doc.qt.io/", "docs");
    item(tools, "Boost", "https://boost.org/");
    item(tools, "CMake", "https://cmake.org/", "build\r\nsystem");
    folder(work->folders, "Empty");
    item(work, "Mail", "https://mail.example/");
    item(work, "Wiki", "https://wiki.example/");
    item(folder(book.folders, "Home"), "News", "https://news.example/");
    item(folder(folder(book.folders, "Archive")->folders, "Old"), "Gone", "https://gone.example/");
}

// FindFolder resolves a backslash path to a folder. An unresolved path yields nullptr, so a
// mistyped path in a case hands null to the edit function instead of failing here.
URLFOLDER_T *at(const URLBOOK_T &book, const char *path)
{
    const std::optional<FolderAt> found = FindFolder(book, QString::fromUtf8(path));
    return found ? found->folder : nullptr;
}

// FindItems may match several items for one path. Only the front of the returned vector is used.
URLITEM_T *itemAt(const URLBOOK_T &book, const char *path)
{
    const std::vector<ItemAt> found = FindItems(book, QString::fromUtf8(path));
    return found.empty() ? nullptr : found.front().item;
}

// The root is created with new and belongs to no book. Only the "attach an import" case uses it,
// and hands it straight to AttachRoot.
URLFOLDER_T *detachedTree()
{
    auto *root = new URLFOLDER_T{"From bookmarks.html", {}, {}};
    item(folder(root->folders, "Bar"), "Imported", "https://imported.example/");
    return root;
}

// kind labels failures. make builds a change against the book it is given but must not apply it:
// the test checks the file bytes between building and applying.
struct ChangeCase {
    const char *kind;
    std::function<std::unique_ptr<BookChange>(const URLBOOK_T &)> make;
};

}  // namespace

// Each change must leave the serialised data file byte-identical to its state before apply after
// undo, and to its state after apply after redo.
TEST(BookEdits, EveryChangeUndoesAndRedoesToTheSameFile)
{
    // A null parent or destination stands for the list of root folders. "delete folder" removes
    // Work and "add root folder" appends at the top level.
    const ChangeCase cases[] = {
        {"add item", [](const URLBOOK_T &b) { return AddItem(at(b, "\\Home"), {"New", "https://new/", "r"}).change; }},
        {"edit item",
         [](const URLBOOK_T &b) {
             // EditItem is given the folder that holds the item as well as the item itself.
             return EditItem(at(b, "\\Work\\Tools"), itemAt(b, "\\Work\\Tools\\Boost"), {"Boost!", "https://b/", "x"})
                 .change;
         }},
        {"add folder",
         [](const URLBOOK_T &b) {
             return AddFolder(b, at(b, "\\Work"), "Fresh").change;
         }},
        {"add root folder", [](const URLBOOK_T &b) { return AddGeneratedFolder(b, nullptr).change; }},
        {"rename folder",
         [](const URLBOOK_T &b) {
             // The first folder is the parent, Work, and the second is the folder renamed, Tools.
             return RenameFolder(b, at(b, "\\Work"), at(b, "\\Work\\Tools"), "Gear")
                 .change;
         }},
        {"delete folder", [](const URLBOOK_T &b) { return DeleteContents(nullptr, {at(b, "\\Work")}, {}).change; }},
        {"delete rows",
         [](const URLBOOK_T &b) {
             // Wiki is listed before Mail, the reverse of their order in Work. Undo must still put
             // each one back in its own place, or the bytes differ.
             return DeleteContents(at(b, "\\Work"), {at(b, "\\Work\\Empty")},
                                   {itemAt(b, "\\Work\\Wiki"), itemAt(b, "\\Work\\Mail")})
                 .change;
         }},
        {"delete items of several folders",
         [](const URLBOOK_T &b) {
             // The pairs interleave two folders: Tools loses Boost and Qt, which are not next to
             // each other, and Home loses News between them.
             return DeleteItems({{at(b, "\\Work\\Tools"), itemAt(b, "\\Work\\Tools\\Boost")},
                                 {at(b, "\\Home"), itemAt(b, "\\Home\\News")},
                                 {at(b, "\\Work\\Tools"), itemAt(b, "\\Work\\Tools\\Qt")}})
                 .change;
         }},
        {"move folder",
         [](const URLBOOK_T &b) {
             // Tools moves with its three items under \Archive\Old, two levels away from where it
             // was.
             return MoveFolder(b, at(b, "\\Work"), at(b, "\\Work\\Tools"), at(b, "\\Archive\\Old"))
                 .change;
         }},
        {"move folder to the top",
         [](const URLBOOK_T &b) {
             // A null destination moves Old onto the root list, out of Archive.
             return MoveFolder(b, at(b, "\\Archive"), at(b, "\\Archive\\Old"), nullptr)
                 .change;
         }},
        {"move rows",
         [](const URLBOOK_T &b) {
             // Home has no sub-folders in the sample, so nothing is refused here. Both folders and
             // both items land in Home.
             return MoveRows(b, at(b, "\\Work"), {at(b, "\\Work\\Empty"), at(b, "\\Work\\Tools")},
                             {itemAt(b, "\\Work\\Wiki"), itemAt(b, "\\Work\\Mail")}, at(b, "\\Home"), RowWalk::GoOnAfterRefusal)
                 .change;
         }},
        {"attach an import", [](const URLBOOK_T &b) { return AttachRoot(b, detachedTree()).change; }},
        {"replace the book (restore)",
         [](const URLBOOK_T &) {
             // ReplaceBook takes a whole second book with its own password and folders. The string
             // after it is the change's text.
             URLBOOK_T other;
             other.password = "0123456789abcdef0123456789abcdef";
             item(folder(other.folders, "Restored"), "Old one", "https://old/");
             return ReplaceBook(std::move(other), QStringLiteral("恢复"));
         }},
        {"set password", [](const URLBOOK_T &) { return SetPassword("9098b617171e5464c43a69093fed6963"); }},
        {"steps at given places (a sync's plan)",
         [](const URLBOOK_T &b) {
             auto change = std::make_unique<BookChange>(QStringLiteral("同步"));
             URLFOLDER_T *work = at(b, "\\Work");
             URLITEM_T *mail = itemAt(b, "\\Work\\Mail");
             change->removeItemAt(work, 0, mail);
             change->insertItemAt(at(b, "\\Home"), 0, mail);
             change->insertFolderAt(nullptr, 1, new URLFOLDER_T{"Synced", {}, {}});
             change->setItemText(nullptr, itemAt(b, "\\Home\\News"), ItemText::Address, "https://news2/");
             change->removeFolderAt(work, 1, at(b, "\\Work\\Empty"));
             change->markWholeBook();
             return change;
         }},
    };
    // Each case gets a fresh book and editor, so no case sees another's leftovers or history.
    for (const ChangeCase &c : cases) {
        URLBOOK_T book;
        sample(book);
        BookEditor editor(book);
        // The snapshot is the data file's bytes, so a change of order, text or encoding anywhere
        // shows up.
        const QByteArray before = DataFileBytes(book);
        std::unique_ptr<BookChange> change = c.make(book);
        ASSERT_TRUE(change) << c.kind;
        EXPECT_EQ(DataFileBytes(book), before) << c.kind << ": making a change changes nothing yet";
        editor.apply(std::move(change));
        const QByteArray after = DataFileBytes(book);
        // Without this check, a change that did nothing would pass the undo and redo checks below
        // trivially.
        EXPECT_NE(after, before) << c.kind;
        // Two rounds catch a change that undoes once but leaves itself unable to be undone again
        // after a redo.
        for (int round = 0; round < 2; ++round) {
            editor.undo();
            EXPECT_EQ(DataFileBytes(book), before) << c.kind << ", undo " << round;
            editor.redo();
            EXPECT_EQ(DataFileBytes(book), after) << c.kind << ", redo " << round;
        }
        editor.undo();  // the editor then frees what the undone change added
    }
}

TEST(BookEdits, ItemRulesRefuseWithTheirFaults)
{
    URLBOOK_T book;
    sample(book);
    URLFOLDER_T *tools = at(book, "\\Work\\Tools");
    // fault is the first rule broken. " Qt " clashes because the typed title is trimmed before
    // comparing. The last remark is 600 + 1 + 422 = 1023 characters as typed, but 1024 once its
    // line break becomes CR LF, and that is refused.
    struct Case {
        const char *what;
        URLFOLDER_T *folder;
        ItemTexts texts;
        ItemFault fault;
    } cases[] = {
        {"no folder", nullptr, {"t", "u", ""}, ItemFault::NoFolder},
        {"the fields first, then the folder", nullptr, {"", "u", ""}, ItemFault::Empty},
        {"blank title", tools, {"  \t", "u", ""}, ItemFault::Empty},
        {"no address", tools, {"t", "", ""}, ItemFault::Empty},
        {"title of an item", tools, {" Qt ", "u", ""}, ItemFault::TitleTaken},
        {"title of a sub-folder", at(book, "\\Work"), {"Tools", "u", ""}, ItemFault::TitleTaken},
        {"title too long", tools, {QString(256, 'x'), "u", ""}, ItemFault::TooLong},
        {"address too long", tools, {"t", QString(512, 'u'), ""}, ItemFault::TooLong},
        {"remark too long once its breaks are CR LF", tools, {"t", "u", QString(600, 'a') + "\n" + QString(422, 'b')},
         ItemFault::TooLong},
    };
    for (const Case &c : cases) {
        const ItemEdit edit = AddItem(c.folder, c.texts);
        EXPECT_FALSE(edit) << c.what;
        EXPECT_EQ(edit.fault, c.fault) << c.what;
        // Every refusal must have a non-empty dialog message, or the user would see a silent
        // failure.
        EXPECT_FALSE(ItemFaultMessage(c.fault, ItemWording::Dialog).isEmpty()) << c.what;
    }
    // Editing an item may keep its own title.
    EXPECT_TRUE(EditItem(tools, itemAt(book, "\\Work\\Tools\\Qt"), {"Qt", "https://qt.io/", ""}));
    // The item's own title is allowed, but a sibling's title is not, even when the address changes
    // at the same time.
    EXPECT_EQ(EditItem(tools, itemAt(book, "\\Work\\Tools\\Qt"), {"Boost", "u", ""}).fault, ItemFault::TitleTaken);
}

// An import keeps equal and empty titles; the rules hold what is typed, so
// such an item can still be edited as long as its title stays.
TEST(BookEdits, AnImportedTitleKeptAsItIsPassesTheTitleRules)
{
    URLBOOK_T book;
    URLFOLDER_T *bar = folder(book.folders, "Bar");
    URLITEM_T *first = item(bar, "Same", "https://one.example/");
    URLITEM_T *second = item(bar, "Same", "https://two.example/");
    URLITEM_T *untitled = item(bar, "", "https://three.example/");
    item(bar, "Other", "https://four.example/");
    // Two items share "Same" and one has an empty title. The rules judge only a typed title that
    // differs from the item's current one.
    struct Case {
        const char *what;
        URLITEM_T *edited;
        ItemTexts texts;
        ItemFault fault;
    } cases[] = {
        {"remark of a repeated title", first, {"Same", "https://one.example/", "note"}, ItemFault::None},
        {"address of a repeated title", second, {" Same ", "https://2.example/", ""}, ItemFault::None},
        {"address of an empty title", untitled, {"", "https://3.example/", ""}, ItemFault::None},
        {"a title typed that another holds", first, {"Other", "https://one.example/", ""}, ItemFault::TitleTaken},
        {"an empty title given an equal one", untitled, {"Same", "https://three.example/", ""}, ItemFault::TitleTaken},
        {"a title cleared", first, {"", "https://one.example/", ""}, ItemFault::Empty},
        {"the address cleared", untitled, {"", "", ""}, ItemFault::Empty},
    };
    for (const Case &c : cases) {
        const ItemEdit edit = EditItem(bar, c.edited, c.texts);
        EXPECT_EQ(edit.fault, c.fault) << c.what;
        // The edit converts to true exactly when no fault is reported.
        EXPECT_EQ(static_cast<bool>(edit), c.fault == ItemFault::None) << c.what;
    }
}

TEST(BookEdits, TextsTheCodePageCannotHoldAreRefused)
{
    ASSERT_TRUE(platform::setCodePage(QStringLiteral("ISO-8859-1")));
    URLBOOK_T book;
    sample(book);
    EXPECT_EQ(AddItem(at(book, "\\Home"), {QStringLiteral("中文"), "https://x/", ""}).fault, ItemFault::NotInCodePage);
    EXPECT_TRUE(AddItem(at(book, "\\Home"), {QStringLiteral("Café"), "https://x/", ""}));
    // Folder names are checked against the same code page as item texts.
    EXPECT_FALSE(AddFolder(book, nullptr, QStringLiteral("书签")));
    platform::setCodePage(QString());
}

TEST(BookEdits, FolderRulesAndMovesRefuseWithTheirMessages)
{
    URLBOOK_T book;
    sample(book);
    URLFOLDER_T *work = at(book, "\\Work");
    URLFOLDER_T *tools = at(book, "\\Work\\Tools");
    EXPECT_EQ(AddFolder(book, work, "Tools").message,
              QStringLiteral("The name has existed!"));
    EXPECT_EQ(AddFolder(book, work, "a/b").message, ForbiddenFolderCharsMessage());
    const FolderEdit empty = AddFolder(book, work, "  ");
    EXPECT_FALSE(empty);
    EXPECT_TRUE(empty.message.isEmpty()) << "an empty name is refused without a word";
    EXPECT_EQ(RenameFolder(book, work, tools, "Empty").message,
              QStringLiteral("The name has existed!"));
    // Renaming to the current name is refused with no message, as nothing would change.
    EXPECT_FALSE(RenameFolder(book, work, tools, "Tools"))
        << "the same name is no change";
    // Work is a root, hence the null parent. Tools lies below it, so the move is refused.
    EXPECT_EQ(MoveFolder(book, nullptr, work, tools).message,
              QStringLiteral("Can not move to this folder!"));
    EXPECT_EQ(MoveFolder(book, nullptr, work, nullptr).message,
              QStringLiteral("Can not move 'Work', same folder!"));
    // A root named Tools now exists, so moving \Work\Tools to the top clashes.
    folder(book.folders, "Tools");
    EXPECT_EQ(MoveFolder(book, work, tools, nullptr).message,
              QStringLiteral("The name has existed, can not move!"));

    // Rows: a refused folder does not stop the rest, unless told to.
    folder(at(book, "\\Home")->folders, "Empty");
    // Home now holds an Empty, so that folder is refused while Tools and Mail still move.
    // goOn.change is never applied, so the second call still sees Work's original contents.
    const RowsMove goOn = MoveRows(book, work, {at(book, "\\Work\\Empty"), tools}, {itemAt(book, "\\Work\\Mail")},
                                   at(book, "\\Home"), RowWalk::GoOnAfterRefusal);
    EXPECT_EQ(goOn.refusals, QStringList{QStringLiteral("The name has existed, can not move!")});
    ASSERT_TRUE(goOn.change);
    // With StopAtNameClash the same clash yields no change at all.
    const RowsMove stop = MoveRows(book, work, {at(book, "\\Work\\Empty"), tools}, {}, at(book, "\\Home"), RowWalk::StopAtNameClash);
    EXPECT_FALSE(stop.change);

    // A root named Home already exists, so attaching another Home is refused with a message.
    URLFOLDER_T *clash = new URLFOLDER_T{"Home", {}, {}};
    const Edit attach = AttachRoot(book, clash);
    EXPECT_FALSE(attach);
    EXPECT_FALSE(attach.message.isEmpty());
}

TEST(BookEdits, NothingNestsDeeperThanADataFileHolds)
{
    URLBOOK_T book;
    URLFOLDER_T *deepest = nullptr;
    FolderList *list = &book.folders;
    // The loop builds L1 … Ln, one inside the other, so deepest sits at exactly the greatest level
    // allowed.
    for (int level = 1; level <= MaxFolderLevel(); ++level) {
        deepest = folder(*list, "L" + std::to_string(level));
        list = &deepest->folders;
    }
    EXPECT_FALSE(AddFolder(book, deepest, "one more"));
    EXPECT_FALSE(AddGeneratedFolder(book, deepest));
    // A chain of two moved below level 999 would reach level 1001.
    URLFOLDER_T *chain = folder(book.folders, "chain");
    folder(chain->folders, "link");
    // LocateFolder gives the parent of the deepest folder, one level above the limit.
    URLFOLDER_T *level999 = LocateFolder(book, deepest)->parent;
    EXPECT_EQ(MoveFolder(book, nullptr, chain, level999).message,
              TooDeepMessage());
    // One level higher, chain and link land at the last two allowed levels.
    EXPECT_TRUE(MoveFolder(book, nullptr, chain, LocateFolder(book, level999)->parent));
    // The file with the deepest nesting allowed still reads back.
    URLBOOK_T again;
    // Only the two roots, L1 and chain, stand at the top of the parsed book.
    ParseDataFile(DataFileBytes(book), QStringLiteral("deep"), again);
    EXPECT_EQ(again.folders.size(), 2u);
}

TEST(BookEdits, HistoryIsBoundedAndForgetsTheRedoBranch)
{
    URLBOOK_T book;
    BookEditor editor(book);
    QSignalSpy changed(&editor, &BookEditor::changed);
    // Each apply adds a root folder named by the first free number: NewFolder1, NewFolder2, and so
    // on.
    for (int i = 0; i < BookEditor::kMaxSteps + 5; ++i)
        editor.apply(AddGeneratedFolder(book, nullptr).change);
    // changed fires once per applied change, including the five that later fall out of the
    // history.
    EXPECT_EQ(changed.count(), BookEditor::kMaxSteps + 5);
    int undone = 0;
    while (editor.canUndo()) {
        editor.undo();
        ++undone;
    }
    EXPECT_EQ(undone, BookEditor::kMaxSteps);
    // After kMaxSteps undos, NewFolder1 to NewFolder5 remain, because their changes were dropped
    // from the history.
    EXPECT_EQ(book.folders.size(), 5u) << "the five oldest changes can no longer be undone";
    editor.redo();
    // Redo re-adds NewFolder6, so the next redo would re-add NewFolder7.
    EXPECT_EQ(editor.redoText(), QStringLiteral("新建文件夹 \"NewFolder7\""));
    // The first free name is again NewFolder7, but this is a new change: applying it drops the
    // redo branch, and only the undo text matches.
    editor.apply(AddGeneratedFolder(book, nullptr).change);
    EXPECT_FALSE(editor.canRedo());
    EXPECT_EQ(editor.undoText(), QStringLiteral("新建文件夹 \"NewFolder7\""));
}
