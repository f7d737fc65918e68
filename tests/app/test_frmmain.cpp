// The main window's life: start-up, the views after loading, closing, the
// end of the run, and switching the data file, in a temporary program folder.
#include "app/frmmain.h"
#include "app/frmopen.h"
#include "cli/editrequest.h"
#include "store/settings.h"
#include "organise/folderviews.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/datafilelock.h"
#include "platform/filedialog.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "store/history.h"
#include "model/bookedits.h"
#include "organise/bookviews.h"
#include "organise/organiser.h"
#include "store/frmentry.h"
#include "store/md5.h"
#include "support/testutil.h"
#include "support/guitestutil.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace settings_keys;
using platform::MsgAnswer;
using platform::MsgKind;

using testutil::onNextModal;
using testutil::captions;
using testutil::folder;
using testutil::item;
using testutil::treeTexts;

namespace {

const QByteArray kEmptyBook = "22 serialization::archive 5 0 0 0  0 0 0 0";

// Root folders b (with sub-folders z and y, y holding w) and A (with items C
// and a): the sorted tree is A, b, y, w, z.
void sampleBook(URLBOOK_T &book)
{
    URLFOLDER_T *b = folder(book.folders, "b");
    folder(b->folders, "z");
    URLFOLDER_T *y = folder(b->folders, "y");
    folder(y->folders, "w");
    item(b, "in b", "http://x/");
    URLFOLDER_T *a = folder(book.folders, "A");
    item(a, "C", "http://c/");
    item(a, "a", "http://a/");
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::reset();
        platform::testing::resetFileDialogs();
        SetCollationLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        folderPath = dir.path() + QLatin1Char('/');
    }
    void TearDown() override { UseSystemCollation(); }

    QString path(const QString &name) const { return folderPath + name; }
    Settings settings() const { return Settings(path("Linkery.ini")); }

    void writeBook(const QString &file, const std::function<void(URLBOOK_T &)> &build)
    {
        URLBOOK_T book;
        build(book);
        SaveDataFile(file, book);
    }

    std::unique_ptr<TfrmMain> start() { return std::make_unique<TfrmMain>(folderPath); }

    QTemporaryDir dir;
    QString folderPath;
};

}  // namespace

TEST_F(MainWindowTest, FirstStartInAnEmptyFolder)
{
    // No browser on PATH, so the first start lists none.
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", "");
    auto window = start();
    qputenv("PATH", searchPath);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Record.LKB — Linkery"));
    EXPECT_EQ(settings().readString(SETTINGS, DATAFILE, QString()), path("Record.LKB"));
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 0);
    EXPECT_FALSE(testutil::action(*window, "m_muiNewURL")->isEnabled());
    EXPECT_FALSE(testutil::action(*window, "m_tbnNewFolder")->isEnabled());
    EXPECT_EQ(window->m_lvURL->columnWidth(0), kDefaultColumnWidth);
    EXPECT_TRUE(testutil::action(*window, "m_tbnFolder")->isChecked());

    window->show();
    EXPECT_EQ(window->m_plFolder->width(), kDefaultFolderWidth);
    // The empty book says what to do first; its buttons do it.
    auto *hint = window->findChild<QWidget *>(QStringLiteral("m_plEmptyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("m_lblEmptyHint"))->isVisible());
    bool importOpened = false;
    testutil::onNextModal([&importOpened](QWidget *dialog) {
        importOpened = dialog->windowTitle() == QStringLiteral("导入");
        dialog->close();
    });
    window->findChild<QPushButton *>(QStringLiteral("m_btnHintImport"))->click();
    EXPECT_TRUE(importOpened);
    window->findChild<QPushButton *>(QStringLiteral("m_btnHintNewRoot"))->click();
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 1);
    EXPECT_FALSE(hint->isVisible());
    window->views().editor().undo();
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 0);
    EXPECT_TRUE(hint->isVisible());
    // The last column fills the free width, and that width is kept.
    const int remarkShown = window->m_lvURL->columnWidth(2);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), kEmptyBook);
    window.reset();

    // The end of the run writes every key but the options and the font, in
    // its order: sections appear in the order of their first write.
    platform::IniFile ini(path("Linkery.ini"));
    EXPECT_EQ(ini.sections(), (QStringList{"SETTINGS", "FORM", "IMPRINT", "FOLDER", "URLCOLUMN"}));
    EXPECT_EQ(ini.keys("SETTINGS"), (QStringList{"DATAFILE", "HIDESTATUS"}));
    EXPECT_EQ(ini.keys("FORM"), (QStringList{"NODE", "NODEPATH", "LEFT", "TOP", "WIDTH", "HEIGHT"}));
    EXPECT_EQ(ini.value("FORM", "NODE"), "-1");
    EXPECT_EQ(ini.value("FOLDER", "WIDTH"), "186");
    EXPECT_EQ(ini.value("URLCOLUMN", "ADDRESS_WIDTH"), "166");
    EXPECT_EQ(ini.value("URLCOLUMN", "REMARK_WIDTH"), QString::number(remarkShown));
    EXPECT_EQ(ini.value("SETTINGS", "HIDESTATUS"), "0");
    EXPECT_EQ(settings().readDate(IMPRINT, LASTDATE, QDate()), QDate::currentDate());
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
}

