// The folder operations: new folders, rename in place and through the
// properties dialog, the properties of a mixed selection, and deletion from
// the tree and from the list, on the real main window.
#include "app/frmmain.h"
#include "organise/folderviews.h"
#include "organise/frmfolder.h"
#include "organise/frmmix.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "support/mainwindowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Readable failures for texts.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgKind;

using testutil::FindNodeByPath;
using testutil::onNextModal;
using testutil::captions;
using testutil::childTexts;
using testutil::folder;
using testutil::item;
using testutil::messageTexts;
using testutil::names;

namespace {

// The whole message is compared against what is shown, line break and spacing included.
const QString kForbidden =
    QStringLiteral("Name cannot contain any of following characters:\n\\ / : * ? \" < > |");

// Only top-level rows are searched, by their first column. With no match it returns nullptr, which
// selectRows then asserts against.
QTreeWidgetItem *rowNamed(QTreeWidget *list, const QString &caption)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == caption)
            return list->topLevelItem(i);
    return nullptr;
}

// The in-place editor of the tree, while one is open.
QLineEdit *openEditor(QTreeWidget *tree)
{
    // The in-place editor is looked up among the viewport's line edits. Only a visible one counts
    // as open.
    for (QLineEdit *editor : tree->viewport()->findChildren<QLineEdit *>())
        if (editor->isVisible())
            return editor;
    return nullptr;
}

// window, startWith, focus and the message capture come from MainWindowFixture. The helpers here
// add tree paths, list selection and editor handling.
class FolderOperationsTest : public testutil::MainWindowFixture {
protected:
    // Starts the window over a book built by `build`, shown so that the
    // views can take the keyboard focus.
    void start(const std::function<void(URLBOOK_T &)> &build)
    {
        startWith(build);
        window->show();
    }


    QTreeWidgetItem *node(const QString &path) { return FindNodeByPath(window->m_tvFolder, path); }
    // An ASSERT inside a void helper returns only from the helper, so the calling test goes on
    // after a failure.
    void select(const QString &path)
    {
        QTreeWidgetItem *n = node(path);
        ASSERT_NE(n, nullptr) << path.toStdString();
        window->m_tvFolder->setCurrentItem(n);
    }
    // Selects exactly these rows of the list and gives the list the focus.
    void selectRows(const QList<QTreeWidgetItem *> &rows)
    {
        // The earlier selection is cleared first, so rows picked by a previous case do not stay
        // selected.
        window->m_lvURL->clearSelection();
        for (QTreeWidgetItem *row : rows) {
            ASSERT_NE(row, nullptr);
            row->setSelected(true);
        }
        // The list takes the focus so that Properties and Delete act on its rows rather than on
        // the tree.
        focus(window->m_lvURL);
    }

    // Cancels the in-place edit that a new folder opens.
    void cancelEdit()
    {
        QLineEdit *editor = openEditor(window->m_tvFolder);
        ASSERT_NE(editor, nullptr);
        // Escape closes the editor without committing anything, leaving the generated name in
        // place.
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    URLBOOK_T &book() { return window->GetBook(); }
    // The index walks the root list in book order, with no bounds check.
    URLFOLDER_T *root(int i) { return *std::next(book().folders.begin(), i); }

};

// Root "Work" holding NewFolder1 and NewFolder3; root "lower" holding
// newfolder1.
void generatedNamesBook(URLBOOK_T &b)
{
    // In Work, NewFolder2 is the first free generated name. In lower, the lower-case newfolder1
    // does not take NewFolder1.
    URLFOLDER_T *work = folder(b.folders, "Work");
    folder(work->folders, "NewFolder1");
    folder(work->folders, "NewFolder3");
    URLFOLDER_T *lower = folder(b.folders, "lower");
    folder(lower->folders, "newfolder1");
}

// Root "Root" holding items x, y, z and the sub-folder "Sub" (3 items and the
// sub-folder "Deep" with 2 items) and the sub-folder "Other".
void propertiesBook(URLBOOK_T &b)
{
    // The totals that the dialogs below show follow from this book. Sub holds 3 + 2 = 5 items and
    // 1 folder. Root holds 5 + 3 = 8 items and 3 folders: Sub, Deep and Other.
    URLFOLDER_T *r = folder(b.folders, "Root");
    URLFOLDER_T *sub = folder(r->folders, "Sub");
    item(sub, "a");
    item(sub, "b");
    item(sub, "c");
    URLFOLDER_T *deep = folder(sub->folders, "Deep");
    item(deep, "d");
    item(deep, "e");
    folder(r->folders, "Other");
    item(r, "x");
    item(r, "y");
    item(r, "z");
}

}  // namespace

