#include <QSignalSpy>
#include <QTableView>

#include "entry/EnterpriseQueryWindow.h"
#include "survey/Schema.h"
#include "entry/TankQueryWindow.h"
#include "tests/entry/TankFixture.h"
#include "widgets/TextTableModel.h"

using namespace ygtest;
using widgets::TextTableModel;

namespace {

class ListModelTest : public entrytest::EntryTest {
  protected:
    // The rows of a VALUES list (two columns a row), stepped into `model`.
    void fillFrom(TextTableModel& model, const QString& values, const QVariantList& params = {}) {
        db::Statement st = c.prepare(QStringLiteral("SELECT * FROM (VALUES ") + values + QStringLiteral(")"));
        st.bindAll(params);
        model.fill(st);
    }
    static QStringList column(const TextTableModel& model, int col) {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.text(r, col);
        return out;
    }
};

}  // namespace

TEST_F(ListModelTest, ShowsStoredValuesAsTheEditorsWriteThem) {
    struct Case {
        QVariant stored;
        QString shown;
    };
    const QList<Case> cases = {
        {QVariant(), QString()},  // NULL
        {QString(), QString()},
        {qint64(20), QStringLiteral("20")},
        {12.0, QStringLiteral("12")},  // a whole real without its ".0"
        {1500.5, QStringLiteral("1500.5")},
        {0.1, QStringLiteral("0.1")},
        {QStringLiteral("12.0"), QStringLiteral("12.0")},  // a text stays as typed
        {QStringLiteral("中 粮\n库"), QStringLiteral("中 粮\n库")},
        {QStringLiteral("001"), QStringLiteral("001")},
    };
    TextTableModel model({QStringLiteral("值"), QStringLiteral("序")});
    QStringList rows;
    QVariantList params;
    for (int i = 0; i < cases.size(); ++i) {
        rows << QStringLiteral("(?, %1)").arg(i);
        params << cases.at(i).stored;
    }
    fillFrom(model, rows.join(QLatin1Char(',')), params);
    ASSERT_EQ(model.rowCount(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(model.text(i, 0), cases.at(i).shown);
        EXPECT_EQ(model.index(i, 0).data().toString(), cases.at(i).shown);
        EXPECT_EQ(model.text(i, 1), QString::number(i));
    }
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("值"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("序"));
    EXPECT_EQ(model.columnCount(), 2);
}

TEST_F(ListModelTest, RefillReplacesRowsAndFindsOnlyWholeTexts) {
    TextTableModel model({QStringLiteral("编号"), QStringLiteral("名称")});
    fillFrom(model, QStringLiteral("('01', '甲'), ('1', '乙'), ('010', '丙')"));
    EXPECT_EQ(column(model, 0), (QStringList{"01", "1", "010"}));
    EXPECT_EQ(model.findRow(0, QStringLiteral("1")), 1);
    EXPECT_EQ(model.findRow(0, QStringLiteral("010")), 2);
    EXPECT_EQ(model.findRow(0, QStringLiteral("0")), -1);
    EXPECT_EQ(model.findRow(1, QStringLiteral("丙")), 2);
    EXPECT_EQ(model.findRow(2, QStringLiteral("01")), -1);  // no such column
    // Outside the table there is nothing, not a neighbour's text.
    for (const auto& [row, col] : QList<QPair<int, int>>{{-1, 0}, {3, 0}, {0, 2}, {0, -1}})
        EXPECT_EQ(model.text(row, col), QString()) << row << "," << col;

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    fillFrom(model, QStringLiteral("('9', '')"));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(column(model, 0), QStringList{"9"});
    EXPECT_EQ(column(model, 1), QStringList{""});
    EXPECT_EQ(model.findRow(0, QStringLiteral("01")), -1);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ListModelTest, AStepThatFailsLeavesNoHalfList) {
    TextTableModel model({QStringLiteral("a"), QStringLiteral("b")});
    fillFrom(model, QStringLiteral("('x', 'y')"));
    // The third row overflows while it is stepped to, after two were read.
    db::Statement st =
        c.prepare(QStringLiteral("SELECT v, abs(v) FROM (SELECT 1 AS v UNION ALL SELECT 2 UNION ALL "
                                 "SELECT -9223372036854775807 - 1 ORDER BY 1 DESC)"));
    EXPECT_THROW(model.fill(st), db::Error);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.text(0, 0), QString());
}