TEST_F(MainWindowTest, ShowsTheSortedTreeAndTheStoredFolder)
{
    writeBook(path("Record.LKB"), sampleBook);
    Settings(path("Linkery.ini")).writeInteger(FORM, NODE, 0);
    auto window = start();
    EXPECT_EQ(treeTexts(window->m_tvFolder), (QStringList{"A", "b", "y", "w", "z"}));
    EXPECT_EQ(window->m_tvFolder->currentItem()->text(0), "A");
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"a", "C"}));
    EXPECT_EQ(window->statusText(), "2 个项目");
    EXPECT_TRUE(testutil::action(*window, "m_muiNewURL")->isEnabled());

    // Another node: the list follows the selection.
    window->m_tvFolder->setCurrentItem(window->m_tvFolder->topLevelItem(1));
    EXPECT_EQ(captions(window->m_lvURL), (QStringList{"y", "z", "in b"}));
    EXPECT_EQ(window->statusText(), "3 个项目");
    window->close();
    window.reset();
    EXPECT_EQ(settings().readInteger(FORM, NODE, -5), 1);
    EXPECT_EQ(settings().readString(FORM, NODEPATH, QString()), "\\b");
}

TEST_F(MainWindowTest, EachKeyLeadsToOneCommandAndF5SortsTheViewsAnew)
{
    writeBook(path("Record.LKB"), sampleBook);
    auto window = start();
    // Window-wide keys: one command each, or the key would do nothing.
    std::map<QString, QStringList> owners;
    for (QAction *action : window->findChildren<QAction *>())
        if (action->shortcutContext() != Qt::WidgetShortcut)
            for (const QKeySequence &key : action->shortcuts())
                owners[key.toString()] << action->objectName();
    for (const auto &[key, names] : owners)
        EXPECT_EQ(names.size(), 1) << key.toStdString() << ": " << names.join(' ').toStdString();
    const struct {
        QKeySequence key;
        const char *command;
    } keys[] = {{QKeySequence(Qt::CTRL | Qt::Key_F), "m_muiSearch"},
                {QKeySequence(Qt::CTRL | Qt::Key_Q), "m_muiExit"},
                {QKeySequence(Qt::CTRL | Qt::Key_N), "m_muiNewURL"},
                {QKeySequence(Qt::Key_F5), "m_muiRefresh"}};
    for (const auto &k : keys)
        EXPECT_EQ(owners[k.key.toString()], QStringList(k.command)) << k.key.toString().toStdString();

    // A name changed under the views: F5 shows and sorts it, the selected
    // folder and row stay selected.
    window->m_tvFolder->setCurrentItem(window->m_tvFolder->topLevelItem(1));  // b
    window->m_lvURL->topLevelItem(0)->setSelected(true);
    const QString row = window->m_lvURL->topLevelItem(0)->text(0);
    window->GetBook().folders.front()->name = "0 first";
    testutil::action(*window, "m_muiRefresh")->trigger();
    EXPECT_EQ(treeTexts(window->m_tvFolder).first(), "0 first");
    EXPECT_EQ(window->m_tvFolder->currentItem()->text(0), "0 first");
    ASSERT_EQ(window->m_lvURL->selectedItems().size(), 1);
    EXPECT_EQ(window->m_lvURL->selectedItems().front()->text(0), row);
}

TEST_F(MainWindowTest, StoredNodeIndexCountsCollapsedNodesAndFallsBackToTheFirst)
{
    writeBook(path("Record.LKB"), sampleBook);
    const struct {
        int stored;
        const char *selected;
    } cases[] = {{3, "w"}, {4, "z"}, {5, "A"}, {7, "A"}, {-1, "A"}, {-9, "A"}};
    for (const auto &c : cases) {
        settings().writeInteger(FORM, NODE, c.stored);
        settings().writeString(FORM, NODEPATH, QString());  // as a settings file of before
        auto window = start();
        EXPECT_EQ(window->m_tvFolder->currentItem()->text(0), c.selected) << c.stored;
    }

    // The stored path wins over the index, which may count another order
    // by now; a path no longer there leaves the index to choose.
    settings().writeInteger(FORM, NODE, 0);
    settings().writeString(FORM, NODEPATH, "\\b");
    EXPECT_EQ(start()->m_tvFolder->currentItem()->text(0), "b");
    settings().writeInteger(FORM, NODE, 4);
    settings().writeString(FORM, NODEPATH, "\\gone");
    EXPECT_EQ(start()->m_tvFolder->currentItem()->text(0), "z");
}

TEST_F(MainWindowTest, GuardedBookAsksForItsPassword)
{
    writeBook(path("Record.LKB"), [](URLBOOK_T &b) {
        b.password = PasswordDigest("abc");
        folder(b.folders, "secret");
    });
    const QByteArray before = testutil::readAll(path("Record.LKB"));

    onNextModal([](QWidget *modal) {
        auto *prompt = qobject_cast<TfrmEntry *>(modal);
        ASSERT_NE(prompt, nullptr);
        prompt->m_edtPwd->setText("abc");
        prompt->m_btnOk->click();
    });
    auto window = start();
    EXPECT_TRUE(window->bookAccepted());
    EXPECT_EQ(treeTexts(window->m_tvFolder), QStringList{"secret"});
    window.reset();

    // A cancelled prompt: nothing is shown, the file stays as it was, no
    // backup is made, and no node is stored.
    settings().writeDate(IMPRINT, LASTDATE, QDate::currentDate().addDays(-30));
    onNextModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    window = start();
    EXPECT_FALSE(window->bookAccepted());
    EXPECT_FALSE(window->isVisible());
    window.reset();
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), before);
    EXPECT_FALSE(QFile::exists(path("Record_bak.LKB")));
    EXPECT_EQ(settings().readInteger(FORM, NODE, 5), -1);
}

