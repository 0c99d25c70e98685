/*
 * Drives StorageAreaEditor through its field and indicator boxes, photo pickers, tool bar actions
 * and save, then checks the message boxes, the focus, the rows in tz_kudian and tz_qiye and the
 * files below upload/images. Each test starts from the StorageAreaTest fixture, whose enterprise
 * row exists before any editor is built. fillValid gives a form that passes every check, and tests
 * change one thing from there. Answers to file dialogs and questions are queued through
 * Dialogs::setNextFileNames and Messages::setNextAnswers before the call that asks for them. The
 * database persists across editors within one test, so a later editor sees rows an earlier save
 * wrote.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "entry/StorageAreaEditor.h"
#include "tests/entry/CheckCases.h"
#include "tests/entry/StorageAreaFixture.h"
#include "tests/fields/PhotoFixtures.h"
#include "widgets/Dialogs.h"

using namespace kdtest;
using entry::StorageAreaEditor;

namespace {

using Icon = widgets::Messages::Icon;

// Selects an entry by its visible text; when the text is not listed, the assertion fails the test,
// printing the missing text, and the box is left unchanged.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

class StorageAreaEditorTest : public StorageAreaTest {
  public:
    // Every editor here belongs to kEnterprise, so its tz_qiye row, with the fixture's zdmj 77 and
    // cfzcr 999, must exist first; the roll-up and failure tests compare against those values.
    StorageAreaEditorTest() { storeEnterprise(); }

    // The file name must be queued before the chooser runs, because the chooser takes its answer
    // from the queue when it opens the dialog.
    void pickPhoto(StorageAreaEditor& f, bool entrance, const QString& path) {
        widgets::Dialogs::setNextFileNames({path});
        if (entrance)
            f.chooseEntrance();
        else
            f.choosePlanSketch();
    }
    // A new storage area in Shijiazhuang that passes every check: plan
    // sketch chosen, no entrance photo and a reason in the remark.
    void fillValid(StorageAreaEditor& f, const QString& code = QStringLiteral("001")) {
        // Province, city and county are chosen in that order, since each later list is only
        // checked after the one above it is set.
        auto& t = f.fields();
        t.setText(QStringLiteral("kdbm"), code);
        t.setText(QStringLiteral("kdmc"), QStringLiteral("东库区"));
        t.setText(QStringLiteral("yzbm"), QStringLiteral("050000"));
        choose(t.comboBox(QStringLiteral("sheng")), QStringLiteral("河北省"));
        choose(t.comboBox(QStringLiteral("shi")), QStringLiteral("石家庄市"));
        choose(t.comboBox(QStringLiteral("xian")), QStringLiteral("长安区"));
        t.setText(QStringLiteral("remark"), QStringLiteral("入口正在施工"));
        pickPhoto(f, false, jpeg(QStringLiteral("plan.jpg")));
    }
    // Sends a column to whichever panel holds it, fields first, otherwise indicators, so a case
    // can name any column; values are read as UTF-8 for the Chinese literals.
    void set(StorageAreaEditor& f, const char* column, const char* value) {
        const QString name = QString::fromLatin1(column);
        if (f.fields().has(name))
            f.fields().setText(name, QString::fromUtf8(value));
        else
            f.indicators().setText(name, QString::fromUtf8(value));
    }
};

// Every check in order: the message, its box and the focus, and no row written.
TEST_F(StorageAreaEditorTest, EveryCheckStopsTheSave) {
    // The title of the box shown for input errors, expected by every case but the last.
    const QString input = QStringLiteral("输入错误提示");
    // The title of the question box, used by the region check instead of the input one.
    const QString ask = QStringLiteral("操作提示");
    // Shared by both cases whose remark is too short, one with and one without an entrance photo.
    const QString remarkMessage = QStringLiteral("备注信息长度5-20个汉字！");
    using Case = checkcases::Case<std::function<void(StorageAreaEditorTest&, StorageAreaEditor&)>>;
    // A change that writes one column.
    auto text = [](const char* column, const char* value) {
        return [=](StorageAreaEditorTest& t, StorageAreaEditor& f) { t.set(f, column, value); };
    };
    // A change that writes several columns in order, used where a check compares two boxes, such
    // as dryers against drying capacity.
    auto texts = [](QList<QPair<const char*, const char*>> pairs) {
        return [=](StorageAreaEditorTest& t, StorageAreaEditor& f) {
            for (const auto& [column, value] : pairs)
                t.set(f, column, value);
        };
    };
    // The cases follow the editor's checks in order, each breaking just one thing in a form that
    // fillValid left valid; an empty focus column means the focus stays where it was before the
    // save.
    const QList<Case> cases = {
        {"name", text("kdmc", " "), QStringLiteral("请输入库区名称"), input, Icon::Information, "kdmc"},
        {"code of two digits", text("kdbm", "01"), QStringLiteral("请输入3位库区编码"), input, Icon::Information,
         "kdbm"},
        {"code 000", text("kdbm", "000"), QStringLiteral("库区编码请从001开始"), input, Icon::Information, "kdbm"},
        {"postcode", text("yzbm", "05000"), QStringLiteral("请输入正确的邮政编码"), input, Icon::Information, "yzbm"},
        {"postcode letters", text("yzbm", "05000a"), QStringLiteral("请输入正确的邮政编码"), input, Icon::Information,
         "yzbm"},
        {"longitude of two decimals", text("qyjd", "100.11"), QStringLiteral("请输入正确的经度，小数点后保留4位！"),
         input, Icon::Information, "qyjd"},
        {"latitude", text("qywd", "39.9"), QStringLiteral("请输入正确的纬度，小数点后保留4位！"), input,
         Icon::Information, "qywd"},
        {"dryers count", text("hgsbsl", ""), QStringLiteral("请输入正确的烘干机数量"), input, Icon::Information,
         "hgsbsl"},
        {"drying capacity", text("hgnl", ""), QStringLiteral("请输入正确的烘干能力"), input, Icon::Information, "hgnl"},
        {"capacity without dryers", texts({{"hgsbsl", "0"}, {"hgnl", "5"}}),
         QStringLiteral("有烘干能力而无烘干设备？请重新填写！"), input, Icon::Information, "hgsbsl"},
        {"dryers without capacity", texts({{"hgsbsl", "2"}, {"hgnl", "0"}}),
         QStringLiteral("有烘干设备而无烘干能力？请重新填写！"), input, Icon::Information, "hgnl"},
        {"usable above the line", texts({{"tlzyx", "100"}, {"yxcd", "120"}}),
         QStringLiteral("铁路专用线与其中有效长度数值逻辑错误，请重新填写"), input, Icon::Information, "tlzyx"},
        {"usable without line", texts({{"tlzyx", "0"}, {"yxcd", "5"}}),
         QStringLiteral("铁路专用线与其中有效长度数值逻辑错误，请重新填写"), input, Icon::Information, "tlzyx"},
        // A part left empty is refused by its own check, not by a crash.
        {"receiving part empty", text("js_gl", ""),
         QStringLiteral("接受能力_铁路+接受能力_公路+接受能力_水路+接受能力_其他 不能大于接受能力数"), input,
         Icon::Information, "js_tl"},
        {"dispatching part empty", text("fs_qt", ""),
         QStringLiteral("发放能力_铁路+发放能力_公路+发放能力_水路+发放能力_其他 不能大于发放能力数"), input,
         Icon::Information, "fs_tl"},
        {"no plan sketch",
         [](StorageAreaEditorTest&, StorageAreaEditor& f) {
             // A retyped code drops the chosen photos.
             f.fields().setText(QStringLiteral("kdbm"), QStringLiteral("00"));
             // Passing through "00" makes the code change twice, so the reset runs yet the code
             // ends as fillValid left it and only the plan sketch is missing.
             f.fields().setText(QStringLiteral("kdbm"), QStringLiteral("001"));
         },
         QStringLiteral("请上传库区平面示意图！"), input, Icon::Information, "remark"},
        {"no entrance and no reason", text("remark", ""), QStringLiteral("主要入口照片未上传，请在备注栏中填写理由！"),
         input, Icon::Information, "remark"},
        {"reason of four characters", text("remark", "正在施工"), remarkMessage, input, Icon::Information, "remark"},
        {"entrance without position and reason",
         [](StorageAreaEditorTest& t, StorageAreaEditor& f) {
             // The fixture's JPEG carries no position data, so the entrance check wants a reason,
             // which the empty remark does not give.
             t.pickPhoto(f, true, t.jpeg(QStringLiteral("door.jpg")));
             t.set(f, "remark", "");
         },
         QStringLiteral("主要入口照片不含经纬度信息，请在备注栏中填写理由！"), input, Icon::Information, "remark"},
        {"entrance without position, short reason",
         [](StorageAreaEditorTest& t, StorageAreaEditor& f) {
             // Three characters, below the five the remark rule asks for, so the length message is
             // shown rather than the missing-reason one.
             t.pickPhoto(f, true, t.jpeg(QStringLiteral("door.jpg")));
             t.set(f, "remark", "无定位");
         },
         remarkMessage, input, Icon::Information, "remark"},
        {"unknown county",
         [](StorageAreaEditorTest&, StorageAreaEditor& f) {
             // Typed text that is not among the county entries; this case expects the question
             // title, a warning icon and no focus move.
             f.fields().comboBox(QStringLiteral("xian"))->setEditText(QStringLiteral("无此县"));
         },
         QStringLiteral("省市县填写有误！"), ask, Icon::Warning, ""},
    };
    // A fresh editor for each case, so nothing one case changed carries into the next.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StorageAreaEditor f(kEnterprise);
        fillValid(f);
        k.change(*this, f);
        // The tbr box stands for "focus unchanged" and is what an empty focus column resolves to
        // below.
        QWidget* before = f.fields().widget(QStringLiteral("tbr"));
        ASSERT_NO_FATAL_FAILURE(checkcases::expectSaveRefused(f, k, before));
        // Resolves the focus column with the same fields-then-indicators routing that set uses.
        QWidget* expected = k.focus.isEmpty()         ? before
                            : f.fields().has(k.focus) ? f.fields().widget(k.focus)
                                                      : f.indicators().widget(k.focus);
        EXPECT_EQ(QApplication::focusWidget(), expected) << checkcases::focusName();
        // A refused save must write no storage-area row.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tz_kudian")).toInt(), 0);
        // Chosen photos live under chosen/, so any file under upload/images would mean a photo was
        // copied even though the save was refused.
        EXPECT_TRUE(QDir(home.file(QStringLiteral("upload/images"))).isEmpty());
    }
}

// The edge cases that must go through.
TEST_F(StorageAreaEditorTest, AcceptedEdgeCasesSave) {
    // Values sitting on the boundary of a check: exactly four decimals, exactly five characters,
    // zero dryers with zero capacity and a usable length equal to the line.
    const QList<QPair<const char*, QList<QPair<const char*, const char*>>>> cases = {
        {"four-decimal longitude", {{"qyjd", "100.1122"}}},
        {"reason of five characters", {{"remark", "入口在施工"}}},
        {"no dryers", {{"hgsbsl", "0"}, {"hgnl", "0"}}},
        {"railway 100 of 100", {{"tlzyx", "100"}, {"yxcd", "100"}}},
    };
    // Each case saves under its own code, 001, 002 and so on, because the database outlives the
    // editor and a repeated code would bring up the overwrite question.
    int n = 0;
    for (const auto& [name, pairs] : cases) {
        SCOPED_TRACE(name);
        StorageAreaEditor f(kEnterprise);
        fillValid(f, QStringLiteral("00%1").arg(++n));
        for (const auto& [column, value] : pairs)
            set(f, column, value);
        EXPECT_TRUE(f.save());
        EXPECT_EQ(lastMessage(), QStringLiteral("数据保存成功！"));
    }
}

// A new area with both photos: checks the stored row, the photo file names and contents, and the
// totals rolled up into the enterprise.
TEST_F(StorageAreaEditorTest, NewAreaIsWrittenWithPhotosAndRolledUp) {
    StorageAreaEditor f(kEnterprise);
    fillValid(f);
    // A name with a space and a blue fill, so the stored bytes can be told apart from the red
    // plan.jpg that fillValid picked before.
    const QString plan = jpeg(QStringLiteral("plan big.jpg"), Qt::blue);
    pickPhoto(f, false, plan);
    pickPhoto(f, true, jpeg(QStringLiteral("door.jpg")));
    // The box shows only the file name of the chosen path, not its folder.
    EXPECT_EQ(f.planSketchBox()->text(), QStringLiteral("plan big.jpg"));
    set(f, "remark", "入口照片无定位");
    set(f, "tdxz_hb", "100");
    set(f, "tdxz_cr", "20");
    set(f, "tdxz_qt", "3");
    set(f, "kdmj", "");
    // Only ccbgxt_y is set to 有, so the stored row shows it as 1 and the untouched ywglxt_y as 0.
    f.indicators().comboBox(QStringLiteral("ccbgxt_y"))->setCurrentText(QStringLiteral("有"));
    // The occupied area is the sum of its land parts, 100 + 20 + 3 = 123, and is filled in before
    // any save.
    EXPECT_EQ(f.indicators().text(QStringLiteral("zdmj")), QStringLiteral("123"));
    ASSERT_TRUE(f.save());
    // The save succeeds yet the last box it shows carries the warning icon.
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Warning);
    // After saving a new area the editor takes the saved code as the one it is editing.
    EXPECT_EQ(f.editingCode(), QStringLiteral("001"));

    const survey::Values row = survey::readRecord(
        c, survey::table(QStringLiteral("tz_kudian")),
        {{QStringLiteral("qyzzjgdm"), kEnterprise}, {QStringLiteral("kdbm"), QStringLiteral("001")}});
    ASSERT_FALSE(row.isEmpty());
    EXPECT_EQ(row.value(QStringLiteral("zdmj")).toInt(), 123);
    EXPECT_EQ(row.value(QStringLiteral("kqh")).toInt(), 1);
    EXPECT_EQ(row.value(QStringLiteral("ccbgxt_y")).toInt(), 1);
    EXPECT_EQ(row.value(QStringLiteral("ywglxt_y")).toInt(), 0);
    EXPECT_TRUE(row.value(QStringLiteral("kdmj")).isNull());  // an empty box stores nothing
    // The region code follows from the province, city and county chosen in fillValid.
    EXPECT_EQ(row.value(QStringLiteral("xzqhdm")).toString(), QStringLiteral("130102"));
    // Stored paths use backslashes and a folder per province, city and county; file names are
    // region code, enterprise code, area code and _p for the plan sketch or _n for the entrance.
    const QString folder = QStringLiteral("upload\\images\\河北省\\石家庄市\\长安区\\");
    EXPECT_EQ(row.value(QStringLiteral("kdsypath")).toString(), folder + QStringLiteral("130102_12345678X_001_p.jpg"));
    EXPECT_EQ(row.value(QStringLiteral("kdqmpath")).toString(), folder + QStringLiteral("130102_12345678X_001_n.jpg"));
    QFile original(plan);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The plan sketch is stored byte for byte as chosen, so the blue file's bytes must match.
    EXPECT_EQ(bytesOf(row.value(QStringLiteral("kdsypath")).toString()), original.readAll());  // copied as it is
    const QImage entrance(fileOf(row.value(QStringLiteral("kdqmpath")).toString()));
    // The 64-pixel-wide entrance photo is stored 1024 wide.
    EXPECT_EQ(entrance.width(), 1024);                                 // resized
    // Exactly the two stored photos, so nothing staged during the save remains.
    EXPECT_EQ(QDir(fileOf(folder)).entryList(QDir::Files).size(), 2);  // nothing staged left behind

    // The enterprise totals are the sums over its storage areas.
    EXPECT_EQ(storedValue(QStringLiteral("tz_qiye"), QStringLiteral("zdmj")).toInt(), 123);
    // The roll-up replaces the fixture's 999 with null instead of leaving it in place.
    EXPECT_TRUE(storedValue(QStringLiteral("tz_qiye"), QStringLiteral("cfzcr")).isNull());
}

// The entrance photo's position fills the coordinates in four decimals and
// is remembered, in six, for the warehouse and tank editors.
TEST_F(StorageAreaEditorTest, EntrancePositionFillsAndIsRemembered) {
    // A JPEG with a position block, written by photofixtures, so choosing it as the entrance fills
    // the coordinates.
    const QString door = home.file(QStringLiteral("chosen/gps.jpg"));
    QDir().mkpath(QFileInfo(door).path());
    photofixtures::writeFile(
        door, photofixtures::exifFirst(photofixtures::jpeg(64, 48),
                                       photofixtures::gpsApp1(photofixtures::kLatitude, photofixtures::kLongitude)));
    StorageAreaEditor f(kEnterprise);
    fillValid(f);
    pickPhoto(f, true, door);
    // The stored position is shown in four decimals.
    EXPECT_EQ(f.fields().text(QStringLiteral("qywd")), QStringLiteral("39.9056"));
    EXPECT_EQ(f.fields().text(QStringLiteral("qyjd")), QStringLiteral("116.3972"));
    // A plan sketch is not asked for its position.
    set(f, "qywd", "");
    // The same file chosen as a plan sketch leaves the latitude empty, proving only the entrance
    // chooser reads positions.
    pickPhoto(f, false, door);
    EXPECT_EQ(f.fields().text(QStringLiteral("qywd")), QString());
    set(f, "qywd", "39.9056");
    ASSERT_TRUE(f.save());
    // After the save the position is remembered with six decimals.
    EXPECT_EQ(fields::rememberedCoordinates().latitude, QStringLiteral("39.905600"));
    EXPECT_EQ(fields::rememberedCoordinates().longitude, QStringLiteral("116.397200"));
    EXPECT_DOUBLE_EQ(storedValue(QStringLiteral("tz_kudian"), QStringLiteral("qyjd"), QStringLiteral("001")).toDouble(),
                     116.3972);
}

// Answering No to the overwrite question must leave the stored row and its plan file as they were;
// answering Yes then writes the change.
TEST_F(StorageAreaEditorTest, OverwriteQuestionCancelLeavesRowAndPhotos) {
    // Writes row 001 together with a plan file holding the bytes "plan".
    storeArea(QStringLiteral("001"));
    const QString storedPlan =
        storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdsypath"), QStringLiteral("001")).toString();
    StorageAreaEditor f(kEnterprise, QStringLiteral("001"));
    EXPECT_EQ(f.fields().text(QStringLiteral("kdmc")), QStringLiteral("库区001"));
    // A loaded area shows its stored relative path in the plan box.
    EXPECT_EQ(f.planSketchBox()->text(), storedPlan);
    set(f, "kdmc", "改名库区");
    pickPhoto(f, false, jpeg(QStringLiteral("new.jpg")));
    // Cleared so lastMessage and the last icon come from this save.
    widgets::Messages::clearShown();
    // The answer taken by the overwrite question asked for a code already stored.
    widgets::Messages::setNextAnswers({false});
    EXPECT_FALSE(f.save());
    EXPECT_EQ(lastMessage(), QStringLiteral("此库区编号已存在,是否覆盖原数据？"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Question);
    EXPECT_EQ(storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdmc"), QStringLiteral("001")).toString(),
              QStringLiteral("库区001"));
    EXPECT_EQ(bytesOf(storedPlan), QByteArray("plan"));
    // Still only the fixture's plan file: the newly chosen photo was not copied when the save was
    // declined.
    EXPECT_EQ(QDir(home.file(QStringLiteral("upload/images"))).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);

    widgets::Messages::setNextAnswers({true});
    EXPECT_TRUE(f.save());
    EXPECT_EQ(storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdmc"), QStringLiteral("001")).toString(),
              QStringLiteral("改名库区"));
    // An accepted overwrite also stamps the modification time.
    EXPECT_FALSE(
        storedValue(QStringLiteral("tz_kudian"), QStringLiteral("xgsj"), QStringLiteral("001")).toString().isEmpty());
}

// The capacities of the warehouses are counted again on every save, not
// taken from the form, whose boxes a retyped code sets to 0.
TEST_F(StorageAreaEditorTest, SaveRecountsTheWarehouseTotals) {
    // Two warehouses of 1000 and 2500 under area 001, so the recount must give 3500.
    storeArea(QStringLiteral("001"));
    storeWarehouse(QStringLiteral("001"), QStringLiteral("001"), 1000);
    storeWarehouse(QStringLiteral("001"), QStringLiteral("002"), 2500);
    StorageAreaEditor f(kEnterprise, QStringLiteral("001"));
    // Retyping the code sets the capacity box to 0 and the area count to 1, as checked next.
    f.fields().setText(QStringLiteral("kdbm"), QStringLiteral("00"));
    f.fields().setText(QStringLiteral("kdbm"), QStringLiteral("001"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("0"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("kqh")), QStringLiteral("1"));
    // Retyping dropped the plan sketch, which the save requires.
    pickPhoto(f, false, jpeg(QStringLiteral("plan.jpg")));
    // Yes, because 001 is already stored and the save asks to overwrite it.
    widgets::Messages::setNextAnswers({true});
    ASSERT_TRUE(f.save());
    // 3500 comes from the warehouse rows, not the 0 shown in the form.
    EXPECT_EQ(storedValue(QStringLiteral("tz_kudian"), QStringLiteral("cfzcr"), QStringLiteral("001")).toDouble(),
              3500);
    EXPECT_EQ(storedValue(QStringLiteral("tz_qiye"), QStringLiteral("cfzcr")).toDouble(), 3500);
}

// A database error late in the save must undo the whole save: row, enterprise totals and stored
// photo.
TEST_F(StorageAreaEditorTest, FailedSaveKeepsRowAndPhoto) {
    storeArea(QStringLiteral("001"));
    const QString storedPlan =
        storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdsypath"), QStringLiteral("001")).toString();
    // The roll-up into the enterprise is the last statement of the save.
    c.exec(QStringLiteral(
        "CREATE TRIGGER keep_qiye BEFORE UPDATE ON tz_qiye BEGIN SELECT RAISE(ABORT, '企业被锁定'); END"));
    // The trigger makes every update of tz_qiye fail with the given text.
    StorageAreaEditor f(kEnterprise, QStringLiteral("001"));
    set(f, "kdmc", "改名库区");
    pickPhoto(f, false, jpeg(QStringLiteral("new.jpg")));
    widgets::Messages::setNextAnswers({true});
    // The save fails and shows the database's message in a critical box.
    EXPECT_FALSE(f.save());
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("企业被锁定")));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
    // The area row is back to its stored name, so the area update and the failed enterprise update
    // were undone together.
    EXPECT_EQ(storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdmc"), QStringLiteral("001")).toString(),
              QStringLiteral("库区001"));
    // The fixture's 77 is untouched.
    EXPECT_EQ(storedValue(QStringLiteral("tz_qiye"), QStringLiteral("zdmj")).toInt(), 77);
    // The stored plan file was not replaced by new.jpg.
    EXPECT_EQ(bytesOf(storedPlan), QByteArray("plan"));
    EXPECT_EQ(f.fields().text(QStringLiteral("kdmc")), QStringLiteral("改名库区"));  // the form keeps what was typed
}

// Typing a code resets the code-bound parts of the form; leaving the box looks the code up,
// loading a stored area or keeping the form as new.
TEST_F(StorageAreaEditorTest, RetypedCodeResetsAndLeavingLooksItUp) {
    storeArea(QStringLiteral("001"), {{QStringLiteral("qyjd"), 116.3974},
                                      {QStringLiteral("qywd"), 39.9093},
                                      {QStringLiteral("kdysbm"), QStringLiteral("A01")},
                                      {QStringLiteral("cfzcr"), 800}});
    storeArea(QStringLiteral("002"), {{QStringLiteral("kdmc"), QStringLiteral("西库区")}});
    StorageAreaEditor f(kEnterprise, QStringLiteral("001"));
    // Stored coordinates are shown in four decimals when an area is loaded.
    EXPECT_EQ(f.fields().text(QStringLiteral("qyjd")), QStringLiteral("116.3974"));
    // Remembered for the warehouse and tank editors, in their six decimals.
    EXPECT_EQ(fields::rememberedCoordinates().longitude, QStringLiteral("116.397400"));
    EXPECT_EQ(fields::rememberedCoordinates().latitude, QStringLiteral("39.909300"));

    // The window must be active for setFocus to move the focus and send the leave events the
    // lookup relies on.
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    QLineEdit* code = f.fields().lineEdit(QStringLiteral("kdbm"));
    code->setFocus();
    // Totals, the plan sketch and coordinates reset at once, without leaving the box.
    code->setText(QStringLiteral("003"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("zdmj")), QStringLiteral("0"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("0"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("kqh")), QStringLiteral("1"));
    EXPECT_EQ(f.planSketchBox()->text(), QString());
    EXPECT_EQ(f.planSketch().sourcePath(), QString());
    EXPECT_EQ(f.fields().text(QStringLiteral("qyjd")), QString());
    EXPECT_EQ(f.fields().text(QStringLiteral("kdmc")), QStringLiteral("库区001"));  // the rest stays

    // Leaving a code that is not stored keeps the form as a new storage area.
    f.fields().widget(QStringLiteral("tbr"))->setFocus();
    EXPECT_EQ(f.editingCode(), QString());
    EXPECT_EQ(f.fields().text(QStringLiteral("kdmc")), QStringLiteral("库区001"));
    // A retyped code is another storage area: the earlier code stays behind.
    pickPhoto(f, false, jpeg(QStringLiteral("plan.jpg")));
    ASSERT_TRUE(f.save());
    // The new area 003 does not take 001's kdysbm, since the form never carried it.
    EXPECT_EQ(storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdysbm"), QStringLiteral("003")).toString(),
              QString());
    EXPECT_EQ(storedValue(QStringLiteral("tz_kudian"), QStringLiteral("kdysbm"), QStringLiteral("001")).toString(),
              QStringLiteral("A01"));

    // Leaving a stored code loads it.
    code->setFocus();
    // Focus moves back into the box first, so that leaving it again runs the lookup.
    code->setText(QStringLiteral("002"));
    f.fields().widget(QStringLiteral("tbr"))->setFocus();
    EXPECT_EQ(f.editingCode(), QStringLiteral("002"));
    EXPECT_EQ(f.fields().text(QStringLiteral("kdmc")), QStringLiteral("西库区"));
}

// Tool bar buttons take no focus: 保存 looks a retyped code up first, and
// does not look an unchanged one up again.
TEST_F(StorageAreaEditorTest, SaveLooksUpAChangedCodeOnly) {
    // Saving an unchanged code does not reload it; a code changed without focus, as a tool bar
    // click leaves it, is looked up before the save asks its question.
    storeArea(QStringLiteral("001"));
    storeArea(QStringLiteral("002"), {{QStringLiteral("kdmc"), QStringLiteral("西库区")}});
    StorageAreaEditor f(kEnterprise, QStringLiteral("001"));
    set(f, "kdmc", "改过的名字");
    widgets::Messages::setNextAnswers({false});
    // No to the overwrite question, after which the typed name must still be in the form rather
    // than reloaded.
    EXPECT_FALSE(f.save());
    EXPECT_EQ(f.fields().text(QStringLiteral("kdmc")), QStringLiteral("改过的名字"));

    // Set without moving the focus, so only the save action can run the lookup.
    f.fields().setText(QStringLiteral("kdbm"), QStringLiteral("002"));
    widgets::Messages::setNextAnswers({false});
    f.action(QStringLiteral("保存"))->trigger();
    EXPECT_EQ(f.editingCode(), QStringLiteral("002"));
    EXPECT_EQ(f.fields().text(QStringLiteral("kdmc")), QStringLiteral("西库区"));
    EXPECT_EQ(lastMessage(), QStringLiteral("此库区编号已存在,是否覆盖原数据？"));
}

// A sum stays 0 while any of its parts is empty and is filled in once every part has a value.
TEST_F(StorageAreaEditorTest, ComputedSumsWaitForEveryPart) {
    StorageAreaEditor f(kEnterprise);
    set(f, "tdxz_hb", "");
    set(f, "tdxz_cr", "5");
    EXPECT_EQ(f.indicators().text(QStringLiteral("zdmj")), QStringLiteral("0"));
    set(f, "tdxz_hb", "7");
    // 7 + 5 gives 12, so tdxz_qt contributes nothing in a new form.
    EXPECT_EQ(f.indicators().text(QStringLiteral("zdmj")), QStringLiteral("12"));
    set(f, "js_tl", "3");
    set(f, "js_qt", "4");
    // 3 + 4 = 7 for receiving; dispatching, with only fs_sl set, gives 9.
    EXPECT_EQ(f.indicators().text(QStringLiteral("jsnl")), QStringLiteral("7"));
    set(f, "fs_sl", "9");
    EXPECT_EQ(f.indicators().text(QStringLiteral("fsnl")), QStringLiteral("9"));
}

// The indicator boxes take digits only, and the remark caps its length in code-page bytes, not
// characters.
TEST_F(StorageAreaEditorTest, BoxesRefuseWhatTheyCannotHold) {
    StorageAreaEditor f(kEnterprise);
    f.show();
    QLineEdit* idle = f.indicators().lineEdit(QStringLiteral("kdmj"));
    idle->clear();
    idle->insert(QStringLiteral("12a"));  // pasted text meets the same rule as typed keys
    // The whole insert is refused, not just its letter, so the box stays empty.
    EXPECT_EQ(idle->text(), QString());
    QTest::keyClicks(idle, QStringLiteral("4x5"));
    // Typed keys are judged one by one: the x is dropped and 4 and 5 stay.
    EXPECT_EQ(idle->text(), QStringLiteral("45"));
    // The remark holds 40 code-page bytes: twenty Chinese characters.
    QLineEdit* remark = f.fields().lineEdit(QStringLiteral("remark"));
    // Twenty two-byte characters, which fill the 40 bytes.
    remark->insert(QString(20, QChar(0x6C49)));
    EXPECT_EQ(remark->text().size(), 20);
    // A single byte more would exceed 40, so the box refuses it.
    remark->insert(QStringLiteral("a"));
    EXPECT_EQ(remark->text().size(), 20);
}

// Money boxes: a point only after a digit, once, and at most four decimals.
TEST_F(StorageAreaEditorTest, MoneyBoxesTakeFourDecimals) {
    // Traced for ".12.3456789": the leading point is refused, 12 is taken, the first later point
    // is kept, the second is refused and digits past four decimals are dropped, giving 12.3456.
    StorageAreaEditor f(kEnterprise);
    f.show();
    for (const char* column : {"tdjz", "ccssyz"}) {
        SCOPED_TRACE(column);
        QLineEdit* edit = f.indicators().lineEdit(QString::fromLatin1(column));
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral(".12.3456789"));
        EXPECT_EQ(edit->text(), QStringLiteral("12.3456"));
    }
}

// The warehouse and tank actions emit only when a stored area is loaded, and carry the stored
// identity and region.
TEST_F(StorageAreaEditorTest, WarehousesAndTanksNeedASavedArea) {
    storeArea(QStringLiteral("001"), {{QStringLiteral("xzqhdm"), QStringLiteral("130102")}});
    {
        // A new, unsaved area: both actions must show the error box and emit nothing.
        StorageAreaEditor f(kEnterprise);
        QSignalSpy spy(&f, &StorageAreaEditor::warehousesRequested);
        f.action(QStringLiteral("仓房维护"))->trigger();
        f.action(QStringLiteral("油罐维护"))->trigger();
        EXPECT_EQ(spy.count(), 0);
        // One message per action, two in all.
        ASSERT_EQ(widgets::Messages::shown().size(), 2);
        EXPECT_EQ(lastMessage(), QStringLiteral("库区信息为空，请先添加库区信息或选择已有库区！"));
        EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
    }
    StorageAreaEditor f(kEnterprise, QStringLiteral("001"));
    // The stored region, not what the drop-downs show unsaved.
    choose(f.fields().comboBox(QStringLiteral("xian")), QStringLiteral("桥西区"));
    QSignalSpy warehouses(&f, &StorageAreaEditor::warehousesRequested);
    QSignalSpy tanks(&f, &StorageAreaEditor::tanksRequested);
    f.action(QStringLiteral("仓房维护"))->trigger();
    f.action(QStringLiteral("油罐维护"))->trigger();
    ASSERT_EQ(warehouses.count(), 1);
    ASSERT_EQ(tanks.count(), 1);
    // The area passed with the signal is read from its first argument.
    const auto area = warehouses.first().first().value<entry::StorageAreaRef>();
    EXPECT_EQ(area.qyzzjgdm, kEnterprise);
    EXPECT_EQ(area.kdbm, QStringLiteral("001"));
    EXPECT_EQ(area.regionCode, QStringLiteral("130102"));
}

// Refreshing reloads the totals that come from warehouses and tanks but keeps a box the user typed
// in.
TEST_F(StorageAreaEditorTest, RefreshTotalsLeavesTypedBoxes) {
    storeArea(QStringLiteral("001"));
    StorageAreaEditor f(kEnterprise, QStringLiteral("001"));
    set(f, "kdmj", "55");
    // No WHERE clause is needed, since area 001 is the only row in tz_kudian.
    c.exec(QStringLiteral("UPDATE tz_kudian SET cfzcr = 4200, ygzcr = 30, jxtf = 2, kdmj = 1"));
    f.refreshTotals();
    EXPECT_EQ(f.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("4200"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("ygzcr")), QStringLiteral("30"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("jxtf")), QStringLiteral("2"));
    // The typed 55 stays even though the row now holds 1.
    EXPECT_EQ(f.indicators().text(QStringLiteral("kdmj")), QStringLiteral("55"));
}

}  // namespace
