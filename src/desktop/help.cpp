#include "desktop/help.h"

#include "platform/desktopservices.h"
#include "platform/language.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QUrl>

bool OpenHelp(QWidget *parent, const QString &executableFolder)
{
    const QString manual = platform::HelpFile(executableFolder, platform::CurrentLanguage() == platform::kEnglish ? platform::kEnglish : QString());
    if (!manual.isEmpty() && platform::openWithDesktop(QUrl::fromLocalFile(manual)))
        return true;
    platform::showError(parent, QCoreApplication::translate("Help", "打开帮助文件失败！"));
    return false;
}
