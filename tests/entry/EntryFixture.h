#pragma once
// Shared by the enterprise window tests: a fresh program folder per test
// with rows planted past the store (their totals stay as planted, so a test
// sees whether a window's save refreshes them), and the messages shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMap>
#include <QString>
#include <QVariant>

#include "db/Connection.h"
#include "settings/Glob.h"
#include "support/SampleEnterprise.h"
#include "support/TestHome.h"
#include "survey/Record.h"
#include "widgets/Messages.h"

namespace entrytest {

inline int countRows(db::Connection& c, const QString& table, const QString& code) {
    return c.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE qyzzjgdm = ?").arg(table), {code}).toInt();
}

inline QString lastMessage() {
    const auto& shown = widgets::Messages::shown();
    return shown.isEmpty() ? QString() : shown.last().text;
}

class EntryTest : public ::testing::Test {
  protected:
    explicit EntryTest(const QString& ini = {}) : home(ini) { widgets::Messages::clearShown(); }
    testsupport::TestHome home;
    db::Connection c;
};

}  // namespace entrytest
