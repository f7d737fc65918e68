// URL items: the field rules, the item dialog in create and edit mode over
// the real main window, and copying an address.
#include "app/frmmain.h"
#include "organise/bookviews.h"
#include "organise/folderviews.h"
#include "organise/frmurl.h"
#include "model/itemrules.h"
#include "organise/organiser.h"
#include "platform/codepage.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "support/guitestutil.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using platform::MsgKind;

using testutil::onNextModal;
using testutil::captions;
using testutil::folder;
using testutil::item;

namespace {

// ---- Field rules, without a window ----

TEST(ItemRules, TrimRemovesControlCharactersAndBlanksAtBothEndsOnly)
{
    // Each case pairs a raw field with its trimmed form. Only C0 control characters and ASCII
    // blanks are stripped, and only at the ends: the ideographic space U+3000 and the no-break
    // space U+00A0 survive, and a CR LF between letters stays.
    const struct {
        QString in, out;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"  a b  ", "a b"},
        {QString("\x01x\x1f") + QChar(0x20), "x"},
        {QString(QChar(0x3000)) + "x" + QChar(0xa0), QString(QChar(0x3000)) + "x" + QChar(0xa0)},
        {"a\r\nb", "a\r\nb"},
    };
    // Streaming the input into the failure message names the case that failed.
    for (const auto &c : cases)
        EXPECT_EQ(TrimBlanks(c.in), c.out) << c.in.toStdString();
}

