#pragma once
// Helpers shared by the tests that drive windows.

#include "app/frmmain.h"
#include "support/testutil.h"
#include "store/urlbook.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class QTimer;
class QTreeWidget;
class QWidget;

namespace testutil {

// The captions of the rows of a list, top to bottom.
QStringList captions(const QTreeWidget *list);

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
    // window over it.
    void startWith(const std::function<void(URLBOOK_T &)> &build);

    QTemporaryDir dir;
    QString folderPath;
    std::unique_ptr<TfrmMain> window;
};

}  // namespace testutil
