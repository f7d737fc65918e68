/*
 * Drives the browser manager dialog, the add/edit entry dialog and the browser menu against a
 * [BROWSER] section in an ini file in a temporary directory. Message boxes and file pickers go
 * through platform::testing: answers and chosen paths are queued before the click that needs them,
 * and shown messages and file requests are taken afterwards for checking. Modal entry dialogs are
 * filled by onNextModal callbacks, which must be registered before the call that opens the dialog.
 * SetUp resets both hooks so that queued answers or recorded messages from one test cannot leak
 * into the next.
 */
#include "desktop/browserlist.h"
#include "desktop/browsermenu.h"
#include "desktop/frmaddbrowser.h"
#include "desktop/frmcusbrowser.h"
#include "platform/filedialog.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "support/guitestutil.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <gtest/gtest.h>

using platform::MsgAnswer;
using platform::MsgKind;
using testutil::onNextModal;

namespace {

class BrowserDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::reset();
        platform::testing::resetFileDialogs();
    }
    // Every test reads and writes Linkery.ini inside its own temporary directory.
    QString ini() const { return dir.filePath("Linkery.ini"); }
    // The section header is written with CRLF line ends, like the records that tests pass in.
    void writeIni(const QByteArray &browsers) { testutil::writeAll(ini(), "[BROWSER]\r\n" + browsers); }
    QString value(const QString &key) const
    {
        // The "<missing>" default tells an absent key apart from a key whose value is empty.
        return platform::IniFile(ini()).readString("BROWSER", key, "<missing>");
    }
    // Collects the text of column c from each top-level row in order; hidden or child rows are not
    // looked at.
    static QStringList column(const QTreeWidget *list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
    // Fills the entry dialog that opens next and confirms it.
    static void answerEntry(const QString &name, const QString &chosenPath, bool tickDefault)
    {
        // The callback runs later, when the next modal opens, so it captures by value; an empty
        // chosenPath leaves the program field as the dialog had it.
        onNextModal([=](QWidget *modal) {
            auto *entry = qobject_cast<TfrmAddBrowser *>(modal);
            ASSERT_NE(entry, nullptr);
            entry->m_edtName->setText(name);
            if (!chosenPath.isEmpty()) {
                platform::testing::setNextPath(chosenPath);
                entry->m_btnPath->click();
            }
            if (tickDefault)
                entry->m_cbDefault->setChecked(true);
            entry->m_btnOK->click();
        });
    }

    QTemporaryDir dir;
};

// The middle record has no comma, so it reads as unusable; the third name holds a comma and is
// therefore quoted.
const QByteArray kThree = "Count=3\r\n"
                          "Browser1=Firefox,\"/usr/bin/firefox\",Default\r\n"
                          "Browser2=broken\r\n"
                          "Browser3=\"Web, GNOME\",\"/usr/bin/epiphany\"\r\n";

}  // namespace

TEST_F(BrowserDialogs, ManagerShowsTheListAndWritesItOnlyOnOk)
{
    writeIni(kThree);
    const QByteArray before = testutil::readAll(ini());
    {
        // The unusable row shows empty in every column, and the path column keeps the quotes of
        // the stored record.
        TfrmCusBrowser manager(nullptr, ini());
        manager.show();
        EXPECT_EQ(manager.windowTitle(), "定义浏览器");
        EXPECT_EQ(column(manager.m_lvBrowser, 0), (QStringList{"Firefox", "", "Web, GNOME"}));
        EXPECT_EQ(column(manager.m_lvBrowser, 1), (QStringList{"\"/usr/bin/firefox\"", "", "\"/usr/bin/epiphany\""}));
        EXPECT_EQ(column(manager.m_lvBrowser, 2), (QStringList{"Default", "", ""}));

        // Adding Chromium with the default ticked moves the Default mark from Firefox to the new
        // fourth row; Cancel then leaves the file byte for byte as before.
        answerEntry("Chromium", "/usr/bin/chromium", true);
        manager.m_btnAddClick();
        EXPECT_EQ(column(manager.m_lvBrowser, 2), (QStringList{"", "", "", "Default"}));
        manager.m_btnCancel->click();
    }
    EXPECT_EQ(testutil::readAll(ini()), before);

    TfrmCusBrowser manager(nullptr, ini());
    manager.show();
    // A name with outer spaces, a comma and quotes is written quoted with its inner quotes doubled
    // and its spaces kept, as the Browser4 check below shows.
    answerEntry(" Chromium, \"dev\" ", "/usr/bin/chromium", true);
    manager.m_btnAddClick();
    manager.m_btnOK->click();
    EXPECT_EQ(manager.result(), QDialog::Accepted);
    // After OK, Count is 4 and Firefox's record has lost its Default field.
    EXPECT_EQ(value("Count"), "4");
    EXPECT_EQ(value("Browser1"), R"(Firefox,"/usr/bin/firefox")");
    EXPECT_EQ(value("Browser2"), "");  // the unusable row stays unusable
    EXPECT_EQ(value("Browser3"), R"("Web, GNOME","/usr/bin/epiphany")");
    EXPECT_EQ(value("Browser4"), R"(" Chromium, ""dev"" ","/usr/bin/chromium",Default)");
    // Reading back gives the name exactly as typed, and the default path without the quotes the
    // record stores.
    const std::vector<BrowserEntry> back = ReadBrowserList(ini());
    EXPECT_EQ(back[3].name, " Chromium, \"dev\" ");
    EXPECT_EQ(DefaultBrowserPath(back), "/usr/bin/chromium");
}