TEST(ItemRules, RemarkLineBreaksBecomeCrLfAndOuterBlankLinesGo)
{
    // Each case pairs memo text as typed with the remark as stored in the book.
    const struct {
        QString memo, stored;
    } cases[] = {
        {"one\ntwo\n\n\n", "one\r\ntwo"},
        {"\n\n one\r\ntwo \n", "one\r\ntwo"},
        {"a\rb\r\n\nc", "a\r\nb\r\n\r\nc"},
        {QString("a") + QChar::ParagraphSeparator + "b" + QChar::LineSeparator + "c", "a\r\nb\r\nc"},
        {"\n \t\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RemarkForBook(c.memo), c.stored) << c.memo.toStdString();
    // The one-line form joins the lines with a single space; it is the text the list shows in its
    // remark column.
    EXPECT_EQ(RemarkOnOneLine("a\r\nb\nc"), "a b c");
}

TEST(ItemRules, RemarkLengthCountsLineBreaksAsCrLf)
{
    // One code point but two UTF-16 units, so its length is 2.
    const QString smile = QString::fromUtf8("😀");
    EXPECT_EQ(RemarkLength(""), 0);
    EXPECT_EQ(RemarkLength("ab"), 2);
    // Four letters plus three breaks at two each: 4 + 2 + 2 + 2 = 10, whether the break was CR LF,
    // LF or CR.
    EXPECT_EQ(RemarkLength("a\r\nb\nc\rd"), 10);
    // One letter plus two separators counted as breaks: 1 + 2 + 2 = 5.
    EXPECT_EQ(RemarkLength(QString("a") + QChar::ParagraphSeparator + QChar::LineSeparator), 5);
    EXPECT_EQ(RemarkLength(smile), 2);

    // FitRemarkText keeps the longest prefix whose RemarkLength fits the room; zero or negative
    // room keeps nothing.
    const struct {
        QString text;
        int room;
        QString fitted;
    } cases[] = {
        {"abc", 2, "ab"},
        {"abc", 0, ""},
        {"abc", -5, ""},
        {"abc", 9, "abc"},
        {"a\nb", 2, "a"},      // the break needs two
        {"a\nb", 3, "a\n"},
        {"a\r\nb", 2, "a"},   // never half a CR LF
        {"a\r\nb", 3, "a\r\n"},
        {"a" + smile + "b", 2, "a"},  // never half a surrogate pair
        {"a" + smile + "b", 3, "a" + smile},
    };
    // The room is streamed with the text so a failure shows both.
    for (const auto &c : cases)
        EXPECT_EQ(FitRemarkText(c.text, c.room), c.fitted) << c.text.toStdString() << " " << c.room;
}

// The title is compared whole and with letter case: a prefix or another case is not taken, and an
// empty list takes nothing.
TEST(ItemRules, TitleTakenIsExactAndCaseSensitive)
{
    const QStringList captions{"News", "Alpha"};
    EXPECT_TRUE(TitleTaken(captions, "News"));
    EXPECT_FALSE(TitleTaken(captions, "news"));
    EXPECT_FALSE(TitleTaken(captions, "New"));
    EXPECT_FALSE(TitleTaken({}, "News"));
}

// ---- The dialog over the main window ----

QStringList titles(const URLFOLDER_T *f)
{
    // Titles in stored order, which is the order items were added, not the sorted list order.
    QStringList out;
    for (const URLITEM_T *i : f->items)
        out << QString::fromStdString(i->title);
    return out;
}

// The text of the one box shown since the last call.
QString onlyMessage()
{
    // Taking the shown messages empties the record, so each call sees only the boxes since the
    // previous one; any count but one yields a text naming the count, which a failed EXPECT_EQ
    // then prints.
    const auto shown = platform::testing::takeShownMessages();
    return shown.size() == 1 ? shown[0].text : QStringLiteral("<%1 boxes>").arg(shown.size());
}

void selectRows(QTreeWidget *list, std::initializer_list<int> rows)
{
    // Clearing first makes the selection exactly the given rows; row numbers count the list's
    // top-level rows, sub-folders before items.
    list->clearSelection();
    for (int row : rows)
        list->topLevelItem(row)->setSelected(true);
}

// A saved book with root folders Twins (two items both titled Dup) and Work
// (sub-folders News and Tools, items Alpha with a two-line remark and beta).
// The window starts with Work selected: its list is News, Tools, Alpha, beta.
class UrlItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empties the record of shown boxes left by an earlier test.
        platform::testing::reset();
        // A fixed collation locale makes the sorted list order the same on every machine; TearDown
        // puts the system collation back.
        SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        URLBOOK_T book;
        URLFOLDER_T *twins = folder(book.folders, "Twins");
        // Two equal titles in one folder, which the dialog itself would refuse to create.
        item(twins, "Dup", "http://one/");
        item(twins, "Dup", "http://two/");
        URLFOLDER_T *work = folder(book.folders, "Work");
        // Tools is added before News and beta before Alpha, so the list's News, Tools, Alpha, beta
        // shows it sorts, while titles() shows the stored order beta, Alpha.
        folder(work->folders, "Tools");
        folder(work->folders, "News");
        item(work, "beta", "http://beta/");
        item(work, "Alpha", "http://alpha/", "first\r\nsecond");
        // Hook for subclasses to add to the book before it is saved.
        extendBook(book);
        // The window reads the book from this file in the temporary directory.
        SaveDataFile(dir.filePath("Record.LKB"), book);

        // The directory path is passed with a trailing slash.
        window = std::make_unique<TfrmMain>(dir.path() + QLatin1Char('/'));
        selectFolder("Work");
        // Drops any box shown while the window opened, so every test starts with an empty record.
        platform::testing::takeShownMessages();
    }
    void TearDown() override
    {
        // The window is destroyed while the test locale is still set, then the system collation is
        // restored.
        window.reset();
        UseSystemCollation();
    }
    virtual void extendBook(URLBOOK_T &) {}

    void selectFolder(const QString &name)
    {
        // A null parent searches the tree's root nodes; making the node current fills the list
        // with that folder's contents.
        window->m_tvFolder->setCurrentItem(FindChildNode(window->m_tvFolder, nullptr, name));
    }
    // These rely on the root order Twins then Work set up above.
    URLFOLDER_T *work() { return window->GetBook().folders.back(); }
    URLFOLDER_T *twins() { return window->GetBook().folders.front(); }
    QTreeWidget *list() { return window->m_lvURL; }

    // The dialog shown without a nested event loop; OK and Cancel close it.
    std::unique_ptr<TfrmURL> openDialog(bool editMode)
    {
        // show() rather than exec() keeps the test in control: after OK the test reads the dialog,
        // and a refused OK leaves it visible.
        auto dialog = std::make_unique<TfrmURL>(window->views(), window.get());
        dialog->setEditMode(editMode);
        dialog->show();
        return dialog;
    }
    std::unique_ptr<TfrmURL> createWith(const QString &title, const QString &address,
                                        const QString &remark = QString())
    {
        // Fields are set directly, not typed, so their length limits and trimming are left to OK
        // to handle.
        auto dialog = openDialog(false);
        dialog->m_edtTitle->setText(title);
        dialog->m_edtAddress->setText(address);
        dialog->m_mmRemark->setPlainText(remark);
        dialog->m_btnOK->click();
        return dialog;
    }

    // Holds the data file and is removed with the fixture.
    QTemporaryDir dir;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(UrlItems, NewUrlCommandAddsTheItemSortedAndCountsItInTheStatusText)
{
    ASSERT_EQ(captions(list()), (QStringList{"News", "Tools", "Alpha", "beta"}));
    // An address in the status bar, so the later check shows the command replaced it with the item
    // count.
    window->setStatusText("http://beta/");

    // Cancel adds nothing.
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmURL *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The create-mode window title.
        EXPECT_EQ(dialog->windowTitle(), "新网址");
        EXPECT_TRUE(dialog->m_edtTitle->text().isEmpty());
        EXPECT_TRUE(dialog->m_edtTitle->isEnabled());
        dialog->m_edtTitle->setText("Apple");
        dialog->m_edtAddress->setText("http://apple/");
        dialog->m_btnCancel->click();
    });
    // The menu action opens the dialog modally; the handler above runs inside it.
    testutil::action(*window, "m_muiNewURL")->trigger();
    // Cancel left the folder at its two items.
    EXPECT_EQ(work()->items.size(), 2u);

    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmURL *>(modal);
        // Blanks and line breaks around each field are trimmed on OK, and the remark's outer blank
        // lines go.
        dialog->m_edtTitle->setText(" \tApple  ");
        dialog->m_edtAddress->setText("  http://apple/\n");
        dialog->m_mmRemark->setPlainText("\none\ntwo\n\n\n");
        dialog->m_btnOK->click();
    });
    testutil::action(*window, "m_muiNewURL")->trigger();

    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    // The new item is appended to the stored items while the list shows it sorted.
    EXPECT_EQ(titles(work()), (QStringList{"beta", "Alpha", "Apple"}));
    const URLITEM_T *added = work()->items.back();
    EXPECT_EQ(added->address, "http://apple/");
    EXPECT_EQ(added->remark, "one\r\ntwo");
    EXPECT_EQ(captions(list()), (QStringList{"News", "Tools", "Alpha", "Apple", "beta"}));
    // Two sub-folders, then Alpha, so Apple is row 3.
    const QTreeWidgetItem *row = list()->topLevelItem(3);
    EXPECT_EQ(RowItem(row), added);
    EXPECT_EQ(row->text(1), "http://apple/");
    EXPECT_EQ(row->text(2), "one two");
    // Five rows now: two sub-folders and three items.
    EXPECT_EQ(window->statusText(), ItemCountText(5));

    // The item reaches the data file at close.
    window->close();
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(dir.filePath("Record.LKB"), saved));
    EXPECT_EQ(saved.folders.back()->items.back()->remark, "one\r\ntwo");
}

