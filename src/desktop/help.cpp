/*
 * Opens addresses with the desktop's handler first and a chosen browser program second, and opens
 * the manual that way. OpenWithDesktopOrBrowser reports an immediate failure by returning false. A
 * later failure, when the desktop handler gives up, goes through the callback handed to
 * platform::openWithDesktop. OpenHelp turns both into the same error box that names where the
 * manual is.
 */
#include "desktop/help.h"

#include "desktop/startbrowser.h"
#include "platform/desktopservices.h"
#include "platform/language.h"
#include "platform/messagebox.h"
#include "platform/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QPointer>
#include <QWidget>
#include <QUrl>

bool OpenWithDesktopOrBrowser(const QUrl &url, const QString &fallbackBrowser, std::function<void()> failed)
{
    auto tryBrowser = [url, fallbackBrowser] {
        // An empty fallback counts as a failure and starts nothing.
        return !fallbackBrowser.isEmpty() && StartBrowser(fallbackBrowser, url.toString());
    };
    // The desktop's handler chosen as the browser (the entry seeded at the
    // first start) has just said that it cannot: not asked twice.
    auto isOpener = [fallbackBrowser] {
        const QString opener = platform::desktopOpener();
        // A bare name is looked up on PATH, as StartBrowser does, and both paths are canonicalized
        // so that links to the same program compare equal.
        const QString browser = fallbackBrowser.contains(QLatin1Char('/')) ? fallbackBrowser
                                                                            : QStandardPaths::findExecutable(fallbackBrowser);
        return !opener.isEmpty() && !browser.isEmpty()
               && QFileInfo(opener).canonicalFilePath() == QFileInfo(browser).canonicalFilePath();
    };
    auto failedLater = [tryBrowser, isOpener, failed] {
        // This runs only after the desktop's handler has started and then given up; `failed` is
        // called when the fallback is that same handler or does not start.
        if ((isOpener() || !tryBrowser()) && failed)
            failed();
    };
    // Because of the short circuit, the browser is tried at once only when the desktop could not
    // start at all.
    return platform::openWithDesktop(url, failedLater) || tryBrowser();
}

QString ManualFile(const QString &executableFolder)
{
    // Only English asks HelpFile for the English manual; every other language passes an empty
    // language.
    return platform::HelpFile(executableFolder, platform::CurrentLanguage() == platform::kEnglish ? platform::kEnglish : QString());
}

bool OpenHelp(QWidget *parent, const QString &executableFolder, const QString &fallbackBrowser)
{
    const QString manual = ManualFile(executableFolder);
    const QString failure = QCoreApplication::translate("Help", "打开帮助文件失败！") + QLatin1Char('\n');
    if (manual.isEmpty()) {
        // The message names help/index.html in the executable's folder, with native separators.
        platform::showError(parent, failure + QDir::toNativeSeparators(QDir(executableFolder).filePath(QStringLiteral("help/index.html"))));
        return false;
    }
    // Nothing could show it: where the file is, for a browser started by hand.
    const QString noBrowser = failure + QCoreApplication::translate("Help", "没有能显示帮助的浏览器。帮助文件在：") + QLatin1Char('\n')
                              + QDir::toNativeSeparators(manual);
    // The failure callback can run after this function returns, so it holds a QPointer, which
    // becomes null if the parent widget is gone, instead of the raw pointer.
    QPointer<QWidget> owner(parent);
    if (OpenWithDesktopOrBrowser(QUrl::fromLocalFile(manual), fallbackBrowser,
                                 [owner, noBrowser] { platform::showError(owner, noBrowser); }))
        return true;
    platform::showError(parent, noBrowser);
    return false;
}
