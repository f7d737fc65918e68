/*
 * Tests the import dialog TfrmImport, the progress window that RunWithProgress runs, and the
 * export dialog TfrmExport. The ImportDialog fixture writes one small file per source into a
 * temporary folder and fills an ImportSetup whose callbacks answer the dialog. rootNameExists
 * reads rootNames, attach records the name and tree text of what is imported and counts the calls,
 * and the browser locations and Firefox state come from fixed strings and the fixture's flags.
 * Message boxes and file pickers go through platform test hooks: shown() collects the messages,
 * while setNextPath and setNextAnswer script the next picker and question. Each test picks a
 * source and a path, clicks OK, then checks the messages, the result and what was attached.
 */
#include "exchange/frmexport.h"
#include "exchange/frmimport.h"
#include "exchange/frmprogress.h"

#include "platform/filedialog.h"
#include "platform/messagebox.h"
#include "store/datafile.h"
#include "store/frmentry.h"
#include "support/guitestutil.h"
#include "support/testutil.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <memory>

using platform::MsgKind;
using platform::ShownMessage;
using testutil::folder;
using testutil::item;
using testutil::treeText;

namespace {

// The smallest input of each format that still gives one folder holding one bookmark, so the
// attached trees stay one or two lines.
const char kHtml[] = "<DL><p><DT><H3>F</H3><DL><p><DT><A HREF=\"https://a/\">a</A></DL><p></DL><p>";
const char kChromium[] = R"({"roots":{"bookmark_bar":{"name":"Bar","type":"folder","children":[)"
                         R"({"name":"c","type":"url","url":"https://c/"}]}}})";
const char kXbel[] = "<xbel><folder><title>X</title><bookmark href=\"https://x/\"><title>x</title></bookmark></folder></xbel>";
// A places root whose only child is the toolbar; it imports as "toolbar/" with bookmark b.
const char kBackup[] = R"({"type":"text/x-moz-place-container","root":"placesRoot","children":[)"
                       R"({"type":"text/x-moz-place-container","root":"toolbarFolder","title":"toolbar","children":[)"
                       R"({"type":"text/x-moz-place","title":"b","uri":"https://b/"}]}]})";

// The tests call this after each click and expect only the messages that click produced.
QList<ShownMessage> shown()
{
    return platform::testing::takeShownMessages();
}

// Runs `action` on the password prompt as soon as it shows (the progress
// window may be modal before it).
void onPasswordPrompt(std::function<void(TfrmEntry *)> action)
{
    // OK blocks in the modal prompt, so the action must be armed before the click. The timer,
    // owned by qApp, polls every 5 ms inside that nested event loop. It stops and deletes itself
    // at the first visible TfrmEntry, so the action runs once.
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *entry = qobject_cast<TfrmEntry *>(w); entry && entry->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(entry);
                return;
            }
        }
    });
    timer->start();
}

class ImportDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the shown messages, scripted answers and file requests left by an earlier test.
        platform::testing::reset();
        platform::testing::resetFileDialogs();
        owner = std::make_unique<QWidget>();
        favorites = dir.filePath("Favorites");
        QDir().mkpath(favorites);
        testutil::writeAll(favorites + "/x.url", "[InternetShortcut]\r\nURL=https://x/\r\n");
        html = dir.filePath("bookmarks.html");
        testutil::writeAll(html, kHtml);
        chromium = dir.filePath("Bookmarks");
        testutil::writeAll(chromium, kChromium);
        xbel = dir.filePath("bookmarks.xbel");
        testutil::writeAll(xbel, kXbel);
        QDir().mkpath(dir.filePath("profile/bookmarkbackups"));
        database = dir.filePath("profile/places.sqlite");
        // Not a database. Tests that use it have Firefox running or the file locked, so its
        // content is never read.
        testutil::writeAll(database, "not read while Firefox runs");
        // The date in this name gives the root "From Firefox backup 2026-12-01".
        backup = dir.filePath("profile/bookmarkbackups/bookmarks-2026-12-01_1_x.json");
        testutil::writeAll(backup, kBackup);
        // The picker refuses to fill the data-file field with this path (see
        // PickersFillTheFields...).
        setup.currentDataFile = dir.filePath("Record.LKB");
        setup.rootNameExists = [this](const QString &name) { return rootNames.contains(name); };
        // Records the imported tree and returns an empty message; the tests then find the dialog
        // Accepted.
        setup.attach = [this](DetachedFolder root) {
            attachedName = QString::fromStdString(root->name);
            attachedTree = treeText(root.get());
            ++attached;
            return QString();
        };
        setup.favoritesFolder = [this] { return favorites; };
        // Fixed paths that need not exist: they only fill the fields when the dialog opens, and
        // tests that import replace them.
        setup.firefoxDatabase = [] { return QStringLiteral("/profile/places.sqlite"); };
        setup.firefoxBackup = [] { return QStringLiteral("/profile/bookmarkbackups/bookmarks-2026-12-01.jsonlz4"); };
        setup.chromiumFile = [] { return QStringLiteral("/home/me/.config/chromium/Default/Bookmarks"); };
        setup.firefoxRunning = [this] { return firefoxRunning; };
        setup.databaseLocked = [this](const QString &) { return databaseLocked; };
    }

    // Shown without exec(), so the test keeps control and drives the widgets directly.
    std::unique_ptr<TfrmImport> open()
    {
        auto dialog = std::make_unique<TfrmImport>(setup, owner.get());
        dialog->show();
        return dialog;
    }

    QTemporaryDir dir;
    std::unique_ptr<QWidget> owner;
    // Paths of the sample sources written in SetUp.
    QString favorites, html, chromium, xbel, database, backup;
    ImportSetup setup;
    QStringList rootNames;
    bool firefoxRunning = false;
    bool databaseLocked = false;
    int attached = 0;
    QString attachedName;
    std::string attachedTree;
};

TEST_F(ImportDialog, OpensOnABrowserOfThisComputerWithDefaultsAndEnablesOneSourceAtATime)
{
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "导入");
    EXPECT_TRUE(d->m_rbFF->isChecked());
    EXPECT_EQ(d->m_edtRootName->text(), "From Mozilla Firefox");
    EXPECT_EQ(d->m_edtIEFolder->text(), favorites);
    EXPECT_EQ(d->m_edtFFFile->text(), "/profile/places.sqlite");
    EXPECT_EQ(d->m_edtFFBackupFile->text(), "/profile/bookmarkbackups/bookmarks-2026-12-01.jsonlz4");
    EXPECT_EQ(d->m_edtChromiumFile->text(), "/home/me/.config/chromium/Default/Bookmarks");
    EXPECT_TRUE(d->m_edtCommonFile->text().isEmpty());
    EXPECT_TRUE(d->m_edtXBELFile->text().isEmpty());
    EXPECT_TRUE(d->m_edtURLFile->text().isEmpty());

    const struct {
        QRadioButton *radio;
        QLineEdit *edit;
        QPushButton *picker;
    } rows[] = {{d->m_rbIE, d->m_edtIEFolder, d->m_btnIESel},
                {d->m_rbFF, d->m_edtFFFile, d->m_btnFFSel},
                {d->m_rbFFBackup, d->m_edtFFBackupFile, d->m_btnFFBackupSel},
                {d->m_rbChromium, d->m_edtChromiumFile, d->m_btnChromiumSel},
                {d->m_rbCommon, d->m_edtCommonFile, d->m_btnCommonSel},
                {d->m_rbXBEL, d->m_edtXBELFile, d->m_btnXBELSel},
                {d->m_rbLKB, d->m_edtURLFile, d->m_btnURLSel}};
    // Checks each radio in turn. Only its own row's edit and picker are enabled, and only that
    // edit has the ToolTipBase background; every other edit has the Button colour.
    for (const auto &selected : rows) {
        selected.radio->setChecked(true);
        for (const auto &row : rows) {
            const bool on = &row == &selected;
            EXPECT_EQ(row.edit->isEnabled(), on) << row.edit->objectName().toStdString();
            EXPECT_EQ(row.picker->isEnabled(), on);
            EXPECT_EQ(row.edit->palette().color(QPalette::Base),
                      QPalette().color(on ? QPalette::ToolTipBase : QPalette::Button));
        }
    }
}

