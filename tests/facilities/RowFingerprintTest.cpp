// The fingerprint the import journal keeps of each enterprise: read straight
// from the engine (as an import and an undo take it) it equals the one made
// from rows read into values (as the change list reads them), whatever the
// stored types; and its form is pinned, because stored journals hold it.
#include <gtest/gtest.h>

#include <QByteArray>

#include "db/Connection.h"
#include "facilities/JournalRows.h"
#include "support/TestHome.h"

namespace {

const QString kCode = QStringLiteral("91320100MA1XYZ0001");

// One enterprise whose rows hold every kind of value the engine stores:
// integers, reals, texts (one a number written as text), NULLs and a blob.
void plant(db::Connection& c) {
    c.exec(QStringLiteral("INSERT INTO tz_qiye (qyzzjgdm, qymc, xgsj, kqh) VALUES (?, ?, ?, ?)"),
           {kCode, QStringLiteral("南京粮食储备库"), QStringLiteral("2026-12-13 09:30:00"), 7});
    c.exec(QStringLiteral("INSERT INTO tz_kudian (qyzzjgdm, kdbm, kdmc, xzqhdm) VALUES (?, '002', ?, '320106')"),
           {kCode, QByteArray("770")});
    c.exec(QStringLiteral("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, sjcr, cfmc) VALUES (?, '002', '003', ?, "
                          "'7700')"),
           {kCode, 5900.25});
    c.exec(QStringLiteral("INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, sjcr) VALUES (?, '002', '001', NULL)"),
           {kCode});
}

TEST(RowFingerprint, EngineValuesAndReadValuesGiveTheSameFingerprint) {
    testsupport::TestHome home;
    db::Connection c;
    plant(c);
    const facilities::StoredState state = facilities::storedState(c, kCode);
    const facilities::EnterpriseRows rows = facilities::readEnterprise(c, facilities::RowSource::Live, 0, kCode);
    EXPECT_EQ(state.digest, rows.digest());
    EXPECT_EQ(state.counts, rows.counts());
    EXPECT_EQ(state.name, QStringLiteral("南京粮食储备库"));

    // Row order does not count; a value's type does.
    c.exec(QStringLiteral("UPDATE tz_cangfang SET rowid = rowid + 100 WHERE cfbm = '001' AND qyzzjgdm = ?"), {kCode});
    EXPECT_EQ(facilities::storedState(c, kCode).digest, state.digest);
    c.exec(QStringLiteral("UPDATE tz_kudian SET kdmc = CAST(kdmc AS TEXT) WHERE qyzzjgdm = ?"), {kCode});
    EXPECT_NE(facilities::storedState(c, kCode).digest, state.digest);
}

TEST(RowFingerprint, TheStoredFormDoesNotDrift) {
    testsupport::TestHome home;
    db::Connection c;
    c.exec(QStringLiteral("INSERT INTO tz_qiye (qyzzjgdm, qymc, kqh) VALUES (?, ?, 2.5)"),
           {kCode, QStringLiteral("粮库")});
    c.exec(QStringLiteral("INSERT INTO tz_kudian (qyzzjgdm, kdbm) VALUES (?, '001')"), {kCode});
    // Journals written by earlier versions hold this value for these rows
    // (worked out apart from this program, from the rows' stored types).
    EXPECT_EQ(facilities::storedState(c, kCode).digest,
              QStringLiteral("b695967e0d825ab4ce25bacd2db1a9eaf0a116e2970be11835308fd70f8ff0a3"));
}

}  // namespace
