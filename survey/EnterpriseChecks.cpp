/*
 * Builds the enterprise editor's ordered check list over the tz_qiye table description. Most
 * entries come from the shared required, wholeNumber and exactLength builders. The rest are
 * written out here as a name, a predicate on the record's values that is true when the record
 * fails, the message or question shown, the column to focus (empty for none) and an explanation.
 */
#include "survey/EnterpriseChecks.h"

#include "fields/Validators.h"

namespace survey {

namespace {

const QString kCentral = QStringLiteral("中央企业");
const QString kOtherCentral = QStringLiteral("其他央企");

// Blank or non-numeric text counts as 0, which is what toLongLong gives on failure; for example,
// czlybgy "3" with bgy blank makes the certified-keepers check fail.
qlonglong count(const Values& v, const QString& column) { return trimmed(v, column).toLongLong(); }

// Only a trimmed "1" counts as ticked; "0", blank or any other text does not.
bool ticked(const Values& v, const char* column) {
    return trimmed(v, QString::fromLatin1(column)) == QLatin1String("1");
}

}  // namespace

CheckList enterpriseChecks(std::function<bool(const Values&)> storedAlready) {
    const Table& t = table(QStringLiteral("tz_qiye"));
    // The lambdas hold `t` by reference and are called only while this function builds the list.
    auto req = [&t](const char* column) { return required(t, QString::fromLatin1(column)); };
    auto whole = [&t](const char* column) { return wholeNumber(t, QString::fromLatin1(column)); };
    auto length = [&t](const char* column) {
        Check c = exactLength(t, QString::fromLatin1(column));
        c.focus.clear();  // these come after the question; the focus stays where it is
        return c;
    };
    // The business type check is the only one here marked for highlight.
    Check business = req("jyywlxmc");
    business.highlight = true;

    return {
        req("qymc"),
        req("qyzzjgdm"),
        req("yzbm"),
        req("qyxzmc"),
        business,
        req("sheng"),
        req("shi"),
        req("xian"),
        {QStringLiteral("functions"),
         [](const Values& v) { return !ticked(v, "gnsx_wljd") && !ticked(v, "gnsx_zxlk") && !ticked(v, "gnsx_qt"); },
         {QStringLiteral("请您选择功能定位")},
         QString(),
         QStringLiteral("每个企业至少有一种功能定位，汇总表按功能定位分组。")},
        req("xxdz"),
        req("fddbr"),
        req("tbr"),
        req("shr"),
        whole("cyry"),
        whole("bgy"),
        whole("czlybgy"),
        whole("jhyy"),
        // Stored as a whole number like the other counts, so checked like them.
        whole("czlyzljyy"),
        {QStringLiteral("branch"),
         [](const Values& v) {
             // Fails for a centrally owned enterprise with no branch chosen, unless its group is
             // the other-central one.
             return text(v, QStringLiteral("lsgx")) == kCentral && text(v, QStringLiteral("yqmc")) != kOtherCentral &&
                    trimmed(v, QStringLiteral("fgs")).isEmpty();
         },
         {QStringLiteral("请选择分公司")},
         QStringLiteral("fgs"),
         QStringLiteral("中央企业的汇总表按所属公司的分公司分列，须选定分公司（其他央企除外）。")},
        {QStringLiteral("certifiedKeepers"),
         [](const Values& v) { return count(v, QStringLiteral("czlybgy")) > count(v, QStringLiteral("bgy")); },
         {QStringLiteral("持证粮油保管员人数 不能大于粮油保管员人数")},
         QStringLiteral("czlybgy"),
         QStringLiteral("持证保管员是保管员的一部分。")},
        {QStringLiteral("certifiedInspectors"),
         [](const Values& v) { return count(v, QStringLiteral("czlyzljyy")) > count(v, QStringLiteral("jhyy")); },
         {QStringLiteral("持证粮油质量检验员人数 不能大于粮油质量检验员人数")},
         QStringLiteral("czlyzljyy"),
         QStringLiteral("持证检验员是检验员的一部分。")},
        {QStringLiteral("qyyx.form"),
         [](const Values& v) {
             // A blank address passes; only a filled one is checked with fields::IsEmail.
             const QString mail = trimmed(v, QStringLiteral("qyyx"));
             return !mail.isEmpty() && !fields::IsEmail(mail);
         },
         t.column(QStringLiteral("qyyx")).invalid, QStringLiteral("qyyx"),
         QStringLiteral("邮箱可以不填；填写时须是能收信的邮箱地址。")},
        {QStringLiteral("overwrite"),
         std::move(storedAlready),
         {QStringLiteral("此企业已存在,是否覆盖原数据？"), QStringLiteral("操作提示"), Icon::Question},
         QString(),
         QStringLiteral("保存已有的企业会覆盖它的数据，先问一声。"),
         true},
        length("qyzzjgdm"),
        length("xzqhdm"),
        length("yzbm"),
    };
}

}  // namespace survey