// Firefox's bookmarks when this computer has them, else Chromium's, else
// a bookmark HTML file; the source last imported from before all.
TEST_F(ImportDialog, OpensOnTheSourceLastUsedElseOnABrowsersBookmarks)
{
    // firefox and chromium say whether a browser's file is found. last names the radio used last,
    // and opened is the radio the dialog must open on.
    const struct {
        bool firefox, chromium;
        const char *last;
        const char *opened;
    } cases[] = {
        {true, true, "", "m_rbFF"},
        {false, true, "", "m_rbChromium"},
        {false, false, "", "m_rbCommon"},
        {true, true, "m_rbXBEL", "m_rbXBEL"},
        {false, false, "m_rbIE", "m_rbIE"},
    };
    for (const auto &c : cases) {
        // The lambdas capture c by reference. That is valid because the dialog opens and is
        // checked within the same iteration.
        setup.firefoxDatabase = [&c] { return c.firefox ? QStringLiteral("/p/places.sqlite") : QString(); };
        setup.chromiumFile = [&c] { return c.chromium ? QStringLiteral("/c/Default/Bookmarks") : QString(); };
        setup.lastSource = c.last;
        // A last path is given only together with a last source.
        setup.lastPath = QString(c.last).isEmpty() ? QString() : xbel;
        auto d = open();
        // The radio buttons' object names equal their member names, so findChild finds them by the
        // names in the cases.
        EXPECT_TRUE(d->findChild<QRadioButton *>(c.opened)->isChecked()) << c.opened;
    }
}

// The root folder's name stands in the dialog, free of the names at hand:
// the same file imports again beside the first, under a name of its own.
TEST_F(ImportDialog, TheRootFoldersNameIsFreeOrTypedAndCheckedAsATypedName)
{
    // Both "From bookmarks.html" and "(2)" are taken, so the free name is "(3)". Opening on
    // Firefox first keeps this away from the name given on opening.
    rootNames = {"From bookmarks.html", "From bookmarks.html (2)", "Taken"};
    auto d = open();
    d->m_rbCommon->setChecked(true);
    d->m_edtCommonFile->setText(html);
    EXPECT_EQ(d->m_edtRootName->text(), "From bookmarks.html (3)");
    // bookmarks.xbel clashes with nothing, so it gets no number.
    d->m_edtCommonFile->setText(xbel);  // another file, another name
    EXPECT_EQ(d->m_edtRootName->text(), "From bookmarks.xbel");
    d->m_edtCommonFile->setText(html);
    // OK attaches under the name shown, with no message, and closes the dialog as Accepted.
    d->m_btnOK->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(attachedName, "From bookmarks.html (3)");
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // A name typed keeps the rules of a folder name typed in Linkery.
    const struct {
        // Empty or blank names, a 33-character name, a slash and a taken name are each refused
        // with one message. " Mine " is imported with its spaces kept.
        QString typed;
        QString message;  // empty: imported under it
    } typed[] = {
        {"", "请给新的根文件夹起个名称。"},
        {"   ", "请给新的根文件夹起个名称。"},
        {QString(33, 'n'), "The name is too long!"},
        {"a/b", "Name cannot contain any of following characters:\n\\ / : * ? \" < > |"},
        {"Taken", "Folder name - \"Taken\" has existed!"},
        {" Mine ", ""},
    };
    for (const auto &c : typed) {
        attachedName.clear();
        d = open();
        d->m_rbCommon->setChecked(true);
        d->m_edtCommonFile->setText(html);
        d->m_edtRootName->setText(c.typed);
        // Once a name is typed, changing the file no longer rewrites it.
        d->m_edtCommonFile->setText(html + " ");  // a later change of the file keeps what was typed
        d->m_edtCommonFile->setText(html);
        EXPECT_EQ(d->m_edtRootName->text(), c.typed);
        d->m_btnOK->click();
        const QList<ShownMessage> boxes = shown();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
            EXPECT_EQ(attachedName, c.typed);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1) << c.typed.toStdString();
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_TRUE(attachedName.isEmpty());
        // A refused name leaves the dialog open, so the user can correct it.
        EXPECT_TRUE(d->isVisible());
    }
}

