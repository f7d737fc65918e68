/*
 * Finds the program's folders from the executable's folder. ChooseProgramFolder takes its
 * writability test as a parameter, and ProgramFolder feeds it the running application's paths.
 * HelpFile looks for the manual beside the executable, then in the installation's share folder.
 */
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace platform {

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

bool CanWriteFolder(const QString &folder)
{
    // The XXXXXX part is replaced with a unique suffix. open fails for a missing or read-only
    // folder.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".linkery-write-test-XXXXXX")));
    return probe.open();  // removed again when `probe` goes
}

bool IsInstalledCopy(const QString &executableFolder)
{
    return QFileInfo(QDir(executableFolder).filePath(QStringLiteral("../share/linkery"))).isDir();
}

QString ChooseProgramFolder(const QString &executableFolder, const QString &userDataFolder,
                            const std::function<bool(const QString &)> &canWrite)
{
    // /usr/bin beside /usr/share/linkery gives the user's data folder. A writable build folder
    // with no share/linkery is kept. An empty data folder always keeps the executable's folder.
    if ((!IsInstalledCopy(executableFolder) && canWrite(executableFolder)) || userDataFolder.isEmpty())
        return withSlash(executableFolder);
    if (!QDir().mkpath(userDataFolder))
        return withSlash(executableFolder);
    return withSlash(userDataFolder);
}

QString HelpFile(const QString &executableFolder, const QString &language)
{
    const QDir folder(executableFolder);
    QStringList candidates;
    // For "en" the order is help/en/, ../share/linkery/help/en/, help/, ../share/linkery/help/,
    // each ending in index.html.
    if (!language.isEmpty())
        candidates << QStringLiteral("help/%1/index.html").arg(language)
                   << QStringLiteral("../share/linkery/help/%1/index.html").arg(language);
    candidates << QStringLiteral("help/index.html") << QStringLiteral("../share/linkery/help/index.html");
    for (const QString &relative : std::as_const(candidates)) {
        const QFileInfo file(folder.filePath(relative));
        if (file.isFile())
            return file.canonicalFilePath();
    }
    return QString();
}

QString ProgramFolder()
{
    return ChooseProgramFolder(QCoreApplication::applicationDirPath(),
                               QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

}  // namespace platform
