#pragma once
// Opening the manual.

#include <QCoreApplication>
#include <QString>

class QWidget;

// Opens the manual (platform::HelpFile of the executable's folder) with the
// desktop's handler for HTML documents. A manual that is missing or that no
// handler opened is reported with "打开帮助文件失败！"; returns whether it
// was opened.
bool OpenHelp(QWidget *parent, const QString &executableFolder = QCoreApplication::applicationDirPath());