TEST_F(ImportDialog, ChecksOfOkInOrderKeepTheDialogOpen)
{
    const QString lkb = dir.filePath("Other.LKB");
    SaveDataFile(lkb, URLBOOK_T());
    const QString missing = dir.filePath("missing");
    const struct {
        // The index picks the matching entries of radios and edits below, whose orders agree.
        int source;  // 0 favorites, 1 Firefox, 2 HTML, 3 data file, 4 Firefox backup, 5 Chromium, 6 XBEL
        QString path;
        QStringList roots;
        bool running;
        const char *message;
    } cases[] = {
        {0, missing, {}, false, "The folder does not exist!"},
        {0, html, {}, false, "The folder does not exist!"},
        {1, missing, {}, true, "The file does not exist!"},
        {1, html, {}, true, "Firefox is running, please close it firstly !"},
        {2, "", {}, false, "The file does not exist!"},
        {3, favorites, {}, false, "The file does not exist!"},
        {4, missing, {}, false, "The file does not exist!"},
        {5, favorites, {}, false, "The file does not exist!"},
        {6, "", {}, false, "The file does not exist!"},
    };
    // The Firefox rows set Firefox running: a missing file is reported before Firefox is, and the
    // running message appears only once the file exists. Giving a folder where a file is asked
    // for, or a file where a folder is asked for, counts as "does not exist".
    for (const auto &c : cases) {
        rootNames = c.roots;
        firefoxRunning = c.running;
        auto d = open();
        QRadioButton *radios[] = {d->m_rbIE,  d->m_rbFF,       d->m_rbCommon,  d->m_rbLKB,
                                  d->m_rbFFBackup, d->m_rbChromium, d->m_rbXBEL};
        QLineEdit *edits[] = {d->m_edtIEFolder,     d->m_edtFFFile,       d->m_edtCommonFile, d->m_edtURLFile,
                              d->m_edtFFBackupFile, d->m_edtChromiumFile, d->m_edtXBELFile};
        radios[c.source]->setChecked(true);
        edits[c.source]->setText(c.path);
        d->m_btnOK->click();
        const QList<ShownMessage> boxes = shown();
        ASSERT_EQ(boxes.size(), 1) << c.message;
        EXPECT_EQ(boxes[0].kind, MsgKind::Error);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
        // A refused path stays in its field.
        EXPECT_EQ(edits[c.source]->text(), c.path);
    }
    // A name that differs in letter case is no clash.
    rootNames = {"From internet explorer"};
    // The Favorites row is already filled, so OK goes straight to the name check. "From internet
    // explorer" is taken, yet "From Internet Explorer" passes.
    auto d = open();
    d->m_rbIE->setChecked(true);
    d->m_btnOK->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(attachedName, "From Internet Explorer");
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

TEST_F(ImportDialog, PickersFillTheFieldsButNotWithTheOpenDataFile)
{
    auto d = open();
    d->m_rbLKB->setChecked(true);
    // Choosing the open data file gives a warning and leaves the field empty.
    platform::testing::setNextPath(setup.currentDataFile);
    d->m_btnURLSel->click();
    const QList<ShownMessage> boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, MsgKind::Warning);
    EXPECT_EQ(boxes[0].text, "The file is same as current file!");
    EXPECT_TRUE(d->m_edtURLFile->text().isEmpty());

    const QString other = dir.filePath("Other.LKB");
    platform::testing::setNextPath(other);
    d->m_btnURLSel->click();
    EXPECT_EQ(d->m_edtURLFile->text(), other);

    d->m_rbCommon->setChecked(true);
    platform::testing::setNextPath(html);
    d->m_btnCommonSel->click();
    EXPECT_EQ(d->m_edtCommonFile->text(), html);
    const QList<platform::FileRequest> requests = platform::testing::takeFileRequests();
    // Two data-file picks and one HTML pick; the third request is the HTML picker, whose filter
    // offers *.html.
    ASSERT_EQ(requests.size(), 3);
    EXPECT_TRUE(requests[2].filter.contains("*.html"));

    // The new sources' pickers, each with its own kind of file; the backup
    // picker starts in the backups of the database's profile.
    const struct {
        QRadioButton *radio;
        QPushButton *picker;
        QLineEdit *edit;
        QString chosen;
        const char *filter;
    } pickers[] = {{d->m_rbFFBackup, d->m_btnFFBackupSel, d->m_edtFFBackupFile, backup, "*.jsonlz4"},
                   {d->m_rbChromium, d->m_btnChromiumSel, d->m_edtChromiumFile, chromium, "Bookmarks"},
                   {d->m_rbXBEL, d->m_btnXBELSel, d->m_edtXBELFile, xbel, "*.xbel"}};
    // The backup field is cleared, so the picker's starting folder can come only from the database
    // path: its profile's bookmarkbackups folder.
    d->m_edtFFFile->setText(database);
    d->m_edtFFBackupFile->clear();
    for (const auto &p : pickers) {
        p.radio->setChecked(true);
        platform::testing::setNextPath(p.chosen);
        p.picker->click();
        EXPECT_EQ(p.edit->text(), p.chosen);
        const QList<platform::FileRequest> asked = platform::testing::takeFileRequests();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].filter.contains(p.filter)) << asked[0].filter.toStdString();
        if (p.picker == d->m_btnFFBackupSel) {
            EXPECT_EQ(asked[0].directory, dir.filePath("profile/bookmarkbackups"));
        }
    }
}

