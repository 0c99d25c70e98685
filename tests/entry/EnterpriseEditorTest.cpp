/*
 * Tests the enterprise editor form: its starting state, the province–city–county and
 * company–branch cascades, the ordered checks that refuse a save, and what insert and update write
 * to tz_qiye. EditorTest reads rows back through the fixture connection and can plant an
 * enterprise with its storage areas and warehouse. fillValid fills a form that passes every check,
 * so each test changes only what it is about. Other cases cover loading a stored enterprise when
 * the code field loses focus, the code field's input filter, indicator refresh, closing, wheel
 * scrolling and the read-only look of the totals.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "entry/EnterpriseEditor.h"
#include "survey/DateText.h"
#include "tests/entry/CheckCases.h"
#include "tests/entry/EntryFixture.h"

using namespace entrytest;
using entry::EnterpriseEditor;

namespace {

// Nine characters, which fits the code field's input limit traced in
// CodeFieldTakesLettersAndDigitsOnly.
const QString kCode = QStringLiteral("12345678X");

// ASSERT_GE only leaves this helper, so a missing item leaves the combo unchanged and the calling
// test carries on.
void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
}

// A form that passes every check, for a new enterprise in Beijing.
void fillValid(EnterpriseEditor& f, const QString& code = kCode) {
    // These values satisfy the cascades and checks. 北京市/市辖区/东城区 yields region code 110101 and the
    // address 北京市市辖区东城区, and 地方企业 leaves the company and branch boxes unused.
    auto& t = f.fields();
    t.setText(QStringLiteral("qymc"), QStringLiteral("测试粮库"));
    t.setText(QStringLiteral("qyzzjgdm"), code);
    t.setText(QStringLiteral("yzbm"), QStringLiteral("100010"));
    choose(t.comboBox(QStringLiteral("qyxzmc")), QStringLiteral("民营企业"));
    choose(t.comboBox(QStringLiteral("jyywlxmc")), QStringLiteral("加工"));
    // At least one function box must be ticked; the "function" case unticks this one to trip that
    // check.
    t.checkBox(QStringLiteral("gnsx_zxlk"))->setChecked(true);
    choose(t.comboBox(QStringLiteral("sheng")), QStringLiteral("北京市"));
    choose(t.comboBox(QStringLiteral("shi")), QStringLiteral("市辖区"));
    choose(t.comboBox(QStringLiteral("xian")), QStringLiteral("东城区"));
    choose(t.comboBox(QStringLiteral("lsgx")), QStringLiteral("地方企业"));
    t.setText(QStringLiteral("fddbr"), QStringLiteral("张三"));
    t.setText(QStringLiteral("tbr"), QStringLiteral("李四"));
    t.setText(QStringLiteral("shr"), QStringLiteral("王五"));
}

class EditorTest : public EntryTest {
  protected:
    // Returns an empty Row when no tz_qiye row has the code, so a test can check size() instead of
    // reading from an empty list.
    db::Row stored(const QString& code = kCode) {
        const auto rows = c.query(QStringLiteral("SELECT * FROM tz_qiye WHERE qyzzjgdm = ?"), {code});
        return rows.isEmpty() ? db::Row() : rows.first();
    }
    void storeEnterprise(const QString& code, const QString& name) {
        // Writes the row directly, without the editor's checks. gnsx_wljd and bzzj_fou are 1, and
        // bgy 4, cfzcr 1234.5 and kqh 2 are there for later tests to read back.
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_qiye"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("qymc"), name},
                   {QStringLiteral("yzbm"), QStringLiteral("300000")},
                   {QStringLiteral("qyxzmc"), QStringLiteral("国有企业")},
                   {QStringLiteral("jyywlxmc"), QStringLiteral("收储")},
                   {QStringLiteral("sheng"), QStringLiteral("河北省")},
                   {QStringLiteral("shi"), QStringLiteral("石家庄市")},
                   {QStringLiteral("xian"), QStringLiteral("长安区")},
                   {QStringLiteral("xzqhdm"), QStringLiteral("130102")},
                   {QStringLiteral("xxdz"), QStringLiteral("河北省石家庄市长安区")},
                   {QStringLiteral("lsgx"), QStringLiteral("中央企业")},
                   {QStringLiteral("yqmc"), QStringLiteral("中国储备粮管理总公司")},
                   {QStringLiteral("fgs"), QStringLiteral("河北分公司")},
                   {QStringLiteral("gnsx_wljd"), 1},
                   {QStringLiteral("bzzj_fou"), 1},
                   {QStringLiteral("fddbr"), QStringLiteral("赵")},
                   {QStringLiteral("tbr"), QStringLiteral("钱")},
                   {QStringLiteral("shr"), QStringLiteral("孙")},
                   {QStringLiteral("bgy"), 4},
                   {QStringLiteral("cfzcr"), 1234.5},
                   {QStringLiteral("kqh"), 2}});
        // The totals above are what its storage areas and warehouse add up to:
        // a save refreshes them from there.
        for (const char* kdbm : {"001", "002"})
            testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_kudian"),
                      {{QStringLiteral("qyzzjgdm"), code},
                       {QStringLiteral("kdbm"), QString::fromLatin1(kdbm)},
                       {QStringLiteral("kqh"), 1}});
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_cangfang"),
                  {{QStringLiteral("qyzzjgdm"), code},
                   {QStringLiteral("kdbm"), QStringLiteral("001")},
                   {QStringLiteral("cfbm"), QStringLiteral("001")},
                   {QStringLiteral("shjcr"), 1234.5}});
    }
};

}  // namespace

// Five staff counts start at "0". lsgx starts at 中央企业, so the company box is enabled with nothing
// chosen while the branch box stays off. The city box stays empty until a province is picked. tbsj
// starts within five seconds of now.
TEST_F(EditorTest, NewFormStartsAsDesigned) {
    EnterpriseEditor f;
    auto& t = f.fields();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("企业信息维护"));
    EXPECT_EQ(t.widget(QStringLiteral("qyzzjgdm"))->objectName(), QStringLiteral("Edit5"));
    for (const char* count : {"cyry", "bgy", "czlybgy", "jhyy", "czlyzljyy"})
        EXPECT_EQ(t.text(QString::fromLatin1(count)), QStringLiteral("0"));
    EXPECT_EQ(t.text(QStringLiteral("lsgx")), QStringLiteral("中央企业"));
    EXPECT_TRUE(t.comboBox(QStringLiteral("yqmc"))->isEnabled());
    EXPECT_EQ(t.comboBox(QStringLiteral("yqmc"))->currentIndex(), -1);
    EXPECT_FALSE(t.comboBox(QStringLiteral("fgs"))->isEnabled());
    EXPECT_EQ(t.comboBox(QStringLiteral("qyxzmc"))->count(), 6);
    EXPECT_EQ(t.comboBox(QStringLiteral("jyywlxmc"))->itemText(2), QStringLiteral("物流中转"));
    EXPECT_EQ(t.comboBox(QStringLiteral("sheng"))->itemText(0), QStringLiteral("北京市"));
    EXPECT_EQ(t.comboBox(QStringLiteral("shi"))->count(), 0);
    EXPECT_EQ(t.comboBox(QStringLiteral("xian"))->placeholderText(), QStringLiteral("省直辖县请手工输入县名"));
    EXPECT_EQ(f.indicators().fields().size(), 39);
    EXPECT_EQ(t.lineEdit(QStringLiteral("qymc"))->maxLength(), 127);
    EXPECT_EQ(t.lineEdit(QStringLiteral("yzbm"))->maxLength(), 6);
    EXPECT_LE(qAbs(t.dateEdit(QStringLiteral("tbsj"))->dateTime().secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_TRUE(f.action(QStringLiteral("打印汇总报表"))->isEnabled());
    EXPECT_TRUE(f.action(QStringLiteral("生成二维码"))->isEnabled());
}

// 河北省/石家庄市/长安区 gives region code 130102 and an address made of the three names joined with no
// separator.
TEST_F(EditorTest, RegionCascadeFillsCodeAndAddress) {
    EnterpriseEditor f;
    auto& t = f.fields();
    choose(t.comboBox(QStringLiteral("sheng")), QStringLiteral("河北省"));
    EXPECT_EQ(t.comboBox(QStringLiteral("shi"))->itemText(0), QStringLiteral("石家庄市"));
    choose(t.comboBox(QStringLiteral("shi")), QStringLiteral("石家庄市"));
    EXPECT_GT(t.comboBox(QStringLiteral("xian"))->count(), 0);
    choose(t.comboBox(QStringLiteral("xian")), QStringLiteral("长安区"));
    EXPECT_EQ(f.regionCode(), QStringLiteral("130102"));
    EXPECT_EQ(t.text(QStringLiteral("xxdz")), QStringLiteral("河北省石家庄市长安区"));

    // A typed county that is not in the table leaves the code empty.
    t.comboBox(QStringLiteral("xian"))->setEditText(QStringLiteral("无此县"));
    // A county typed by hand that is not in the table still goes into the address but gives no
    // region code.
    EXPECT_EQ(f.regionCode(), QString());
    EXPECT_EQ(t.text(QStringLiteral("xxdz")), QStringLiteral("河北省石家庄市无此县"));

    choose(t.comboBox(QStringLiteral("xian")), QStringLiteral("长安区"));
    // Changing the city clears the county, the code and the whole address, not just its tail.
    choose(t.comboBox(QStringLiteral("shi")), QStringLiteral("唐山市"));
    EXPECT_EQ(f.regionCode(), QString());
    EXPECT_EQ(t.text(QStringLiteral("xxdz")), QString());
    EXPECT_EQ(t.text(QStringLiteral("xian")), QString());

    // Changing the province clears the city and empties the county list; the new city list starts
    // with 市辖区.
    choose(t.comboBox(QStringLiteral("sheng")), QStringLiteral("北京市"));
    EXPECT_EQ(t.text(QStringLiteral("shi")), QString());
    EXPECT_EQ(t.comboBox(QStringLiteral("xian"))->count(), 0);
    EXPECT_EQ(t.comboBox(QStringLiteral("shi"))->itemText(0), QStringLiteral("市辖区"));
}

// Only 中国储备粮管理总公司 turns the branch box on. Leaving 中央企业 clears and disables the company box.
// Returning enables it again with nothing chosen, while the branch box stays off.
TEST_F(EditorTest, CompanyCascade) {
    EnterpriseEditor f;
    auto& t = f.fields();
    QComboBox* company = t.comboBox(QStringLiteral("yqmc"));
    QComboBox* branch = t.comboBox(QStringLiteral("fgs"));
    choose(company, QStringLiteral("中国储备粮管理总公司"));
    EXPECT_TRUE(branch->isEnabled());
    EXPECT_EQ(branch->currentIndex(), -1);
    EXPECT_GE(branch->findText(QStringLiteral("河北分公司")), 0);
    choose(company, QStringLiteral("其他央企"));
    EXPECT_FALSE(branch->isEnabled());
    choose(t.comboBox(QStringLiteral("lsgx")), QStringLiteral("地方企业"));
    EXPECT_FALSE(company->isEnabled());
    EXPECT_EQ(company->currentIndex(), -1);
    EXPECT_FALSE(branch->isEnabled());
    choose(t.comboBox(QStringLiteral("lsgx")), QStringLiteral("中央企业"));
    EXPECT_TRUE(company->isEnabled());
    EXPECT_EQ(company->currentIndex(), -1);
    EXPECT_FALSE(branch->isEnabled());
}

// Every check in order: the message, its box and the focus, and no row written.
TEST_F(EditorTest, EveryCheckStopsTheSave) {
    using Icon = checkcases::Icon;
    const QString input = QStringLiteral("输入错误提示");
    const QString ask = QStringLiteral("操作提示");
    using Case = checkcases::FormCase<EnterpriseEditor>;
    const auto text = &checkcases::typed<EnterpriseEditor>;
    const auto none = &checkcases::unchosen<EnterpriseEditor>;
    // Each case starts from fillValid and breaks one thing. Some expected messages end in blanks
    // and must match exactly. An empty focus name means focus must stay on the remark widget. bgy
    // "007" is refused though it is a number, and "1 2", "1.5", "x" and a twenty-digit count are
    // refused as counts.
    const QList<Case> cases = {
        {"name", text("qymc", ""), QStringLiteral("请输入企业名称"), input, Icon::Information, "qymc"},
        {"name of blanks", text("qymc", "   "), QStringLiteral("请输入企业名称"), input, Icon::Information, "qymc"},
        {"code", text("qyzzjgdm", ""), QStringLiteral("请输入正确的组织机构代码"), input, Icon::Information,
         "qyzzjgdm"},
        {"postcode", text("yzbm", ""), QStringLiteral("请输入邮政编码"), input, Icon::Information, "yzbm"},
        {"nature", none("qyxzmc"), QStringLiteral("请输入企业性质 "), input, Icon::Information, "qyxzmc"},
        {"nature not an item",
         [](EnterpriseEditor& f) {
             // Edit text that is not one of the items is refused like no choice at all.
             f.fields().comboBox(QStringLiteral("qyxzmc"))->setEditText(QStringLiteral("国企"));
         },
         QStringLiteral("请输入企业性质 "), input, Icon::Information, "qyxzmc"},
        {"business", none("jyywlxmc"), QStringLiteral("请输入经营范围"), input, Icon::Information, "jyywlxmc"},
        {"business not an item",
         [](EnterpriseEditor& f) {
             f.fields().comboBox(QStringLiteral("jyywlxmc"))->setEditText(QStringLiteral("收"));
         },
         QStringLiteral("请输入经营范围"), input, Icon::Information, "jyywlxmc"},
        {"province", none("sheng"), QStringLiteral("请输入企业所在省   "), input, Icon::Information, "sheng"},
        {"city", none("shi"), QStringLiteral("请输入企业所在市   "), input, Icon::Information, "shi"},
        {"county", none("xian"), QStringLiteral("请输入企业所在县   "), input, Icon::Information, "xian"},
        {"function", [](EnterpriseEditor& f) { f.fields().checkBox(QStringLiteral("gnsx_zxlk"))->setChecked(false); },
         QStringLiteral("请您选择功能定位"), input, Icon::Information, ""},
        {"address", text("xxdz", " "), QStringLiteral("请输入详细地址"), input, Icon::Information, "xxdz"},
        {"representative", text("fddbr", ""), QStringLiteral("请输入法人代表  "), input, Icon::Information, "fddbr"},
        {"filled by", text("tbr", ""), QStringLiteral("请输入填表人"), input, Icon::Information, "tbr"},
        {"checked by", text("shr", ""), QStringLiteral("请输入审核人"), input, Icon::Information, "shr"},
        {"staff", text("cyry", "1.5"), QStringLiteral("请输入正确的从业人员数"), input, Icon::Information, "cyry"},
        {"keepers", text("bgy", "007"), QStringLiteral("请输入正确的粮油保管员人数"), input, Icon::Information, "bgy"},
        {"certified keepers", text("czlybgy", "1 2"), QStringLiteral("请输入正确的持证粮油保管员人数"), input,
         Icon::Information, "czlybgy"},
        {"inspectors", text("jhyy", ""), QStringLiteral("请输入正确的粮油质量检验员人数"), input, Icon::Information,
         "jhyy"},
        {"certified inspectors", text("czlyzljyy", "x"), QStringLiteral("请输入正确的持证质量检验员人数"), input,
         Icon::Information, "czlyzljyy"},
        {"count too large", text("cyry", "99999999999999999999"), QStringLiteral("请输入正确的从业人员数"), input,
         Icon::Information, "cyry"},
        {"central without company",
         [](EnterpriseEditor& f) { choose(f.fields().comboBox(QStringLiteral("lsgx")), QStringLiteral("中央企业")); },
         QStringLiteral("请选择分公司"), input, Icon::Information, ""},
        {"central without branch",
         [](EnterpriseEditor& f) {
             // fillValid picked 地方企业, so switching to 中央企业 brings in the company rule. With no
             // company the focus stays put; a company without a branch moves it to fgs.
             choose(f.fields().comboBox(QStringLiteral("lsgx")), QStringLiteral("中央企业"));
             choose(f.fields().comboBox(QStringLiteral("yqmc")), QStringLiteral("中粮集团有限责任公司"));
         },
         QStringLiteral("请选择分公司"), input, Icon::Information, "fgs"},
        {"certified keepers above keepers",
         [](EnterpriseEditor& f) {
             // bgy 3 with czlybgy 5 breaks the comparison. In the next case, " 2 " passes the
             // count check despite its blanks but exceeds jhyy, which fillValid leaves at its
             // starting 0.
             f.fields().setText(QStringLiteral("bgy"), QStringLiteral("3"));
             f.fields().setText(QStringLiteral("czlybgy"), QStringLiteral("5"));
         },
         QStringLiteral("持证粮油保管员人数 不能大于粮油保管员人数"), input, Icon::Information, "czlybgy"},
        {"certified inspectors above inspectors", text("czlyzljyy", " 2 "),
         QStringLiteral("持证粮油质量检验员人数 不能大于粮油质量检验员人数"), input, Icon::Information, "czlyzljyy"},
        {"e-mail", text("qyyx", "abc@def"), QStringLiteral("请输入正确的邮箱地址"), input, Icon::Information, "qyyx"},
        {"short code", text("qyzzjgdm", "12345"), QStringLiteral("单位组织机构代码长度应为九位！"), ask, Icon::Warning,
         ""},
        {"unknown county",
         [](EnterpriseEditor& f) {
             // A typed county not in the table gets past the earlier county check and is caught by
             // the later warning.
             f.fields().comboBox(QStringLiteral("xian"))->setEditText(QStringLiteral("无此县"));
         },
         QStringLiteral("省市县填写有误！"), ask, Icon::Warning, ""},
        {"postcode letters", text("yzbm", "10001a"), QStringLiteral("邮政编码填写有误！"), ask, Icon::Warning, ""},
        {"postcode short", text("yzbm", "10001"), QStringLiteral("邮政编码填写有误！"), ask, Icon::Warning, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EnterpriseEditor f;
        fillValid(f);
        k.change(f);
        // The remark widget goes to the shared helper and is where focus must be when a case names
        // no field.
        QWidget* before = f.fields().widget(QStringLiteral("remark"));
        ASSERT_NO_FATAL_FAILURE(checkcases::expectSaveRefused(f, k, before));
        QWidget* expected = k.focus.isEmpty() ? before : f.fields().widget(k.focus);
        // A match on a child also counts, since focus on an editable combo box lands in its line
        // edit.
        EXPECT_EQ(QApplication::focusWidget() == expected ||
                      (expected && expected->isAncestorOf(QApplication::focusWidget())),
                  true)
            << checkcases::focusName();
        // Every refused case must leave tz_qiye empty.
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tz_qiye")).toInt(), 0);
    }
}

// A missing business type turns the combo's base colour yellow. A later save that fails on the
// earlier name check leaves it yellow even though a type is now chosen.
TEST_F(EditorTest, MissingBusinessTypeTurnsYellowAndStaysSo) {
    EnterpriseEditor f;
    fillValid(f);
    QComboBox* business = f.fields().comboBox(QStringLiteral("jyywlxmc"));
    business->setCurrentIndex(-1);
    EXPECT_FALSE(f.save());
    EXPECT_EQ(business->palette().color(QPalette::Base), QColor(Qt::yellow));
    choose(business, QStringLiteral("加工"));
    f.fields().setText(QStringLiteral("qymc"), QString());
    EXPECT_FALSE(f.save());
    EXPECT_EQ(business->palette().color(QPalette::Base), QColor(Qt::yellow));
}

TEST_F(EditorTest, InsertWritesTheFormAsShown) {
    EnterpriseEditor f;
    QSignalSpy saved(&f, &EnterpriseEditor::saved);
    fillValid(f);
    // Blanks around the name are stored as typed, while bgy " 12 " is stored as the integer 12 of
    // type LongLong.
    f.fields().setText(QStringLiteral("qymc"), QStringLiteral(" 带空格的名称 "));
    f.fields().setText(QStringLiteral("bgy"), QStringLiteral(" 12 "));
    f.fields().setText(QStringLiteral("czlybgy"), QStringLiteral("12"));
    f.fields().setText(QStringLiteral("qyyx"), QStringLiteral("x@y.cn"));
    f.fields().checkBox(QStringLiteral("gnsx_qt"))->setChecked(true);
    const QDateTime picked(QDate(2026, 3, 4), QTime(5, 6, 7));
    f.fields().dateEdit(QStringLiteral("tbsj"))->setDateTime(picked);

    // Success is reported with the Warning icon, saved fires once, and the form now edits the new
    // code.
    ASSERT_TRUE(f.save());
    EXPECT_EQ(lastMessage(), QStringLiteral("数据保存成功！"));
    EXPECT_EQ(widgets::Messages::shown().last().title, QStringLiteral("操作提示"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Warning);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(f.editingCode(), kCode);

    const db::Row r = stored();
    ASSERT_EQ(r.text(QStringLiteral("qyzzjgdm")), kCode);
    EXPECT_EQ(r.text(QStringLiteral("qymc")), QStringLiteral(" 带空格的名称 "));
    // Values derived from the choices: 110101 from the region, 02 for both 民营企业 and 加工, and an
    // empty yqmc for a 地方企业 form.
    EXPECT_EQ(r.text(QStringLiteral("xzqhdm")), QStringLiteral("110101"));
    EXPECT_EQ(r.text(QStringLiteral("sheng")), QStringLiteral("北京市"));
    EXPECT_EQ(r.text(QStringLiteral("shi")), QStringLiteral("市辖区"));
    EXPECT_EQ(r.text(QStringLiteral("xian")), QStringLiteral("东城区"));
    EXPECT_EQ(r.text(QStringLiteral("xxdz")), QStringLiteral("北京市市辖区东城区"));
    EXPECT_EQ(r.text(QStringLiteral("qyxzbh")), QStringLiteral("02"));
    EXPECT_EQ(r.text(QStringLiteral("qyxzmc")), QStringLiteral("民营企业"));
    EXPECT_EQ(r.text(QStringLiteral("jyywlxbh")), QStringLiteral("02"));
    EXPECT_EQ(r.text(QStringLiteral("jyywlxmc")), QStringLiteral("加工"));
    EXPECT_EQ(r.text(QStringLiteral("lsgx")), QStringLiteral("地方企业"));
    EXPECT_EQ(r.text(QStringLiteral("yqmc")), QString());
    EXPECT_EQ(r.integer(QStringLiteral("gnsx_wljd")), 0);
    EXPECT_EQ(r.integer(QStringLiteral("gnsx_zxlk")), 1);
    EXPECT_EQ(r.integer(QStringLiteral("gnsx_qt")), 1);
    // With no subsidy box ticked, bzzj_fou is written as 1 and the other subsidy boxes as 0. An
    // insert leaves xgsj null, and tbsj reads back as the picked date and time.
    EXPECT_EQ(r.integer(QStringLiteral("bzzj_gj")), 0);
    EXPECT_EQ(r.integer(QStringLiteral("bzzj_fou")), 1);
    EXPECT_EQ(r.integer(QStringLiteral("bgy")), 12);
    EXPECT_EQ(r.value(QStringLiteral("bgy")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r.text(QStringLiteral("qyyx")), QStringLiteral("x@y.cn"));
    EXPECT_TRUE(r.isNull(QStringLiteral("xgsj")));
    EXPECT_EQ(survey::readDateTimeText(r.text(QStringLiteral("tbsj"))), picked);
    // Totals and sbbs belong to the roll-ups and the package.
    EXPECT_TRUE(r.isNull(QStringLiteral("cfzcr")));
    EXPECT_TRUE(r.isNull(QStringLiteral("sbbs")));
}

// On insert, a ticked subsidy box leaves bzzj_fou null rather than 0.
TEST_F(EditorTest, TickedSubsidyLeavesNoSubsidyUnwritten) {
    EnterpriseEditor f;
    fillValid(f);
    f.fields().checkBox(QStringLiteral("bzzj_shi"))->setChecked(true);
    ASSERT_TRUE(f.save());
    EXPECT_TRUE(stored().isNull(QStringLiteral("bzzj_fou")));
    EXPECT_EQ(stored().integer(QStringLiteral("bzzj_shi")), 1);
}

// Opening with a stored code fills the form, region code, company, branch and indicators from the
// row, while tbsj shows today. A save asks first: no returns false and writes nothing. Yes writes
// the new name, stamps xgsj with the current time, and keeps bzzj_fou at 1 though bzzj_gj is now
// ticked, unlike an insert.
TEST_F(EditorTest, UpdateAsksFirstAndKeepsNoSubsidy) {
    storeEnterprise(kCode, QStringLiteral("旧名称"));
    EnterpriseEditor f(kCode);
    auto& t = f.fields();
    EXPECT_EQ(t.text(QStringLiteral("qymc")), QStringLiteral("旧名称"));
    EXPECT_EQ(t.text(QStringLiteral("xian")), QStringLiteral("长安区"));
    EXPECT_EQ(f.regionCode(), QStringLiteral("130102"));
    EXPECT_EQ(t.text(QStringLiteral("yqmc")), QStringLiteral("中国储备粮管理总公司"));
    EXPECT_EQ(t.text(QStringLiteral("fgs")), QStringLiteral("河北分公司"));
    EXPECT_TRUE(t.comboBox(QStringLiteral("fgs"))->isEnabled());
    EXPECT_EQ(f.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("1234.5"));
    // The picker shows today, not the stored date.
    EXPECT_EQ(t.dateEdit(QStringLiteral("tbsj"))->date(), QDate::currentDate());

    t.setText(QStringLiteral("qymc"), QStringLiteral("新名称"));
    t.checkBox(QStringLiteral("bzzj_gj"))->setChecked(true);
    const QString question = QStringLiteral("此企业已存在,是否覆盖原数据？");

    widgets::Messages::setNextAnswers({false});
    EXPECT_FALSE(f.save());
    EXPECT_EQ(lastMessage(), question);
    EXPECT_EQ(stored().text(QStringLiteral("qymc")), QStringLiteral("旧名称"));

    widgets::Messages::setNextAnswers({true});
    ASSERT_TRUE(f.save());
    // The question is second to last because the success message follows it.
    EXPECT_EQ(widgets::Messages::shown().at(widgets::Messages::shown().size() - 2).text, question);
    const db::Row r = stored();
    EXPECT_EQ(r.text(QStringLiteral("qymc")), QStringLiteral("新名称"));
    EXPECT_EQ(r.integer(QStringLiteral("bzzj_gj")), 1);
    EXPECT_EQ(r.integer(QStringLiteral("bzzj_fou")), 1);
    // cfzcr stays 1234.5, the same as the planted warehouse's shjcr.
    EXPECT_EQ(r.real(QStringLiteral("cfzcr")), 1234.5);
    const QDateTime changed = survey::readDateTimeText(r.text(QStringLiteral("xgsj")));
    ASSERT_TRUE(changed.isValid()) << r.text(QStringLiteral("xgsj")).toStdString();
    EXPECT_LE(qAbs(changed.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT count(*) FROM tz_qiye")).toInt(), 1);
}

// On focus-out, an unknown code loads nothing and keeps what was typed; a stored code loads its
// row and totals.
TEST_F(EditorTest, LeavingTheCodeFieldLoadsAStoredEnterprise) {
    storeEnterprise(kCode, QStringLiteral("已存企业"));
    EnterpriseEditor f;
    auto& t = f.fields();
    QLineEdit* code = t.lineEdit(QStringLiteral("qyzzjgdm"));
    auto leave = [code] {
        // A focus-out event sent straight to the field triggers the load without moving focus
        // anywhere.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(code, &out);
    };
    t.setText(QStringLiteral("qymc"), QStringLiteral("正在输入"));
    code->setText(QStringLiteral("987654321"));
    leave();
    EXPECT_EQ(f.editingCode(), QString());
    EXPECT_EQ(t.text(QStringLiteral("qymc")), QStringLiteral("正在输入"));

    code->setText(kCode);
    leave();
    EXPECT_EQ(f.editingCode(), kCode);
    EXPECT_EQ(t.text(QStringLiteral("qymc")), QStringLiteral("已存企业"));
    // bgy 4 and kqh 2 come from the planted row.
    EXPECT_EQ(t.text(QStringLiteral("bgy")), QStringLiteral("4"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("kqh")), QStringLiteral("2"));
    EXPECT_EQ(f.regionCode(), QStringLiteral("130102"));

    // Typing in the code field puts every indicator back to 0.
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_EQ(f.indicators().text(QStringLiteral("kqh")), QStringLiteral("0"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("0"));
}

// Only letters and digits go in, upper-cased, nine at most. From "ab-1 2#c." only a, b, 1, 2 and c
// survive, as AB12C, and the wide character is dropped. Of 456789 only 456 fit after AB12C3,
// reaching nine characters.
TEST_F(EditorTest, CodeFieldTakesLettersAndDigitsOnly) {
    EnterpriseEditor f;
    QLineEdit* code = f.fields().lineEdit(QStringLiteral("qyzzjgdm"));
    QTest::keyClicks(code, QStringLiteral("ab-1 2#c."));
    // A raw key event with key code 0, so only its text reaches the filter.
    QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("中"));
    QApplication::sendEvent(code, &wide);
    QTest::keyClicks(code, QStringLiteral("3"));
    // Letters become upper case as they are typed.
    EXPECT_EQ(code->text(), QStringLiteral("AB12C3"));
    QTest::keyClicks(code, QStringLiteral("456789"));
    EXPECT_EQ(code->text(), QStringLiteral("AB12C3456"));
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_EQ(code->text(), QStringLiteral("AB12C345"));
}

// With no enterprise saved or loaded, the storage-area action shows exactly one critical message.
TEST_F(EditorTest, StorageAreasNeedAnEnterpriseFirst) {
    EnterpriseEditor f;
    f.action(QStringLiteral("库区维护"))->trigger();
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(lastMessage(), QStringLiteral("企业信息为空，请先添加企业信息或选择已有企业！"));
    EXPECT_EQ(widgets::Messages::shown().last().title, QStringLiteral("操作提示"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Critical);
}

// refreshIndicators rereads the totals from the database (cfzcr 99.25, ygzcr 7) and leaves an
// unsaved name in the form.
TEST_F(EditorTest, IndicatorRefreshRereadsTheTotals) {
    storeEnterprise(kCode, QStringLiteral("企业"));
    EnterpriseEditor f(kCode);
    f.fields().setText(QStringLiteral("qymc"), QStringLiteral("未保存的修改"));
    c.exec(QStringLiteral("UPDATE tz_qiye SET cfzcr = 99.25, ygzcr = 7 WHERE qyzzjgdm = ?"), {kCode});
    f.refreshIndicators();
    EXPECT_EQ(f.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("99.25"));
    EXPECT_EQ(f.indicators().text(QStringLiteral("ygzcr")), QStringLiteral("7"));
    EXPECT_EQ(f.fields().text(QStringLiteral("qymc")), QStringLiteral("未保存的修改"));
}

TEST_F(EditorTest, ClosingTellsTheQueryWindowAndClosesTheConnection) {
    // Created on the heap because WA_DeleteOnClose makes closing delete the dialog. The return
    // action must finish it once and lower the registry's open connection count.
    auto* f = new EnterpriseEditor;
    f->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy closed(f, &QDialog::finished);
    f->show();
    const int openBefore = db::Registry::openCount();
    f->action(QStringLiteral("返回"))->trigger();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_LT(db::Registry::openCount(), openBefore);
}

// A wheel notch over the type combo scrolls the form by one singleStep instead of changing the
// combo's item. -120 (towards the user) moves down one step and +120 brings it back to 0. The
// small window makes the form taller than the scroll area.
TEST_F(EditorTest, WheelScrollsTheFormOneLine) {
    EnterpriseEditor f;
    f.resize(600, 300);
    f.show();
    QScrollBar* bar = f.scrollArea()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    QComboBox* nature = f.fields().comboBox(QStringLiteral("qyxzmc"));
    choose(nature, QStringLiteral("国有企业"));
    const QPoint at = nature->rect().center();
    QWheelEvent towardsUser(at, nature->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
    QApplication::sendEvent(nature, &towardsUser);
    EXPECT_EQ(bar->value(), bar->singleStep());
    EXPECT_EQ(nature->currentText(), QStringLiteral("国有企业"));
    QWheelEvent away(at, nature->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(nature, &away);
    EXPECT_EQ(bar->value(), 0);
}

// Each editor keeps the enterprise it was opened with: a refresh after a
// roll-up shows that enterprise's totals, not the other window's.
TEST_F(EditorTest, TwoEditorsKeepTheirOwnRecordAndTotals) {
    // Both editors open before the totals change, and b refreshes first. Each refresh must still
    // read its own code's row.
    const QString other = QStringLiteral("87654321Y");
    storeEnterprise(kCode, QStringLiteral("甲企业"));
    storeEnterprise(other, QStringLiteral("乙企业"));
    EnterpriseEditor a(kCode);
    EnterpriseEditor b(other);
    c.exec(QStringLiteral("UPDATE tz_qiye SET cfzcr = 100 WHERE qyzzjgdm = ?"), {kCode});
    c.exec(QStringLiteral("UPDATE tz_qiye SET cfzcr = 200 WHERE qyzzjgdm = ?"), {other});
    b.refreshIndicators();
    a.refreshIndicators();
    EXPECT_EQ(a.editingCode(), kCode);
    EXPECT_EQ(b.editingCode(), other);
    EXPECT_EQ(a.fields().text(QStringLiteral("qymc")), QStringLiteral("甲企业"));
    EXPECT_EQ(b.fields().text(QStringLiteral("qymc")), QStringLiteral("乙企业"));
    EXPECT_EQ(a.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("100"));
    EXPECT_EQ(b.indicators().text(QStringLiteral("cfzcr")), QStringLiteral("200"));

    // Saving one writes that one only.
    widgets::Messages::setNextAnswers({true});
    // The yes answer is used by the overwrite question that b's save asks.
    b.fields().setText(QStringLiteral("qymc"), QStringLiteral("乙企业改名"));
    ASSERT_TRUE(b.save());
    EXPECT_EQ(stored(kCode).text(QStringLiteral("qymc")), QStringLiteral("甲企业"));
    EXPECT_EQ(stored(other).text(QStringLiteral("qymc")), QStringLiteral("乙企业改名"));
}

// Totals are shown, never typed: no edit field, no caret, skipped by Tab.
TEST_F(EditorTest, IndicatorsLookReadOnly) {
    // Each indicator field is read-only, takes no focus and shares its base and window colours, so
    // it looks like part of the background. Ordinary fields such as qymc still take focus.
    EnterpriseEditor f;
    for (const widgets::Field& field : f.indicators().fields()) {
        QLineEdit* edit = f.indicators().lineEdit(QString::fromLatin1(field.column));
        ASSERT_TRUE(edit) << field.column;
        EXPECT_TRUE(edit->isReadOnly()) << field.column;
        EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus) << field.column;
        EXPECT_NE(edit->palette().color(QPalette::Base), QColor(Qt::white)) << field.column;
        EXPECT_EQ(edit->palette().color(QPalette::Base), edit->palette().color(QPalette::Window)) << field.column;
    }
    EXPECT_NE(f.fields().lineEdit(QStringLiteral("qymc"))->focusPolicy(), Qt::NoFocus);
}

TEST_F(EditorTest, AColumnTheFormDoesNotShowIsAnErrorThatNamesIt) {
    EnterpriseEditor f;
    // Asking for a column the form lacks throws survey::UnknownName, and its message names that
    // column.
    try {
        f.fields().lineEdit(QStringLiteral("qymcc"));
        FAIL() << "no error for a mistyped column";
    } catch (const survey::UnknownName& e) {
        EXPECT_NE(std::string(e.what()).find("qymcc"), std::string::npos);
    }
}

// Every column the form writes lands in its own column: each input gets a
// value no other input has, so two swapped columns fail.
TEST_F(EditorTest, EveryTypedColumnIsStoredInItsOwnColumn) {
    // Each editable line edit gets its column name as text. Fields with format checks get valid
    // values instead, all distinct from each other: counts 30 to 34 are chosen so czlybgy 30 ≤ bgy
    // 32 and czlyzljyy 33 ≤ jhyy 34.
    EnterpriseEditor f;
    fillValid(f);
    const QMap<QString, QString> special = {
        {QStringLiteral("qyzzjgdm"), kCode},
        {QStringLiteral("yzbm"), QStringLiteral("100010")},
        {QStringLiteral("qyyx"), QStringLiteral("a@b.cn")},
        {QStringLiteral("cyry"), QStringLiteral("31")},
        {QStringLiteral("bgy"), QStringLiteral("32")},
        {QStringLiteral("czlybgy"), QStringLiteral("30")},
        {QStringLiteral("jhyy"), QStringLiteral("34")},
        {QStringLiteral("czlyzljyy"), QStringLiteral("33")},
    };
    QStringList typed;
    for (const widgets::Field& field : f.fields().fields()) {
        const QString column = QString::fromLatin1(field.column);
        QLineEdit* box = qobject_cast<QLineEdit*>(f.fields().widget(column));
        // Combo boxes, check boxes and read-only edits are skipped; only typed line edits are
        // compared.
        if (!box || box->isReadOnly())
            continue;
        // The column's own name tells the stored values apart.
        box->setText(special.value(column, column));
        typed << column;
    }
    // At least fifteen typed columns must be found, so an empty or shrunken field list cannot pass
    // trivially.
    ASSERT_GE(typed.size(), 15);
    ASSERT_TRUE(f.save()) << lastMessage().toStdString();
    const db::Row r = stored();
    for (const QString& column : typed)
        EXPECT_EQ(r.text(column), special.value(column, column)) << column.toStdString();

    // Read back by a new editor, every input shows what was typed.
    EnterpriseEditor again(kCode);
    // A new editor opened with the code must show each value back, compared after trimming.
    for (const QString& column : typed)
        EXPECT_EQ(again.fields().trimmed(column), special.value(column, column)) << column.toStdString();
}

// Two broken checks at once: the earlier of the two is the one shown.
TEST_F(EditorTest, TheEarlierOfTwoFailingChecksIsShown) {
    // yzbm is checked before shr, so its message is the one shown and nothing is stored.
    EnterpriseEditor f;
    fillValid(f);
    f.fields().setText(QStringLiteral("shr"), QString());   // 审核人, late in the order
    f.fields().setText(QStringLiteral("yzbm"), QString());  // 邮政编码, early in the order
    EXPECT_FALSE(f.save());
    EXPECT_EQ(lastMessage(), QStringLiteral("请输入邮政编码"));
    EXPECT_EQ(stored().size(), 0);
}

// Esc closes neither the editor nor its typing; letters typed into the code
// become upper case; the county box shows its hint whole.
TEST_F(EditorTest, EscapeUpperCaseCodeAndTheWholeCountyHint) {
    // Escape leaves the dialog open with the typed name kept. A typed lower-case x becomes X. The
    // county box's line edit is at least as wide as its hint text in the box's font.
    EnterpriseEditor f;
    f.show();
    f.fields().setText(QStringLiteral("qymc"), QStringLiteral("未保存"));
    QTest::keyClick(f.fields().lineEdit(QStringLiteral("qymc")), Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.fields().text(QStringLiteral("qymc")), QStringLiteral("未保存"));

    QLineEdit* code = f.fields().lineEdit(QStringLiteral("qyzzjgdm"));
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("12345678x"));
    EXPECT_EQ(code->text(), QStringLiteral("12345678X"));

    QComboBox* county = f.fields().comboBox(QStringLiteral("xian"));
    const int hint = county->fontMetrics().horizontalAdvance(QStringLiteral("省直辖县请手工输入县名"));
    EXPECT_GE(county->lineEdit()->width(), hint);
}
