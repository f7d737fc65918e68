// Pages handed to the window (a later start's "page" request, or the first
// start's own linkery: address): "新网址" opens filled, with the folder of
// the last page, and only "确定" adds, as one step that can be undone; a
// refused address says why, opens nothing and adds nothing; an open dialog
// holds a page back a while, then it is answered busy.
#include "app/pagehandover.h"
#include "web/pageaddress.h"
#include "organise/folderviews.h"
#include "organise/frmurl.h"
#include "model/itemrules.h"
#include "store/settings.h"
#include "support/guitestutil.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

using testutil::FindNodeByPath;
using testutil::folder;
using testutil::item;

namespace {

class PageHandOverTest : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWith([](URLBOOK_T &book) {
            folder(book.folders, "Inbox");
            URLFOLDER_T *work = folder(book.folders, "Work");
            folder(work->folders, "Reading");
            item(work, "Taken", "http://taken.test/");
        });
        window->show();
        select(QStringLiteral("\\Work"));
        testutil::messageTexts();
    }

    void select(const QString &path)
    {
        window->m_tvFolder->setCurrentItem(FindNodeByPath(window->m_tvFolder, path));
    }

    // Hands `address` over as a later start does; `inDialog` runs on the
    // dialog when one opens. The answer, once the dialog (if any) closed.
    PageAnswer hand(const QString &address, const std::function<void(TfrmURL &)> &inDialog = {})
    {
        std::optional<QByteArray> answer;
        bool done = false;
        QTimer *watch = testutil::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmURL *>(modal);
            EXPECT_NE(dialog, nullptr) << "another window: " << modal->objectName().toStdString();
            if (dialog && inDialog)
                inDialog(*dialog);
            if (modal->isVisible())
                static_cast<QDialog *>(modal)->reject();
            done = true;
        });
        window->HandleCliRequest(PageHandOver::kKind, address.toUtf8(),
                                 [&answer](const QByteArray &bytes) { answer = bytes; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer && (done || !answer->contains("opened")); }, 20000));
        if (!done)
            delete watch;
        opened = done;
        return answer ? PageAnswerFromBytes(*answer) : PageAnswer();
    }

    URLFOLDER_T *folderAt(const QString &path)
    {
        return NodeFolder(FindNodeByPath(window->m_tvFolder, path));
    }

    bool opened = false;
};

TEST_F(PageHandOverTest, TheDialogOpensFilledAndOnlyOkAddsInTheChosenFolder)
{
    const QString address = MakePageAddress("https://example.org/a?b=1", QStringLiteral("A page — 中文"), "line 1\nline 2");

    // Cancel adds nothing; the answer tells what the dialog showed.
    PageAnswer answer = hand(address, [this](TfrmURL &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "新网址");
        EXPECT_EQ(dialog.parentWidget(), window.get());
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(dialog.m_edtAddress->text(), "https://example.org/a?b=1");
        EXPECT_EQ(dialog.m_edtTitle->text(), QStringLiteral("A page — 中文"));
        EXPECT_EQ(dialog.m_mmRemark->toPlainText(), "line 1\nline 2");
        EXPECT_EQ(dialog.m_cbFolder->currentText(), "\\Work");  // the selected folder: none remembered yet
        EXPECT_FALSE(dialog.m_lblNote->isVisibleTo(&dialog));
        ASSERT_NE(dialog.m_btnFetchTitle, nullptr);
        dialog.m_btnCancel->click();
    });
    EXPECT_EQ(answer.status, PageAnswer::kOpened);
    EXPECT_EQ(answer.address, "https://example.org/a?b=1");
    EXPECT_EQ(answer.title, QStringLiteral("A page — 中文"));
    EXPECT_EQ(answer.remark, "line 1\nline 2");
    EXPECT_EQ(answer.folder, "\\Work");
    EXPECT_FALSE(window->views().editor().canUndo());
    EXPECT_EQ(folderAt("\\Work")->items.size(), 1u);

    // "确定" in another folder: added there, one step to undo, and the folder
    // is remembered for the next page.
    hand(address, [](TfrmURL &dialog) {
        dialog.m_cbFolder->setCurrentIndex(dialog.m_cbFolder->findText("\\Work\\Reading"));
        dialog.m_btnOK->click();
    });
    URLFOLDER_T *reading = folderAt("\\Work\\Reading");
    ASSERT_EQ(reading->items.size(), 1u);
    EXPECT_EQ(reading->items.front()->title, "A page — 中文");
    EXPECT_EQ(reading->items.front()->remark, "line 1\r\nline 2");
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
    EXPECT_TRUE(testutil::readAll(folderPath + "Linkery.ini").contains("FOLDER=\\Work\\Reading"));
    window->views().editor().undo();
    EXPECT_TRUE(reading->items.empty());

    // The next page starts in that folder, whatever the tree shows.
    select(QStringLiteral("\\Inbox"));
    answer = hand(MakePageAddress("http://next.test/"));
    EXPECT_EQ(answer.folder, "\\Work\\Reading");
    EXPECT_EQ(answer.title, "");

    // A remembered folder the book no longer has: the selected one.
    Settings(folderPath + "Linkery.ini").writeString("PAGE", "FOLDER", "\\Gone");
    answer = hand(MakePageAddress("http://next.test/"));
    EXPECT_EQ(answer.folder, "\\Inbox");
}