TEST_F(ImportDialog, EachSourceImportsThroughTheDialog)
{
    // Bookmark HTML.
    auto d = open();
    d->m_rbCommon->setChecked(true);
    d->m_edtCommonFile->setText(html);
    d->m_btnOK->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(attachedName, "From bookmarks.html");
    EXPECT_EQ(attachedTree, "F/\n  a | https://a/ | \n");

    // The new sources, each with its own root folder name.
    const struct {
        // Member pointers let one loop drive each source's radio and edit.
        QRadioButton *TfrmImport::*radio;
        QLineEdit *TfrmImport::*edit;
        QString path;
        const char *root;
        const char *tree;
    } files[] = {
        {&TfrmImport::m_rbChromium, &TfrmImport::m_edtChromiumFile, chromium, "From Bookmarks", "Bar/\n  c | https://c/ | \n"},
        {&TfrmImport::m_rbXBEL, &TfrmImport::m_edtXBELFile, xbel, "From bookmarks.xbel", "X/\n  x | https://x/ | \n"},
        {&TfrmImport::m_rbFFBackup, &TfrmImport::m_edtFFBackupFile, backup, "From Firefox backup 2026-12-01",
         "toolbar/\n  b | https://b/ | \n"},
    };
    for (const auto &f : files) {
        d = open();
        (d.get()->*f.radio)->setChecked(true);
        (d.get()->*f.edit)->setText(f.path);
        d->m_btnOK->click();
        EXPECT_TRUE(shown().isEmpty()) << f.root;
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(attachedName, f.root);
        EXPECT_EQ(attachedTree, f.tree);
    }

    // A data file guarded by a password (MD5 of "abc"): asked for, then merged.
    const QString lkb = dir.filePath("Other.LKB");
    {
        URLBOOK_T other;
        other.password = "9098b617171e5464c43a69093fed6963";
        item(folder(other.folders, "G"), "g", "https://g/");
        SaveDataFile(lkb, other);
    }
    d = open();
    d->m_rbLKB->setChecked(true);
    d->m_edtURLFile->setText(lkb);
    // Armed before the click, because OK blocks while the prompt is open.
    onPasswordPrompt([](TfrmEntry *entry) {
        entry->m_edtPwd->setText("abc");
        entry->m_btnOk->click();
    });
    d->m_btnOK->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(attachedName, "From Other.LKB");
    EXPECT_EQ(attachedTree, "G/\n  g | https://g/ | \n");
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // Refusing the password adds nothing and says nothing.
    attached = 0;
    d = open();
    d->m_rbLKB->setChecked(true);
    d->m_edtURLFile->setText(lkb);
    onPasswordPrompt([](TfrmEntry *entry) { entry->m_btnCancel->click(); });
    d->m_btnOK->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(attached, 0);
}

// What the dialog attaches keeps the limits of typed text, and the dialog
// says what it cut.
TEST_F(ImportDialog, WhatItAttachesKeepsTheFieldLimits)
{
    const QString longHtml = dir.filePath("long.html");
    // A 1000-character title. It is attached cut to 255 characters, and one message counts the cut
    // texts.
    testutil::writeAll(longHtml, "<DL><p>\n<DT><A HREF=\"https://l/\">" + QByteArray(1000, 't') + "</A>\n</DL><p>\n");
    auto d = open();
    d->m_rbCommon->setChecked(true);
    d->m_edtCommonFile->setText(longHtml);
    d->m_btnOK->click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(attachedTree, std::string(255, 't') + " | https://l/ | \n");
    const auto messages = shown();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith("1 text was longer than Linkery keeps and was cut"))
        << messages[0].text.toStdString();
}

