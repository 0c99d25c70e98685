/*
 * Tests TankEditor on the TankTest fixture: the form's initial state, the order of its checks and
 * where focus lands, the checks on the storage area reference, accepted boundary values, insert
 * then update, the overwrite question, coordinate enciphering, capacity roll-up, rollback on a
 * failing statement, photo storage, loading by tank number, closing, and the shared check list.
 * Most tests call fillValid and then change one or two fields, so exactly the rule under test
 * fails. widgets::Messages and widgets::Dialogs record the messages shown and hand out queued
 * answers and file names. The expected cipher text of the coordinates is computed with the same
 * column function and the keys the tests pass.
 */
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "fields/Photo.h"
#include "survey/DateText.h"
#include "survey/TankChecks.h"
#include "tests/entry/CheckCases.h"
#include "tests/entry/TankFixture.h"
#include "tests/fields/PhotoFixtures.h"
#include "widgets/Dialogs.h"

using namespace ygtest;
using entry::TankEditor;
using Icon = widgets::Messages::Icon;

namespace {

// Expected column values come from fields::NewDES::encryptColumn with the key given. Equal results
// for equal input are what let the tests compare stored text directly.
QString cipher(const char* key, const QString& plain) { return fields::NewDES::encryptColumn(key, plain); }

// An empty subclass, so these tests carry their own fixture name on the TankTest setup.
class TankEditorTest : public TankTest {};

}  // namespace

TEST_F(TankEditorTest, OpensWithTheStorageAreaAndTheDescribedInputs) {
    // The form opens on area(). The area name label and the enterprise and area codes are filled
    // in, and the enterprise code and photo path can't be typed in.
    TankEditor f(area());
    auto& t = f.fields();
    EXPECT_EQ(f.windowTitle(), s("油罐信息维护"));
    EXPECT_EQ(f.areaName()->text(), s("东库区001"));
    EXPECT_EQ(t.text(QStringLiteral("qyzzjgdm")), kQiye);
    EXPECT_EQ(t.text(QStringLiteral("kdbm")), kArea);
    EXPECT_TRUE(t.lineEdit(QStringLiteral("qyzzjgdm"))->isReadOnly());
    EXPECT_TRUE(t.lineEdit(QStringLiteral("ygzppath"))->isReadOnly());
    EXPECT_EQ(t.lineEdit(QStringLiteral("ygbm"))->maxLength(), 3);
    EXPECT_EQ(t.lineEdit(QStringLiteral("jsnd"))->maxLength(), 4);
    EXPECT_EQ(t.lineEdit(QStringLiteral("ygmc"))->maxLength(), 50);
    // All four lists start unselected (index -1) and can't be typed into. The none() cases below
    // then refuse a save while a list has no choice.
    for (const char* list : {"ygggmc", "ygsyqkmc", "ygztmc", "zyywmc"}) {
        EXPECT_FALSE(t.comboBox(QString::fromLatin1(list))->isEditable()) << list;
        EXPECT_EQ(t.comboBox(QString::fromLatin1(list))->currentIndex(), -1) << list;
    }
    EXPECT_EQ(t.comboBox(QStringLiteral("ygztmc"))->count(), 6);
    EXPECT_EQ(t.comboBox(QStringLiteral("zyywmc"))->itemText(2), s("中转"));
    EXPECT_EQ(t.checkBox(QStringLiteral("qtzz"))->text(), s("其他"));
}

