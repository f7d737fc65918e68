#pragma once
// Helpers shared by the tests that drive windows.

#include "store/urlbook.h"

#include <QStringList>

#include <functional>
#include <string>

class QTreeWidget;
class QWidget;

namespace testutil {

// Appends a new folder to `list` and returns it.
URLFOLDER_T *folder(FolderList &list, const std::string &name);

// The captions of the rows of a list, top to bottom.
QStringList captions(const QTreeWidget *list);

// Runs `action` on the modal dialog as soon as one is shown (call it before
// the code that runs the dialog).
void onNextModal(std::function<void(QWidget *)> action);

}  // namespace testutil