// A name wider than the column's first width shows whole, as listed and
// as added.
TEST_F(BrowserDialogs, ManagerShowsLongNamesWhole)
{
    const QString listed = QStringLiteral("默认浏览器（sensible-browser）");
    writeIni(("Count=1\r\nBrowser1=" + listed + ",\"/usr/bin/sensible-browser\",Default\r\n").toUtf8());
    TfrmCusBrowser manager(nullptr, ini());
    manager.show();
    const QFontMetrics metrics(manager.m_lvBrowser->font());
    // Column 0 is wider than the listed name's pixel advance in the list's font; the same check is
    // made after adding a longer name.
    EXPECT_GT(manager.m_lvBrowser->columnWidth(0), metrics.horizontalAdvance(listed));
    const QString added = QStringLiteral("A browser with a name longer than the list is wide at first");
    answerEntry(added, "/usr/bin/chromium", false);
    manager.m_btnAddClick();
    EXPECT_GT(manager.m_lvBrowser->columnWidth(0), metrics.horizontalAdvance(added));
    // The other columns stay in view beside it.
    QCoreApplication::processEvents();
    // The three column widths together must fit inside the viewport; events are processed first so
    // the widths and viewport reflect the latest layout.
    const int columns = manager.m_lvBrowser->columnWidth(0) + manager.m_lvBrowser->columnWidth(1)
                        + manager.m_lvBrowser->columnWidth(2);
    EXPECT_GE(manager.m_lvBrowser->viewport()->width(), columns);
}