TEST_F(MainWindowTest, StoredDataFileElsewhereOrMissing)
{
    QTemporaryDir other;
    const QString elsewhere = other.filePath("Other.LKB");
    writeBook(elsewhere, [](URLBOOK_T &b) { folder(b.folders, "other"); });
    settings().writeString(SETTINGS, DATAFILE, elsewhere);
    {
        auto window = start();
        EXPECT_EQ(window->dataFile(), elsewhere);
        EXPECT_EQ(treeTexts(window->m_tvFolder), QStringList{"other"});
        window->close();
    }
    EXPECT_FALSE(QFile::exists(path("Record.LKB")));
    EXPECT_EQ(settings().readString(SETTINGS, DATAFILE, QString()), elsewhere);

    // Deleted since, or on a share not mounted now: the window says so and
    // asks. No: it ends, and nothing is written, the settings included.
    QFile::remove(elsewhere);
    const QByteArray settingsBefore = testutil::readAll(path("Linkery.ini"));
    {
        platform::testing::setNextAnswer(MsgAnswer::No);
        auto window = start();
        const auto shown = platform::testing::takeShownMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].buttons, platform::MsgButtons::YesNo);
        EXPECT_TRUE(shown[0].text.contains(elsewhere) && shown[0].text.contains(path("Record.LKB")))
            << shown[0].text.toStdString();
        EXPECT_FALSE(window->bookAccepted());
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_FALSE(QFile::exists(path("Record.LKB")));
    EXPECT_EQ(testutil::readAll(path("Linkery.ini")), settingsBefore);

    // Yes: the default path is written back at start and used.
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    auto window = start();
    EXPECT_TRUE(window->bookAccepted());
    EXPECT_EQ(window->dataFile(), path("Record.LKB"));
    EXPECT_EQ(settings().readString(SETTINGS, DATAFILE, QString()), path("Record.LKB"));
}

TEST_F(MainWindowTest, UnreadableDataFileIsNeverOverwritten)
{
    const QByteArray damaged = "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\r\n0 99 broken";
    testutil::writeAll(path("Record.LKB"), damaged);
    testutil::writeAll(path("Record_bak.LKB"), "good old backup");
    settings().writeDate(IMPRINT, LASTDATE, QDate::currentDate().addDays(-30));

    auto window = start();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MsgKind::Error);
    EXPECT_TRUE(shown[0].text.contains(path("Record.LKB")));
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 0);

    // Nothing added: the close writes nothing and asks nothing.
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), damaged);
    EXPECT_EQ(testutil::readAll(path("Record_bak.LKB")), "good old backup");

    // Something added: the close offers another file. Declining the file
    // picker keeps the window open; choosing one saves there.
    window = start();
    platform::testing::takeShownMessages();
    folder(window->GetBook().folders, "typed in this run");
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    EXPECT_FALSE(window->close());
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    platform::testing::setNextPath(path("Saved.LKB"));
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), damaged);
    EXPECT_EQ(testutil::readAll(path("Record_bak.LKB")), "good old backup");
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(path("Saved.LKB"), saved));
    EXPECT_EQ(saved.folders.front()->name, "typed in this run");
    EXPECT_EQ(settings().readString(SETTINGS, DATAFILE, QString()), path("Saved.LKB"));
}

TEST_F(MainWindowTest, DataFileThatIsAFolderOpensAnEmptyBook)
{
    QDir(dir.path()).mkdir("Record.LKB");
    auto window = start();
    ASSERT_EQ(platform::testing::takeShownMessages().size(), 1);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(QFileInfo(path("Record.LKB")).isDir());
}

TEST_F(MainWindowTest, FailedSaveKeepsTheWindowOpenAndTheBook)
{
    writeBook(path("Record.LKB"), sampleBook);
    auto window = start();
    QFile::remove(path("Record.LKB"));
    QDir(dir.path()).mkdir("Record.LKB");  // the save cannot replace a folder

    EXPECT_FALSE(window->close());
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("cannot be written"));
    EXPECT_EQ(window->GetBook().folders.size(), 2u);
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 2);

    QDir(dir.path()).rmdir("Record.LKB");
    EXPECT_TRUE(window->close());
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(path("Record.LKB"), saved));
    EXPECT_EQ(saved.folders.size(), 2u);
}

TEST_F(MainWindowTest, SettingsOutOfRangeKeepTheWindowUsable)
{
    Settings s = settings();
    s.writeInteger(FORM, LEFT, -50000);
    s.writeInteger(FORM, TOP, 90000);
    s.writeInteger(FORM, WIDTH, -3);
    s.writeInteger(FORM, HEIGHT, 100000);
    s.writeInteger(FOLDER, WIDTH, -20);
    s.writeInteger(URLCOLUMN, TITLE_WIDTH, -1);
    auto window = start();
    window->show();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(window->frameGeometry().topLeft()));
    EXPECT_GE(window->width(), 320);
    EXPECT_LE(window->height(), screen.height());
    EXPECT_EQ(window->m_lvURL->columnWidth(0), kDefaultColumnWidth);
    EXPECT_EQ(window->m_plFolder->width(), kDefaultFolderWidth);
}

