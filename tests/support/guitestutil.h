#pragma once
// Helpers shared by the tests that drive windows.

#include "app/frmmain.h"
#include "organise/bookviews.h"
#include "organise/organiser.h"
#include "support/testutil.h"
#include "platform/messagebox.h"
#include "store/urlbook.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// A main window over a temporary program folder, with message boxes
// recorded and the list order of an English locale.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Saves the book that `build` makes as the data file and starts the
    // window over it; without a settings file, one whose only browser is
    // /bin/true.
    void startWith(const std::function<void(URLBOOK_T &)> &build);

    // Gives `view` the keyboard focus, as a click on it would.
    void focus(QWidget *view);

    QTemporaryDir dir;
    QString folderPath;
    std::unique_ptr<TfrmMain> window;
};

}  // namespace testutil
