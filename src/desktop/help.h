#pragma once
// Opening the manual.

#include <QCoreApplication>
#include <QString>

class QUrl;
class QWidget;

// Opens a document or web address with the desktop's handler for it; when
// the desktop has none (no xdg-open), with `fallbackBrowser`, the browser
// chosen in "默认浏览器", if one is given. False when neither started.
bool OpenWithDesktopOrBrowser(const QUrl &url, const QString &fallbackBrowser);

// Opens the manual (platform::HelpFile of the executable's folder) that way.
// A manual that is missing or that nothing opened is reported with
// "打开帮助文件失败！" and the file's path; returns whether it was opened.
bool OpenHelp(QWidget *parent, const QString &executableFolder = QCoreApplication::applicationDirPath(),
              const QString &fallbackBrowser = QString());
