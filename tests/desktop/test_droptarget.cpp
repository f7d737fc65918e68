// Drags from other programs over the main window: the item list takes an
// address and opens the new item dialog with it, and with the title a
// browser gives; the tree refuses.
#include "desktop/droptarget.h"
#include "desktop/windowbehaviour.h"
#include "organise/folderviews.h"
#include "organise/frmurl.h"
#include "platform/codepage.h"
#include "support/mainwindowfixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::FindNodeByPath;
using testutil::folder;
using testutil::item;

namespace {

void sample(URLBOOK_T &book)
{
    // Work is made current in SetUp, so the list shows Sub and a.
    URLFOLDER_T *work = folder(book.folders, "Work");
    folder(work->folders, "Sub");
    item(work, "a");
}

QMimeData *text(const QString &plain)
{
    // The caller owns the result; it carries plain text only.
    auto *data = new QMimeData;
    data->setText(plain);
    return data;
}

QMimeData *files()
{
    // Shaped like a file manager's drag, a file URL list plus the path as text, which the list
    // refuses.
    auto *data = new QMimeData;
    data->setData(QStringLiteral("text/uri-list"), "file:///tmp/a.txt\r\n");
    data->setText(QStringLiteral("/tmp/a.txt"));
    return data;
}

class DropTargetTest : public testutil::MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        startWith(sample);
        window->resize(700, 500);
        window->show();
        // Work is made current, so the list shows its rows and a confirmed drop adds its item to
        // Work.
        window->m_tvFolder->setCurrentItem(FindNodeByPath(window->m_tvFolder, QStringLiteral("\\Work")));
    }

    struct Answer {
        bool accepted;
        Qt::DropAction effect;
    };

    // A drag from outside the program entering `view` and moving over its
    // first row; the answer of the move (or of the enter, when refused).
    Answer dragOver(QWidget *view, const QMimeData *data, Qt::DropActions allowed,
                    Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        // Drag events go to the viewport, where the item view handles them; view must be a scroll
        // area.
        QWidget *port = static_cast<QAbstractScrollArea *>(view)->viewport();
        const QPointF at(20, 8);
        QDragEnterEvent enter(at.toPoint(), allowed, data, Qt::LeftButton, keys);
        QApplication::sendEvent(port, &enter);
        // The enter was refused, so no move is sent, as in a real drag. The enter's own dropAction
        // is returned.
        if (!enter.isAccepted())
            return {false, enter.dropAction()};
        QDragMoveEvent move(at.toPoint(), allowed, data, Qt::LeftButton, keys);
        QApplication::sendEvent(port, &move);
        return {move.isAccepted(), move.dropAction()};
    }

    // Drops on the list and runs `inDialog` on the dialog that opens.
    Answer drop(const QMimeData *data, Qt::DropActions allowed, Qt::KeyboardModifiers keys,
                const std::function<void(TfrmURL *)> &inDialog)
    {
        QWidget *port = window->m_lvURL->viewport();
        // Enter and move come first, as in a real drag. The view's answer to them is not used
        // here.
        dragOver(window->m_lvURL, data, allowed, keys);
        QDropEvent event(QPointF(20, 8), allowed, data, Qt::LeftButton, keys);
        bool opened = false;
        // The dialog opens inside the drop handler and blocks. This callback reads or fills it
        // through inDialog, then rejects it if it is still open, so the drop can return.
        QTimer *watch = testutil::onNextModal([&](QWidget *modal) {
            opened = true;
            auto *dialog = qobject_cast<TfrmURL *>(modal);
            EXPECT_NE(dialog, nullptr);
            if (dialog)
                inDialog(dialog);
            if (modal->isVisible())
                static_cast<QDialog *>(modal)->reject();
        });
        QApplication::sendEvent(port, &event);
        QDeadlineTimer deadline(5000);
        // Waits up to 5 s only while the drop is accepted and no dialog has opened. A refused drop
        // stops at once.
        while (event.isAccepted() && !opened && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!opened)
            delete watch;
        return {event.isAccepted(), event.dropAction()};
    }
};

TEST_F(DropTargetTest, TheListTakesTextWithTheEffectOfKeysAndSource)
{
    std::unique_ptr<QMimeData> link(text(QStringLiteral("https://example.org/")));
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    struct Case {
        Qt::KeyboardModifiers keys;
        Qt::DropActions allowed;
        Answer answer;
    };
    // No keys with copy and move allowed gives move, and Control gives copy. Shift with only copy
    // allowed gives copy. A source allowing only link is refused with IgnoreAction.
    const Case cases[] = {
        {Qt::NoModifier, both, {true, Qt::MoveAction}},
        {Qt::ControlModifier, both, {true, Qt::CopyAction}},
        {Qt::ShiftModifier, Qt::CopyAction, {true, Qt::CopyAction}},
        {Qt::NoModifier, Qt::LinkAction, {false, Qt::IgnoreAction}},
    };
    for (const Case &c : cases) {
        const Answer answer = dragOver(window->m_lvURL, link.get(), c.allowed, c.keys);
        EXPECT_EQ(answer.accepted, c.answer.accepted) << c.keys.toInt();
        EXPECT_EQ(answer.effect, c.answer.effect) << c.keys.toInt();
    }
    // The list holds focus after the drags unless the window is not active, since an inactive
    // window holds no focus.
    EXPECT_TRUE(window->m_lvURL->hasFocus() || !window->isActiveWindow());
}

