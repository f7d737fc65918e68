#pragma once
// Helpers shared by the tests that drive windows. The fixtures: a whole main
// window (support/mainwindowfixture.h) or the views, menus and settings of
// one subsystem without it (support/subsystemfixture.h).

#include "support/testutil.h"
#include "platform/messagebox.h"
#include "store/urlbook.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

class QAction;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace testutil {

// The captions of the rows of a list, top to bottom.
QStringList captions(const QTreeWidget *list);

// The texts of the children of `node`; with a tree, a null node stands for
// the top level.
QStringList childTexts(const QTreeWidgetItem *node);
QStringList childTexts(const QTreeWidget *tree, const QTreeWidgetItem *node);

// Every node's text in display order, each node before its children; the
// texts of top-level nodes start with `rootMark`.
QStringList treeTexts(const QTreeWidget *tree, const QString &rootMark = QString());

// The texts of the message boxes shown since the last call; with a kind,
// each box is also expected to be of that kind.
QStringList messageTexts();
QStringList messageTexts(platform::MsgKind kind);

// The window's action of that objectName; a failure when there is none.
QAction *action(const QWidget &window, const char *name);

// Runs `action` on the modal dialog as soon as one is shown (call it before
// the code that runs the dialog). Delete the returned timer when no dialog
// came.
QTimer *onNextModal(std::function<void(QWidget *)> action);

// Shows `window`, waits until it is active, and gives `view` the keyboard
// focus as a click on it would.
void giveFocus(QWidget *window, QWidget *view);

// What the window fixtures share: a temporary program folder, message boxes,
// pickers and fonts recorded from a clean start, and the list order of an
// English locale.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir dir;
    QString folderPath;  // with a trailing '/'
};

// The node of a folder path (\Root\Sub) in a folder tree: each part after
// the leading backslash looked up among the children of the node found so
// far (a part that finds nothing leaves no node, so the next part is looked
// up at the top level again); the node of the last part.
QTreeWidgetItem *FindNodeByPath(QTreeWidget *tree, const QString &path);

}  // namespace testutil