// ---------------------------------------------------------------------------
// New folders

TEST_F(FolderOperationsTest, NewSubFolderTakesTheFirstFreeNameAndOpensForEditing)
{
    start(generatedNamesBook);
    select("\\Work");
    // The handler is called directly, as the menu command would call it, with \Work selected.
    window->organiser().m_muiNewFolderClick();

    QTreeWidgetItem *work = node("\\Work");
    // The new node goes after the existing children rather than in sorted order, while its name is
    // open for editing.
    EXPECT_EQ(childTexts(window->m_tvFolder, work), (QStringList{"NewFolder1", "NewFolder3", "NewFolder2"}));
    EXPECT_EQ(names(root(0)->folders), (QStringList{"NewFolder1", "NewFolder3", "NewFolder2"}));
    QTreeWidgetItem *added = work->child(2);
    EXPECT_EQ(NodeFolder(added), root(0)->folders.back());
    EXPECT_EQ(window->views().selectedNode(), added);
    EXPECT_TRUE(work->isExpanded());
    // The selection moves to the new empty folder, so the list shows nothing and the status line
    // counts zero items.
    EXPECT_EQ(window->m_lvURL->topLevelItemCount(), 0);
    EXPECT_EQ(window->statusText(), "0 个项目");
    QLineEdit *editor = openEditor(window->m_tvFolder);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "NewFolder2");

    // Cancelling the edit keeps the generated name.
    QTest::keyClick(editor, Qt::Key_Escape);
    // Events are processed so that the editor is actually closed before it is looked up again.
    QCoreApplication::processEvents();
    EXPECT_EQ(openEditor(window->m_tvFolder), nullptr);
    EXPECT_EQ(added->text(0), "NewFolder2");
    EXPECT_EQ(root(0)->folders.back()->name, "NewFolder2");

    // A lower-case newfolder1 does not block NewFolder1.
    select("\\lower");
    window->organiser().m_muiNewFolderClick();
    EXPECT_EQ(childTexts(window->m_tvFolder, node("\\lower")), (QStringList{"newfolder1", "NewFolder1"}));
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(FolderOperationsTest, NewRootFolderStandsLastAndTypedNameIsJudged)
{
    start(generatedNamesBook);
    window->organiser().m_muiNewRootClick();
    // In the tree, the new root stands last after the sorted existing roots. In the book it is
    // simply appended.
    EXPECT_EQ(childTexts(window->m_tvFolder, nullptr), (QStringList{"lower", "Work", "NewFolder1"}));
    EXPECT_EQ(names(book().folders), (QStringList{"Work", "lower", "NewFolder1"}));
    QTreeWidgetItem *added = window->m_tvFolder->topLevelItem(2);
    EXPECT_EQ(window->views().selectedNode(), added);

    // Typing a name and confirming renames it and sorts the level.
    QLineEdit *editor = openEditor(window->m_tvFolder);
    ASSERT_NE(editor, nullptr);
    editor->setText("Alpha");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Confirming the name sorts the root level, and the renamed node stays selected.
    EXPECT_EQ(childTexts(window->m_tvFolder, nullptr), (QStringList{"Alpha", "lower", "Work"}));
    EXPECT_EQ(book().folders.back()->name, "Alpha");
    EXPECT_EQ(window->views().selectedNode(), added);

    // A refused name typed in the editor: one message, the old text back.
    window->m_tvFolder->editItem(added, 0);
    // The editor is reopened on the renamed node, so the next name is judged against Alpha's
    // siblings.
    editor = openEditor(window->m_tvFolder);
    ASSERT_NE(editor, nullptr);
    editor->setText("lower");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // lower is a root of that exact name, so it clashes. Exactly one message appears, and Alpha is
    // kept in both tree and book.
    EXPECT_EQ(messageTexts(), QStringList{"The name has existed!"});
    EXPECT_EQ(added->text(0), "Alpha");
    EXPECT_EQ(book().folders.back()->name, "Alpha");
}