TEST_F(MainWindowTest, UnwritableSettingsAreReportedNotFatal)
{
    QDir(dir.path()).mkdir("Linkery.ini");  // not a file: every write fails
    auto window = start();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("无法写入 ") + path("Linkery.ini") + "\n"));
    window->close();
    window.reset();
    shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);  // the end of the run reports once
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), kEmptyBook);
}

TEST_F(MainWindowTest, ChangingThePasswordReachesTheFileAtClose)
{
    auto window = start();
    onNextModal([](QWidget *modal) {
        auto edits = modal->findChildren<QLineEdit *>();
        for (QLineEdit *edit : edits)
            edit->setText("pw");
        modal->findChild<QPushButton *>("m_btnOk")->click();
    });
    testutil::action(*window, "m_muiChangPwd")->trigger();
    window->close();
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(path("Record.LKB"), saved));
    EXPECT_EQ(saved.password, PasswordDigest("pw"));
}

TEST_F(MainWindowTest, SwitchingSavesFirstAndReplacesOnlyWhatWasAccepted)
{
    writeBook(path("Record.LKB"), sampleBook);
    writeBook(path("Guarded.LKB"), [](URLBOOK_T &b) {
        b.password = PasswordDigest("abc");
        folder(b.folders, "guarded");
    });
    testutil::writeAll(path("Broken.LKB"), "not a data file");
    auto window = start();
    folder(window->GetBook().folders, "added");

    {
    TfrmOpen dialog(window->dataFile(), [&](const QString &p) { return window->SwitchDataFile(p); },
                    window.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "转换数据文件");
    EXPECT_EQ(dialog.m_edtCurrent->text(), path("Record.LKB"));
    dialog.m_btnOKClick();
    EXPECT_EQ(platform::testing::takeShownMessages().at(0).text, "Please give a file name !");

    // The file picker fills the field; the same file again changes nothing.
    platform::testing::setNextPath(path("Record.LKB"));
    dialog.m_btnOpen->click();
    const auto requests = platform::testing::takeFileRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].defaultSuffix, "LKB");
    EXPECT_EQ(dialog.m_edtOpen->text(), path("Record.LKB"));
    dialog.m_btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(window->GetBook().folders.size(), 3u);
    // The field takes a typed path too, from the current file's folder.
    EXPECT_FALSE(dialog.m_edtOpen->isReadOnly());
    dialog.m_edtOpen->setText(" Record.LKB ");
    dialog.setResult(QDialog::Rejected);
    dialog.m_btnOKClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    // A refused password and an unreadable file change nothing, but the
    // current book was saved first.
    onNextModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    EXPECT_FALSE(window->SwitchDataFile(path("Guarded.LKB")));
    EXPECT_FALSE(window->SwitchDataFile(path("Broken.LKB")));
    EXPECT_EQ(platform::testing::takeShownMessages().size(), 1u);
    EXPECT_EQ(window->dataFile(), path("Record.LKB"));
    EXPECT_EQ(treeTexts(window->m_tvFolder).size(), 5);
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(path("Record.LKB"), saved));
    EXPECT_EQ(saved.folders.size(), 3u);

    // A path differing only in case is another file; a new name starts an
    // empty book that the close creates.
    EXPECT_TRUE(window->SwitchDataFile(path("record.LKB")));
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 0);
    EXPECT_EQ(window->m_lvURL->topLevelItemCount(), 0);
    EXPECT_EQ(window->statusText(), ItemCountText(0));
    EXPECT_FALSE(testutil::action(*window, "m_muiNewFolder")->isEnabled());
    window->close();
    window.reset();
    EXPECT_EQ(testutil::readAll(path("record.LKB")), kEmptyBook);
    EXPECT_EQ(settings().readString(SETTINGS, DATAFILE, QString()), path("record.LKB"));
}

TEST_F(MainWindowTest, PopupEntriesFollowTheFocusedViewAndTheSelection)
{
    writeBook(path("Record.LKB"), sampleBook);
    settings().writeInteger(FORM, NODE, 1);  // b: rows y, z, "in b"
    auto window = start();
    QTreeWidget *list = window->m_lvURL;
    ASSERT_EQ(list->topLevelItemCount(), 3);

    // The window need not be active: what counts is which view holds its
    // keyboard focus.
    window->m_tvFolder->setFocus();
    window->organiser().m_pmuFolderPopup();
    EXPECT_TRUE(testutil::action(*window, "m_pmuiCDelete")->isEnabled());
    window->organiser().m_pmuURLPopup();
    EXPECT_FALSE(testutil::action(*window, "m_pmuiDelete")->isEnabled());
    EXPECT_TRUE(testutil::action(*window, "m_pmuiNewURL")->isEnabled());

    list->setFocus();
    window->organiser().m_pmuFolderPopup();
    EXPECT_FALSE(testutil::action(*window, "m_pmuiCProp")->isEnabled());
    EXPECT_TRUE(testutil::action(*window, "m_pmuiCNewRoot")->isEnabled());

    const struct {
        QList<int> rows;  // 0, 1: folder rows y, z; 2: the item
        bool copy, prop;
    } cases[] = {
        {{}, false, false},
        {{2}, true, true},
        {{0}, false, true},
        {{0, 2}, false, true},
        {{1, 2}, false, true},
    };
    for (const auto &c : cases) {
        list->clearSelection();
        for (int row : c.rows)
            list->topLevelItem(row)->setSelected(true);
        window->organiser().m_pmuURLPopup();
        EXPECT_EQ(testutil::action(*window, "m_pmuiCpAddr")->isEnabled(), c.copy);
        EXPECT_EQ(testutil::action(*window, "m_pmuiProp")->isEnabled(), c.prop);
        EXPECT_EQ(testutil::action(*window, "m_pmuiDelete")->isEnabled(), c.prop);
    }
}

