#pragma once
// Qt's own texts in Chinese when the program speaks Chinese: Qt's standard
// parts (the buttons of message boxes, the file picker, the font dialog, the
// context menus of text fields) are translated with the translations Qt
// ships, whatever the system locale.

#include <QString>

class QObject;

namespace platform {

// Installs Qt's Simplified Chinese translation from `folder` (by default
// Qt's translations folder). The translator is a child of `owner` and is
// removed again when it goes. Returns false, changing nothing, when it could
// not be loaded.
bool InstallQtTranslations(QObject *owner, const QString &folder = QString());

}  // namespace platform