TEST_F(BrowserDialogs, EditingAndRemoving)
{
    writeIni(kThree);
    TfrmCusBrowser manager(nullptr, ini());
    manager.show();
    QTreeWidget *list = manager.m_lvBrowser;

    // Nothing selected: edit and remove do nothing.
    list->clearSelection();
    // With no current row, edit and remove return without opening a dialog or showing a message.
    manager.m_edtEditClick();
    manager.m_btnRemoveClick();
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());

    // The default row: its mark cannot be taken off, and it cannot be removed.
    list->setCurrentItem(list->topLevelItem(0));
    // The flag proves that the callback ran, so the checks inside it cannot pass silently by never
    // being reached.
    bool checked = false;
    // Editing the default row opens the properties title with fields filled in and the default box
    // ticked and disabled, so its mark cannot be removed there.
    onNextModal([&](QWidget *modal) {
        auto *entry = qobject_cast<TfrmAddBrowser *>(modal);
        ASSERT_NE(entry, nullptr);
        checked = true;
        EXPECT_EQ(entry->windowTitle(), "浏览器属性");
        EXPECT_EQ(entry->m_edtName->text(), "Firefox");
        EXPECT_EQ(entry->m_edtPath->text(), "\"/usr/bin/firefox\"");
        EXPECT_TRUE(entry->m_cbDefault->isChecked());
        EXPECT_FALSE(entry->m_cbDefault->isEnabled());
        entry->m_edtName->setText("Firefox ESR");
        entry->m_btnOK->click();
    });
    manager.m_edtEditClick();
    EXPECT_TRUE(checked);
    EXPECT_EQ(column(list, 0)[0], "Firefox ESR");
    EXPECT_EQ(column(list, 2)[0], "Default");

    // Removing the default row shows an information message and keeps all three rows.
    manager.m_btnRemoveClick();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MsgKind::Information);
    EXPECT_EQ(shown[0].text, "This is default browser, can not be delete.");
    EXPECT_EQ(list->topLevelItemCount(), 3);

    // Editing the unusable row makes it usable; marking it moves the default.
    list->setCurrentItem(list->topLevelItem(1));
    // The unusable row, given a name, program and default tick, becomes usable and takes the mark
    // from Firefox ESR.
    answerEntry("Fixed", "/opt/fixed", true);
    manager.m_edtEditClick();
    EXPECT_EQ(column(list, 2), (QStringList{"", "Default", ""}));

    // Removing asks first; No keeps the row.
    list->setCurrentItem(list->topLevelItem(2));
    // The queued No answers the delete confirmation and the row stays; the next attempt with Yes
    // removes "Web, GNOME", so two warnings were shown, the second checked here.
    platform::testing::setNextAnswer(MsgAnswer::No);
    manager.m_btnRemoveClick();
    EXPECT_EQ(list->topLevelItemCount(), 3);
    platform::testing::setNextAnswer(MsgAnswer::Yes);
    manager.m_btnRemoveClick();
    shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].kind, MsgKind::Warning);
    EXPECT_EQ(shown[1].text, "您确定要删除这个项目吗?");
    EXPECT_EQ(column(list, 0), (QStringList{"Firefox ESR", "Fixed"}));

    manager.m_btnOK->click();
    // Writing two rows sets Count to 2 without removing Browser3, and reading stops at the count,
    // so two entries come back.
    EXPECT_EQ(value("Count"), "2");
    EXPECT_EQ(value("Browser2"), R"(Fixed,"/opt/fixed",Default)");
    EXPECT_EQ(value("Browser3"), R"("Web, GNOME","/usr/bin/epiphany")");  // left above Count
    EXPECT_EQ(ReadBrowserList(ini()).size(), 2u);
}

TEST_F(BrowserDialogs, EntryDialogNeedsNameAndProgram)
{
    TfrmAddBrowser entry(nullptr);
    // The program field is read-only, so the program can only come from the picker.
    EXPECT_EQ(entry.windowTitle(), "添加浏览器");
    EXPECT_TRUE(entry.m_edtPath->isReadOnly());
    entry.show();

    entry.m_edtName->setText(" \t ");
    // The picked program is shown in quotes, and exactly one file request was made, in Program
    // mode.
    platform::testing::setNextPath("/usr/bin/firefox");
    entry.m_btnPath->click();
    EXPECT_EQ(entry.m_edtPath->text(), "\"/usr/bin/firefox\"");
    const auto requests = platform::testing::takeFileRequests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].mode, platform::FileMode::Program);

    // A name of only blanks counts as missing: OK shows a warning and the dialog stays open.
    entry.m_btnOK->click();
    auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MsgKind::Warning);
    EXPECT_EQ(shown[0].text, "请输入名称和程序路径！");
    EXPECT_TRUE(entry.isVisible());

    // A cancelled picker keeps the program.
    entry.m_btnPath->click();
    // path() gives the program without the quotes the field shows.
    EXPECT_EQ(entry.path(), "/usr/bin/firefox");

    entry.m_edtName->setText(" Name ");
    entry.m_btnOK->click();
    EXPECT_EQ(entry.result(), QDialog::Accepted);
    // The name is accepted with its outer spaces kept as typed.
    EXPECT_EQ(entry.name(), " Name ");

    TfrmAddBrowser noProgram(nullptr);
    noProgram.show();
    noProgram.m_edtName->setText("Name");
    // A name without a program is refused the same way: one warning, and the dialog stays visible.
    noProgram.m_btnOK->click();
    EXPECT_EQ(platform::testing::takeShownMessages().size(), 1);
    EXPECT_TRUE(noProgram.isVisible());
}

