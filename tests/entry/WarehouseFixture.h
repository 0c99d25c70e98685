/*
 * Gives the warehouse tests a database holding one enterprise row and one storage-area row keyed
 * by kEnterprise and kArea, plus a way to fill a WarehouseEditor and helpers that read the stored
 * rows back. WarehouseTest's constructor plants both rows through the connection c before any test
 * body runs, so the editor and the query helpers always find the area they work in. saveNew builds
 * an editor on storageArea(), fills it with fillWarehouse and saves it, so a test can seed
 * warehouses the way a clerk would rather than as raw rows. chooseItem stops the helper with a
 * test failure when an item text is missing, instead of leaving the combo box on its earlier
 * choice.
 */
#pragma once
// Shared by the warehouse and bay window tests: one enterprise with one
// storage area, a warehouse editor filled so that every check passes, and
// the stored warehouse rows.
#include <QComboBox>
#include <QLineEdit>

#include "entry/WarehouseEditor.h"
#include "entry/StorageAreaRef.h"
#include "tests/entry/EntryFixture.h"

namespace entrytest {

// Every planted row and every helper query uses these two keys, so tests never pass the enterprise
// or area themselves.
const QString kEnterprise = QStringLiteral("12345678X");
const QString kArea = QStringLiteral("001");

// The third value is the same 110101 that the constructor plants as the area's xzqhdm.
inline entry::StorageAreaRef storageArea() { return {kEnterprise, kArea, QStringLiteral("110101")}; }

inline void chooseItem(QComboBox* combo, const QString& text) {
    // findText returns -1 when no item has this text.
    const int index = combo->findText(text);
    // Failing here returns from chooseItem before setCurrentIndex and puts the missing text in the
    // failure message.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// A new warehouse that passes every check: no photo, a reason in the remark.
inline void fillWarehouse(entry::WarehouseEditor& f, const QString& code = QStringLiteral("005"),
                          const QString& name = QStringLiteral("一号仓"),
                          const QString& capacity = QStringLiteral("1000")) {
    auto& t = f.fields();
    t.setText(QStringLiteral("cfmc"), name);
    t.setText(QStringLiteral("cfbm"), code);
    t.setText(QStringLiteral("jsnd"), QStringLiteral("1998"));
    chooseItem(t.comboBox(QStringLiteral("cflxmc")), QStringLiteral("平房仓"));
    chooseItem(t.comboBox(QStringLiteral("cfjgmc_dm")), QStringLiteral("钢筋混凝土"));
    chooseItem(t.comboBox(QStringLiteral("cfjgmc_qt")), QStringLiteral("砖混"));
    chooseItem(t.comboBox(QStringLiteral("cfjgmc_wd")), QStringLiteral("钢板"));
    t.setText(QStringLiteral("shjcr"), capacity);
    chooseItem(t.comboBox(QStringLiteral("zyywmc")), QStringLiteral("储备"));
    chooseItem(t.comboBox(QStringLiteral("cfztmc")), QStringLiteral("完好可用"));
    chooseItem(t.comboBox(QStringLiteral("cfsyqkmc")), QStringLiteral("已装粮"));
    t.setText(QStringLiteral("remark"), QStringLiteral("照片尚未拍摄完成"));
}

class WarehouseTest : public EntryTest {
  protected:
    WarehouseTest() {
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"),
                  {{QStringLiteral("qyzzjgdm"), kEnterprise}, {QStringLiteral("qymc"), QStringLiteral("测试粮库")}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_kudian"),
                  {{QStringLiteral("qyzzjgdm"), kEnterprise},
                   {QStringLiteral("kdbm"), kArea},
                   {QStringLiteral("kdmc"), QStringLiteral("东库区")},
                   {QStringLiteral("xzqhdm"), QStringLiteral("110101")}});
    }
    // Yields an empty list when no warehouse with this code was saved; the default 005 is
    // fillWarehouse's default code.
    QList<db::Row> warehouse(const QString& code = QStringLiteral("005")) {
        return c.query(QStringLiteral("SELECT * FROM tz_cangfang WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ?"),
                       {kEnterprise, kArea, code});
    }
    // The column name is spliced into the SQL with arg, not bound, so callers pass only literal
    // column names.
    QVariant areaValue(const char* column) {
        return c.scalar(
            QStringLiteral("SELECT %1 FROM tz_kudian WHERE qyzzjgdm = ? AND kdbm = ?").arg(QLatin1String(column)),
            {kEnterprise, kArea});
    }
    QVariant enterpriseValue(const char* column) {
        return c.scalar(QStringLiteral("SELECT %1 FROM tz_qiye WHERE qyzzjgdm = ?").arg(QLatin1String(column)),
                        {kEnterprise});
    }
    // Counts only the rows of `table` that belong to kEnterprise.
    int rows(const char* table) { return countRows(c, QString::fromLatin1(table), kEnterprise); }
    // Saves a filled editor, answering any question with `answers`.
    bool saveNew(const QString& code, const QString& name, const QString& capacity, bool technique = false) {
        // The editor lives only for this call; the caller gets save()'s result.
        entry::WarehouseEditor f(storageArea());
        fillWarehouse(f, code, name, capacity);
        // jsjcw is set after filling because fillWarehouse leaves it untouched.
        f.fields().setText(QStringLiteral("jsjcw"), technique ? QStringLiteral("1") : QStringLiteral("0"));
        return f.save();
    }
};

}  // namespace entrytest
