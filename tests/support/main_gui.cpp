/*
 * Runs the GUI tests under one QApplication, after gtest has taken its own flags from the
 * arguments, with the platform layer's three recordings switched on.
 */
#include "platform/desktopservices.h"
#include "platform/filedialog.h"
#include "platform/messagebox.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // An unset or empty QT_QPA_PLATFORM becomes offscreen; any other value stays as it is.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Linkery"));
    platform::testing::setRecording(true);
    platform::testing::setFileRecording(true);
    platform::testing::setOpenRecording(true);
    return RUN_ALL_TESTS();
}