namespace {

class ChildListTest : public TankTest {};

}  // namespace

// A tank changed while its editor was open (its save rolled up elsewhere,
// or its bays changed) shows once the editor closes, and the storage area
// is told to read its totals again.
TEST_F(ChildListTest, ClosingAnEditorRefreshesTheListAndTotals) {
    storeTank(QStringLiteral("001"), s("甲罐"), 100);
    entry::TankQueryWindow f(area());
    QSignalSpy totals(&f, &entry::TankQueryWindow::totalsChanged);
    f.action(s("修改"))->trigger();
    ASSERT_TRUE(f.editor());
    c.exec(QStringLiteral("UPDATE tz_youguan SET ygmc = ? WHERE ygbm = '001'"), {s("改名罐")});
    EXPECT_EQ(f.rows()->text(0, 2), s("甲罐"));
    f.editor()->close();
    EXPECT_EQ(f.rows()->text(0, 2), s("改名罐"));
    EXPECT_EQ(totals.count(), 1);
}

namespace {

class EnterpriseListIndexTest : public entrytest::EntryTest {
  protected:
    QStringList indexColumns(const QString& index) {
        QStringList out;
        for (const db::Row& r : c.query(QStringLiteral("PRAGMA index_info(%1)").arg(index)))
            out << r.text(QStringLiteral("name"));
        return out;
    }
};

}  // namespace

// A national list is read from a narrow index in region order, not from the
// wide enterprise rows; the search boxes compare columns the index holds.
TEST_F(EnterpriseListIndexTest, TheWindowAddsTheIndexItsListAndSearchRead) {
    c.exec(QStringLiteral("DROP INDEX ix_qiye_list"));  // a database older than the index
    testsupport::SampleEnterprise::plantRawRow(
        c, QStringLiteral("tz_qiye"),
        {{QStringLiteral("qyzzjgdm"), QStringLiteral("100000001")}, {QStringLiteral("qymc"), QStringLiteral("甲")}});
    c.close();
    entry::EnterpriseQueryWindow f;
    EXPECT_EQ(
        indexColumns(QStringLiteral("ix_qiye_list")),
        (QStringList{"xzqhdm", "qyzzjgdm", "qymc", "xxdz", "qyxzmc", "jyywlxmc", "lsgx", "cfzcr", "ygzcr", "sheng"}));
    const QString plan =
        c.query(QStringLiteral("EXPLAIN QUERY PLAN SELECT qyzzjgdm, qymc, xxdz, qyxzmc, jyywlxmc, lsgx, cfzcr, ygzcr "
                               "FROM tz_qiye WHERE 1=1 AND sheng LIKE ? ORDER BY xzqhdm"),
                {QStringLiteral("%%")})
            .first()
            .text(3);
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX ix_qiye_list"))) << plan.toStdString();
    EXPECT_EQ(f.rows()->rowCount(), 1);
}

// The schema holds the list's index; what the list reads is held to it.
TEST(EnterpriseListIndex, TheSchemasIndexHoldsWhatTheListReadsInItsOrder) {
    const entry::QueryDescription d = entry::enterpriseList();
    const survey::LaterIndex* index = survey::laterIndex(d.listIndex);
    ASSERT_NE(index, nullptr) << d.listIndex.toStdString();
    EXPECT_EQ(index->table, d.table);
    EXPECT_EQ(index->columns, entry::listIndexColumns(d));
}

TEST_F(EnterpriseListIndexTest, ADatabaseThatRefusesTheIndexStillLists) {
    testsupport::SampleEnterprise::plantRawRow(
        c, QStringLiteral("tz_qiye"),
        {{QStringLiteral("qyzzjgdm"), QStringLiteral("100000001")}, {QStringLiteral("qymc"), QStringLiteral("甲")}});
    c.exec(QStringLiteral("DROP INDEX ix_qiye_list"));
    c.exec(QStringLiteral("CREATE TABLE ix_qiye_list (x)"));  // an older database with the name taken
    c.close();
    entry::EnterpriseQueryWindow f;
    EXPECT_EQ(f.rows()->text(0, 0), QStringLiteral("100000001"));
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
}
