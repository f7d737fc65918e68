#include "desktop/help.h"

#include "desktop/startbrowser.h"
#include "platform/desktopservices.h"
#include "platform/language.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QUrl>

bool OpenWithDesktopOrBrowser(const QUrl &url, const QString &fallbackBrowser)
{
    if (platform::openWithDesktop(url))
        return true;
    return !fallbackBrowser.isEmpty() && StartBrowser(fallbackBrowser, url.toString());
}

bool OpenHelp(QWidget *parent, const QString &executableFolder, const QString &fallbackBrowser)
{
    const QString manual = platform::HelpFile(executableFolder, platform::CurrentLanguage() == platform::kEnglish ? platform::kEnglish : QString());
    if (!manual.isEmpty() && OpenWithDesktopOrBrowser(QUrl::fromLocalFile(manual), fallbackBrowser))
        return true;
    const QString named = manual.isEmpty() ? QDir(executableFolder).filePath(QStringLiteral("help/index.html")) : manual;
    platform::showError(parent, QCoreApplication::translate("Help", "打开帮助文件失败！") + QLatin1Char('\n') + QDir::toNativeSeparators(named));
    return false;
}