TEST_F(FolderOperationsTest, NewFolderCommandsOnAnEmptyBook)
{
    start([](URLBOOK_T &) {});
    EXPECT_FALSE(testutil::action(*window, "m_muiNewFolder")->isEnabled());
    // The command is disabled with no folder selected. Calling its handler anyway adds nothing.
    window->organiser().m_muiNewFolderClick();  // no selected folder: nothing
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 0);
    EXPECT_TRUE(book().folders.empty());

    window->organiser().m_muiNewRootClick();
    // A new root needs no selection. Once one exists, the commands that need a folder become
    // enabled.
    EXPECT_EQ(names(book().folders), QStringList{"NewFolder1"});
    for (QAction *command : {testutil::action(*window, "m_muiNewURL"), testutil::action(*window, "m_muiNewFolder"), testutil::action(*window, "m_tbnNewURL"),
                             testutil::action(*window, "m_tbnNewFolder")})
        EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
}

TEST_F(FolderOperationsTest, AllGeneratedNamesTakenDoesNothing)
{
    start([](URLBOOK_T &b) {
        URLFOLDER_T *full = folder(b.folders, "Full");
        for (int i = 1; i <= 2048; ++i)
            folder(full->folders, "NewFolder" + std::to_string(i));
    });
    select("\\Full");
    // All 2048 generated names are taken, so no name can be made. Nothing is added, the selection
    // stays, and no message appears.
    window->organiser().m_muiNewFolderClick();
    EXPECT_EQ(node("\\Full")->childCount(), 2048);
    EXPECT_EQ(root(0)->folders.size(), 2048u);
    EXPECT_EQ(window->views().selectedNode(), node("\\Full"));
    EXPECT_TRUE(messageTexts().isEmpty());
}

// ---------------------------------------------------------------------------
// Rename in place

TEST_F(FolderOperationsTest, InPlaceRenameRules)
{
    start([](URLBOOK_T &b) {
        URLFOLDER_T *r = folder(b.folders, "Root");
        folder(r->folders, "Work");
        folder(r->folders, "Play");
        folder(b.folders, "Top");
    });
    const QString tooLong = QStringLiteral("The name is too long!");
    // An empty messages list means the name is accepted, unless undone says the old text comes
    // back silently. Cases run in order on the same node, so each starts from the name the last
    // accepted case left.
    const struct {
        QString typed;
        QStringList messages;  // none means accepted unless `undone`
        bool undone;
    } cases[] = {
        {"", {}, true},
        {"  \t ", {}, true},
        {QString(33, 'a'), {tooLong}, true},
        {QString(20, 'a') + '/' + QString(19, 'a'), {tooLong}, true},
        {"a:b", {kForbidden}, true},
        {"Work", {"The name has existed!"}, true},
        {"work", {}, false},                                 // case differs: another name
        {" Work", {}, false},                                // a leading blank: another name
        {QString(8, ' ') + QString(32, 'w'), {}, false},     // stored with the blanks
        {QString(32, 'p'), {}, false},
        {"Top", {}, false},                                  // a root of that name is no sibling
    };
    // Play is Root's last sub-folder. Its sibling Work is what the clash case collides with.
    URLFOLDER_T *play = root(0)->folders.back();
    QTreeWidgetItem *playNode = FindNodeByFolder(window->m_tvFolder, play);
    for (const auto &c : cases) {
        const QString before = playNode->text(0);
        // Setting the node's text is treated as a rename typed into the tree, and is judged by the
        // in-place rules.
        playNode->setText(0, c.typed);
        EXPECT_EQ(messageTexts(), c.messages) << c.typed.toStdString();
        // A refused or empty name restores the node text and folder name from the previous
        // iteration. An accepted one is stored exactly as typed, blanks included.
        const QString expected = c.undone ? before : c.typed;
        EXPECT_EQ(playNode->text(0), expected) << c.typed.toStdString();
        // The folder holds a narrow string, so it is widened through the code-page helper before
        // comparing.
        EXPECT_EQ(platform::fromNarrow(play->name), expected) << c.typed.toStdString();
    }
}

