#pragma once
// A test of the audit's windows and lists: the planted survey in a program
// folder of its own, messages and dialogs answered by the test.
#include <gtest/gtest.h>

#include "PlantedSurvey.h"
#include "db/Connection.h"
#include "support/TestHome.h"
#include "widgets/Dialogs.h"
#include "widgets/Messages.h"

namespace audittest {

class PlantedWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        widgets::Messages::setTestMode(true);
        widgets::Messages::clearShown();
        widgets::Dialogs::setTestMode(true);
        db::Connection c;
        writePlantedSurvey(c);
    }
    void TearDown() override { widgets::Dialogs::clearRecorded(); }
    testsupport::TestHome home;
};

}  // namespace audittest