// Title, Tab, address, Enter: the way the dialog is filled by keys, with
// the title fetch offered and without it; Tab walks the fields in the order
// they are typed, the fetch after the address it needs.
TEST_F(UrlItems, TitleTabAddressEnterAddsTheItem)
{
    // A fetch that never calls back, so the dialog gets its fetch button but no title ever
    // arrives.
    const TitleFetch neverAnswers = [](QObject *, const QString &, std::function<void(const FetchedTitle &)>) {};
    const struct {
        const char *what;
        TitleFetch fetch;
        // Focus after each Tab from the title; the last entry wraps back to the title, and the
        // fetch button sits after the address.
        QStringList tabChain;
    } cases[] = {
        {"with the fetch", neverAnswers,
         {"m_edtAddress", "m_btnFetchTitle", "m_mmRemark", "m_cbFolder", "m_btnOK", "m_btnCancel", "m_edtTitle"}},
        {"without it", TitleFetch(),
         {"m_edtAddress", "m_mmRemark", "m_cbFolder", "m_btnOK", "m_btnCancel", "m_edtTitle"}},
    };
    for (const auto &c : cases) {
        // The third argument is the fetch; an empty TitleFetch gives no button, so the chain is
        // one shorter.
        auto dialog = std::make_unique<TfrmURL>(window->views(), window.get(), c.fetch);
        testutil::giveFocus(dialog.get(), dialog->m_edtTitle);
        QStringList chain;
        // As many Tabs as the chain has entries, which brings focus back to the title, as asserted
        // below.
        for (qsizetype i = 0; i < c.tabChain.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            chain << QApplication::focusWidget()->objectName();
        }
        EXPECT_EQ(chain, c.tabChain) << c.what;

        const QString title = QStringLiteral("Kiwi ") + c.what;
        ASSERT_EQ(QApplication::focusWidget(), dialog->m_edtTitle);
        QTest::keyClicks(QApplication::focusWidget(), title);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "http://kiwi/");
        // Return in the address line presses the default button, OK.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty()) << c.what;
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << c.what;
        ASSERT_EQ(titles(work()).last(), title);
        EXPECT_EQ(work()->items.back()->address, "http://kiwi/");
    }
}