// A refused name comes back in the node's editor to be corrected; the
// folder keeps its name until a good one is given.
TEST_F(FolderOperationsTest, ARefusedNameStaysInTheEditorToBeCorrected)
{
    start([](URLBOOK_T &b) { folder(folder(b.folders, "Root")->folders, "Play"); });
    QTreeWidgetItem *playNode = FindNodeByFolder(window->m_tvFolder, root(0)->folders.back());
    window->m_tvFolder->setCurrentItem(playNode);
    window->m_tvFolder->editItem(playNode, 0);
    QLineEdit *editor = openEditor(window->m_tvFolder);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Pl:ay"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor's text is handed over queued
    EXPECT_EQ(messageTexts(), QStringList{kForbidden});
    // A second round of events lets the editor reopen with the refused text.
    QCoreApplication::processEvents();
    editor = openEditor(window->m_tvFolder);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Pl:ay");
    // The node keeps its old name while the corrected text is still waiting in the editor.
    EXPECT_EQ(playNode->text(0), "Play");

    editor->setText(QStringLiteral("Plays"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(platform::fromNarrow(root(0)->folders.back()->name), "Plays");
}

TEST_F(FolderOperationsTest, InPlaceRenameSortsTheLevelAndKeepsTheList)
{
    start([](URLBOOK_T &b) {
        URLFOLDER_T *r = folder(b.folders, "Root");
        folder(r->folders, "a");
        folder(r->folders, "m");
        folder(r->folders, "z");
        item(r, "i");
        folder(b.folders, "Second");
    });
    select("\\Root");
    // The two rows are kept by pointer to prove later that the list was not rebuilt.
    const QList<QTreeWidgetItem *> rowsBefore = {window->m_lvURL->topLevelItem(0),
                                                 window->m_lvURL->topLevelItem(1)};
    QTreeWidgetItem *a = node("\\Root\\a");
    // Renaming a to q moves its node between m and z. Only Root's level is sorted again.
    a->setText(0, "q");
    EXPECT_EQ(childTexts(window->m_tvFolder, node("\\Root")), (QStringList{"m", "q", "z"}));
    EXPECT_EQ(childTexts(window->m_tvFolder, nullptr), (QStringList{"Root", "Second"}));
    EXPECT_EQ(NodeFolder(a)->name, "q");
    // The list is not refilled: its rows are the same objects in their
    // places, the renamed one showing its new name.
    EXPECT_EQ(window->m_lvURL->topLevelItem(0), rowsBefore[0]);
    EXPECT_EQ(window->m_lvURL->topLevelItem(1), rowsBefore[1]);
    // The list keeps its order, so the first row now reads q ahead of m and z.
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"q", "m", "z", "i"}));

    // Pictures set by code are no rename.
    SetNodeImages(a);
    // SetNodeImages changes only the pictures. The rename handler must ignore it, so the text
    // stays and no message appears.
    EXPECT_EQ(a->text(0), "q");
    EXPECT_TRUE(messageTexts().isEmpty());
}

// 重命名 in the tree's popup opens the selected folder's name for editing;
// what is typed goes through the in-place rules.
TEST_F(FolderOperationsTest, RenameFromTheTreesPopup)
{
    start(propertiesBook);
    select("\\Root\\Sub");
    focus(window->m_tvFolder);
    window->organiser().m_pmuFolderPopup();
    QAction *rename = testutil::action(*window, "m_pmuiCRename");
    ASSERT_TRUE(rename->isEnabled());
    rename->trigger();
    QLineEdit *editor = openEditor(window->m_tvFolder);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Sub");
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messageTexts().isEmpty());
    // The node path changes with the name, and the folder behind it is renamed.
    EXPECT_EQ(NodeFolder(node("\\Root\\Renamed"))->name, "Renamed");

    window->m_tvFolder->clearSelection();
    window->organiser().m_pmuFolderPopup();
    EXPECT_FALSE(rename->isEnabled());
}

// ---------------------------------------------------------------------------
// Properties: TfrmFolder and TfrmMix