TEST_F(MainWindowTest, SubsystemsHearWhenTheBookIsReplacedOrChanged)
{
    writeBook(path("Record.LKB"), sampleBook);
    auto window = start();
    int replaced = 0;
    int changed = 0;
    QObject::connect(&window->views(), &BookViews::bookReplaced, [&] { ++replaced; });
    QObject::connect(&window->views(), &BookViews::contentsChanged, [&] { ++changed; });

    window->organiser().m_muiNewRootClick();
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(replaced, 0);

    // A refused switch replaces nothing; an accepted one and the close do.
    testutil::writeAll(path("Broken.LKB"), "not a data file");
    EXPECT_FALSE(window->SwitchDataFile(path("Broken.LKB")));
    EXPECT_EQ(replaced, 0);
    EXPECT_TRUE(window->SwitchDataFile(path("New.LKB")));
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(replaced, 2);
    platform::testing::takeShownMessages();
}

TEST_F(MainWindowTest, UndoAndRedoNameTheChangeAndAreClearedByASwitch)
{
    writeBook(path("Record.LKB"), sampleBook);
    auto window = start();
    QAction *undo = testutil::action(*window, "m_muiUndo");
    QAction *redo = testutil::action(*window, "m_muiRedo");
    QAction *undoButton = testutil::action(*window, "m_tbnUndo");
    EXPECT_FALSE(undo->isEnabled() || redo->isEnabled() || undoButton->isEnabled());
    const QStringList before = treeTexts(window->m_tvFolder);

    window->organiser().m_muiNewRootClick();
    ASSERT_TRUE(undo->isEnabled() && undoButton->isEnabled());
    EXPECT_TRUE(undo->text().startsWith(QStringLiteral("撤销 新建文件夹"))) << undo->text().toStdString();
    // The tool button stays short; its tool tip names the change.
    EXPECT_EQ(undoButton->text(), QStringLiteral("撤销"));
    EXPECT_EQ(undoButton->toolTip(), undo->text());
    const QStringList after = treeTexts(window->m_tvFolder);
    EXPECT_NE(after, before);

    undo->trigger();
    EXPECT_EQ(treeTexts(window->m_tvFolder), before);
    EXPECT_FALSE(undo->isEnabled());
    ASSERT_TRUE(redo->isEnabled());
    EXPECT_TRUE(redo->text().startsWith(QStringLiteral("重做 新建文件夹"))) << redo->text().toStdString();
    redo->trigger();
    EXPECT_EQ(treeTexts(window->m_tvFolder), after);

    // Another data file: nothing of the first can be undone there.
    ASSERT_TRUE(window->SwitchDataFile(path("Other.LKB")));
    EXPECT_FALSE(undo->isEnabled() || redo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("撤销"));
    platform::testing::takeShownMessages();
}

TEST_F(MainWindowTest, ExtremeStoredGeometryIsBoundedBeforeUse)
{
    const int extremes[][2] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}};
    for (const auto &e : extremes) {
        Settings s = settings();
        s.writeInteger(FORM, LEFT, e[0]);
        s.writeInteger(FORM, TOP, e[1]);
        s.writeInteger(FORM, WIDTH, e[0]);
        s.writeInteger(FORM, HEIGHT, e[1]);
        s.writeInteger(FOLDER, WIDTH, e[0]);
        auto window = start();
        window->show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        EXPECT_TRUE(screen.contains(window->frameGeometry().topLeft())) << e[0] << " " << e[1];
    }
}

TEST_F(MainWindowTest, ACodePageThatDoesNotKeepAsciiIsRefused)
{
    const QString before = platform::codePage();
    testutil::writeAll(path("Linkery.ini"), "[SETTINGS]\r\nCODEPAGE=UTF-16\r\n");
    auto window = start();
    const auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("UTF-16"));
    EXPECT_TRUE(shown[0].text.contains("ASCII"));
    EXPECT_EQ(platform::codePage(), before);
    window.reset();
    // The settings file is still plain text with its keys.
    EXPECT_EQ(settings().readString(SETTINGS, DATAFILE, QString()), path("Record.LKB"));
    EXPECT_FALSE(testutil::readAll(path("Linkery.ini")).contains('\0'));
}