// An imported folder may hold equal or empty titles: one of them keeps its
// title through an edit of its other fields.
TEST_F(UrlItems, AnEditKeepingARepeatedTitleIsTaken)
{
    // Twins lists two rows titled Dup; row 0 is the one edited.
    selectFolder("Twins");
    selectRows(list(), {0});
    URLITEM_T *first = RowItem(list()->topLevelItem(0));
    auto dialog = openDialog(true);
    dialog->m_mmRemark->setPlainText("kept twice");
    dialog->m_btnOK->click();
    // The kept title equals the other item's Dup, yet no box is shown and the dialog closes.
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(first->remark, "kept twice");
    EXPECT_EQ(titles(twins()), (QStringList{"Dup", "Dup"}));
}

TEST_F(UrlItems, TrimmedTitleMustDifferFromEveryOtherCaptionExactly)
{
    // Each case says whether OK refuses the title; accepted titles stay in the folder, so later
    // cases are also checked against them.
    const struct {
        const char *title;
        bool refused;
    } cases[] = {
        {"News", true},       // a sub-folder's name
        {" Tools\t", true},   // compared once trimmed
        {"Alpha", true},
        {"news", false},      // letter case counts
        {"alpha ", false},
        {"Tool", false},
    };
    for (const auto &c : cases) {
        const size_t before = work()->items.size();
        // Each call makes a fresh dialog; the previous one is destroyed when the variable is
        // reassigned.
        auto dialog = createWith(c.title, "http://x/");
        const auto shown = platform::testing::takeShownMessages();
        if (c.refused) {
            ASSERT_EQ(shown.size(), 1) << c.title;
            EXPECT_EQ(shown[0].kind, MsgKind::Error);
            EXPECT_EQ(shown[0].text, "标题存在！");
            EXPECT_TRUE(dialog->isVisible()) << c.title;
            EXPECT_EQ(work()->items.size(), before);
        } else {
            EXPECT_TRUE(shown.isEmpty()) << c.title;
            EXPECT_FALSE(dialog->isVisible()) << c.title;
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(work()->items.size(), before + 1);
        }
    }
    // "alpha " was stored trimmed, and the refused cases left nothing.
    EXPECT_EQ(titles(work()), (QStringList{"beta", "Alpha", "news", "alpha", "Tool"}));
}

TEST_F(UrlItems, EmptyTitleOrAddressKeepsTheDialogOpen)
{
    // With three rows selected, create mode still tests the fields.
    selectRows(list(), {0, 2, 3});
    const struct {
        const char *title, *address;
    } cases[] = {{"", "http://x/"}, {" \r\n ", "http://x/"}, {"T", ""}, {"T", "\t \n"}};
    for (const auto &c : cases) {
        auto dialog = createWith(c.title, c.address);
        const auto shown = platform::testing::takeShownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, MsgKind::Error);
        EXPECT_EQ(shown[0].text, "标题或地址不能为空！");
        EXPECT_TRUE(dialog->isVisible());
        // The fields keep exactly what was set, untrimmed, so the user can correct them.
        EXPECT_EQ(dialog->m_edtTitle->text(), c.title);
        EXPECT_EQ(dialog->m_edtAddress->text(), c.address);
    }
    EXPECT_EQ(work()->items.size(), 2u);
    EXPECT_EQ(list()->topLevelItemCount(), 4);
}