TEST_F(FolderOperationsTest, FolderPropertiesFromTheTree)
{
    start(propertiesBook);
    select("\\Root\\Sub");
    focus(window->m_tvFolder);
    bool ran = false;
    onNextModal([&](QWidget *modal) {
        ran = true;
        auto *dialog = qobject_cast<TfrmFolder *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "文件夹属性");
        EXPECT_FALSE(dialog->listMode());
        EXPECT_EQ(dialog->m_edtName->text(), "Sub");
        EXPECT_EQ(dialog->m_edtNote1->text(), "\\Root");
        // Sub's 3 items plus Deep's 2 make 5, and Deep is the 1 folder.
        EXPECT_EQ(dialog->m_edtNote2->text(), "5 URL 项目 , 1 文件夹");
        EXPECT_TRUE(dialog->m_edtNote1->isReadOnly());
        EXPECT_TRUE(dialog->m_edtNote2->isReadOnly());
        EXPECT_TRUE(dialog->m_btnOK->isDefault());

        // Refused names: a message each, the dialog stays open with the text.
        const struct {
            // Each refused name shows its message, or none for blanks, and the dialog stays open
            // with the text untouched. 40 x's plus a slash report length before the character.
            QString typed;
            QStringList messages;
        } refused[] = {
            {"   ", {}},
            {QString(33, 'x'), {"The name is too long!"}},
            {QString(40, 'x') + '/', {"The name is too long!"}},
            {"a|b", {kForbidden}},
            {"Other", {"The name has existed!"}},
        };
        for (const auto &c : refused) {
            dialog->m_edtName->setText(c.typed);
            dialog->m_btnOK->click();
            EXPECT_EQ(messageTexts(), c.messages) << c.typed.toStdString();
            EXPECT_TRUE(dialog->isVisible()) << c.typed.toStdString();
            EXPECT_EQ(dialog->m_edtName->text(), c.typed);
        }
        // The leading blanks count as part of the name, so it is accepted and stored as typed.
        dialog->m_edtName->setText("  Alpha");
        dialog->m_btnOK->click();
        EXPECT_FALSE(dialog->isVisible());
    });
    window->m_muiPropClick();
    ASSERT_TRUE(ran);
    QTreeWidgetItem *renamed = window->views().selectedNode();
    EXPECT_EQ(renamed->text(0), "  Alpha");
    EXPECT_EQ(root(0)->folders.front()->name, "  Alpha");
    // The level is sorted again with the blanks kept, so "  Alpha" comes before Other.
    EXPECT_EQ(childTexts(window->m_tvFolder, node("\\Root")), (QStringList{"  Alpha", "Other"}));
    EXPECT_TRUE(messageTexts().isEmpty());

    // A root folder's location is a single backslash.
    select("\\Root");
    focus(window->m_tvFolder);
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmFolder *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_edtNote1->text(), "\\");
        // For Root, the location is the backslash alone, and the totals cover the whole branch: 8
        // items, 3 folders.
        EXPECT_EQ(dialog->m_edtNote2->text(), "8 URL 项目 , 3 文件夹");
        dialog->m_btnCancel->click();
    });
    window->m_muiPropClick();
    EXPECT_EQ(root(0)->name, "Root");
}

TEST_F(FolderOperationsTest, FolderPropertiesFromTheList)
{
    start([](URLBOOK_T &b) {
        propertiesBook(b);
        folder(b.folders, "Work");
        folder(b.folders, "work");
    });
    select("\\Root");
    selectRows({rowNamed(window->m_lvURL, "Sub")});
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmFolder *>(modal);
        ASSERT_NE(dialog, nullptr);
        // Opened from a list row, the dialog runs in list mode but shows the same path and totals
        // as from the tree.
        EXPECT_TRUE(dialog->listMode());
        EXPECT_EQ(dialog->m_edtName->text(), "Sub");
        EXPECT_EQ(dialog->m_edtNote1->text(), "\\Root");
        EXPECT_EQ(dialog->m_edtNote2->text(), "5 URL 项目 , 1 文件夹");
        dialog->m_edtName->setText("Zeta");
        dialog->m_btnOK->click();
    });
    window->m_muiPropClick();
    // The row keeps its place; the node is renamed and its level sorted.
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"Other", "Zeta", "x", "y", "z"}));
    EXPECT_EQ(childTexts(window->m_tvFolder, node("\\Root")), (QStringList{"Other", "Zeta"}));
    EXPECT_EQ(root(0)->folders.front()->name, "Zeta");
    // The rename does not move the tree selection away from Root.
    EXPECT_EQ(window->views().selectedNode(), node("\\Root"));

    // An unchanged name closes without change; Work and work are different
    // names, so the other does not count as a clash.
    select("\\Work");
    focus(window->m_tvFolder);
    int result = -1;
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmFolder *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_edtName->text(), "Work");
        dialog->m_btnOK->click();
        result = dialog->result();
    });
    window->m_muiPropClick();
    // OK with an unchanged name still accepts the dialog. The other root, differing only in case,
    // is not a clash.
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(childTexts(window->m_tvFolder, nullptr), (QStringList{"Root", "work", "Work"}));
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(FolderOperationsTest, MixedSelectionShowsTotals)
{
    start(propertiesBook);
    select("\\Root");
    QTreeWidget *list = window->m_lvURL;

    // The totals count the selected folders themselves plus everything below them. Sub + x gives 5
    // + 1 = 6 items and Sub + Deep = 2 folders. Sub + Other gives 5 items and 3 folders. Adding x,
    // y and z gives 8 items.
    const struct {
        QStringList rows;
        const char *contents;
    } cases[] = {
        {{"Sub", "x"}, "6 URL item(s) , 2 Folder(s)"},
        {{"Sub", "Other"}, "5 URL item(s) , 3 Folder(s)"},
        {{"Sub", "Other", "x", "y", "z"}, "8 URL item(s) , 3 Folder(s)"},
    };
    for (const auto &c : cases) {
        QList<QTreeWidgetItem *> rows;
        for (const QString &caption : c.rows)
            rows << rowNamed(list, caption);
        selectRows(rows);
        bool ran = false;
        onNextModal([&](QWidget *modal) {
            ran = true;
            auto *dialog = qobject_cast<TfrmMix *>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "属性");
            EXPECT_FALSE(dialog->m_edtName->isEnabled());
            EXPECT_TRUE(dialog->m_edtName->text().isEmpty());
            EXPECT_EQ(dialog->m_edtNote1->text(), "\\Root");
            EXPECT_EQ(dialog->m_edtNote2->text(), c.contents);
            dialog->m_btnOK->click();
            EXPECT_FALSE(dialog->isVisible());
        });
        window->m_muiPropClick();
        EXPECT_TRUE(ran) << c.rows.join(',').toStdString();
    }

    // The location includes the selected folder's own name.
    select("\\Root\\Sub");
    // The location shown is the path of the folder whose list holds the rows, including Sub
    // itself.
    selectRows({rowNamed(list, "Deep"), rowNamed(list, "a")});
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmMix *>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->m_edtNote1->text(), "\\Root\\Sub");
        dialog->m_btnCancel->click();
    });
    window->m_muiPropClick();
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(FolderOperationsTest, PropertiesOfItemRowsOpenTheItemDialog)
{
    start(propertiesBook);
    select("\\Root");
    selectRows({rowNamed(window->m_lvURL, "x"), rowNamed(window->m_lvURL, "y")});
    QString shown;
    onNextModal([&](QWidget *modal) {
        // Only the class name of the modal is recorded. It is then rejected so that nothing
        // changes.
        shown = QString::fromLatin1(modal->metaObject()->className());
        qobject_cast<QDialog *>(modal)->reject();
    });
    window->m_muiPropClick();
    EXPECT_EQ(shown, "TfrmURL");
}

