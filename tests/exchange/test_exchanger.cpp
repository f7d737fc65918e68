/*
 * Drives the main window's import and export commands through their modal dialogs and checks what
 * results: the book's folders, the tree and list views, the status text, message boxes and files
 * on disk. Each fixture helper first registers an onNextModal handler that finds the dialog's
 * radio button and line edit by object name, fills them and clicks OK, and then triggers the menu
 * action that opens the dialog. If the dialog is still visible after OK, the handler rejects it so
 * that the test can go on. Platform test hooks queue message-box answers and record folders opened
 * on the desktop.
 */
#include "exchange/exchanger.h"
#include "exchange/frmexport.h"
#include "exchange/frmimport.h"

#include "organise/folderviews.h"
#include "support/mainwindowfixture.h"
#include "support/testutil.h"
#include "platform/desktopservices.h"
#include "platform/messagebox.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using testutil::folder;
using testutil::item;
using testutil::treeText;

namespace {

class ExchangeCommands : public testutil::MainWindowFixture {
protected:
    // The folder tree shown by the window's views.
    QTreeWidget *tree() { return window->views().tree(); }

    // Runs "导入..." and imports the file through the dialog.
    void importThroughMenu(const char *source, const char *field, const QString &path)
    {
        // The handler is registered before the action is triggered, so it acts on the dialog that
        // the trigger opens.
        testutil::onNextModal([&](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(source)->setChecked(true);
            dialog->findChild<QLineEdit *>(field)->setText(path);
            dialog->findChild<QPushButton *>("m_btnOK")->click();
            if (dialog->isVisible())  // refused: the dialog stays open
                static_cast<QDialog *>(dialog)->reject();
        });
        testutil::action(*window, "m_muiImport")->trigger();
    }

    // Opens the command's dialog and closes it again: the text of `field`
    // when it opened with `radio` chosen, else a note that it did not.
    QString openedOn(const char *command, const char *radio, const char *field)
    {
        QString text;
        testutil::onNextModal([&](QWidget *dialog) {
            // The text is captured by reference, so the caller sees what the handler read before
            // rejecting the dialog.
            text = dialog->findChild<QRadioButton *>(radio)->isChecked() ? dialog->findChild<QLineEdit *>(field)->text()
                                                                          : QStringLiteral("(another choice)");
            static_cast<QDialog *>(dialog)->reject();
        });
        testutil::action(*window, command)->trigger();
        return text;
    }