TEST_F(MainWindowTest, AFullDiskAtCloseKeepsTheFileTheWindowAndSaysWhy)
{
    writeBook(path("Record.LKB"), sampleBook);
    const QByteArray before = testutil::readAll(path("Record.LKB"));
    auto window = start();
    folder(window->GetBook().folders, "typed in this run");
    platform::testing::failAtomicWritesAt(before.size() - 3, ENOSPC);
    EXPECT_FALSE(window->close());
    platform::testing::failAtomicWritesAt(-1, 0);
    const auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(path("Record.LKB")));
    EXPECT_TRUE(shown[0].text.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), before);
    EXPECT_EQ(window->GetBook().folders.size(), 3u);
}

// An ending that cannot ask (a signal, the session's end) shows no box and
// loses nothing: a book the data file cannot take goes to a new recovery
// file beside it, and the next start says where.
TEST_F(MainWindowTest, AnEndingThatCannotAskKeepsTheSessionInARecoveryFile)
{
    const QByteArray damaged = "22 serialization::archive 5 0 0 0  0 0 1 0 2 1 0\r\n0 99 broken";
    testutil::writeAll(path("Record.LKB"), damaged);
    auto window = start();
    platform::testing::takeShownMessages();
    folder(window->GetBook().folders, "typed in this run");

    window->CloseForSessionEnd();
    QCoreApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    window.reset();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), damaged);
    EXPECT_TRUE(platform::isUnattended());
    platform::testing::reset();

    const QString recovered = settings().readString(SETTINGS, RECOVERYFILE, QString());
    ASSERT_FALSE(recovered.isEmpty());
    EXPECT_EQ(QFileInfo(recovered).absolutePath(), QFileInfo(path("Record.LKB")).absolutePath());
    EXPECT_TRUE(QFileInfo(recovered).fileName().startsWith("Record_recovered_"));
    URLBOOK_T saved;
    ASSERT_TRUE(LoadDataFile(recovered, saved));
    EXPECT_EQ(saved.folders.front()->name, "typed in this run");
    FreeAllFolders(saved);

    // The next start says where, once.
    window = start();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_GE(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(recovered));
    window.reset();
    EXPECT_TRUE(settings().readString(SETTINGS, RECOVERYFILE, QString()).isEmpty());

    // A failing save at such an ending asks nothing either: the book goes
    // to a recovery file, the settings failure goes to standard error.
    QFile::remove(path("Record.LKB"));
    platform::testing::takeShownMessages();
    window = start();
    folder(window->GetBook().folders, "second session");
    QFile::remove(path("Linkery.ini"));
    QDir(dir.path()).mkdir("Linkery.ini");
    QDir(dir.path()).mkdir("Record.LKB");
    window->CloseForSessionEnd();
    QCoreApplication::processEvents();
    window.reset();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());
    QStringList found = QDir(dir.path()).entryList({"Record_recovered_*.LKB"});
    EXPECT_EQ(found.size(), 2) << found.join(' ').toStdString();
}

TEST_F(MainWindowTest, ADataFileOpenElsewhereIsNeitherReadNorWritten)
{
    writeBook(path("Record.LKB"), sampleBook);
    const QByteArray book = testutil::readAll(path("Record.LKB"));
    // Held by another process: a child that sleeps until it is killed.
    const testutil::LockHolder holder(path("Record.LKB"));
    ASSERT_TRUE(holder.held());

    auto window = start();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains("in use")) << shown[0].text.toStdString();
    EXPECT_FALSE(window->bookAccepted());
    window.reset();
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), book);
    EXPECT_FALSE(settings().keyExists(FORM, NODE));  // no end of run either
}

namespace {

// Runs the event loop until `done` holds, for at most a few seconds.
bool waitUntil(const std::function<bool()> &done, int ms = 8000)
{
    for (int waited = 0; !done() && waited < ms; waited += 25)
        QTest::qWait(25);
    return done();
}

}  // namespace

// A change is on disk a moment later, without a close, with the version
// before kept in the history; a save that fails says why once, keeps the
// book and is tried again on its own until it goes through.
TEST_F(MainWindowTest, ChangesAreSavedAtOnceAndAFailedSaveIsTriedAgain)
{
    writeBook(path("Record.LKB"), sampleBook);
    const QByteArray before = testutil::readAll(path("Record.LKB"));
    auto window = start();
    BookViews &views = window->views();
    views.apply(AddGeneratedFolder(views.book(), nullptr).change);
    const QByteArray once = DataFileBytes(views.book());
    ASSERT_TRUE(waitUntil([&] { return testutil::readAll(path("Record.LKB")) == once; }));
    const std::vector<Snapshot> kept = ListSnapshots(path("Record.LKB"));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(testutil::readAll(kept.front().path), before);

    views.editor().undo();
    ASSERT_TRUE(waitUntil([&] { return testutil::readAll(path("Record.LKB")) == before; }));
    EXPECT_EQ(ListSnapshots(path("Record.LKB")).size(), 1u) << "at most one version every ten minutes";

    auto *saveState = window->findChild<QLabel *>("m_lblSaveState");
    ASSERT_NE(saveState, nullptr);
    platform::testing::failAtomicWritesAt(8, ENOSPC);
    views.apply(AddGeneratedFolder(views.book(), nullptr).change);
    ASSERT_TRUE(waitUntil([&] { return saveState->isVisibleTo(window.get()); }));
    platform::testing::failAtomicWritesAt(-1, 0);
    EXPECT_TRUE(saveState->toolTip().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))));
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), before) << "nothing written is marked saved";
    EXPECT_EQ(views.book().folders.size(), 3u);

    // The disk takes writes again: the save goes through without a further
    // change, and the status bar says so.
    const QByteArray failed = DataFileBytes(views.book());
    ASSERT_TRUE(waitUntil([&] { return testutil::readAll(path("Record.LKB")) == failed; }));
    // The file is whole before the window hears that the save is done.
    EXPECT_TRUE(waitUntil([&] { return !saveState->isVisibleTo(window.get()); }));
    EXPECT_TRUE(window->findChild<QLabel *>("m_ssbStatus")->text().contains(QStringLiteral("已保存")));
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty()) << "a save in the background asks nothing";

    // Failing for a while: the tries back off and the next change still
    // goes through at once once the disk is back.
    platform::testing::failAtomicWritesAt(8, ENOSPC);
    views.apply(AddGeneratedFolder(views.book(), nullptr).change);
    ASSERT_TRUE(waitUntil([&] { return saveState->isVisibleTo(window.get()); }));
    platform::testing::failAtomicWritesAt(-1, 0);
    views.apply(AddGeneratedFolder(views.book(), nullptr).change);
    const QByteArray twice = DataFileBytes(views.book());
    ASSERT_TRUE(waitUntil([&] { return testutil::readAll(path("Record.LKB")) == twice; }));
    EXPECT_TRUE(waitUntil([&] { return !saveState->isVisibleTo(window.get()); }));
}