TEST_F(UrlItems, WithoutASelectedFolderNothingIsCreated)
{
    // With no tree selection the dialog has no folder to preselect.
    window->m_tvFolder->clearSelection();
    ASSERT_EQ(window->views().selectedNode(), nullptr);

    // The fields are tested first, then the folder.
    auto dialog = createWith("", "http://x/");
    EXPECT_EQ(onlyMessage(), "标题或地址不能为空！");

    dialog = createWith("New", "http://new/");
    const auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    // A warning rather than an error, and unlike the field errors it closes the dialog.
    EXPECT_EQ(shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(shown[0].text, "请首先创建一个文件夹。");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(titles(work()), (QStringList{"beta", "Alpha"}));
    EXPECT_EQ(titles(twins()), (QStringList{"Dup", "Dup"}));
    EXPECT_EQ(list()->topLevelItemCount(), 4);
}

TEST_F(UrlItems, EditShowsTheItemAndChangesItInPlace)
{
    // Row 2 is Alpha, the item with the two-line remark.
    selectRows(list(), {2});  // Alpha
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmURL *>(modal);
        ASSERT_NE(dialog, nullptr);
        // The edit-mode window title.
        EXPECT_EQ(dialog->windowTitle(), "URL 属性");
        EXPECT_EQ(dialog->m_edtTitle->text(), "Alpha");
        EXPECT_EQ(dialog->m_edtAddress->text(), "http://alpha/");
        // The stored CR LF splits the remark into two lines.
        EXPECT_EQ(dialog->m_mmRemark->document()->blockCount(), 2);
        EXPECT_EQ(dialog->m_mmRemark->toPlainText(), "first\nsecond");
        // The title unchanged passes: the row itself is not compared.
        dialog->m_edtAddress->setText("http://alpha.example/ ");
        // Adds a third line and two empty ones; the empty lines are dropped when stored.
        dialog->m_mmRemark->appendPlainText("third\n\n");
        dialog->m_btnOK->click();
    });
    // Calling the slot directly opens the dialog modally, like the menu command.
    window->organiser().m_muiEditURLClick();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    const URLITEM_T *alpha = work()->items.back();
    EXPECT_EQ(alpha->title, "Alpha");
    EXPECT_EQ(alpha->address, "http://alpha.example/");
    EXPECT_EQ(alpha->remark, "first\r\nsecond\r\nthird");
    // The same row is updated in place: new address and the remark joined on one line.
    EXPECT_EQ(list()->topLevelItem(2)->text(1), "http://alpha.example/");
    EXPECT_EQ(list()->topLevelItem(2)->text(2), "first second third");

    // A new title that sorts first leaves the row and the item where they are.
    selectRows(list(), {3});  // beta
    onNextModal([](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmURL *>(modal);
        dialog->m_edtTitle->setText("Aardvark");
        dialog->m_btnOK->click();
    });
    window->organiser().m_muiEditURLClick();
    EXPECT_EQ(captions(list()), (QStringList{"News", "Tools", "Alpha", "Aardvark"}));
    EXPECT_EQ(titles(work()), (QStringList{"Aardvark", "Alpha"}));

    // Taking another row's caption is refused.
    selectRows(list(), {3});
    auto dialog = openDialog(true);
    dialog->m_edtTitle->setText("News");
    dialog->m_btnOK->click();
    EXPECT_EQ(onlyMessage(), "标题存在！");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(work()->items.front()->title, "Aardvark");
}

// A new item goes into the folder chosen in the dialog's list of the book's
// folder paths (the tree's order), at first the tree's selected folder; an
// edited item stays where it is.
TEST_F(UrlItems, NewItemGoesIntoTheFolderChosenInTheList)
{
    // Collects the folder list's texts in order.
    auto paths = [](const QComboBox *list) {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    };
    auto dialog = openDialog(false);
    EXPECT_TRUE(dialog->m_cbFolder->isVisible());
    // Paths are joined with backslashes, each parent before its children, which come sorted: News
    // before Tools though Tools was added first.
    EXPECT_EQ(paths(dialog->m_cbFolder), (QStringList{"\\Twins", "\\Work", "\\Work\\News", "\\Work\\Tools"}));
    // Preselected from the tree's current folder, Work.
    EXPECT_EQ(dialog->m_cbFolder->currentText(), "\\Work");
    // Built without a fetch, the dialog has no fetch button at all.
    EXPECT_EQ(dialog->m_btnFetchTitle, nullptr) << "no fetch without the means";

    // Another folder: the item lands there, as one step that can be undone.
    dialog->setFolder(twins());
    EXPECT_EQ(dialog->chosenFolder(), twins());
    dialog->m_cbFolder->setCurrentIndex(3);
    URLFOLDER_T *tools = dialog->chosenFolder();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->name, "Tools");
    // Dup is taken in Twins but Tools is empty, so this title passes.
    dialog->setTitle("Dup");  // taken in Twins, not in Tools
    dialog->setAddress("http://dup/");
    // The LF is stored as CR LF when OK adds the item.
    dialog->setRemark("one\ntwo");
    dialog->m_btnOK->click();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    ASSERT_EQ(tools->items.size(), 1u);
    EXPECT_EQ(tools->items.front()->remark, "one\r\ntwo");
    EXPECT_EQ(titles(work()), (QStringList{"beta", "Alpha"}));
    // The list still shows Work, which did not change.
    EXPECT_EQ(captions(list()), (QStringList{"News", "Tools", "Alpha", "beta"}));
    // One undo removes the whole addition.
    window->views().editor().undo();
    EXPECT_TRUE(tools->items.empty());

    // The title is checked against the chosen folder.
    dialog = openDialog(false);
    dialog->setFolder(twins());
    dialog->setTitle("Dup");
    dialog->setAddress("http://dup/");
    dialog->m_btnOK->click();
    // Dup is already in Twins, the chosen folder, so OK is refused.
    EXPECT_EQ(onlyMessage(), "标题存在！");
    EXPECT_EQ(twins()->items.size(), 2u);

    // Notes say what the caller did to the texts; none shows no line.
    EXPECT_FALSE(dialog->m_lblNote->isVisibleTo(dialog.get()));
    dialog->setRemarkNote("remark cut");
    dialog->setTitleNote("title cut");
    EXPECT_TRUE(dialog->m_lblNote->isVisibleTo(dialog.get()));
    // The title note comes first whatever order the notes were set in, one per line.
    EXPECT_EQ(dialog->m_lblNote->text(), "title cut\nremark cut");
    dialog->setTitleNote(QString());
    dialog->setRemarkNote(QString());
    // Clearing both notes hides the label again.
    EXPECT_FALSE(dialog->m_lblNote->isVisibleTo(dialog.get()));

    selectRows(list(), {2});
    dialog = openDialog(true);
    // In edit mode both the folder list and its label are hidden.
    EXPECT_FALSE(dialog->m_cbFolder->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->m_lblFolder->isVisibleTo(dialog.get()));
}

