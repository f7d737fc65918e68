#include "desktop/frmabout.h"
#include "desktop/help.h"
#include "platform/desktopservices.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

class HelpAndAbout : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::testing::reset();
        platform::testing::resetOpenRecording();
    }
    QStringList shownTexts()
    {
        QStringList texts;
        for (const platform::ShownMessage &shown : platform::testing::takeShownMessages())
            texts << shown.text;
        return texts;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(HelpAndAbout, HelpOpensTheManualOrSaysItFailed)
{
    const QString manual = dir.filePath(QStringLiteral("help/index.html"));

    // No manual: nothing is handed to the desktop.
    EXPECT_FALSE(OpenHelp(nullptr, dir.path()));
    EXPECT_TRUE(platform::testing::takeOpenedUrls().isEmpty());
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("打开帮助文件失败！")});

    QDir().mkpath(QFileInfo(manual).path());
    QFile(manual).open(QIODevice::WriteOnly);
    EXPECT_TRUE(OpenHelp(nullptr, dir.path()));
    EXPECT_EQ(platform::testing::takeOpenedUrls(), QList<QUrl>{QUrl::fromLocalFile(QFileInfo(manual).canonicalFilePath())});
    EXPECT_TRUE(shownTexts().isEmpty());

    // The desktop has no handler for it.
    platform::testing::setNextOpenResult(false);
    EXPECT_FALSE(OpenHelp(nullptr, dir.path()));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("打开帮助文件失败！")});
}

TEST_F(HelpAndAbout, AboutBoxShowsVersionsAndTheDataFileInUse)
{
    const QString dataFile = QStringLiteral("/home/li/收藏/Record.LKB");
    TfrmAbout about(dataFile);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Linkery"));
    EXPECT_EQ(about.m_lblName->text(), QStringLiteral("Linkery"));
    EXPECT_TRUE(about.m_lblVersion->text().startsWith(QStringLiteral("版本 "))) << about.m_lblVersion->text().toStdString();
    const QString libraries = about.m_lblLibraries->text();
    EXPECT_TRUE(libraries.contains(QStringLiteral("Qt ") + QString::fromLatin1(qVersion())));
    EXPECT_TRUE(libraries.contains(QStringLiteral("SQLite ") + QString::fromLatin1(sqlite3_libversion())));
    EXPECT_TRUE(libraries.contains(QRegularExpression(QStringLiteral("Boost 1\\.\\d+\\.\\d+")))) << libraries.toStdString();
    EXPECT_EQ(about.m_edtDataFile->text(), dataFile);
    EXPECT_TRUE(about.m_edtDataFile->isReadOnly());
    EXPECT_TRUE(about.m_lblLink->text().contains(TfrmAbout::HomePage));
}

TEST_F(HelpAndAbout, LinkOpensInTheDesktopsBrowserOrSaysThereIsNone)
{
    TfrmAbout about(QStringLiteral("/tmp/Record.LKB"));
    emit about.m_lblLink->linkActivated(TfrmAbout::HomePage);
    EXPECT_EQ(platform::testing::takeOpenedUrls(), QList<QUrl>{QUrl(TfrmAbout::HomePage)});
    EXPECT_TRUE(shownTexts().isEmpty());

    platform::testing::setNextOpenResult(false);
    emit about.m_lblLink->linkActivated(TfrmAbout::HomePage);
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("No Web browser could be located.")});
}
