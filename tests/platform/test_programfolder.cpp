/*
 * Checks where the program keeps its files and where it finds its manual, with every folder built
 * under a temporary folder. ChooseProgramFolder gives the executable's folder when that folder can
 * be written and does not look installed. Otherwise it gives a user data folder, which it creates,
 * and falls back to the executable's folder when that cannot be made. Results end in a single '/'.
 * HelpFile looks beside the program before the installation's share folder and prefers a manual in
 * the requested language.
 */
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::ChooseProgramFolder;

namespace {

struct Folders {
    QTemporaryDir dir;
    // The constructor makes bin but not the data folder, so the tests can see whether
    // ChooseProgramFolder creates it.
    QString executable = dir.filePath(QStringLiteral("bin"));
    QString userData = dir.filePath(QStringLiteral("home/.local/share/Linkery"));
    Folders() { QDir().mkpath(executable); }
};

}  // namespace

TEST(ProgramFolder, WritableCopyKeepsItsFilesBesideTheExecutable)
{
    Folders folders;
    // With no third argument the real write test runs on bin.
    EXPECT_EQ(ChooseProgramFolder(folders.executable, folders.userData), folders.executable + '/');
    EXPECT_FALSE(QFileInfo::exists(folders.userData)) << "nothing is made in the user's data folder";
    EXPECT_TRUE(QDir(folders.executable).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "the write test leaves no file behind";
}

TEST(ProgramFolder, InstalledCopyUsesTheUserDataFolderAndCreatesIt)
{
    Folders folders;
    // Passed as the third argument, this answers every write test with false, so the executable's
    // folder counts as unwritable.
    auto readOnly = [](const QString &) { return false; };
    EXPECT_EQ(ChooseProgramFolder(folders.executable, folders.userData, readOnly), folders.userData + '/');
    EXPECT_TRUE(QFileInfo(folders.userData).isDir());
    // A trailing slash given is not doubled.
    EXPECT_EQ(ChooseProgramFolder(folders.executable, folders.userData + '/', readOnly), folders.userData + '/');
}

TEST(ProgramFolder, InstallationLayoutUsesTheUserDataFolderEvenWhenWritable)
{
    Folders folders;  // bin/ of an installation under the temporary folder
    // A share/linkery/help folder beside bin makes the layout look installed.
    QDir().mkpath(folders.dir.filePath(QStringLiteral("share/linkery/help")));
    EXPECT_TRUE(platform::IsInstalledCopy(folders.executable));
    EXPECT_EQ(ChooseProgramFolder(folders.executable, folders.userData), folders.userData + '/');
}

TEST(ProgramFolder, UncreatableUserDataFolderFallsBackToTheExecutableFolder)
{
    Folders folders;
    const QString blocker = folders.dir.filePath(QStringLiteral("home"));
    // A plain file named home makes the data folder's parent impossible to create.
    QFile file(blocker);  // a file where the data folder's parent should be
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    auto readOnly = [](const QString &) { return false; };
    EXPECT_EQ(ChooseProgramFolder(folders.executable, folders.userData, readOnly), folders.executable + '/');
    // An empty user data path falls back the same way.
    EXPECT_EQ(ChooseProgramFolder(folders.executable, QString(), readOnly), folders.executable + '/');
}

TEST(ProgramFolder, WriteTestFailsForAMissingFolder)
{
    QTemporaryDir dir;
    EXPECT_TRUE(platform::CanWriteFolder(dir.path()));
    EXPECT_FALSE(platform::CanWriteFolder(dir.filePath(QStringLiteral("missing"))));
}

TEST(ProgramFolder, ManualBesideTheProgramOrInTheInstallationsShareFolder)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    // With no manual in either place the result is empty.
    EXPECT_TRUE(platform::HelpFile(bin).isEmpty());

    const QString installed = dir.filePath(QStringLiteral("share/linkery/help/index.html"));
    QDir().mkpath(QFileInfo(installed).path());
    QFile(installed).open(QIODevice::WriteOnly);
    // Results are canonical paths, so the expected path goes through canonicalFilePath too.
    EXPECT_EQ(platform::HelpFile(bin), QFileInfo(installed).canonicalFilePath());

    const QString beside = dir.filePath(QStringLiteral("bin/help/index.html"));
    QDir().mkpath(QFileInfo(beside).path());
    QFile(beside).open(QIODevice::WriteOnly);
    EXPECT_EQ(platform::HelpFile(bin), QFileInfo(beside).canonicalFilePath()) << "a copy beside the program comes first";
}

// The manual of the language spoken first, wherever it lies; the Chinese one
// when there is none in that language.
TEST(ProgramFolder, ManualOfTheLanguageFirst)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin"));
    auto make = [&dir](const char *relative) {
        const QString path = dir.filePath(QString::fromLatin1(relative));
        QDir().mkpath(QFileInfo(path).path());
        QFile(path).open(QIODevice::WriteOnly);
        return QFileInfo(path).canonicalFilePath();
    };
    const QString chinese = make("bin/help/index.html");
    // With only the copy beside the program and no English manual anywhere, that copy is returned.
    EXPECT_EQ(platform::HelpFile(bin, QStringLiteral("en")), chinese);
    const QString installedEnglish = make("share/linkery/help/en/index.html");
    // An English manual in the share folder outranks the copy beside the program.
    EXPECT_EQ(platform::HelpFile(bin, QStringLiteral("en")), installedEnglish);
    // Without a language the copy beside the program still wins.
    EXPECT_EQ(platform::HelpFile(bin), chinese);
    const QString english = make("bin/help/en/index.html");
    EXPECT_EQ(platform::HelpFile(bin, QStringLiteral("en")), english);
}
