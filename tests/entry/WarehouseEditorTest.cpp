/*
 * Checks WarehouseEditor against the warehouse fixture. It covers the editor's starting state and
 * each refusal of save, with its message, box and focus. It also covers what a good save writes
 * into the warehouse, bay and cargo-position tables and into the area and enterprise totals. Most
 * tests fill the form with fillWarehouse, change one thing, call save and read rows back through c
 * or the fixture's helpers. Coordinates go through fields::NewDES with a key for each column from
 * the configuration, so cipher rebuilds the stored text for comparison, and reconfigure shows what
 * happens when that key changes.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "entry/BayCargoWindow.h"
#include "fields/NewDES.h"
#include "survey/DateText.h"
#include "tests/entry/CheckCases.h"
#include "tests/entry/WarehouseFixture.h"

using namespace entrytest;
using entry::WarehouseEditor;
using Icon = widgets::Messages::Icon;

namespace {

// Item texts in combo order, so a test can compare whole lists, order included.
QStringList items(QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QString cipher(const char* column, const QString& plain) {
    // Encrypts with the configuration as it now stands, so after reconfigure it uses the new key.
    return fields::NewDES::encryptColumn(settings::glob().config.cipherKey(QString::fromLatin1(column)), plain);
}

}  // namespace

TEST_F(WarehouseTest, NewEditorStartsAsDesigned) {
    WarehouseEditor f(storageArea());
    auto& t = f.fields();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("仓房信息维护"));
    EXPECT_EQ(f.areaName()->text(), QStringLiteral("东库区"));
    EXPECT_EQ(t.text(QStringLiteral("qyzzjgdm")), kEnterprise);
    EXPECT_EQ(t.text(QStringLiteral("kdbm")), kArea);
    EXPECT_TRUE(t.lineEdit(QStringLiteral("kdbm"))->isReadOnly());
    // Bulk storage is the preselected choice.
    EXPECT_TRUE(f.bulk()->isChecked());
    // The floor is never steel plate or brick-concrete; walls and roofs never plain concrete.
    EXPECT_EQ(items(t.comboBox(QStringLiteral("cfjgmc_dm"))),
              (QStringList{QStringLiteral("钢筋混凝土"), QStringLiteral("砼"), QStringLiteral("其他")}));
    // Walls and roofs share one list; unlike the floor they offer 钢板 and 砖混, but not 砼.
    for (const char* wallOrRoof : {"cfjgmc_qt", "cfjgmc_wd"})
        EXPECT_EQ(items(t.comboBox(QString::fromLatin1(wallOrRoof))),
                  (QStringList{QStringLiteral("钢筋混凝土"), QStringLiteral("钢板"), QStringLiteral("砖混"),
                               QStringLiteral("其他")}));
    // Warehouse types come in the order of their TAB column, not their code.
    EXPECT_EQ(t.comboBox(QStringLiteral("cflxmc"))->itemText(3), QStringLiteral("地下仓"));
    // None of these lists take typed text, so only their items can be chosen.
    for (const char* list : {"cflxmc", "cfjgmc_dm", "zyywmc", "cfztmc", "cfsyqkmc"})
        EXPECT_FALSE(t.comboBox(QString::fromLatin1(list))->isEditable()) << list;
    EXPECT_TRUE(f.savedCode().isEmpty());
    // Before a save there is no code, so opening the bays refuses with a message and opens no
    // window.
    f.openBays();
    EXPECT_EQ(lastMessage(), QStringLiteral("仓房信息为空，请先添加仓房信息或选择已有仓房！"));
    EXPECT_EQ(f.bayWindow(), nullptr);
}

// Every check in order: the message, its box and the focus, and no row written.
TEST_F(WarehouseTest, EveryCheckStopsTheSave) {
    const QString input = QStringLiteral("输入错误提示");
    const QString ask = QStringLiteral("操作提示");
    using Case = checkcases::FormCase<WarehouseEditor>;
    // Helpers from checkcases that build a case's change from a field name, with text also taking
    // what to type.
    const auto text = &checkcases::typed<WarehouseEditor>;
    const auto none = &checkcases::unchosen<WarehouseEditor>;
    // Puts a photo path on the form with the given longitude, latitude and remark, for the
    // photo-related checks.
    auto photo = [](const char* lon, const char* lat, const char* remark) {
        return [=](WarehouseEditor& f) {
            f.fields().setText(QStringLiteral("cfzppath"), QStringLiteral("upload\\images\\a.jpg"));
            f.fields().setText(QStringLiteral("cfjd"), QString::fromUtf8(lon));
            f.fields().setText(QStringLiteral("cfwd"), QString::fromUtf8(lat));
            f.fields().setText(QStringLiteral("remark"), QString::fromUtf8(remark));
        };
    };
    // Each case gives a name, a change, the expected message, box title and icon, and the field
    // that should get the focus. The remark must be 5 to 20 characters: both four characters and
    // 21 characters fail with the same message. Longitude and latitude need six decimals, e.g.
    // 116.39 fails where 116.397128 passes.
    const QList<Case> cases = {
        {"name", text("cfmc", "  "), QStringLiteral("请输入仓房名称"), input, Icon::Information, "cfmc"},
        {"code", text("cfbm", ""), QStringLiteral("请输入仓房编号"), input, Icon::Information, "cfbm"},
        {"code short", text("cfbm", "1"), QStringLiteral("仓房编号长度应为3位"), ask, Icon::Warning, "cfbm"},
        {"code zero", text("cfbm", "000"), QStringLiteral("仓房编号无效，仓房编号从001开始！"), ask, Icon::Warning,
         "cfbm"},
        {"year", text("jsnd", ""), QStringLiteral("请输入建设年份"), ask, Icon::Warning, "jsnd"},
        {"year short", text("jsnd", "199"), QStringLiteral("建设年份长度应为4位"), ask, Icon::Warning, "jsnd"},
        {"year 1899", text("jsnd", "1899"), QStringLiteral("建设年份无效"), ask, Icon::Warning, "jsnd"},
        {"year 2100", text("jsnd", "2100"), QStringLiteral("建设年份无效"), ask, Icon::Warning, "jsnd"},
        {"year no number", text("jsnd", "19x9"), QStringLiteral("建设年份无效"), ask, Icon::Warning, "jsnd"},
        {"type", none("cflxmc"), QStringLiteral("请输入仓房类型 "), input, Icon::Information, "cflxmc"},
        {"floor", none("cfjgmc_dm"), QStringLiteral("请输入仓房地面结构"), input, Icon::Information, "cfjgmc_dm"},
        {"wall", none("cfjgmc_qt"), QStringLiteral("请输入仓房墙体结构"), input, Icon::Information, "cfjgmc_qt"},
        {"roof", none("cfjgmc_wd"), QStringLiteral("请输入仓房屋顶结构"), input, Icon::Information, "cfjgmc_wd"},
        {"capacity", text("shjcr", ""), QStringLiteral("请输入实际仓容"), input, Icon::Information, "shjcr"},
        {"length a point", text("cncd", "."), QStringLiteral("请输入正确的仓内长度(米)"), ask, Icon::Warning, "cncd"},
        {"loading line a point", text("zlxgd", "."), QStringLiteral("请输入正确的装粮线高度(米)"), ask, Icon::Warning,
         "zlxgd"},
        {"business", none("zyywmc"), QStringLiteral("请输入主要业务"), input, Icon::Information, "zyywmc"},
        {"status", none("cfztmc"), QStringLiteral("请输入仓房状态"), input, Icon::Information, "cfztmc"},
        {"use", none("cfsyqkmc"), QStringLiteral("请输入仓房使用情况"), input, Icon::Information, "cfsyqkmc"},
        {"no photo no remark", text("remark", " "), QStringLiteral("仓房照片未上传，请在备注栏中填写理由！"), input,
         Icon::Information, "remark"},
        {"photo without longitude", photo("", "39.123456", ""),
         QStringLiteral("仓房照片中不含经纬度信息，请在备注栏中填写理由！"), input, Icon::Information, "remark"},
        {"no photo short remark", text("remark", "四个汉字"), QStringLiteral("备注信息长度5-20个汉字！"), input,
         Icon::Information, "remark"},
        {"photo no position short remark", photo("", "", "短"), QStringLiteral("备注信息长度5-20个汉字！"), input,
         Icon::Information, "remark"},
        {"remark over 40 bytes", text("remark", "一二三四五六七八九十一二三四五六七八九十一"),
         QStringLiteral("备注信息长度5-20个汉字！"), input, Icon::Information, "remark"},
        {"longitude places", text("cfjd", "116.39"), QStringLiteral("请输入正确的经度，小数点后保留6位！"), input,
         Icon::Information, "cfjd"},
        {"latitude places", text("cfwd", "39.9"), QStringLiteral("请输入正确的纬度，小数点后保留6位！"), input,
         Icon::Information, "cfwd"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WarehouseEditor f(storageArea());
        // Each case starts from a form that passes every check, so only its one change can cause
        // the refusal.
        fillWarehouse(f);
        k.change(f);
        // ASSERT_NO_FATAL_FAILURE ends this test when the helper's own assertion fails, instead of
        // going on to the next case.
        ASSERT_NO_FATAL_FAILURE(checkcases::expectSaveRefused(f, k, nullptr));
        EXPECT_EQ(QApplication::focusWidget(), f.fields().widget(k.focus));
        // A refused save writes neither the warehouse nor a bay.
        EXPECT_EQ(rows("tz_cangfang"), 0);
        EXPECT_EQ(rows("tz_aojian"), 0);
    }
}

// 1899 and 2100 are refused above while 1900 and 2099 pass here, so the accepted years run from
// 1900 to 2099.
TEST_F(WarehouseTest, BoundaryYearsAreAccepted) {
    for (const char* year : {"1900", "2099"}) {
        WarehouseEditor f(storageArea());
        fillWarehouse(f);
        f.fields().setText(QStringLiteral("jsnd"), QString::fromLatin1(year));
        EXPECT_TRUE(f.save()) << year;
    }
}

TEST_F(WarehouseTest, NewWarehouseGetsItsFirstBayAndCargoPosition) {
    WarehouseEditor f(storageArea());
    QSignalSpy saved(&f, &WarehouseEditor::saved);
    fillWarehouse(f);
    // Bagged storage and qtjs 1 come back below as szbj 1 and qtjs 1.
    f.bagged()->setChecked(true);
    f.fields().setText(QStringLiteral("qtjs"), QStringLiteral("1"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(lastMessage(), QStringLiteral("数据保存成功！"));
    // The success note comes in a warning box.
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Warning);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(f.savedCode(), QStringLiteral("005"));
    const auto w = warehouse();
    ASSERT_EQ(w.size(), 1);
    // Chosen names are stored together with their numbers, e.g. cflxbh 01 and cfjgbh_qt 03 beside
    // the names.
    EXPECT_EQ(w.first().text(QStringLiteral("cflxbh")), QStringLiteral("01"));
    EXPECT_EQ(w.first().text(QStringLiteral("cfjgbh_qt")), QStringLiteral("03"));
    EXPECT_EQ(w.first().text(QStringLiteral("cfjgmc_wd")), QStringLiteral("钢板"));
    EXPECT_EQ(w.first().value(QStringLiteral("szbj")).toInt(), 1);
    EXPECT_EQ(w.first().value(QStringLiteral("qtjs")).toInt(), 1);
    EXPECT_EQ(w.first().value(QStringLiteral("jsjcw")).toInt(), 0);
    // Empty dimensions and design capacity are stored as 0.
    for (const char* zero : {"sjcr", "cncd", "cnkd", "ykgd", "cnzj", "zlxgd"})
        EXPECT_EQ(w.first().value(QString::fromLatin1(zero)), QVariant(0)) << zero;
    // A new warehouse gets exactly one bay, 001, holding one cargo position, 01, both named 一号仓.
    const auto bays =
        c.query(QStringLiteral("SELECT ajbh, ajmc FROM tz_aojian WHERE qyzzjgdm = ? AND cfbm = '005'"), {kEnterprise});
    ASSERT_EQ(bays.size(), 1);
    EXPECT_EQ(bays.first().text(0), QStringLiteral("001"));
    EXPECT_EQ(bays.first().text(1), QStringLiteral("一号仓"));
    const auto cargo = c.query(
        QStringLiteral("SELECT ajbh, hwbh, hwmc FROM tz_huowei WHERE qyzzjgdm = ? AND cfbm = '005'"), {kEnterprise});
    ASSERT_EQ(cargo.size(), 1);
    EXPECT_EQ(cargo.first().text(0), QStringLiteral("001"));
    EXPECT_EQ(cargo.first().text(1), QStringLiteral("01"));
    EXPECT_EQ(cargo.first().text(2), QStringLiteral("一号仓"));

    // Saving again adds no second bay and writes the change time.
    ASSERT_TRUE(f.save());
    // A second save keeps the single bay and the single cargo position.
    EXPECT_EQ(rows("tz_aojian"), 1);
    EXPECT_EQ(rows("tz_huowei"), 1);
    // The change time is the local time in the editors' date-time text.
    const QDateTime changed = survey::readDateTimeText(warehouse().first().text(QStringLiteral("xgsj")));
    ASSERT_TRUE(changed.isValid());
    // Five seconds of slack covers a slow run between the save and the check.
    EXPECT_LE(qAbs(changed.secsTo(QDateTime::currentDateTime())), 5);

    // And now 廒间货位 opens on the saved warehouse.
    f.openBays();
    // After the save the code exists, so the bay window opens with bay 001 and cargo position 01
    // selected.
    ASSERT_NE(f.bayWindow(), nullptr);
    EXPECT_EQ(f.bayWindow()->selectedBay(), QStringLiteral("001"));
    EXPECT_EQ(f.bayWindow()->selectedCargo(), QStringLiteral("01"));
}

TEST_F(WarehouseTest, AnotherNameAsksBeforeOverwriting) {
    // Warehouse 005 exists first, so the editors below open on it.
    ASSERT_TRUE(saveNew(QStringLiteral("005"), QStringLiteral("一号仓"), QStringLiteral("1000")));
    {
        SCOPED_TRACE("same name: no question");
        WarehouseEditor f(storageArea(), QStringLiteral("005"));
        f.fields().setText(QStringLiteral("shjcr"), QStringLiteral("1200"));
        widgets::Messages::clearShown();
        ASSERT_TRUE(f.save());
        // With the name unchanged, the success note is the only message.
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(warehouse().first().value(QStringLiteral("shjcr")).toInt(), 1200);
    }
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        WarehouseEditor f(storageArea(), QStringLiteral("005"));
        f.fields().setText(QStringLiteral("cfmc"), QStringLiteral("二号仓"));
        widgets::Messages::clearShown();
        widgets::Messages::setNextAnswers({ok});
        // Cancel makes save return false and keeps 一号仓; OK overwrites the name with 二号仓.
        EXPECT_EQ(f.save(), ok);
        // ASSERT_GE because after OK the success note follows the question.
        ASSERT_GE(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, QStringLiteral("此仓房编号已存在,是否覆盖原数据？"));
        EXPECT_EQ(widgets::Messages::shown().first().title, QStringLiteral("操作提示"));
        EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Question);
        EXPECT_EQ(warehouse().first().text(QStringLiteral("cfmc")),
                  ok ? QStringLiteral("二号仓") : QStringLiteral("一号仓"));
    }
}

TEST_F(WarehouseTest, CoordinatesSurviveSaveAndReload) {
    struct Case {
        QString longitude;
        QString latitude;
    };
    // One pair is left empty and one pair carries six decimals each.
    const QList<Case> cases = {{QString(), QString()}, {QStringLiteral("116.397128"), QStringLiteral("39.916527")}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.longitude.toStdString());
        {
            // In its own block, so the reload below comes from a fresh editor.
            WarehouseEditor f(storageArea());
            fillWarehouse(f);
            f.fields().setText(QStringLiteral("cfjd"), k.longitude);
            f.fields().setText(QStringLiteral("cfwd"), k.latitude);
            ASSERT_TRUE(f.save());
        }
        const auto w = warehouse();
        // The stored text is what cipher makes from the typed value under the current key, and it
        // differs from the plain text.
        EXPECT_EQ(w.first().text(QStringLiteral("cfjd")), cipher("cfjd", k.longitude));
        EXPECT_EQ(w.first().text(QStringLiteral("cfwd")), cipher("cfwd", k.latitude));
        EXPECT_NE(w.first().text(QStringLiteral("cfjd")), k.longitude);
        WarehouseEditor reloaded(storageArea(), QStringLiteral("005"));
        // Reloading decrypts back to exactly what was typed.
        EXPECT_EQ(reloaded.fields().text(QStringLiteral("cfjd")), k.longitude);
        EXPECT_EQ(reloaded.fields().text(QStringLiteral("cfwd")), k.latitude);
    }
}

// A conf.ini with another key must not wipe stored coordinates.
TEST_F(WarehouseTest, WrongKeyKeepsTheStoredCipher) {
    {
        WarehouseEditor f(storageArea());
        fillWarehouse(f);
        f.fields().setText(QStringLiteral("cfjd"), QStringLiteral("116.397128"));
        f.fields().setText(QStringLiteral("cfwd"), QStringLiteral("39.916527"));
        ASSERT_TRUE(f.save());
    }
    const QString storedLongitude = warehouse().first().text(QStringLiteral("cfjd"));
    // The keys change after the save, so the stored cipher can no longer be read.
    home.reconfigure(QStringLiteral("[cipher]\ncfjd=WRONG\ncfwd=WRONGER\n"));
    {
        WarehouseEditor f(storageArea(), QStringLiteral("005"));
        // A value that cannot be decrypted shows as empty.
        EXPECT_EQ(f.fields().text(QStringLiteral("cfjd")), QString());
        // The clerk types a new latitude; the unreadable longitude stays as stored.
        QTest::keyClicks(f.fields().lineEdit(QStringLiteral("cfwd")), QStringLiteral("40.000001"));
        ASSERT_TRUE(f.save());
    }
    // The untouched longitude keeps its old stored cipher unchanged, rather than the cipher of the
    // empty field.
    EXPECT_EQ(warehouse().first().text(QStringLiteral("cfjd")), storedLongitude);
    // The edited latitude is encrypted with the key that is now configured.
    EXPECT_EQ(warehouse().first().text(QStringLiteral("cfwd")), cipher("cfwd", QStringLiteral("40.000001")));
}

TEST_F(WarehouseTest, TypingACodeDropsPhotoAndPositionLeavingItLoads) {
    ASSERT_TRUE(saveNew(QStringLiteral("005"), QStringLiteral("一号仓"), QStringLiteral("1000"), true));
    WarehouseEditor f(storageArea());
    f.fields().setText(QStringLiteral("cfzppath"), QStringLiteral("x.jpg"));
    f.fields().setText(QStringLiteral("cfjd"), QStringLiteral("116.000000"));
    // Even the partial code 00 clears the photo path and the longitude set above.
    QTest::keyClicks(f.fields().lineEdit(QStringLiteral("cfbm")), QStringLiteral("00"));
    EXPECT_EQ(f.fields().text(QStringLiteral("cfzppath")), QString());
    EXPECT_EQ(f.fields().text(QStringLiteral("cfjd")), QString());
    QTest::keyClicks(f.fields().lineEdit(QStringLiteral("cfbm")), QStringLiteral("5"));
    // Code 005 is known, so the stored row fills the form.
    f.lookUpCode();
    EXPECT_EQ(f.savedCode(), QStringLiteral("005"));
    EXPECT_EQ(f.fields().text(QStringLiteral("cfmc")), QStringLiteral("一号仓"));
    EXPECT_EQ(f.fields().text(QStringLiteral("jsjcw")), QStringLiteral("1"));
    EXPECT_EQ(f.fields().text(QStringLiteral("cfjgmc_qt")), QStringLiteral("砖混"));
    // The zero stored for an empty length shows as 0.
    EXPECT_EQ(f.fields().text(QStringLiteral("cncd")), QStringLiteral("0"));
    // An unknown code keeps what was typed.
    f.fields().setText(QStringLiteral("cfmc"), QStringLiteral("新仓"));
    f.fields().setText(QStringLiteral("cfbm"), QStringLiteral("009"));
    // Code 009 has no row: savedCode empties and the typed name stays.
    f.lookUpCode();
    EXPECT_TRUE(f.savedCode().isEmpty());
    EXPECT_EQ(f.fields().text(QStringLiteral("cfmc")), QStringLiteral("新仓"));
}

TEST_F(WarehouseTest, TotalsFollowIntoStorageAreaAndEnterprise) {
    ASSERT_TRUE(saveNew(QStringLiteral("001"), QStringLiteral("甲"), QStringLiteral("1000"), true));
    ASSERT_TRUE(saveNew(QStringLiteral("002"), QStringLiteral("乙"), QStringLiteral("2500"), false));
    // 1000 + 2500 = 3500 in both the area and the enterprise; only the first warehouse was saved
    // with true, so jsjcw adds up to 1.
    EXPECT_EQ(areaValue("cfzcr").toLongLong(), 3500);
    EXPECT_EQ(areaValue("jsjcw").toLongLong(), 1);
    EXPECT_EQ(enterpriseValue("cfzcr").toLongLong(), 3500);
    EXPECT_EQ(enterpriseValue("jsjcw").toLongLong(), 1);
    // Sums go past 32 bits.
    ASSERT_TRUE(saveNew(QStringLiteral("003"), QStringLiteral("丙"), QStringLiteral("3000000000")));
    // 3000000000 + 3500 = 3000003500, above the signed 32-bit limit of 2147483647, so the value is
    // read with toLongLong.
    EXPECT_EQ(areaValue("cfzcr").toLongLong(), 3000003500LL);
}
