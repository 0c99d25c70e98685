// The enterprise editor's checks on a value map, without a window: the first
// failure decides the message, the title and the focus.
#include <gtest/gtest.h>

#include "survey/BayCargoChecks.h"
#include "survey/Checks.h"
#include "survey/EnterpriseChecks.h"

namespace {

using survey::Values;

Values validEnterprise() {
    return {{"qymc", "粮库"},
            {"qyzzjgdm", "12345678X"},
            {"yzbm", "100000"},
            {"qyxzbh", "01"},
            {"qyxzmc", "国有企业"},
            {"jyywlxbh", "01"},
            {"jyywlxmc", "收储"},
            {"sheng", "北京市"},
            {"shi", "市辖区"},
            {"xian", "东城区"},
            {"xzqhdm", "110101"},
            {"gnsx_wljd", "1"},
            {"xxdz", "北京市"},
            {"fddbr", "甲"},
            {"tbr", "乙"},
            {"shr", "丙"},
            {"cyry", "10"},
            {"bgy", "3"},
            {"czlybgy", "3"},
            {"jhyy", "2"},
            {"czlyzljyy", "0"},
            {"lsgx", "地方企业"},
            {"qyyx", ""}};
}

TEST(EnterpriseChecks, FirstFailureNamesMessageAndFocus) {
    // One changed column and the value put into it, then the expected message text and focus
    // column. An empty focus means the failing check names no box to focus.
    struct Case {
        const char* column;
        QVariant value;
        const char* message;
        const char* focus;
    } cases[] = {
        {"qymc", "  ", "请输入企业名称", "qymc"},
        {"qyxzbh", "", "请输入企业性质 ", "qyxzmc"},  // a typed name that is no item has no code
        {"gnsx_wljd", "0", "请您选择功能定位", ""},
        {"cyry", "1.5", "请输入正确的从业人员数", "cyry"},
        {"czlyzljyy", "x", "请输入正确的持证质量检验员人数", "czlyzljyy"},
        {"czlybgy", "4", "持证粮油保管员人数 不能大于粮油保管员人数", "czlybgy"},
        {"lsgx", "中央企业", "请选择分公司", "fgs"},
        {"qyyx", "nobody", "请输入正确的邮箱地址", "qyyx"},
        {"qyzzjgdm", "1234", "单位组织机构代码长度应为九位！", ""},
        {"xzqhdm", "", "省市县填写有误！", ""},
        {"yzbm", "10000a", "邮政编码填写有误！", ""},
    };
    // The lambda answers the stored-enterprise question with false, so the overwrite question
    // never fires and only field checks can fail.
    const survey::CheckList checks = survey::enterpriseChecks([](const Values&) { return false; });
    EXPECT_EQ(survey::firstFailure(checks, validEnterprise()), nullptr);
    for (const Case& k : cases) {
        Values v = validEnterprise();
        // insert replaces the valid value. For example qymc "  " must count as empty, so blanks
        // are trimmed before judging.
        v.insert(k.column, k.value);
        const survey::Check* failed = survey::firstFailure(checks, v);
        // ASSERT returns from the whole test, so a case that passes wrongly stops every case after
        // it. The column is streamed to say which one.
        ASSERT_NE(failed, nullptr) << k.column;
        EXPECT_EQ(failed->notice.text, QString::fromUtf8(k.message)) << k.column;
        EXPECT_EQ(failed->focus, QString::fromLatin1(k.focus)) << k.column;
        // Each failing check must carry a non-empty why, not just a message.
        EXPECT_FALSE(failed->why.isEmpty()) << k.column;
    }
}

// The question about a stored enterprise comes after the field checks and
// before the length checks.
TEST(EnterpriseChecks, TheOverwriteQuestionComesBeforeTheLengthChecks) {
    // Here the lambda answers true. qyzzjgdm "1234" would fail the nine-character length check,
    // yet the ask check is returned, which proves it sits before the length checks.
    const survey::CheckList checks = survey::enterpriseChecks([](const Values&) { return true; });
    Values v = validEnterprise();
    v.insert("qyzzjgdm", "1234");
    const survey::Check* failed = survey::firstFailure(checks, v);
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->ask);
    EXPECT_EQ(failed->notice.text, QStringLiteral("此企业已存在,是否覆盖原数据？"));
}