TEST_F(UrlItems, EditOfOneOfTwoEqualTitlesChangesThatItem)
{
    selectFolder("Twins");
    ASSERT_EQ(captions(list()), (QStringList{"Dup", "Dup"}));
    // Row 1 is the second Dup; its pointer is kept so the change can be checked on that item.
    URLITEM_T *second = RowItem(list()->topLevelItem(1));
    selectRows(list(), {1});
    auto dialog = openDialog(true);
    // The dialog shows the selected row's own address, not the first Dup's.
    EXPECT_EQ(dialog->m_edtAddress->text(), QString::fromStdString(second->address));
    dialog->m_edtTitle->setText("Solo");
    dialog->m_btnOK->click();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());

    EXPECT_EQ(second->title, "Solo");
    EXPECT_EQ(captions(list()), (QStringList{"Dup", "Solo"}));
    // The renamed row still maps to the same item.
    EXPECT_EQ(RowItem(list()->topLevelItem(1)), second);
    // The other Dup keeps its title.
    EXPECT_EQ(titles(twins()).count("Dup"), 1);
}

TEST_F(UrlItems, SeveralSelectedRowsShowGreyFieldsAndOkChangesNothing)
{
    // Alpha and beta both selected.
    selectRows(list(), {2, 3});
    auto dialog = openDialog(true);
    EXPECT_EQ(dialog->windowTitle(), "URL 属性");
    // The dialog's window colour is the grey the disabled fields' base is expected to take.
    const QColor grey = dialog->palette().color(QPalette::Active, QPalette::Window);
    for (QWidget *field : {static_cast<QWidget *>(dialog->m_edtTitle),
                           static_cast<QWidget *>(dialog->m_edtAddress),
                           static_cast<QWidget *>(dialog->m_mmRemark)}) {
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
        EXPECT_EQ(field->palette().color(QPalette::Disabled, QPalette::Base), grey);
    }
    // With several items the fields show no text.
    EXPECT_TRUE(dialog->m_edtTitle->text().isEmpty());
    EXPECT_TRUE(dialog->m_mmRemark->toPlainText().isEmpty());

    // OK with several rows closes the dialog and leaves every item and row as it was.
    dialog->m_btnOK->click();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(titles(work()), (QStringList{"beta", "Alpha"}));
    EXPECT_EQ(work()->items.back()->remark, "first\r\nsecond");
    EXPECT_EQ(captions(list()), (QStringList{"News", "Tools", "Alpha", "beta"}));
}

TEST_F(UrlItems, EditCommandNeedsItemRowsOnly)
{
    // No rows, and a selection whose first row is a sub-folder.
    for (auto rows : {std::initializer_list<int>{}, {0, 2}}) {
        selectRows(list(), rows);
        bool opened = false;
        // If the command opened a modal dialog, this zero-delay timer would fire inside its event
        // loop, note it and reject it, so the test could not hang.
        QTimer closer;
        closer.setSingleShot(true);
        QObject::connect(&closer, &QTimer::timeout, [&opened] {
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                opened = true;
                modal->reject();
            }
        });
        // The timer runs only once an event loop turns, which is inside any modal the command
        // opens.
        closer.start(0);
        window->organiser().m_muiEditURLClick();
        EXPECT_FALSE(opened);
    }
}