TEST_F(ImportDialog, WhileFirefoxRunsItsNewestBackupIsOffered)
{
    // An older backup beside the 12-01 one, so the question must offer the newest.
    const QString older = dir.filePath("profile/bookmarkbackups/bookmarks-2026-11-30_1_y.json");
    testutil::writeAll(older, "{}");
    // Firefox seen running, then a database locked by a Firefox not seen.
    for (const platform::MsgAnswer answer : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
        // The No round has Firefox seen running. The Yes round has only the database locked, which
        // must lead to the same question.
        firefoxRunning = answer == platform::MsgAnswer::No;
        databaseLocked = !firefoxRunning;
        attached = 0;
        auto d = open();
        d->m_rbFF->setChecked(true);
        // Unlike the HTML path in the running case of ChecksOfOkInOrderKeepTheDialogOpen, this
        // database lies in a profile with backups, and the dialog asks rather than refusing.
        d->m_edtFFFile->setText(database);
        platform::testing::setNextAnswer(answer);
        d->m_btnOK->click();
        const QList<ShownMessage> boxes = shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].kind, MsgKind::Question);
        EXPECT_EQ(boxes[0].text, "Firefox 正在运行，书签文件已被锁定，无法读取。\n\n是否导入 Firefox 最新的书签备份？\n" + backup);
        // No keeps the dialog open with nothing attached. Yes imports that backup and closes the
        // dialog.
        if (answer == platform::MsgAnswer::No) {
            EXPECT_EQ(attached, 0);
            EXPECT_TRUE(d->isVisible());
        } else {
            EXPECT_EQ(attached, 1);
            EXPECT_EQ(attachedName, "From Firefox backup 2026-12-01");
            EXPECT_EQ(attachedTree, "toolbar/\n  b | https://b/ | \n");
            EXPECT_EQ(d->result(), QDialog::Accepted);
        }
    }
}

TEST_F(ImportDialog, AFailureAfterTheChecksIsToldAndTheDialogStaysUsable)
{
    const QString notSqlite = dir.filePath("places.sqlite");
    // 2048 bytes that are not SQLite, so opening the file gives an SQL error.
    testutil::writeAll(notSqlite, QByteArray(2048, 'z'));
    const QString damaged = dir.filePath("Damaged.LKB");
    // Data-file text that fails to load as a data file.
    testutil::writeAll(damaged, "22 serialization::archive 5 0 0 0  0 0 9");
    const struct {
        QRadioButton *TfrmImport::*radio;
        QLineEdit *TfrmImport::*edit;
        QString path;
        QString message;
    } cases[] = {
        {&TfrmImport::m_rbFF, &TfrmImport::m_edtFFFile, notSqlite, "SQL error: file is not a database"},
        {&TfrmImport::m_rbLKB, &TfrmImport::m_edtURLFile, damaged, "The data file \"" + damaged + "\" cannot be read"},
        {&TfrmImport::m_rbXBEL, &TfrmImport::m_edtXBELFile, html, "The file \"" + html + "\" is not a readable XBEL file"},
        {&TfrmImport::m_rbChromium, &TfrmImport::m_edtChromiumFile, html, "The file \"" + html + "\" is not a Chromium"},
        {&TfrmImport::m_rbFFBackup, &TfrmImport::m_edtFFBackupFile, chromium, "The file \"" + chromium + "\" is not a Firefox"},
    };
    for (const auto &c : cases) {
        auto d = open();
        (d.get()->*c.radio)->setChecked(true);
        (d.get()->*c.edit)->setText(c.path);
        d->m_btnOK->click();
        const QList<ShownMessage> boxes = shown();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].text.startsWith(c.message)) << boxes[0].text.toStdString();
        EXPECT_EQ(attached, 0);
        EXPECT_TRUE(d->isVisible());
        // After the failure OK stays enabled and no progress window is left showing, so the user
        // can try again.
        EXPECT_TRUE(d->m_btnOK->isEnabled());
        EXPECT_EQ(d->result(), QDialog::Rejected);
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                                [](QWidget *w) { return qobject_cast<TfrmProgress *>(w) && w->isVisible(); }),
                  0);
    }
}