    void exportThroughMenu(bool single, const QString &destination)
    {
        testutil::onNextModal([&](QWidget *dialog) {
            // "Single" writes one Linkery_Bookmarks.html into the folder; the other mode writes a
            // folder and .url file for each folder and bookmark.
            dialog->findChild<QRadioButton *>(single ? "m_rbSingle" : "m_rbIndividual")->setChecked(true);
            dialog->findChild<QLineEdit *>("m_edtFolder")->setText(destination);
            dialog->findChild<QPushButton *>("m_btnOK")->click();
            if (dialog->isVisible())
                static_cast<QDialog *>(dialog)->reject();
        });
        testutil::action(*window, "m_muiExport")->trigger();
    }
};

TEST_F(ExchangeCommands, AnImportGoesLastAtTheRootLevelAndIsSelected)
{
    startWith([](URLBOOK_T &) {});
    // With no folder in the book, New URL stays disabled; after the import adds a root folder it
    // is enabled.
    EXPECT_FALSE(testutil::action(*window, "m_muiNewURL")->isEnabled());
    const QString html = dir.filePath("b.html");
    testutil::writeAll(html, "<DL><DT><H3>F</H3><DL><DT><A HREF=\"https://f/\">f</A></DL><DT><A HREF=\"u\">top</A></DL>");

    importThroughMenu("m_rbCommon", "m_edtCommonFile", html);
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
    ASSERT_EQ(window->views().book().folders.size(), 1u);
    EXPECT_EQ(treeText(window->views().book().folders), "From b.html/\n  F/\n    f | https://f/ | \n  top | u | \n");
    // The tree lists folders only; the list shows the selected import root's own contents, its
    // folder F and the bookmark top.
    EXPECT_EQ(testutil::treeTexts(tree()), QStringList({"From b.html", "F"}));
    EXPECT_EQ(tree()->currentItem()->text(0), "From b.html");
    EXPECT_EQ(testutil::captions(window->views().list()), QStringList({"F", "top"}));
    EXPECT_TRUE(testutil::action(*window, "m_muiNewURL")->isEnabled());

    // Again: beside the first, under a name of its own.
    importThroughMenu("m_rbCommon", "m_edtCommonFile", html);
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
    // A second import of the same file is given a " (2)" suffix instead of replacing or merging
    // with the first.
    EXPECT_EQ(testutil::childTexts(tree(), nullptr), QStringList({"From b.html", "From b.html (2)"}));
    EXPECT_EQ(tree()->currentItem()->text(0), "From b.html (2)");
}

TEST_F(ExchangeCommands, AnImportSaysWhatCameInAndTakesItsSortedPlace)
{
    startWith([](URLBOOK_T &book) {
        folder(book.folders, "A");
        folder(book.folders, "Z");
    });
    const QString html = dir.filePath("b.html");
    testutil::writeAll(html, "<DL><DT><H3>F</H3><DL><DT><A HREF=\"https://f/\">f</A></DL><DT><A HREF=\"u\">top</A></DL>");
    importThroughMenu("m_rbCommon", "m_edtCommonFile", html);
    // The counts leave out the import root: the file holds two bookmarks (f and top) but only one
    // folder, F.
    EXPECT_EQ(window->statusText(), "已导入 2 个书签、1 个文件夹到 \\From b.html");
    // The new root is placed in sorted order among the existing A and Z, not appended at the end.
    EXPECT_EQ(testutil::childTexts(tree(), nullptr), QStringList({"A", "From b.html", "Z"}));
    EXPECT_EQ(tree()->currentItem()->text(0), "From b.html");

    // Nothing of the format: refused with the file and the format named,
    // nothing added.
    const QString json = dir.filePath("given.html");
    testutil::writeAll(json, "{\"roots\": {}}");
    importThroughMenu("m_rbCommon", "m_edtCommonFile", json);
    EXPECT_EQ(testutil::messageTexts(),
              QStringList("The file \"" + json + "\" is not a bookmark HTML file: nothing in it is of that format."));
    // The count stays at three (A, Z and From b.html), so the refused file added nothing.
    EXPECT_EQ(window->views().book().folders.size(), 3u);

    // A bookmark file with nothing in it: an empty root, and said so.
    const QString empty = dir.filePath("empty.html");
    testutil::writeAll(empty, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n</DL><p>\n");
    importThroughMenu("m_rbCommon", "m_edtCommonFile", empty);
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
    // An empty bookmark file shows no message box; only the status line reports the empty folder
    // that was added.
    EXPECT_EQ(window->statusText(), "文件中没有书签：\\From empty.html 已作为空文件夹导入");
    EXPECT_EQ(tree()->currentItem()->text(0), "From empty.html");

    // The dialog opens on the source and file of the last import.
    EXPECT_EQ(openedOn("m_muiImport", "m_rbCommon", "m_edtCommonFile"), empty);
}

TEST_F(ExchangeCommands, AnExportAsksBeforeReplacingAFileRefusesTheDataFileAndOpensItsFolder)
{
    startWith([](URLBOOK_T &book) { item(folder(book.folders, "F"), "t", "https://t/"); });
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    const QString html = out + "/Linkery_Bookmarks.html";
    testutil::writeAll(html, "older");

    // Declined: the file stays.
    exportThroughMenu(true, out);
    // No answer is queued, so the replace question is declined and the old file keeps its content.
    EXPECT_EQ(testutil::messageTexts(), QStringList("文件 " + html + " 已存在，要替换它吗？"));
    EXPECT_EQ(testutil::readAll(html), "older");

    // Replaced, then its folder opened from the message.
    platform::testing::setOpenRecording(true);
    // Answers are used in order: Yes to the replace question, then OpenFolder on the message that
    // reports the export.
    platform::testing::setNextAnswer(platform::MsgAnswer::Yes);
    platform::testing::setNextAnswer(platform::MsgAnswer::OpenFolder);
    exportThroughMenu(true, out);
    // Two messages appear: the replace question and the report.
    EXPECT_EQ(testutil::messageTexts().size(), 2);
    EXPECT_TRUE(testutil::readAll(html).contains("https://t/"));
    EXPECT_EQ(window->statusText(), "已导出 1 个书签、1 个文件夹到 " + html);
    // OpenFolder opens the destination folder, not the exported file.
    EXPECT_EQ(platform::testing::takeOpenedUrls(), QList<QUrl>({QUrl::fromLocalFile(out)}));
    platform::testing::resetOpenRecording();

    // The dialog opens on the mode and folder of the last export.
    EXPECT_EQ(openedOn("m_muiExport", "m_rbSingle", "m_edtFolder"), out);

    // The open data file itself is never written over.
    QFile::remove(html);
    // The export path is made a link to the data file, so the check must recognise the data file
    // even when it is reached through a link.
    ASSERT_TRUE(QFile::link(window->dataFile(), html));
    const QByteArray book = testutil::readAll(window->dataFile());
    exportThroughMenu(true, out);
    const QStringList texts = testutil::messageTexts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains("is the book's own data file")) << texts[0].toStdString();
    // The data file is byte for byte what it was before the export was tried.
    EXPECT_EQ(testutil::readAll(window->dataFile()), book);
}

TEST_F(ExchangeCommands, BothExportsFollowTheTreeAndTheHtmlOneComesBackIdenticalAfterARestart)
{
    startWith([](URLBOOK_T &book) {
        URLFOLDER_T *b = folder(book.folders, "b & <c>");
        item(b, "x \"y\"", "https://x/?a=1&b=2", "line 1\r\nline 2");
        item(folder(b->folders, "Sub"), "中文", "https://中文.example/");
        folder(book.folders, "A");  // the tree shows it first
    });
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    // Both modes write into the same folder, the individual files first.
    exportThroughMenu(false, out);
    exportThroughMenu(true, out);
    // Each export says what it wrote and where.
    EXPECT_EQ(testutil::messageTexts(),
              QStringList({"已导出 2 个书签、3 个文件夹到 " + out, "已导出 2 个书签、3 个文件夹到 " + out + "/Linkery_Bookmarks.html"}));
    // The empty folder A is still made on disk.
    EXPECT_TRUE(QFileInfo(out + "/A").isDir());
    // In names, "&" is kept while "<", ">" and quotes become "_". The .url file holds only the
    // address in CRLF lines, so the remark is not carried over.
    EXPECT_EQ(testutil::readAll(out + "/b & _c_/x _y_.url"), "[InternetShortcut]\r\nURL=https://x/?a=1&b=2\r\n");
    EXPECT_TRUE(QFileInfo::exists(out + "/b & _c_/Sub/中文.url"));

    importThroughMenu("m_rbCommon", "m_edtCommonFile", out + "/Linkery_Bookmarks.html");
    ASSERT_EQ(window->views().book().folders.size(), 3u);
    // In the tree's order: A before b.
    EXPECT_EQ(treeText(window->views().book().folders.back()),
              "A/\nb & <c>/\n  Sub/\n    中文 | https://中文.example/ | \n  x \"y\" | https://x/?a=1&b=2 | line 1\r\nline 2\n");

    // A folder of .url files imports through the Internet Explorer choice, and its root is named
    // "From Internet Explorer".
    importThroughMenu("m_rbIE", "m_edtIEFolder", out);
    // A snapshot taken before the restart, to compare with the book that the new window loads.
    const std::string withImports = treeText(window->views().book().folders);
    const std::string favorites = treeText(window->views().book().folders.back());
    // In the file system's order.
    for (const char *line : {"A/\n", "b & _c_/\n", "  Sub/\n", "    中文.url | https://中文.example/ | \n",
                             "  x _y_.url | https://x/?a=1&b=2 | \n"})
        EXPECT_NE(favorites.find(line), std::string::npos) << line << " in\n" << favorites;

    ASSERT_TRUE(window->close());  // saves the book
    window.reset();
    // A new window on the same folder reads the saved book back.
    window = std::make_unique<TfrmMain>(folderPath);
    EXPECT_EQ(treeText(window->views().book().folders), withImports);
    // After the restart the roots appear sorted by name, the imports among them.
    EXPECT_EQ(testutil::childTexts(tree(), nullptr),
              QStringList({"A", "b & <c>", "From Internet Explorer", "From Linkery_Bookmarks.html"}));
    // Loading the saved book shows no messages.
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
}

}  // namespace