// Each case starts from a valid form, applies its change, and expects the save refused with one
// message of the given text, title and icon. Information messages move focus to the named field.
// Warnings with an empty focus leave it on the jrzz widget, which is captured before the save.
TEST_F(TankEditorTest, EveryCheckStopsTheSaveInOrder) {
    const QString input = s("输入错误提示");
    const QString ask = s("操作提示");
    using Case = checkcases::FormCase<TankEditor>;
    const auto text = &checkcases::typed<TankEditor>;
    const auto none = &checkcases::unchosen<TankEditor>;
    // Applies a and then b to the same editor, so one case can change several fields.
    auto both = [](std::function<void(TankEditor&)> a, std::function<void(TankEditor&)> b) {
        return [=](TankEditor& f) {
            a(f);
            b(f);
        };
    };
    // Case order follows check order: both name and number empty reports the name. Remarks: 4
    // characters are refused for length, and 21 characters are refused as over 40 bytes while 20
    // pass in the boundary test. So each character counts as two bytes. Coordinates need exactly
    // six decimals. A lone point is refused as a number, while "3." passes later.
    const QList<Case> cases = {
        // The name is checked, so the name box takes the focus.
        {"name", text("ygmc", "  "), s("请输入油罐名称"), input, Icon::Information, "ygmc"},
        {"name before number", both(text("ygmc", ""), text("ygbm", "")), s("请输入油罐名称"), input, Icon::Information,
         "ygmc"},
        {"number", text("ygbm", ""), s("请输入油罐编号"), input, Icon::Information, "ygbm"},
        {"number 000", text("ygbm", "000"), s("油罐编号无效，油罐编号从001开始"), input, Icon::Information, "ygbm"},
        {"year", text("jsnd", ""), s("请输入建设年份"), input, Icon::Information, "jsnd"},
        {"size", none("ygggmc"), s("请输入油罐规格"), input, Icon::Information, "ygggmc"},
        {"capacity", text("shjgr", ""), s("请输入实际罐容"), input, Icon::Information, "shjgr"},
        {"condition", none("ygztmc"), s("请输入油罐状态"), input, Icon::Information, "ygztmc"},
        {"use", none("ygsyqkmc"), s("请输入使用情况 "), input, Icon::Information, "ygsyqkmc"},
        {"no photo, no reason", text("remark", " "), s("油罐照片未上传，请在备注栏中填写理由！"), input,
         Icon::Information, "remark"},
        {"photo without position, no reason",
         both(text("remark", ""), both(text("ygzppath", "a.jpg"), text("ygjd", "116.397128"))),
         s("油罐照片中不含经纬度信息，请在备注栏中填写理由！"), input, Icon::Information, "remark"},
        {"reason of 4 characters", text("remark", "没有照片"), s("备注信息长度5-20个汉字！"), input, Icon::Information,
         "remark"},
        {"photo, no position, short reason", both(text("ygzppath", "a.jpg"), text("remark", "无位置")),
         s("备注信息长度5-20个汉字！"), input, Icon::Information, "remark"},
        {"longitude", text("ygjd", "116.3971"), s("请输入正确的经度，小数点后保留6位！"), input, Icon::Information,
         "ygjd"},
        {"latitude", text("ygwd", "39.9"), s("请输入正确的纬度，小数点后保留6位！"), input, Icon::Information, "ygwd"},
        {"business", none("zyywmc"), s("请输入主要业务 "), input, Icon::Information, "zyywmc"},
        {"remark above 40 bytes", text("remark", "一二三四五六七八九十一二三四五六七八九十一"), s("备注最多40字节"),
         input, Icon::Information, "remark"},
        {"number short", text("ygbm", "12"), s("油管编号长度应为3位！"), ask, Icon::Warning, ""},
        {"year short", text("jsnd", "199"), s("建筑年份长度应为4位！"), ask, Icon::Warning, ""},
        {"year 1899", text("jsnd", "1899"), s("建筑年份无效！"), ask, Icon::Warning, ""},
        {"year 2100", text("jsnd", "2100"), s("建筑年份无效！"), ask, Icon::Warning, ""},
        {"diameter only a point", text("zj", "."), s("请输入正确的直径(米)"), ask, Icon::Warning, "zj"},
        {"height only a point", text("zgd", "."), s("请输入正确的高度(米)"), ask, Icon::Warning, "zgd"},
        {"oil line only a point", text("zygd", "."), s("请输入正确的装油线高度(米)"), ask, Icon::Warning, "zygd"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh editor per case, so focus and messages from earlier cases can't leak in.
        TankEditor f(area());
        fillValid(f);
        k.change(f);
        // The jrzz widget is where focus is expected to stay for the cases that name no field.
        QWidget* before = f.fields().widget(QStringLiteral("jrzz"));
        ASSERT_NO_FATAL_FAILURE(checkcases::expectSaveRefused(f, k, before));
        QWidget* expected = k.focus.isEmpty() ? before : f.fields().widget(k.focus);
        EXPECT_EQ(QApplication::focusWidget(), expected) << checkcases::focusName();
        // A refused save writes no tank and leaves the area total NULL.
        EXPECT_EQ(tankCount(), 0);
        EXPECT_TRUE(areaTotal().isNull());
    }
}

TEST_F(TankEditorTest, IncompleteStorageAreaIsRefusedAfterTheQuestionAndLengthsFollow) {
    struct Case {
        entry::StorageAreaRef area;
        QString message;
    };
    const QList<Case> cases = {
        {{kQiye, QString(), kRegion}, s("请将信息填写完整！")},
        {{QStringLiteral("12345"), kArea, kRegion}, s("组织机构代码长度应为9位！")},
        {{kQiye, QStringLiteral("01"), kRegion}, s("库区编号长度应为3位！")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message.toStdString());
        TankEditor f(k.area);
        fillValid(f);
        widgets::Messages::clearShown();
        EXPECT_FALSE(f.save());
        ASSERT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(widgets::Messages::shown().first().text, k.message);
        EXPECT_EQ(widgets::Messages::shown().first().title, s("操作提示"));
        EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Warning);
        EXPECT_EQ(tankCount(), 0);
    }
}