TEST_F(DropTargetTest, FilesAndEveryOtherViewAreRefused)
{
    std::unique_ptr<QMimeData> fileDrag(files());
    std::unique_ptr<QMimeData> link(text(QStringLiteral("https://example.org/")));
    const Qt::DropActions both = Qt::CopyAction | Qt::MoveAction;
    EXPECT_FALSE(dragOver(window->m_lvURL, fileDrag.get(), both).accepted);
    EXPECT_FALSE(dragOver(window->m_tvFolder, link.get(), both).accepted);
    EXPECT_FALSE(dragOver(window->m_tvFolder, fileDrag.get(), both).accepted);
    // A refused drop opens no dialog; the callback would record a failure if one did.
    EXPECT_FALSE(drop(fileDrag.get(), both, Qt::NoModifier, [](TfrmURL *) { ADD_FAILURE() << "no dialog"; })
                     .accepted);
}

TEST_F(DropTargetTest, ADropOpensTheItemDialogWithTheTextAsGiven)
{
    const QString lines = QStringLiteral("http://one/\n").repeated(500);
    // Non-ASCII characters with a trailing space, beside outer blanks, 500 lines and 1 MB of text.
    const QString unheld = QStringLiteral("http://例子.测试/✓ ");
    for (const QString &address : {QStringLiteral("  https://example.org/a b  "), lines,
                                   QString(1 << 20, QLatin1Char('x')), unheld}) {
        std::unique_ptr<QMimeData> data(text(address));
        QString shown;
        const Answer answer = drop(data.get(), Qt::CopyAction | Qt::MoveAction, Qt::ControlModifier,
                                   [&](TfrmURL *dialog) {
                                       shown = dialog->m_edtAddress->text();
                                       EXPECT_TRUE(dialog->m_edtTitle->text().isEmpty());
                                   });
        EXPECT_TRUE(answer.accepted);
        // Control with copy and move allowed gives copy. Every dialog in this loop is rejected, so
        // the effect does not depend on confirming.
        EXPECT_EQ(answer.effect, Qt::CopyAction) << "whether or not the dialog is confirmed";
        EXPECT_EQ(shown.size(), address.size());
        // The sizes are compared first, and equality is tested as a bool, so a failure does not
        // print a 1 MB text.
        EXPECT_TRUE(shown == address);
    }
    EXPECT_EQ(testutil::captions(window->m_lvURL), (QStringList{"Sub", "a"})) << "cancelled: nothing added";

    // Confirmed, the item is made in the selected folder and the status
    // text counts it.
    std::unique_ptr<QMimeData> data(text(QStringLiteral("https://example.org/new")));
    // Only move is allowed and no key is held, giving move. The title is filled in and OK pressed.
    drop(data.get(), Qt::MoveAction, Qt::NoModifier, [](TfrmURL *dialog) {
        dialog->m_edtTitle->setText(QStringLiteral("new"));
        dialog->m_btnOK->click();
    });
    EXPECT_EQ(testutil::captions(window->m_lvURL), (QStringList{"Sub", "a", "new"}));
    URLITEM_T *made = RowItem(window->m_lvURL->topLevelItem(2));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->address, "https://example.org/new");
    // ItemCountText(3) matches the three rows now shown.
    EXPECT_EQ(window->statusText(), ItemCountText(3));
}

TEST_F(DropTargetTest, ABrowsersDropFillsTheTitleToo)
{
    const QString page = QStringLiteral("https://example.org/page");
    auto firefox = [&] {
        auto *data = new QMimeData;
        const QString link = page + QStringLiteral("\n中文 page");
        // Firefox's form: the address and a title line in UTF-16 with no byte-order mark, plus a
        // URI list and plain text.
        data->setData(QStringLiteral("text/x-moz-url"),
                      QByteArray(reinterpret_cast<const char *>(link.utf16()), link.size() * 2));
        data->setData(QStringLiteral("text/uri-list"), page.toUtf8() + "\r\n");
        data->setText(page);
        return data;
    };
    auto chromium = [&] {
        auto *data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), page.toUtf8() + "\r\n");
        // setHtml keeps the &amp;, and the title must come back with it decoded to &.
        data->setHtml("<a href=\"" + page + "\">Chromium &amp; co</a>");
        return data;
    };
    struct Case {
        const char *what;
        std::unique_ptr<QMimeData> data;
        QString title;
    };
    // The cases own their data, so Chromium's data can be dropped again after the loop.
    Case cases[] = {
        {"Firefox", std::unique_ptr<QMimeData>(firefox()), QStringLiteral("中文 page")},
        {"Chromium", std::unique_ptr<QMimeData>(chromium()), "Chromium & co"},
        {"plain text", std::unique_ptr<QMimeData>(text(page)), ""},
    };
    for (const Case &c : cases) {
        QString address;
        QString title;
        const Answer answer = drop(c.data.get(), Qt::CopyAction | Qt::MoveAction, Qt::NoModifier, [&](TfrmURL *dialog) {
            address = dialog->m_edtAddress->text();
            title = dialog->m_edtTitle->text();
        });
        EXPECT_TRUE(answer.accepted) << c.what;
        EXPECT_EQ(address, page) << c.what;
        EXPECT_EQ(title, c.title) << c.what;
    }

    // Confirmed as it came, the item has the browser's title.
    drop(cases[1].data.get(), Qt::CopyAction, Qt::NoModifier, [](TfrmURL *dialog) { dialog->m_btnOK->click(); });
    const QStringList captions = testutil::captions(window->m_lvURL);
    EXPECT_EQ(captions.size(), 3);
    EXPECT_TRUE(captions.contains("Chromium & co")) << captions.join(", ").toStdString();
}

}  // namespace