// The focus gone elsewhere (a menu opened by its key, a dialog, a field):
// the commands act on what is selected in the view that last had it.
TEST_F(FolderOperationsTest, PropertiesAndDeleteFollowTheViewThatLastHadFocus)
{
    start(propertiesBook);
    select("\\Root");
    rowNamed(window->m_lvURL, "x")->setSelected(true);
    focus(window->m_lvURL);
    // The list loses the focus but stays the view that last had it, so Delete still targets row x.
    window->m_lvURL->clearFocus();
    ASSERT_FALSE(window->m_lvURL->hasFocus());
    EXPECT_TRUE(testutil::action(*window, "m_muiDelete")->isEnabled());
    // Answering No shows the question without deleting, so Root keeps its three items.
    platform::testing::setNextAnswer(MsgAnswer::No);
    window->m_muiDeleteClick();
    EXPECT_EQ(platform::testing::takeShownMessages().value(0).text, "确定要删除“x”吗？");
    EXPECT_EQ(root(0)->items.size(), 3u);

    // 编辑 opened with Alt+E and closed with Esc, then the Delete key.
    focus(window->m_tvFolder);
    QTest::keyClick(window->m_tvFolder, Qt::Key_E, Qt::AltModifier);
    QDeadlineTimer deadline(5000);
    // The menu opens through the event loop, so the test polls for up to five seconds for its
    // popup.
    while (!QApplication::activePopupWidget() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    // A second Escape is needed only when the menu bar kept the focus after the menu closed.
    if (QApplication::focusWidget() == window->menuBar())
        QTest::keyClick(window->menuBar(), Qt::Key_Escape);
    window->menuBar()->setFocus();  // where a window manager may leave it
    EXPECT_TRUE(testutil::action(*window, "m_muiProp")->isEnabled());
    EXPECT_TRUE(testutil::action(*window, "m_muiDelete")->isEnabled());
    platform::testing::setNextAnswer(MsgAnswer::No);
    // The tree last had the focus, so the Delete key asks about the selected folder rather than
    // the list rows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    EXPECT_EQ(platform::testing::takeShownMessages().value(0).text,
              "Are you sure to delete the selected category and all its contents ?");
    // The question was answered No, so both roots are still there.
    EXPECT_EQ(book().folders.size(), 1u);
}