TEST(ProgressWindow, WorkRunsOffTheInterfaceThreadAndTheBarFollowsIt)
{
    QWidget owner;
    QThread *worker = nullptr;
    int barSeen = 0;
    // RunWithProgress returns only after the work has ended, so worker is set by the time it is
    // checked.
    RunWithProgress(&owner, [&](const ImportControl &control) {
        worker = QThread::currentThread();
        for (int i = 0; i <= 10; ++i) {
            control.report(i, 10);
            QThread::msleep(20);
        }
    });
    EXPECT_NE(worker, nullptr);
    EXPECT_NE(worker, QThread::currentThread());

    // Closing the window asks the work to stop; the work sees it.
    bool sawCancel = false;
    // Fires during the second RunWithProgress, after report(1, 2). It reads the bar and label,
    // then closes the window, which must set the cancel flag.
    QTimer::singleShot(50, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<TfrmProgress *>(w)) {
                barSeen = p->m_pbHandle->value();
                EXPECT_EQ(p->m_lblProgress->text(), "进程 ...");
                p->close();
            }
    });
    RunWithProgress(&owner, [&](const ImportControl &control) {
        control.report(1, 2);
        // At most 500 × 10 ms, about 5 s, so the test ends even if cancelling never arrives.
        for (int i = 0; i < 500 && !control.cancelled(); ++i)
            QThread::msleep(10);
        sawCancel = control.cancelled();
    });
    EXPECT_TRUE(sawCancel);
    // report(1, 2) must have moved the bar past its start value.
    EXPECT_GT(barSeen, TfrmProgress::kStart);
}

TEST(ExportDialog, ChecksTheDestinationWritesAndTellsFailures)
{
    platform::testing::reset();
    QTemporaryDir dir;
    URLBOOK_T book;
    item(folder(book.folders, "F"), "t", "https://t/");
    QWidget owner;
    auto open = [&] {
        // The dialog gets a function that lists the book in preorder, and it calls that function
        // when writing.
        auto d = std::make_unique<TfrmExport>([&book] { return BookPreorder(book); }, &owner);
        d->show();
        return d;
    };
    auto d = open();
    EXPECT_EQ(d->windowTitle(), "输出");
    // It opens on one bookmark HTML file, the file every browser imports.
    EXPECT_TRUE(d->m_rbSingle->isChecked());
    // recall selects the radio of that object name, here XBEL.
    d->recall("m_rbXBEL", QString());
    EXPECT_TRUE(d->m_rbXBEL->isChecked());
    d->m_edtFolder->setText(dir.filePath("missing"));
    d->m_btnOK->click();
    QList<ShownMessage> boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "The destination folder does not exist!");
    EXPECT_TRUE(d->isVisible());

    d->m_edtFolder->setText(dir.path());
    d->m_rbSingle->setChecked(true);
    // Single-file mode writes Linkery_Bookmarks.html into the chosen folder.
    d->m_btnOK->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(testutil::readAll(dir.filePath("Linkery_Bookmarks.html")).contains("https://t/"));

    d = open();
    d->m_edtFolder->setText(dir.path());
    d->m_rbXBEL->setChecked(true);
    d->m_btnOK->click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_TRUE(testutil::readAll(dir.filePath("Linkery_Bookmarks.xbel")).contains("<bookmark href=\"https://t/\">"));
    // The item count and the written path that the window reports afterwards.
    EXPECT_EQ(d->exportResult().items, 1);  // what the window then tells
    EXPECT_EQ(d->writtenPath(), QFileInfo(dir.filePath("Linkery_Bookmarks.xbel")).absoluteFilePath());

    d = open();
    // Individual mode makes a folder per bookmark folder, so a file named F blocks folder F. The
    // message carries the system's EEXIST text.
    testutil::writeAll(dir.filePath("F"), "a file where the folder would go");
    d->m_edtFolder->setText(dir.path());
    d->m_rbIndividual->setChecked(true);
    d->m_btnOK->click();
    boxes = shown();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].text, "无法写入 " + dir.filePath("F") + ": " + QString::fromLocal8Bit(std::strerror(EEXIST)));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Rejected);

    // The folder picker fills the field, and its caption asks for a directory.
    platform::testing::setNextPath(dir.path());
    d->m_btnFolder->click();
    EXPECT_EQ(d->m_edtFolder->text(), dir.path());
    EXPECT_EQ(platform::testing::takeFileRequests().front().caption, "请选择目录");
}

}  // namespace
