/*
 * Runs every Google Test case inside one offscreen QApplication, with message boxes and dialogs
 * put into test mode first.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    widgets::Messages::setTestMode(true);
    widgets::Dialogs::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