// ---------------------------------------------------------------------------
// Delete

TEST_F(FolderOperationsTest, DeleteFromTheTreeAsksFirst)
{
    start([](URLBOOK_T &b) {
        propertiesBook(b);
        URLFOLDER_T *next = folder(b.folders, "Second");
        item(next, "n");
    });
    select("\\Root");
    focus(window->m_tvFolder);

    // After a No, exactly one question has been shown and neither the book nor the tree has
    // changed.
    platform::testing::setNextAnswer(MsgAnswer::No);
    window->m_muiDeleteClick();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MsgKind::Question);
    EXPECT_EQ(shown[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(shown[0].text, "Are you sure to delete the selected category and all its contents ?");
    EXPECT_EQ(book().folders.size(), 2u);
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 2);

    // The whole branch goes; the tree selects a neighbour and the list follows.
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    window->m_muiDeleteClick();
    EXPECT_EQ(names(book().folders), QStringList{"Second"});
    EXPECT_EQ(childTexts(window->m_tvFolder, nullptr), QStringList{"Second"});
    // NodeCount covers all levels, so Sub and Deep went with Root.
    EXPECT_EQ(NodeCount(window->m_tvFolder), 1);
    EXPECT_EQ(window->views().selectedNode(), node("\\Second"));
    EXPECT_EQ(captions(window->m_lvURL), QStringList{"n"});
    EXPECT_TRUE(testutil::action(*window, "m_muiNewFolder")->isEnabled());

    // A sub-folder: its parent's list loses it.
    window->organiser().m_muiNewFolderClick();
    // The new sub-folder opens for editing. Cancelling keeps the name NewFolder1, which the next
    // line selects.
    cancelEdit();
    select("\\Second\\NewFolder1");
    focus(window->m_tvFolder);
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    window->m_muiDeleteClick();
    EXPECT_TRUE(root(0)->folders.empty());
    EXPECT_EQ(node("\\Second")->childCount(), 0);
    EXPECT_EQ(window->views().selectedNode(), node("\\Second"));
    EXPECT_EQ(captions(window->m_lvURL), QStringList{"n"});
}

TEST_F(FolderOperationsTest, DeletingTheLastFolderEmptiesTheListAndDisablesNewCommands)
{
    start(propertiesBook);
    select("\\Root");
    focus(window->m_tvFolder);
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    window->m_muiDeleteClick();
    EXPECT_EQ(platform::testing::takeShownMessages().size(), 1);
    EXPECT_TRUE(book().folders.empty());
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 0);
    EXPECT_EQ(window->m_lvURL->topLevelItemCount(), 0);
    EXPECT_EQ(window->views().selectedNode(), nullptr);
    for (QAction *command : {testutil::action(*window, "m_muiNewURL"), testutil::action(*window, "m_muiNewFolder"), testutil::action(*window, "m_tbnNewURL"),
                             testutil::action(*window, "m_tbnNewFolder")})
        EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();

    // Nothing left to delete: no question.
    focus(window->m_tvFolder);
    // With nothing selected, Delete shows no question at all.
    window->m_muiDeleteClick();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
}

TEST_F(FolderOperationsTest, DeleteFolderAndItemRowsFromTheList)
{
    start(propertiesBook);
    select("\\Root");
    QTreeWidget *list = window->m_lvURL;
    const QList<QTreeWidgetItem *> keep = {rowNamed(list, "Other"), rowNamed(list, "y")};
    // One row is named, a folder with what it holds.
    for (const auto &[row, question] : {std::pair{"Sub", "确定要删除文件夹“Sub”及其中的全部内容吗？"},
                                        std::pair{"y", "确定要删除“y”吗？"}}) {
        selectRows({rowNamed(list, row)});
        platform::testing::setNextAnswer(MsgAnswer::No);
        window->m_muiDeleteClick();
        EXPECT_EQ(platform::testing::takeShownMessages().value(0).text, question);
    }
    // Two folder or item rows together get the general question instead of one naming the row.
    selectRows({rowNamed(list, "Sub"), rowNamed(list, "x"), rowNamed(list, "z")});
    // A known status text shows whether the delete writes a fresh count.
    window->setStatusText("before");

    platform::testing::setNextAnswer(MsgAnswer::No);
    window->m_muiDeleteClick();
    // The No answer removes nothing. Its question stays unread, which is why shown holds two
    // messages below.
    EXPECT_EQ(captions(list), (QStringList{"Other", "Sub", "x", "y", "z"}));


    platform::testing::setNextAnswer(MsgAnswer::Yes);
    window->m_muiDeleteClick();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, "Are you sure to delete the selected item(s) ?");
    EXPECT_EQ(shown[1].buttons, MsgButtons::YesNo);

    EXPECT_EQ(captions(list), (QStringList{"Other", "y"}));
    // The remaining rows are the same objects, so the list lost rows rather than being refilled.
    EXPECT_EQ(list->topLevelItem(0), keep[0]);
    EXPECT_EQ(list->topLevelItem(1), keep[1]);
    EXPECT_EQ(childTexts(window->m_tvFolder, node("\\Root")), QStringList{"Other"});
    EXPECT_EQ(names(root(0)->folders), QStringList{"Other"});
    ASSERT_EQ(root(0)->items.size(), 1u);
    EXPECT_EQ(root(0)->items.front()->title, "y");
    // Other and y remain, so the count is 2.
    EXPECT_EQ(window->statusText(), ItemCountText(2)) << "no stale selection count";
    EXPECT_EQ(window->views().selectedNode(), node("\\Root"));
}