TEST_F(TankEditorTest, BoundaryValuesAreAccepted) {
    struct Case {
        const char* column;
        const char* value;
    };
    const QList<Case> cases = {
        {"jsnd", "1900"}, {"jsnd", "2099"}, {"remark", "五个汉字呢"},
        {"zj", "12.5"},   {"zj", "3."},     {"remark", "一二三四五六七八九十一二三四五六七八九十"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        // Clearing tz_youguan lets every case insert tank 001 again without meeting the overwrite
        // question.
        c.exec(QStringLiteral("DELETE FROM tz_youguan"));
        TankEditor f(area());
        fillValid(f);
        f.fields().setText(QString::fromLatin1(k.column), QString::fromUtf8(k.value));
        widgets::Messages::clearShown();
        EXPECT_TRUE(f.save());
        EXPECT_EQ(entrytest::lastMessage(), s("数据保存成功！"));
        EXPECT_EQ(tankCount(), 1);
    }
}

// A save stores both the code and the name columns of each list, and 0.0 rather than NULL for the
// three empty numbers. Check boxes become 0 or 1. The first save leaves xgsj NULL and sets
// editingCode to the new number.
TEST_F(TankEditorTest, InsertWritesTheFormAsShown) {
    TankEditor f(area());
    QSignalSpy saved(&f, &TankEditor::saved);
    fillValid(f);
    auto& t = f.fields();
    t.setText(QStringLiteral("zj"), QStringLiteral("12.5"));
    t.checkBox(QStringLiteral("cwzz"))->setChecked(true);
    t.checkBox(QStringLiteral("qtzz"))->setChecked(true);
    ASSERT_TRUE(f.save());
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(widgets::Messages::shown().last().title, s("操作提示"));
    const db::Row row = tank(QStringLiteral("001"));
    EXPECT_EQ(row.text(QStringLiteral("ygmc")), s("一号罐"));
    EXPECT_EQ(row.text(QStringLiteral("ygggbh")), QStringLiteral("02"));
    EXPECT_EQ(row.text(QStringLiteral("ygggmc")), s("500-1000吨"));
    EXPECT_EQ(row.text(QStringLiteral("ygztbh")), QStringLiteral("01"));
    EXPECT_EQ(row.text(QStringLiteral("ygsyqkbh")), QStringLiteral("01"));
    EXPECT_EQ(row.text(QStringLiteral("zyywbh")), QStringLiteral("01"));
    EXPECT_EQ(row.real(QStringLiteral("shjgr")), 800.0);
    EXPECT_EQ(row.real(QStringLiteral("zj")), 12.5);
    for (const char* zero : {"sjgr", "zgd", "zygd"}) {
        EXPECT_FALSE(row.isNull(QString::fromLatin1(zero))) << zero;
        EXPECT_EQ(row.real(QString::fromLatin1(zero)), 0.0) << zero;
    }
    EXPECT_EQ(row.integer(QStringLiteral("jrzz")), 0);
    EXPECT_EQ(row.integer(QStringLiteral("cwzz")), 1);
    EXPECT_EQ(row.integer(QStringLiteral("ywzz")), 0);
    EXPECT_EQ(row.integer(QStringLiteral("qtzz")), 1);
    EXPECT_EQ(row.text(QStringLiteral("jsnd")), QStringLiteral("1998"));
    EXPECT_EQ(row.text(QStringLiteral("ygzppath")), QString());
    // No photo and no position: both coordinates are the cipher of nothing.
    EXPECT_EQ(row.text(QStringLiteral("ygjd")), cipher("RVKP", QString()));
    EXPECT_EQ(row.text(QStringLiteral("ygwd")), cipher("RVKB", QString()));
    EXPECT_TRUE(row.isNull(QStringLiteral("xgsj")));
    EXPECT_EQ(f.editingCode(), QStringLiteral("001"));

    // The editor stays open; a second save updates the same row, and the
    // change time is the local time in the editors' date-time text.
    t.setText(QStringLiteral("shjgr"), QStringLiteral("900"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(tankCount(), 1);
    const db::Row updated = tank(QStringLiteral("001"));
    EXPECT_EQ(updated.real(QStringLiteral("shjgr")), 900.0);
    // The stored change time must parse, lie within 5 seconds of now, and format back to the same
    // text.
    const QDateTime changed = survey::readDateTimeText(updated.text(QStringLiteral("xgsj")));
    ASSERT_TRUE(changed.isValid()) << updated.text(QStringLiteral("xgsj")).toStdString();
    EXPECT_LE(qAbs(changed.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(updated.text(QStringLiteral("xgsj")), survey::dateTimeText(changed));
}

TEST_F(TankEditorTest, OverwriteQuestionOnlyForAnotherName) {
    // Tank 001 already exists with capacity 100. The same name with surrounding spaces counts as
    // the same tank, so only the success message appears.
    storeTank(QStringLiteral("001"), s("一号罐"), 100);
    const QString question = s("此油罐编号已存在,是否覆盖原数据？");
    {
        // Same name: saved without a question.
        TankEditor f(area());
        fillValid(f, QStringLiteral("001"), s(" 一号罐 "));
        ASSERT_TRUE(f.save());
        EXPECT_EQ(widgets::Messages::shown().size(), 1);
        EXPECT_EQ(tank(QStringLiteral("001")).real(QStringLiteral("shjgr")), 800.0);
    }
    TankEditor f(area());
    fillValid(f, QStringLiteral("001"), s("二号罐"));
    f.fields().setText(QStringLiteral("shjgr"), QStringLiteral("950"));
    widgets::Messages::clearShown();
    // A different name asks the question. Declining leaves the stored row untouched; accepting
    // below overwrites it without adding a row.
    widgets::Messages::setNextAnswers({false});
    EXPECT_FALSE(f.save());
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, question);
    EXPECT_EQ(widgets::Messages::shown().first().title, s("操作提示"));
    EXPECT_EQ(widgets::Messages::shown().first().icon, Icon::Question);
    EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygmc")), s("一号罐"));
    EXPECT_EQ(tank(QStringLiteral("001")).real(QStringLiteral("shjgr")), 800.0);

    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    ASSERT_TRUE(f.save());
    EXPECT_EQ(widgets::Messages::shown().first().text, question);
    EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygmc")), s("二号罐"));
    EXPECT_EQ(tank(QStringLiteral("001")).real(QStringLiteral("shjgr")), 950.0);
    EXPECT_EQ(tankCount(), 1);

    // The question comes before the length checks.
    TankEditor g(area());
    fillValid(g, QStringLiteral("001"), s("三号罐"));
    g.fields().setText(QStringLiteral("jsnd"), QStringLiteral("2100"));
    widgets::Messages::clearShown();
    widgets::Messages::setNextAnswers({true});
    EXPECT_FALSE(g.save());
    ASSERT_EQ(widgets::Messages::shown().size(), 2);
    EXPECT_EQ(widgets::Messages::shown().at(0).text, question);
    EXPECT_EQ(widgets::Messages::shown().at(1).text, s("建筑年份无效！"));
}

TEST_F(TankEditorTest, CoordinatesRoundTripEnciphered) {
    struct Case {
        const char* longitude;
        const char* latitude;
    };
    // Cases cover both coordinates, latitude only, and neither. Each is saved, then reopened by
    // number. The reopened editor must show the plain values, and saving again must store the same
    // cipher text.
    for (const Case& k : QList<Case>{{"116.397128", "39.905556"}, {"", "39.905556"}, {"", ""}}) {
        SCOPED_TRACE(k.longitude);
        c.exec(QStringLiteral("DELETE FROM tz_youguan"));
        {
            TankEditor f(area());
            fillValid(f);
            f.fields().setText(QStringLiteral("ygjd"), QString::fromLatin1(k.longitude));
            f.fields().setText(QStringLiteral("ygwd"), QString::fromLatin1(k.latitude));
            ASSERT_TRUE(f.save());
        }
        const db::Row row = tank(QStringLiteral("001"));
        EXPECT_EQ(row.text(QStringLiteral("ygjd")), cipher("RVKP", QString::fromLatin1(k.longitude)));
        EXPECT_EQ(row.text(QStringLiteral("ygwd")), cipher("RVKB", QString::fromLatin1(k.latitude)));
        TankEditor again(area(), QStringLiteral("001"));
        EXPECT_EQ(again.fields().text(QStringLiteral("ygjd")), QString::fromLatin1(k.longitude));
        EXPECT_EQ(again.fields().text(QStringLiteral("ygwd")), QString::fromLatin1(k.latitude));
        ASSERT_TRUE(again.save());
        EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygjd")), row.text(QStringLiteral("ygjd")));
    }
}

TEST_F(TankEditorTest, WrongKeyKeepsTheStoredCipherUnlessANewValueIsTyped) {
    // Written by an installation whose conf.ini holds other tank keys.
    const QString otherLongitude = fields::NewDES::encryptColumn("ABCD", QStringLiteral("116.397128"));
    const QString otherLatitude = fields::NewDES::encryptColumn("EFGH", QStringLiteral("39.905556"));
    storeTank(QStringLiteral("001"), s("一号罐"), 100,
              {{QStringLiteral("ygjd"), otherLongitude}, {QStringLiteral("ygwd"), otherLatitude}});
    // Coordinates enciphered with other keys load as empty fields, and saving those empty fields
    // keeps the stored cipher text.
    TankEditor f(area(), QStringLiteral("001"));
    EXPECT_EQ(f.fields().text(QStringLiteral("ygjd")), QString());
    EXPECT_EQ(f.fields().text(QStringLiteral("ygwd")), QString());
    fillValid(f);
    ASSERT_TRUE(f.save());
    EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygjd")), otherLongitude);
    EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygwd")), otherLatitude);

    // Typing a latitude replaces only that column; the longitude keeps the other installation's
    // cipher text.
    f.fields().setText(QStringLiteral("ygwd"), QStringLiteral("40.000001"));
    ASSERT_TRUE(f.save());
    EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygjd")), otherLongitude);
    EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygwd")), cipher("RVKB", QStringLiteral("40.000001")));
}

TEST_F(TankEditorTest, CapacitiesRollUpIntoStorageAreaAndEnterprise) {
    // A 1000 tank in kOtherArea is stored directly, with no roll-up. Saving 100 and 250 here gives
    // the area 350, the other area 1000 and the enterprise 1350.
    storeTank(QStringLiteral("001"), s("别区罐"), 1000, {}, kOtherArea);
    for (const auto& [number, capacity] : QList<QPair<QString, QString>>{
             {QStringLiteral("001"), QStringLiteral("100")}, {QStringLiteral("002"), QStringLiteral("250")}}) {
        TankEditor f(area());
        fillValid(f, number, s("罐") + number);
        f.fields().setText(QStringLiteral("shjgr"), capacity);
        ASSERT_TRUE(f.save());
    }
    EXPECT_EQ(areaTotal().toDouble(), 350.0);
    // The whole enterprise is counted again, so the other area's total,
    // never rolled up by this fixture, is right too.
    EXPECT_EQ(areaTotal(kOtherArea).toDouble(), 1000.0);
    EXPECT_EQ(enterpriseTotal().toDouble(), 1350.0);
}

TEST_F(TankEditorTest, FailingStatementHalfWayLosesNothing) {
    const QString stored = storePhotoFile(QStringLiteral("110101_12345678X_001_001_y.jpg"), "old photo");
    storeTank(QStringLiteral("001"), s("一号罐"), 100, {{QStringLiteral("ygzppath"), stored}});
    // The area's ygzcr is set to 100 and tz_qiye refuses updates, so the save fails at the
    // enterprise total after its earlier writes.
    c.exec(QStringLiteral("UPDATE tz_kudian SET ygzcr = 100"));
    c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tz_qiye BEGIN SELECT RAISE(ABORT, 'refused'); END"));

    const QString chosen = home.file(QStringLiteral("new.jpg"));
    photofixtures::writeFile(chosen, photofixtures::jpeg(64, 48));
    TankEditor f(area(), QStringLiteral("001"));
    fillValid(f);
    f.fields().setText(QStringLiteral("shjgr"), QStringLiteral("700"));
    widgets::Dialogs::setNextFileNames({chosen});
    f.choosePhoto();
    ASSERT_TRUE(f.photo().isNew());
    widgets::Messages::clearShown();
    // The failure undoes everything: the tank keeps 100, the area total stays 100, and the old
    // photo keeps its bytes. No second file is left in the folder.
    EXPECT_FALSE(f.save());
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_TRUE(widgets::Messages::shown().first().text.contains(QStringLiteral("refused")));
    EXPECT_EQ(tank(QStringLiteral("001")).real(QStringLiteral("shjgr")), 100.0);
    EXPECT_EQ(areaTotal().toDouble(), 100.0);
    EXPECT_EQ(fileBytes(kPhotoFolder + QStringLiteral("110101_12345678X_001_001_y.jpg")), QByteArray("old photo"));
    EXPECT_EQ(QDir(home.file(kPhotoFolder)).entryList(QDir::Files).size(), 1);

    // Once the database takes it, the new photo replaces the old one.
    c.exec(QStringLiteral("DROP TRIGGER refuse"));
    // Once the trigger is gone the same editor saves. The stored path is unchanged because the
    // file name comes from the codes, while the file's content is replaced and the photo no longer
    // counts as new.
    ASSERT_TRUE(f.save());
    EXPECT_EQ(tank(QStringLiteral("001")).text(QStringLiteral("ygzppath")), stored);
    EXPECT_NE(fileBytes(kPhotoFolder + QStringLiteral("110101_12345678X_001_001_y.jpg")), QByteArray("old photo"));
    EXPECT_FALSE(f.photo().isNew());
}

TEST_F(TankEditorTest, PhotoIsStoredUnderItsCountyWithItsPosition) {
    const QString chosen = home.file(QStringLiteral("camera.jpg"));
    photofixtures::writeFile(
        chosen, photofixtures::exifFirst(photofixtures::jpeg(64, 48),
                                         photofixtures::gpsApp1(photofixtures::kLatitude, photofixtures::kLongitude)));
    TankEditor f(area());
    // The remark is cleared because a photo with a position needs no reason.
    fillValid(f, QStringLiteral("007"));
    f.fields().setText(QStringLiteral("remark"), QString());
    widgets::Dialogs::setNextFileNames({chosen});
    f.choosePhoto();
    // Choosing the photo shows its file name and fills the latitude from the EXIF position.
    EXPECT_EQ(f.fields().text(QStringLiteral("ygzppath")), QStringLiteral("camera.jpg"));
    EXPECT_EQ(f.fields().text(QStringLiteral("ygwd")), QStringLiteral("39.905556"));
    EXPECT_FALSE(f.fields().text(QStringLiteral("ygjd")).isEmpty());
    ASSERT_TRUE(f.save()) << entrytest::lastMessage().toStdString();
    // The photo is copied under region folders. Its name joins the fixture's codes with tank
    // number 007 and _y, and the path is stored with backslashes.
    const QString expected = QStringLiteral("upload\\images\\北京市\\市辖区\\东城区\\110101_12345678X_001_007_y.jpg");
    EXPECT_EQ(tank(QStringLiteral("007")).text(QStringLiteral("ygzppath")), expected);
    EXPECT_TRUE(QFile::exists(home.file(kPhotoFolder + QStringLiteral("110101_12345678X_001_007_y.jpg"))));
    EXPECT_EQ(tank(QStringLiteral("007")).text(QStringLiteral("ygwd")), cipher("RVKB", QStringLiteral("39.905556")));
}

// Clicking into the number box and out again must not drop a chosen photo:
// the clerk was told the save succeeded while the row kept no photo.
TEST_F(TankEditorTest, LeavingTheNumberBoxKeepsTheChosenPhoto) {
    const QString chosen = home.file(QStringLiteral("camera.jpg"));
    photofixtures::writeFile(chosen, photofixtures::jpeg(64, 48));
    TankEditor f(area());
    f.show();
    // The window must be active so setFocus produces real focus changes on the number box.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    fillValid(f, QStringLiteral("008"));
    widgets::Dialogs::setNextFileNames({chosen});
    f.choosePhoto();
    auto& t = f.fields();
    // Focus enters and leaves the number box without typing, and the chosen photo path must
    // survive into the saved row.
    t.lineEdit(QStringLiteral("ygbm"))->setFocus();
    t.lineEdit(QStringLiteral("ygmc"))->setFocus();
    EXPECT_EQ(t.text(QStringLiteral("ygzppath")), QStringLiteral("camera.jpg"));
    ASSERT_TRUE(f.save()) << entrytest::lastMessage().toStdString();
    EXPECT_EQ(tank(QStringLiteral("008")).text(QStringLiteral("ygzppath")),
              QStringLiteral("upload\\images\\北京市\\市辖区\\东城区\\110101_12345678X_001_008_y.jpg"));
    EXPECT_TRUE(QFile::exists(home.file(kPhotoFolder + QStringLiteral("110101_12345678X_001_008_y.jpg"))));
}

TEST_F(TankEditorTest, NumberFieldClearsOnChangeAndLoadsOnLeaving) {
    // Tank 002 is stored with a list choice, a check box, an enciphered longitude and a photo
    // path.
    storeTank(QStringLiteral("002"), s("二号罐"), 300,
              {{QStringLiteral("ygggbh"), QStringLiteral("03")},
               {QStringLiteral("ygggmc"), s("1000-5000吨")},
               {QStringLiteral("jrzz"), 1},
               {QStringLiteral("ygjd"), cipher("RVKP", QStringLiteral("116.5"))},
               {QStringLiteral("ygzppath"), QStringLiteral("upload\\images\\x_y.jpg")}});
    TankEditor f(area());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    auto& t = f.fields();
    t.setText(QStringLiteral("ygjd"), QStringLiteral("116.000001"));
    t.setText(QStringLiteral("ygzppath"), QStringLiteral("a.jpg"));
    t.lineEdit(QStringLiteral("ygbm"))->setFocus();
    // Typing into the number box clears the longitude and the photo path.
    QTest::keyClicks(t.lineEdit(QStringLiteral("ygbm")), QStringLiteral("00"));
    EXPECT_EQ(t.text(QStringLiteral("ygjd")), QString());
    EXPECT_EQ(t.text(QStringLiteral("ygzppath")), QString());
    QTest::keyClicks(t.lineEdit(QStringLiteral("ygbm")), QStringLiteral("2"));
    // Leaving the box with 002 loads the stored tank. The longitude is deciphered and shown with
    // six decimals: 116.5 becomes 116.500000.
    t.lineEdit(QStringLiteral("ygmc"))->setFocus();
    EXPECT_EQ(f.editingCode(), QStringLiteral("002"));
    EXPECT_EQ(t.text(QStringLiteral("ygmc")), s("二号罐"));
    EXPECT_EQ(t.text(QStringLiteral("ygggmc")), s("1000-5000吨"));
    EXPECT_TRUE(t.checkBox(QStringLiteral("jrzz"))->isChecked());
    EXPECT_EQ(t.text(QStringLiteral("ygjd")), QStringLiteral("116.500000"));
    EXPECT_EQ(t.text(QStringLiteral("ygzppath")), QStringLiteral("upload\\images\\x_y.jpg"));

    // A number that no tank has leaves the fields as they are.
    t.lineEdit(QStringLiteral("ygbm"))->setFocus();
    // 009 matches no tank, so leaving the box keeps what was loaded for 002.
    t.setText(QStringLiteral("ygbm"), QStringLiteral("009"));
    t.lineEdit(QStringLiteral("ygmc"))->setFocus();
    EXPECT_EQ(t.text(QStringLiteral("ygmc")), s("二号罐"));
}

TEST_F(TankEditorTest, ClosingSaysSo) {
    TankEditor f(area());
    QSignalSpy closed(&f, &QDialog::finished);
    f.show();
    // The return action finishes the dialog once.
    f.action(s("返回"))->trigger();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TankEditorTest, PhotoTakenOutsideTheCountryTakesTheRememberedStorageAreaPosition) {
    const fields::Coordinates before = fields::rememberedCoordinates();
    // The remembered coordinates are set for the test and restored before the checks, so a failing
    // check can't leave them changed. Each Dms part is a numerator and denominator pair.
    fields::rememberedCoordinates() = {QStringLiteral("39.123456"), QStringLiteral("116.654321")};
    const photofixtures::Dms north = {{60, 1}, {0, 1}, {0, 1}};
    const photofixtures::Dms west = {{20, 1}, {0, 1}, {0, 1}};
    const QString chosen = home.file(QStringLiteral("abroad.jpg"));
    photofixtures::writeFile(
        chosen, photofixtures::exifFirst(photofixtures::jpeg(64, 48), photofixtures::gpsApp1(north, west)));
    TankEditor f(area());
    widgets::Dialogs::setNextFileNames({chosen});
    f.choosePhoto();
    fields::rememberedCoordinates() = before;
    EXPECT_EQ(f.fields().text(QStringLiteral("ygwd")), QStringLiteral("39.123456"));
    EXPECT_EQ(f.fields().text(QStringLiteral("ygjd")), QStringLiteral("116.654321"));
}

// The same list judges an imported tank: every rule says why and has its own name.
TEST(TankChecks, EveryCheckIsNamedOnceAndSaysWhy) {
    // Builds the list with a predicate that always answers false. Every check must have a reason
    // and a name not seen before, and exactly one check asks instead of refusing.
    const survey::CheckList checks = survey::tankChecks([](const survey::Values&) { return false; });
    QStringList names;
    for (const survey::Check& check : checks) {
        EXPECT_FALSE(check.why.isEmpty()) << check.name.toStdString();
        EXPECT_FALSE(names.contains(check.name)) << check.name.toStdString();
        names << check.name;
    }
    EXPECT_EQ(std::count_if(checks.begin(), checks.end(), [](const survey::Check& c) { return c.ask; }), 1);
}