// Another program replaced the data file while the window held it (a sync
// tool, a restore from backup, `cp`, with a newer or an older date): before
// the next save writes over it, what it wrote is kept as a version, the
// user is told and may merge it into the book.
TEST_F(MainWindowTest, AFileAnotherProgramReplacedIsKeptAsAVersion)
{
    const struct {
        const char *why;
        bool inPlace;   // `cp` writes into the file; a sync tool renames a new one over it
        QDateTime time;  // kept by `cp -p`, `rsync -t`; invalid: now
        MsgAnswer merge;
    } cases[] = {
        {"a newer file renamed over it", false, QDateTime(), MsgAnswer::Yes},
        {"an old copy written into it", true, QDateTime(QDate(2019, 1, 1), QTime(8, 0)), MsgAnswer::No},
    };
    for (const auto &c : cases) {
        QDir(path("Record.LKB.history")).removeRecursively();
        writeBook(path("Record.LKB"), sampleBook);
        auto window = start();
        BookViews &views = window->views();

        URLBOOK_T theirs;
        folder(theirs.folders, "theirs");
        const QByteArray written = DataFileBytes(theirs);
        if (c.inPlace) {
            QFile file(path("Record.LKB"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(written);
            file.close();
        } else {
            testutil::writeAll(path("theirs.tmp"), written);
            ASSERT_TRUE(::rename(QFile::encodeName(path("theirs.tmp")).constData(),
                                 QFile::encodeName(path("Record.LKB")).constData()) == 0);
        }
        if (c.time.isValid()) {
            QFile file(path("Record.LKB"));
            ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.setFileTime(c.time, QFileDevice::FileModificationTime));
        }
        platform::testing::setNextAnswer(c.merge);
        views.apply(AddGeneratedFolder(views.book(), nullptr).change);
        ASSERT_TRUE(waitUntil([&] { return testutil::readAll(path("Record.LKB")) != written; })) << c.why;
        QStringList told;
        ASSERT_TRUE(waitUntil([&] { told += testutil::messageTexts();
            return !told.isEmpty(); })) << c.why;

        const std::vector<Snapshot> versions = ListSnapshots(path("Record.LKB"));
        ASSERT_FALSE(versions.empty()) << c.why;
        EXPECT_EQ(testutil::readAll(versions.front().path), written) << c.why << ": kept whatever its date";
        EXPECT_TRUE(told.front().contains(versions.front().path)) << told.front().toStdString();
        const QStringList roots = treeTexts(window->m_tvFolder);
        const bool merged = std::any_of(roots.begin(), roots.end(),
                                        [](const QString &root) { return root.contains(QStringLiteral("Record_")); });
        EXPECT_EQ(merged, c.merge == MsgAnswer::Yes) << c.why << ": " << roots.join(',').toStdString()
                                                      << told.join('|').toStdString();
        // The merge is a change like any other: saved a moment later.
        const QByteArray mine = DataFileBytes(views.book());
        EXPECT_TRUE(waitUntil([&] { return testutil::readAll(path("Record.LKB")) == mine; })) << c.why;
        window.reset();
    }
}

// `chmod 444` while the window holds the book: nothing more is written over
// it, the user is told, the changes stay, and 另存为... takes them elsewhere.
TEST_F(MainWindowTest, ADataFileMadeReadOnlyWhileOpenIsNotWrittenOver)
{
    writeBook(path("Record.LKB"), sampleBook);
    auto window = start();
    BookViews &views = window->views();
    const QByteArray before = testutil::readAll(path("Record.LKB"));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path("Record.LKB"), readOnly));
    views.apply(AddGeneratedFolder(views.book(), nullptr).change);
    auto *saveState = window->findChild<QLabel *>("m_lblSaveState");
    ASSERT_TRUE(waitUntil([&] { return saveState->isVisibleTo(window.get()); }));
    const QStringList told = testutil::messageTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.front().contains("read-only") && told.front().contains(QStringLiteral("另存为")))
        << told.front().toStdString();
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("只读")));
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), before);
    EXPECT_EQ(QFile::permissions(path("Record.LKB")) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    EXPECT_EQ(views.book().folders.size(), 3u) << "the change stays in memory";

    platform::testing::setNextPath(path("Mine.LKB"));
    testutil::action(*window, "m_muiSaveAs")->trigger();
    EXPECT_EQ(window->dataFile(), path("Mine.LKB"));
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("只读")));
    EXPECT_EQ(testutil::readAll(path("Mine.LKB")), DataFileBytes(views.book()));
    views.apply(AddGeneratedFolder(views.book(), nullptr).change);
    EXPECT_EQ(views.book().folders.size(), 4u) << "changes go on in the new file";
    EXPECT_TRUE(window->close());
    window.reset();
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), before);
    EXPECT_EQ(settings().readString(SETTINGS, DATAFILE, QString()), path("Mine.LKB"));
    QFile::setPermissions(path("Record.LKB"), QFile::ReadOwner | QFile::WriteOwner);
}