TEST_F(PageHandOverTest, LongTextsAreCutWithAWordInTheDialog)
{
    const QString title(300, QLatin1Char('t'));
    const QString remark(kRemarkLimit + 50, QLatin1Char('r'));
    const PageAnswer answer = hand(MakePageAddress("http://long.test/", title, remark), [](TfrmURL &dialog) {
        EXPECT_TRUE(dialog.m_lblNote->isVisibleTo(&dialog));
    });
    EXPECT_EQ(answer.status, PageAnswer::kOpened);
    EXPECT_EQ(answer.title, title.left(kTitleLimit));
    EXPECT_EQ(answer.remark, remark.left(kRemarkLimit));
    EXPECT_EQ(answer.note, QStringLiteral("The title was longer than 255 characters and was cut.\nThe remark was longer than 1023 characters and was cut."));
}

// Each bad address: its message in a box over the window, the reason in the
// answer, no dialog, nothing added.
TEST_F(PageHandOverTest, RefusedAddressesSayWhyAndAddNothing)
{
    const QByteArray bookBefore = testutil::readAll(folderPath + "Record.LKB");
    const QString tooLong = "https://example.org/" + QString(kAddressLimit, 'a');
    const struct {
        const char *what;
        QString address;
        QString shown;
    } cases[] = {
        {"javascript", "linkery://add?url=javascript%3Aalert(1)&title=x",
         QStringLiteral("only http:, https: and ftp: addresses can be added, not \"javascript:\"")},
        {"data", "linkery://add?url=data%3Atext%2Fhtml%2C%3Cb%3Ex",
         QStringLiteral("only http:, https: and ftp: addresses can be added, not \"data:\"")},
        {"file", "linkery://add?url=file%3A%2F%2F%2Fetc%2Fpasswd",
         QStringLiteral("only http:, https: and ftp: addresses can be added, not \"file:\"")},
        {"double-encoded", "linkery://add?url=https%253A%252F%252Fexample.org%252F",
         QStringLiteral("\"https%3A%2F%2Fexample.org%2F\" is not a valid web address")},
        {"over-long address", "linkery://add?url=" + tooLong,
         QStringLiteral("the address has %1 characters; an item's address holds at most 511").arg(tooLong.size())},
        {"missing url", "linkery://add?title=Only%20a%20title",
         QStringLiteral("the linkery: address gives no page address (url=...)")},
        {"unknown action", "linkery://delete?url=https://example.org/",
         QStringLiteral("unknown action \"delete\" in the linkery: address (only \"add\" is known)")},
        {"bad escape", "linkery://add?url=https://example.org/&title=%E4%B",
         QStringLiteral("the linkery: address is malformed: \"%B\" is no percent-escape")},
        {"not UTF-8", "linkery://add?url=https://example.org/&title=%FF",
         QStringLiteral("the linkery: address is malformed: title is no UTF-8 text")},
        {"no linkery: address at all", "https://example.org/", QStringLiteral("not a linkery: address")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const PageAnswer answer = hand(c.address);
        EXPECT_FALSE(opened);
        EXPECT_EQ(answer.status, PageAnswer::kRefused);
        EXPECT_EQ(answer.message, PageAddressFaultText(ParsePageAddress(c.address)));
        QStringList shown;  // the box comes from the event loop
        EXPECT_TRUE(QTest::qWaitFor(
            [&shown] { return !(shown += testutil::messageTexts(platform::MsgKind::Error)).isEmpty(); }, 5000));
        EXPECT_EQ(shown, QStringList{c.shown});
    }
    EXPECT_FALSE(window->views().editor().canUndo());
    EXPECT_EQ(testutil::readAll(folderPath + "Record.LKB"), bookBefore);
}

// A flood of malformed pages: each sender has its refusal, and the window
// shows at most one box of them at a time.
TEST_F(PageHandOverTest, AFloodOfRefusedPagesShowsOneBoxAtATime)
{
    platform::testing::setRecording(false);
    int answered = 0;
    for (int i = 0; i < 5; ++i)
        window->HandleCliRequest(PageHandOver::kKind, "linkery://add?title=flood",
                                 [&answered](const QByteArray &) { ++answered; });
    EXPECT_EQ(answered, 5);
    int boxes = 0;
    int shownAtOnce = 0;
    testutil::onNextModal([&](QWidget *modal) {
        ++boxes;
        QTest::qWait(50);  // the other refusals come from the event loop meanwhile
        for (QWidget *top : QApplication::topLevelWidgets())
            shownAtOnce += qobject_cast<QMessageBox *>(top) && top->isVisible() ? 1 : 0;
        static_cast<QDialog *>(modal)->reject();
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return boxes > 0 && !QApplication::activeModalWidget(); }, 5000));
    platform::testing::setRecording(true);
    EXPECT_EQ(shownAtOnce, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A page that comes while a dialog waits for the user opens once that
// dialog closes; when it stays open, the page is answered busy.
TEST_F(PageHandOverTest, AnOpenDialogHoldsAPageBackThenItIsAnsweredBusy)
{
    std::optional<QByteArray> second;
    std::optional<QByteArray> third;
    bool secondOpened = false;
    hand(MakePageAddress("http://first.test/"), [&](TfrmURL &first) {
        window->HandleCliRequest(PageHandOver::kKind, MakePageAddress("http://second.test/").toUtf8(),
                                 [&second](const QByteArray &bytes) { second = bytes; });
        QTest::qWait(300);
        EXPECT_FALSE(second) << "taken under an open dialog";
        testutil::onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<TfrmURL *>(modal);
            ASSERT_NE(dialog, nullptr);
            secondOpened = dialog->m_edtAddress->text() == "http://second.test/";
            window->HandleCliRequest(PageHandOver::kKind, MakePageAddress("http://third.test/").toUtf8(),
                                     [&third](const QByteArray &bytes) { third = bytes; });
            EXPECT_TRUE(QTest::qWaitFor([&third] { return third.has_value(); }, 20000));
            dialog->reject();
        });
        first.reject();
    });
    ASSERT_TRUE(QTest::qWaitFor([&secondOpened] { return secondOpened; }, 20000));
    ASSERT_TRUE(second && third);
    EXPECT_EQ(PageAnswerFromBytes(*second).status, PageAnswer::kOpened);
    EXPECT_EQ(PageAnswerFromBytes(*third).status, PageAnswer::kBusy);
    EXPECT_FALSE(window->views().editor().canUndo());
}

// What a later start writes about its hand-over: one line.
TEST(PageAnswerLine, SaysWhatBecameOfThePage)
{
    PageAnswer opened;
    opened.status = PageAnswer::kOpened;
    opened.address = "http://a.test/";
    opened.title = "A";
    opened.folder = "\\Work";
    EXPECT_EQ(PageAnswerLine(PageAnswerFromBytes(PageAnswerBytes(opened))),
              "Linkery: already running; the page was handed over: 新网址 opened there for \"A\" <http://a.test/> "
              "in \\Work, waiting for 确定");
    PageAnswer refused;
    refused.status = PageAnswer::kRefused;
    refused.message = "the linkery: address gives no page address (url=...)";
    EXPECT_EQ(PageAnswerLine(refused), "Linkery: already running; the page was handed over and refused: the "
                                       "linkery: address gives no page address (url=...)");
    EXPECT_FALSE(PageAnswerLine(PageAnswerFromBytes("not json")).contains('\n'));
    EXPECT_TRUE(PageAnswerFromBytes("not json").status.isEmpty());
}

}  // namespace