TEST_F(UrlItems, EnterBreaksTheRemarkLineAndPressesOkElsewhere)
{
    auto dialog = openDialog(false);
    dialog->m_edtTitle->setText("Typed");
    dialog->m_edtAddress->setText("http://typed/");
    // Focus must be in the memo for Return to reach it as a line break.
    dialog->m_mmRemark->setFocus();
    QTest::keyClicks(dialog->m_mmRemark, "one");
    QTest::keyClick(dialog->m_mmRemark, Qt::Key_Return);
    QTest::keyClicks(dialog->m_mmRemark, "two");
    QTest::keyClick(dialog->m_mmRemark, Qt::Key_Return);
    QTest::keyClick(dialog->m_mmRemark, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // Three Returns give four blocks: one, two and two empty ones.
    EXPECT_EQ(dialog->m_mmRemark->document()->blockCount(), 4);

    // Return in the title line presses OK instead.
    QTest::keyClick(dialog->m_edtTitle, Qt::Key_Return);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(work()->items.back()->title, "Typed");
    // The trailing empty lines were dropped from the stored remark.
    EXPECT_EQ(work()->items.back()->remark, "one\r\ntwo");
}

TEST_F(UrlItems, FieldsTakeNoMoreThanTheirLimitsWhenTypedOrPasted)
{
    auto dialog = openDialog(false);
    // Typed past the title's limit of 255.
    QTest::keyClicks(dialog->m_edtTitle, QString(300, 't'));
    EXPECT_EQ(dialog->m_edtTitle->text().size(), 255);
    QApplication::clipboard()->setText(QString(600, 'a'));
    // A paste is cut at the address's limit of 511.
    dialog->m_edtAddress->paste();
    EXPECT_EQ(dialog->m_edtAddress->text().size(), 511);

    // Typing stops at the limit.
    QPlainTextEdit *memo = dialog->m_mmRemark;
    memo->setFocus();
    QTest::keyClicks(memo, QString(1020, 'x'));
    // 1020 + 3 = 1023 fills the memo, so the d is refused.
    QTest::keyClicks(memo, "abcd");
    EXPECT_EQ(memo->toPlainText(), QString(1020, 'x') + "abc");
    // One unit of room is left after a paste below? No: room is zero here, and a break needs two.
    QTest::keyClick(memo, Qt::Key_Return);  // a line break would store two characters
    EXPECT_EQ(memo->document()->blockCount(), 1);

    // A paste over a selection keeps what fits of the pasted text, and never
    // half a surrogate pair.
    QTextCursor cursor(memo->document());
    // Selects characters 10 to 21, eleven units, so the paste has eleven units of room.
    cursor.setPosition(10);
    cursor.setPosition(21, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    // Eight p's take 8 units and the first emoji 2 more, 10 in all; the second emoji would need 2
    // and make 12, so the paste stops before it.
    QApplication::clipboard()->setText(QString(8, 'p') + QString::fromUtf8("😀😀") + "\nzz");
    memo->paste();
    QString expected = QString(1020, 'x') + "abc";
    expected.replace(10, 11, QString(8, 'p') + QString::fromUtf8("😀"));
    EXPECT_EQ(memo->toPlainText(), expected);
    // Undo takes the cut paste back whole; redo puts it back as it was.
    memo->undo();
    EXPECT_EQ(memo->toPlainText(), QString(1020, 'x') + "abc");
    memo->redo();
    EXPECT_EQ(memo->toPlainText(), expected);
    // The length is now 1022, so only one q fits, at cursor position 20 after the pasted ten
    // units.
    QTest::keyClicks(memo, "qq");
    expected.insert(20, 'q');
    EXPECT_EQ(memo->toPlainText(), expected);

    // Pasting into a memo at its limit inserts nothing.
    memo->moveCursor(QTextCursor::End);
    // At the limit the room is zero and the paste inserts nothing.
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), expected);

    // Line breaks count as CR LF: 1019 characters and two breaks fill it.
    memo->clear();
    // 1019 + 2 + 2 = 1023, so the two breaks fit and zzz is cut.
    QApplication::clipboard()->setText(QString(1019, 'y') + "\n\nzzz");
    memo->paste();
    EXPECT_EQ(memo->toPlainText(), QString(1019, 'y') + "\n\n");

    // An input method's committed text is cut the same way.
    memo->clear();
    // 1021 units leave room for two of the three committed characters.
    QTest::keyClicks(memo, QString(1021, 'i'));
    QInputMethodEvent composed;
    composed.setCommitString(QString::fromUtf8("中文字"));
    QApplication::sendEvent(memo, &composed);
    EXPECT_EQ(memo->toPlainText(), QString(1021, 'i') + QString::fromUtf8("中文"));
}