// A loaded book may hold sibling folders of one name; every path finds the
// node by its folder, never by the name.
TEST_F(FolderOperationsTest, SiblingFoldersOfOneNameAreToldApart)
{
    URLFOLDER_T *first = nullptr;
    start([](URLBOOK_T &b) {
        URLFOLDER_T *r = folder(b.folders, "Root");
        URLFOLDER_T *one = folder(r->folders, "Dup");
        item(one, "in first");
        URLFOLDER_T *two = folder(r->folders, "Dup");
        item(two, "in second");
        item(two, "more");
    });
    // The build lambda cannot capture, so first is read from the book after start.
    first = root(0)->folders.front();
    URLFOLDER_T *second = root(0)->folders.back();
    select("\\Root");
    QTreeWidget *list = window->m_lvURL;
    QTreeWidgetItem *secondRow = nullptr;
    // The rows are told apart by the folder behind them, since both read Dup.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (RowFolder(list->topLevelItem(i)) == second)
            secondRow = list->topLevelItem(i);
    ASSERT_NE(secondRow, nullptr);

    // Properties of the second row show and rename the second folder.
    selectRows({secondRow});
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmFolder *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The second Dup holds 2 items and no folders, proving the dialog opened on it and not on
        // the first.
        EXPECT_EQ(dialog->m_edtNote2->text(), "2 URL 项目 , 0 文件夹");
        dialog->m_edtName->setText("Renamed");
        dialog->m_btnOK->click();
    });
    window->m_muiPropClick();
    EXPECT_EQ(second->name, "Renamed");
    EXPECT_EQ(first->name, "Dup");
    EXPECT_EQ(NodeFolder(node("\\Root\\Renamed")), second);
    EXPECT_EQ(NodeFolder(node("\\Root\\Dup")), first);

    // Back to the clash, then delete the second one's row.
    NodeFolder(node("\\Root\\Renamed"))->name = "Dup";
    node("\\Root\\Renamed")->setText(0, "Dup");
    // The tree-change handler is called directly to refill the list. The row is then found again
    // among the new rows.
    window->organiser().m_tvFolderChange(window->views().selectedNode());
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (RowFolder(list->topLevelItem(i)) == second)
            secondRow = list->topLevelItem(i);
    selectRows({secondRow});
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    window->m_muiDeleteClick();
    ASSERT_EQ(root(0)->folders.size(), 1u);
    EXPECT_EQ(root(0)->folders.front(), first);
    ASSERT_EQ(node("\\Root")->childCount(), 1);
    EXPECT_EQ(NodeFolder(node("\\Root")->child(0)), first);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(RowFolder(list->topLevelItem(0)), first);

    // The same from the tree, on a fresh pair.
    window->organiser().m_muiNewFolderClick();
    cancelEdit();
    QTreeWidgetItem *added = window->views().selectedNode();
    URLFOLDER_T *third = NodeFolder(added);
    third->name = "Dup";
    added->setText(0, "Dup");
    focus(window->m_tvFolder);
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    // The tree's selection is the new folder, so it is deleted and the first Dup is left alone.
    window->m_muiDeleteClick();
    ASSERT_EQ(root(0)->folders.size(), 1u);
    EXPECT_EQ(root(0)->folders.front(), first);
    ASSERT_EQ(node("\\Root")->childCount(), 1);
    EXPECT_EQ(NodeFolder(node("\\Root")->child(0)), first);
}
