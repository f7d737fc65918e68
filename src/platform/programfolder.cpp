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
    if ((!IsInstalledCopy(executableFolder) && canWrite(executableFolder)) || userDataFolder.isEmpty())
        return withSlash(executableFolder);
    if (!QDir().mkpath(userDataFolder))
        return withSlash(executableFolder);
    return withSlash(userDataFolder);
}

QString HelpFile(const QString &executableFolder)
{
    const QDir folder(executableFolder);
    for (const QString &relative : {QStringLiteral("help/index.html"),
                                    QStringLiteral("../share/linkery/help/index.html")}) {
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