TEST_F(BrowserDialogs, MenuListsBrowsersAndChoosesTheDefault)
{
    // Two records say Default exactly, and Browser4's lowercase "default" does not count, so R&D
    // is the one checked.
    writeIni("Count=4\r\n"
             "Browser1=Firefox,\"/usr/bin/firefox\",Default\r\n"
             "Browser2=broken\r\n"
             "Browser3=R&D,\"/opt/rd\",Default\r\n"
             "Browser4=Old,\"/opt/old\",default\r\n");
    QWidget window;
    QMenu submenu;
    BrowserMenu menu(&window, &submenu, ini());
    menu.rebuild();

    const QList<QAction *> actions = submenu.actions();
    // Six actions: four browser rows, a separator and the customize entry; the unusable row shows
    // as a disabled empty action.
    ASSERT_EQ(actions.size(), 6);
    EXPECT_EQ(actions[0]->text(), "Firefox");
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_EQ(actions[1]->text(), "");
    EXPECT_FALSE(actions[1]->isEnabled());
    // The ampersand is doubled so that Qt shows it as text and not as a shortcut mark.
    EXPECT_EQ(actions[2]->text(), "R&&D");
    EXPECT_TRUE(actions[2]->isChecked());  // the last of several defaults
    EXPECT_FALSE(actions[3]->isChecked());
    EXPECT_TRUE(actions[4]->isSeparator());
    EXPECT_EQ(actions[5]->text(), "自定义...");
    // browserPath follows the checked entry, here R&D's program without quotes.
    EXPECT_EQ(menu.browserPath(), "/opt/rd");

    // Triggering Old checks it and unchecks R&D, then rewrites the usable records so that only
    // Browser4 carries Default; the unusable record keeps its text.
    actions[3]->trigger();
    EXPECT_TRUE(actions[3]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
    EXPECT_EQ(menu.browserPath(), "/opt/old");
    EXPECT_EQ(value("Browser1"), R"(Firefox,"/usr/bin/firefox")");
    EXPECT_EQ(value("Browser2"), "broken");
    EXPECT_EQ(value("Browser3"), R"(R&D,"/opt/rd")");
    EXPECT_EQ(value("Browser4"), R"(Old,"/opt/old",Default)");

    // A list without a default keeps the current path.
    writeIni("Count=1\r\nBrowser1=A,\"/a\"\r\n");
    menu.rebuild();
    EXPECT_EQ(submenu.actions().size(), 3);
    EXPECT_EQ(menu.browserPath(), "/opt/old");
}

TEST_F(BrowserDialogs, OpeningUsesTheCurrentBrowserAndReportsFailure)
{
    const QString script = dir.filePath("browser.sh");
    // The script writes its argument count and first argument to a temporary file, then moves it
    // into place, so the poll below never reads half a file.
    testutil::writeAll(script, "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/arg.tmp\"\n"
                               "mv \"$(dirname \"$0\")/arg.tmp\" \"$(dirname \"$0\")/arg\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeIni("Count=1\r\nBrowser1=Stand-in,\"" + script.toUtf8() + "\",Default\r\n");

    QWidget window;
    QMenu submenu;
    BrowserMenu menu(&window, &submenu, ini());
    menu.rebuild();
    // A URL with a space, a semicolon and $(x) must arrive as one argument, unchanged, with no
    // shell expansion.
    EXPECT_TRUE(menu.open("http://example.com/a b;$(x)"));
    QDeadlineTimer deadline(10000);
    while (!QFile::exists(dir.filePath("arg")) && !deadline.hasExpired())
        QThread::msleep(10);
    EXPECT_EQ(testutil::readAll(dir.filePath("arg")), "1|http://example.com/a b;$(x)");
    EXPECT_TRUE(platform::testing::takeShownMessages().isEmpty());

    writeIni("Count=1\r\nBrowser1=Gone,\"" + dir.filePath("gone").toUtf8() + "\",Default\r\n");
    menu.rebuild();
    // A program that does not exist makes open return false and show one error message naming the
    // URL.
    EXPECT_FALSE(menu.open("http://example.com/"));
    const auto shown = platform::testing::takeShownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].kind, MsgKind::Error);
    EXPECT_EQ(shown[0].text, "打开浏览器失败。\nhttp://example.com/");
}
