#include "exchange/exchanger.h"
#include "exchange/frmexport.h"
#include "exchange/frmimport.h"

#include "organise/folderviews.h"
#include "support/mainwindowfixture.h"
#include "support/testutil.h"

#include <QAction>
#include <QDialog>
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
    QTreeWidget *tree() { return window->views().tree(); }

    // Runs "导入..." and imports the file through the dialog.
    void importThroughMenu(const char *source, const char *field, const QString &path)
    {
        testutil::onNextModal([&](QWidget *dialog) {
            dialog->findChild<QRadioButton *>(source)->setChecked(true);
            dialog->findChild<QLineEdit *>(field)->setText(path);
            dialog->findChild<QPushButton *>("m_btnOK")->click();
            if (dialog->isVisible())  // refused: the dialog stays open
                static_cast<QDialog *>(dialog)->reject();
        });
        testutil::action(*window, "m_muiImport")->trigger();
    }

    void exportThroughMenu(bool single, const QString &destination)
    {
        testutil::onNextModal([&](QWidget *dialog) {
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
    EXPECT_FALSE(testutil::action(*window, "m_muiNewURL")->isEnabled());
    const QString html = dir.filePath("b.html");
    testutil::writeAll(html, "<DL><DT><H3>F</H3><DL><DT><A HREF=\"https://f/\">f</A></DL><DT><A HREF=\"u\">top</A></DL>");

    importThroughMenu("m_rbCommon", "m_edtCommonFile", html);
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
    ASSERT_EQ(window->views().book().folders.size(), 1u);
    EXPECT_EQ(treeText(window->views().book().folders), "From b.html/\n  F/\n    f | https://f/ | \n  top | u | \n");
    EXPECT_EQ(testutil::treeTexts(tree()), QStringList({"From b.html", "F"}));
    EXPECT_EQ(tree()->currentItem()->text(0), "From b.html");
    EXPECT_EQ(testutil::captions(window->views().list()), QStringList({"F", "top"}));
    EXPECT_TRUE(testutil::action(*window, "m_muiNewURL")->isEnabled());

    // Again: the name is taken now.
    importThroughMenu("m_rbCommon", "m_edtCommonFile", html);
    EXPECT_EQ(testutil::messageTexts(), QStringList("Folder name - \"From b.html\" has existed!"));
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
    exportThroughMenu(false, out);
    exportThroughMenu(true, out);
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
    EXPECT_TRUE(QFileInfo(out + "/A").isDir());
    EXPECT_EQ(testutil::readAll(out + "/b & _c_/x _y_.url"), "[InternetShortcut]\r\nURL=https://x/?a=1&b=2\r\n");
    EXPECT_TRUE(QFileInfo::exists(out + "/b & _c_/Sub/中文.url"));

    importThroughMenu("m_rbCommon", "m_edtCommonFile", out + "/Linkery_Bookmarks.html");
    ASSERT_EQ(window->views().book().folders.size(), 3u);
    // In the tree's order: A before b.
    EXPECT_EQ(treeText(window->views().book().folders.back()),
              "A/\nb & <c>/\n  Sub/\n    中文 | https://中文.example/ | \n  x \"y\" | https://x/?a=1&b=2 | line 1\r\nline 2\n");

    importThroughMenu("m_rbIE", "m_edtIEFolder", out);
    const std::string withImports = treeText(window->views().book().folders);
    const std::string favorites = treeText(window->views().book().folders.back());
    // In the file system's order.
    for (const char *line : {"A/\n", "b & _c_/\n", "  Sub/\n", "    中文.url | https://中文.example/ | \n",
                             "  x _y_.url | https://x/?a=1&b=2 | \n"})
        EXPECT_NE(favorites.find(line), std::string::npos) << line << " in\n" << favorites;

    ASSERT_TRUE(window->close());  // saves the book
    window.reset();
    window = std::make_unique<TfrmMain>(folderPath);
    EXPECT_EQ(treeText(window->views().book().folders), withImports);
    EXPECT_EQ(testutil::childTexts(tree(), nullptr),
              QStringList({"A", "b & <c>", "From Internet Explorer", "From Linkery_Bookmarks.html"}));
    EXPECT_TRUE(testutil::messageTexts().isEmpty());
}

}  // namespace