class LongStoredItem : public UrlItems {
protected:
    // Adds a last item to Work with title, address and remark longer than the 255, 511 and 1023
    // the fields allow when typed.
    void extendBook(URLBOOK_T &book) override
    {
        item(book.folders.back(), std::string(300, 'T'), std::string(700, 'A'), std::string(1500, 'R'));
    }
};

// An import may store longer fields than can be typed, and a dropped address
// may be longer too; the dialog keeps them whole.
TEST_F(LongStoredItem, EditKeepsLongerStoredFields)
{
    {
        auto dialog = openDialog(false);
        // setAddress keeps all 700 characters, past the typing limit.
        dialog->setAddress(QString(700, 'D'));
        EXPECT_EQ(dialog->m_edtAddress->text().size(), 700);
    }

    // The long item was appended last; its row is found by item, not by list position.
    const URLITEM_T *edited = work()->items.back();
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        list()->topLevelItem(i)->setSelected(RowItem(list()->topLevelItem(i)) == edited);
    auto dialog = openDialog(true);
    EXPECT_EQ(dialog->m_edtTitle->text().size(), 300);
    EXPECT_EQ(dialog->m_mmRemark->toPlainText().size(), 1500);
    // The remark is already past its limit, so the typed text is refused.
    QTest::keyClicks(dialog->m_mmRemark, "more");  // over the limit: refused
    dialog->m_btnOK->click();
    EXPECT_FALSE(dialog->isVisible());
    // After OK every long field is stored whole.
    EXPECT_EQ(edited->title, std::string(300, 'T'));
    EXPECT_EQ(edited->address, std::string(700, 'A'));
    EXPECT_EQ(edited->remark, std::string(1500, 'R'));
}

TEST_F(UrlItems, CopyAddressTakesTheFirstSelectedItemRow)
{
    QClipboard *clipboard = QApplication::clipboard();
    // Row 3 is beta.
    selectRows(list(), {3});
    window->organiser().m_pmuiCpAddrClick();
    EXPECT_EQ(clipboard->text(), "http://beta/");

    // A folder row first, or nothing selected: the clipboard is untouched.
    for (auto rows : {std::initializer_list<int>{1, 2}, {}}) {
        clipboard->setText("kept");
        selectRows(list(), rows);
        window->organiser().m_pmuiCpAddrClick();
        EXPECT_EQ(clipboard->text(), "kept");
    }

    // The first in list order, whatever order the rows were selected in.
    list()->clearSelection();
    list()->topLevelItem(3)->setSelected(true);
    list()->topLevelItem(2)->setSelected(true);
    window->organiser().m_pmuiCpAddrClick();
    EXPECT_EQ(clipboard->text(), "http://alpha/");
}

TEST_F(UrlItems, TextsAreStoredInTheCodePage)
{
    ASSERT_TRUE(platform::setCodePage("CP936"));
    // The guard's destructor sets the code page again when the test leaves, even through a failed
    // ASSERT.
    struct Restore {
        ~Restore() { platform::setCodePage(""); }
    } restore;

    // The snowman is not in the code page: refused, so nothing becomes '?'.
    const size_t before = work()->items.size();
    auto dialog = createWith(QString::fromUtf8("网址 ☃"), QString::fromUtf8("http://例子/"));
    EXPECT_TRUE(onlyMessage().contains(QStringLiteral("CP936")));
    EXPECT_EQ(work()->items.size(), before);

    dialog = createWith(QString::fromUtf8("网址"), QString::fromUtf8("http://例子/"), QString::fromUtf8("备注\n二"));
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    const URLITEM_T *added = work()->items.back();
    // The fields are stored as code-page bytes, not UTF-8, and the remark's break as CR LF.
    EXPECT_EQ(added->title, "\xcd\xf8\xd6\xb7");
    EXPECT_EQ(added->address, "http://\xc0\xfd\xd7\xd3/");
    EXPECT_EQ(added->remark, "\xb1\xb8\xd7\xa2\r\n\xb6\xfe");
    // The list shows the caption as Unicode text again.
    EXPECT_TRUE(captions(list()).contains(QString::fromUtf8("网址")));
}

}  // namespace
