#pragma once
// Opening the manual.

#include <QCoreApplication>
#include <QString>

#include <functional>

class QUrl;
class QWidget;

// Opens a document or web address with the desktop's handler for it; when
// the desktop has none (no xdg-open, or xdg-open found no browser), with
// `fallbackBrowser`, the browser chosen in "默认浏览器", if one is given.
// False when neither started at once; `failed` is called when the desktop's
// handler started but then found nothing to show the address and the
// fallback did not start either.
bool OpenWithDesktopOrBrowser(const QUrl &url, const QString &fallbackBrowser, std::function<void()> failed = {});

// The manual of the language spoken (platform::HelpFile of the executable's
// folder); empty when none is installed.
QString ManualFile(const QString &executableFolder);

// Opens the manual (ManualFile) that way.
// A missing manual is reported with "打开帮助文件失败！" and the file looked
// for; one that no browser could show (at once, or when the desktop's
// handler gives up later) with where the file is, to open by hand. Returns
// whether it was handed on.
bool OpenHelp(QWidget *parent, const QString &executableFolder = QCoreApplication::applicationDirPath(),
              const QString &fallbackBrowser = QString());
