/*
 * Resolves a browser program to an executable file and starts it detached, with the address as its
 * only argument.
 */
#include "desktop/startbrowser.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool StartBrowser(const QString &program, const QString &address)
{
    if (program.isEmpty())
        return false;
    QString path = program;
    if (!path.contains(u'/')) {
        // An empty result means the name is not on PATH.
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return false;
    }
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable())
        return false;
    return QProcess::startDetached(path, QStringList{address});
}