// The bay and cargo-position window refuses in the order it always has; every
// refusal is an information box titled 输入错误提示.
TEST(BayCargoChecks, FirstFailureNamesMessageAndFocus) {
    struct Case {
        const char* list;
        const char* column;
        const char* value;
        const char* message;
        const char* focus;
    } cases[] = {
        {"bay", "ajmc", " ", "请输入廒间名称", "ajmc"},
        {"bay", "ajbh", "", "请输入廒间编号", "ajbh"},
        {"bay", "ajbh", "12", "廒间编号应为三位", "ajbh"},
        {"bay", "ajbh", "0001", "廒间编号应为三位", "ajbh"},
        {"bay", "ajbh", "000", "廒间编号无效，廒间编号从001开始", "ajbh"},
        {"cargo", "ajbh", "", "请选择廒间", ""},
        {"cargo", "hwmc", "  ", "请输入货位名称", "hwmc"},
        {"cargo", "hwbh", "", "请输入货位编号", "hwbh"},
        {"cargo", "hwbh", "1", "货位编号应为二位", "hwbh"},
        {"cargo", "hwbh", "00", "货位编号无效，货位编号从01开始", "hwbh"},
    };
    // Valid bay and cargo maps. Each case overwrites one column of the one its list names.
    const Values bay = {{"ajmc", "一号廒"}, {"ajbh", "001"}, {"remark", ""}};
    const Values cargo = {{"ajbh", "001"}, {"hwmc", "一号货位"}, {"hwbh", "01"}, {"remark", ""}};
    EXPECT_EQ(survey::firstFailure(survey::bayChecks(), bay), nullptr);
    EXPECT_EQ(survey::firstFailure(survey::cargoPositionChecks(), cargo), nullptr);
    for (const Case& k : cases) {
        // The list text chooses both the check list and the base map, so bay cases never see cargo
        // columns.
        const bool isBay = QLatin1String(k.list) == QLatin1String("bay");
        const survey::CheckList checks = isBay ? survey::bayChecks() : survey::cargoPositionChecks();
        Values v = isBay ? bay : cargo;
        v.insert(k.column, QString::fromUtf8(k.value));
        const survey::Check* failed = survey::firstFailure(checks, v);
        ASSERT_NE(failed, nullptr) << k.column << " = " << k.value;
        EXPECT_EQ(failed->notice.text, QString::fromUtf8(k.message)) << k.column << " = " << k.value;
        EXPECT_EQ(failed->notice.title, QStringLiteral("输入错误提示")) << k.message;
        EXPECT_EQ(failed->notice.icon, survey::Icon::Information) << k.message;
        EXPECT_EQ(failed->focus, QString::fromLatin1(k.focus)) << k.message;
        EXPECT_FALSE(failed->ask) << k.message;
        EXPECT_FALSE(failed->why.isEmpty()) << k.message;
    }
}

// Without a chosen bay nothing else is judged: the clerk is sent to the list first.
TEST(BayCargoChecks, TheBayIsAskedForBeforeTheBoxes) {
    // An empty map. Every column is missing, and still the bay-choice check is the one returned,
    // so it must come first.
    const survey::Check* failed = survey::firstFailure(survey::cargoPositionChecks(), {});
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->notice.text, QStringLiteral("请选择廒间"));
}

TEST(Checks, RemarkLengthsCountCodePageBytes) {
    // Each Han character counts two bytes and each ASCII letter one. Five characters give 5×2=10;
    // "ab汉" gives 1+1+2=4.
    EXPECT_EQ(survey::gbkLength(QStringLiteral("五个汉字呢")), 10);
    EXPECT_EQ(survey::gbkLength(QStringLiteral("ab汉")), 4);
}

}  // namespace
