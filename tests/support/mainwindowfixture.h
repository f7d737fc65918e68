#pragma once
// The whole main window over a temporary program folder, for the tests that
// need it: start-up, closing, the general commands, subsystems together.

#include "app/frmmain.h"
#include "organise/bookviews.h"
#include "organise/organiser.h"
#include "support/guitestutil.h"

#include <functional>
#include <memory>

namespace testutil {

// A main window over a temporary program folder, with message boxes
// recorded and the list order of an English locale.
class MainWindowFixture : public WindowTest {
protected:
    void TearDown() override;

    // Saves the book that `build` makes as the data file and starts the
    // window over it; without a settings file, one whose only browser is
    // /bin/true.
    void startWith(const std::function<void(URLBOOK_T &)> &build);

    // Gives `view` the keyboard focus, as a click on it would.
    void focus(QWidget *view) { giveFocus(window.get(), view); }

    std::unique_ptr<TfrmMain> window;
};

}  // namespace testutil
