#include <gtest/gtest.h>

#include <QApplication>

#include "app/Dialogs.h"
#include "app/Messages.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app::Messages::setTestMode(true);
    app::Dialogs::setTestMode(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