// A data file made read-only is shown, never changed: the title says so, a
// change is refused with a message, and nothing is written, also at close.
TEST_F(MainWindowTest, AReadOnlyDataFileIsShownButNeverChanged)
{
    writeBook(path("Record.LKB"), sampleBook);
    const QByteArray before = testutil::readAll(path("Record.LKB"));
    QFile::setPermissions(path("Record.LKB"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    auto window = start();
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("只读"))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->m_tvFolder->topLevelItemCount(), 2);
    BookViews &views = window->views();
    views.apply(AddGeneratedFolder(views.book(), nullptr).change);
    EXPECT_EQ(views.book().folders.size(), 2u);
    const QStringList shown = testutil::messageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains("read-only"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(testutil::readAll(path("Record.LKB")), before);
    QFile::setPermissions(path("Record.LKB"), QFile::ReadOwner | QFile::WriteOwner);
}

// A request crafted for the socket, not made by linkery-cli, gets no further
// than the same command line would: no argument, too many, an option the
// command does not take, a name the rules refuse.
TEST_F(MainWindowTest, CraftedHandOversGoThroughTheCommandLinesChecks)
{
    writeBook(path("Record.LKB"), sampleBook);
    auto window = start();
    const QByteArray before = DataFileBytes(window->views().book());
    const struct {
        const char *why;
        QString command;
        QStringList args;
        std::set<QString> flags;
        int code;
    } cases[] = {
        {"no argument", "mkdir", {}, {}, cli::kExitUsage},
        {"too many", "mkdir", {"/a", "/b"}, {}, cli::kExitUsage},
        {"an option of another command", "mkdir", {"/a"}, {"--force"}, cli::kExitUsage},
        {"a name the rules refuse", "mkdir", {"/a|b"}, {}, cli::kExitFailed},
        {"a name too long", "mkdir", {"/" + QString(200, 'x')}, {}, cli::kExitFailed},
        {"an unknown change", "format", {}, {}, cli::kExitUsage},
    };
    for (const auto &c : cases) {
        cli::EditRequest request;
        request.command = c.command;
        request.args = c.args;
        request.flags = c.flags;
        std::optional<cli::EditReply> answer;
        window->HandleCliRequest(cli::kEditRequestKind,
                                 cli::HandOverBytes(platform::ResolvedDataFile(path("Record.LKB")),
                                                    platform::codePage(), request),
                                 [&](const QByteArray &bytes) { answer = cli::ReplyFromBytes(bytes); });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); })) << c.why;
        EXPECT_EQ(answer->code, c.code) << c.why << ": " << answer->err.toStdString();
        EXPECT_EQ(DataFileBytes(window->views().book()), before) << c.why;
    }
    testutil::messageTexts();
}
// A change handed over reads its paths as linkery-cli does: a folder an
// import named with a slash, or with nothing, is reached in the window too.
TEST_F(MainWindowTest, HandedOverPathsReachEveryFolderName)
{
    writeBook(path("Record.LKB"), [](URLBOOK_T &book) {
        URLFOLDER_T *root = testutil::folder(book.folders, "Root");
        testutil::folder(root->folders, "a/b");
        testutil::folder(root->folders, "");
    });
    auto window = start();
    for (const QString &made : {QStringLiteral("\\Root\\a\\/b\\x"), QStringLiteral("/Root//y")}) {
        cli::EditRequest request;
        request.command = QStringLiteral("mkdir");
        request.args = {made};
        std::optional<cli::EditReply> answer;
        window->HandleCliRequest(cli::kEditRequestKind,
                                 cli::HandOverBytes(platform::ResolvedDataFile(path("Record.LKB")),
                                                    platform::codePage(), request),
                                 [&](const QByteArray &bytes) { answer = cli::ReplyFromBytes(bytes); });
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); })) << made.toStdString();
        EXPECT_EQ(answer->code, cli::kExitDone) << answer->err.toStdString();
    }
    const URLFOLDER_T *root = window->views().book().folders.front();
    EXPECT_EQ(testutil::names(root->folders.front()->folders), QStringList{"x"});
    EXPECT_EQ(testutil::names(root->folders.back()->folders), QStringList{"y"});
}
