/*
 * Defines the audit's fifteen rules in one static list and finds a rule by id. Each entry comes
 * from a `rule` overload. Some hold only a function that runs the rule alone. Others get
 * readOwnRows as that function, plus RowCheck entries naming a table, the columns a check reads
 * and the check itself, and optionally a finish function called once all rows are read. everyRow
 * marks checks that see every row the scope's statements read. The list is built on the first call
 * to auditRules and kept, so the pointers ruleById returns stay valid.
 */
#include "audit/Rules.h"

namespace audit {

// Any severity other than Error gets the warning text.
QString severityText(Severity s) { return s == Severity::Error ? QStringLiteral("错误") : QStringLiteral("警告"); }

// Stops at the first Error; an empty list has none and gives false.
bool hasErrors(const Findings& findings) {
    for (const Finding& f : findings)
        if (f.severity == Severity::Error)
            return true;
    return false;
}

namespace {

// Decodes UTF-8 because some entries are Chinese descriptions, such as R03's "all fields", rather
// than "table.column" names.
QStringList cols(std::initializer_list<const char*> names) {
    QStringList out;
    for (const char* n : names)
        out << QString::fromUtf8(n);
    return out;
}

// Base overload. The id is ASCII, so it is read as Latin-1, while title and why are Chinese and
// read as UTF-8. The trailing {} leaves `rows` empty and `finish` keeps its nullptr default.
Rule rule(const char* id, Severity s, const char* title, const char* why, QStringList columns, void (*run)(AuditRun&)) {
    return {QString::fromLatin1(id), s, QString::fromUtf8(title), QString::fromUtf8(why), std::move(columns), run, {}};
}

// A rule that judges rows one at a time.
Rule rule(const char* id, Severity s, const char* title, const char* why, QStringList columns, QList<RowCheck> rows) {
    // Delegates with readOwnRows as the run function, so a row-check rule can still be run on its
    // own. The checks are then moved into `rows`.
    Rule r = rule(id, s, title, why, std::move(columns), readOwnRows);
    r.rows = std::move(rows);
    return r;
}

RowCheck rows(const char* table, std::initializer_list<const char*> columns,
              void (*check)(AuditRun&, const TableRow&)) {
    // A null table name gives an empty string. R03, R05 and R06 pass nullptr this way.
    return {table ? QString::fromLatin1(table) : QString(), cols(columns), check};
}

// A rule made of row checks that concludes after the pass.
Rule rule(const char* id, Severity s, const char* title, const char* why, QStringList columns, QList<RowCheck> checks,
          void (*finish)(AuditRun&)) {
    // Builds on the row-check overload and then adds the function to call after the pass.
    Rule r = rule(id, s, title, why, std::move(columns), std::move(checks));
    r.finish = finish;
    return r;
}

// Checks that see every row the scope's statements read (see RowCheck).
QList<RowCheck> everyRow(QList<RowCheck> checks) {
    // Works on the list taken by value and returns the changed copy, so callers can wrap a braced
    // list inline, as R05 and R15 do.
    for (RowCheck& c : checks)
        c.everyRow = true;
    return checks;
}

// R04's checks: the owners' stored totals and the columns they total.
QList<RowCheck> totalsChecks() {
    // R04 has one check per owning table. Each check's columns come from totalsColumns, so they
    // follow the table description rather than a list written here.
    QList<RowCheck> checks;
    for (const char* table : {"tz_qiye", "tz_kudian", "tz_cangfang", "tz_youguan"})
        checks << RowCheck{QString::fromLatin1(table), totalsColumns(QString::fromLatin1(table)), noteTotals};
    return everyRow(checks);
}

}  // namespace

const QList<Rule>& auditRules() {
    const Severity E = Severity::Error;
    const Severity W = Severity::Warning;
    // A function-local static, built on the first call only. Overloads are chosen by the last
    // arguments. A bare function, as in R14, picks the base overload. A braced list of rows picks
    // the row-check one, and a function after that list picks the finish overload, as in R01, R02,
    // R04, R05, R10 and R15. E and W only shorten the entries.
    static const QList<Rule> rules = {
        rule("R01", E, "行政区划代码不是区划表中的县", "不在区划表中的县代码使企业不计入任何汇总表的任何一行。",
             cols({"tz_qiye.xzqhdm", "tz_kudian.xzqhdm"}),
             {rows("tz_qiye", {"xzqhdm"}, checkKnownCounty), rows("tz_kudian", {"xzqhdm"}, checkKnownCounty)},
             findUnknownCounties),
        rule("R02", E, "省、市、县名称与行政区划代码不符",
             "汇总表按省、市、县名称归类企业，名称与代码不符时企业会被计入别的地区。",
             cols({"tz_qiye.xzqhdm", "tz_qiye.sheng", "tz_qiye.shi", "tz_qiye.xian", "tz_kudian.xzqhdm",
                   "tz_kudian.sheng", "tz_kudian.shi", "tz_kudian.xian"}),
             {rows("tz_qiye", {"xzqhdm", "sheng", "shi", "xian"}, checkRegionNames),
              rows("tz_kudian", {"xzqhdm", "sheng", "shi", "xian"}, checkRegionNames)},
             findRegionNameMismatches),
        rule("R03", E, "录入窗口不会接受的数值",
             "必填项为空、代码形式不对、数值不合字段类型的记录只能来自外部导入，汇总和输出会因此出错。",
             cols({"所有调查表的所有字段"}), {rows(nullptr, {}, checkRefusedValues)}),
        rule("R04", E, "企业或库区的合计与下属记录之和不符",
             "合计由程序按下属记录汇总得出，不符说明数据被绕过程序修改过，汇总表会与明细不一致。",
             cols({"tz_qiye 的合计字段", "tz_kudian 的合计字段"}), totalsChecks(), findStaleTotals),
        rule("R05", E, "上级记录不存在的记录",
             "没有所属库区的仓房、没有所属仓房的廒间等记录在任何录入窗口都看不到，却会计入汇总。",
             cols({"tz_kudian", "tz_cangfang", "tz_aojian", "tz_huowei", "tz_youguan"}),
             everyRow({rows(nullptr, {"qyzzjgdm"}, checkOwnerKnown)}), findOrphans),
        rule("R06", E, "建设年份晚于当年或早于1900年", "这样的建设年份不可能，会使按年代的汇总失真。",
             cols({"tz_cangfang.jsnd", "tz_youguan.jsnd"}), {rows(nullptr, {"jsnd"}, checkImpossibleYear)}),
        rule("R07", E, "位置（解密后）不在东经73–136度、北纬3–54度之内",
             "这一范围之外的经纬度不在中国境内，多为经纬度填反或照片定位错误。",
             cols({"tz_kudian.qyjd", "tz_kudian.qywd", "tz_cangfang.cfjd", "tz_cangfang.cfwd", "tz_youguan.ygjd",
                   "tz_youguan.ygwd"}),
             {rows("tz_kudian", {"qyjd", "qywd"}, checkPositionInChina),
              rows("tz_cangfang", {"cfjd", "cfwd"}, checkPositionInChina),
              rows("tz_youguan", {"ygjd", "ygwd"}, checkPositionInChina)}),
        rule("R08", W, "实际容量大于设计容量", "实际仓容（罐容）一般不超过设计值，超过时多为单位或位数填错。",
             cols({"tz_cangfang.shjcr", "tz_cangfang.sjcr", "tz_youguan.shjgr", "tz_youguan.sjgr"}),
             {rows("tz_cangfang", {"shjcr", "sjcr"}, checkActualAboveDesign),
              rows("tz_youguan", {"shjgr", "sjgr"}, checkActualAboveDesign)}),
        rule("R09", W, "仓房实际仓容超过仓内尺寸所能容纳",
             "按仓内长×宽（或直径）×装粮线高度×0.85吨/立方米估算，实际仓容不应更大。",
             cols({"tz_cangfang.shjcr", "tz_cangfang.cncd", "tz_cangfang.cnkd", "tz_cangfang.cnzj",
                   "tz_cangfang.zlxgd"}),
             {rows("tz_cangfang", {"shjcr", "cncd", "cnkd", "cnzj", "zlxgd"}, checkOverfullWarehouse)}),
        rule("R10", W, "油罐实际罐容超过罐体尺寸所能容纳",
             "按π×(直径/2)²×装油线高度×0.95吨/立方米估算，实际罐容不应更大。",
             cols({"tz_youguan.shjgr", "tz_youguan.zj", "tz_youguan.zygd"}),
             {rows("tz_youguan", {"shjgr", "zj", "zygd"}, checkOverfullTank)}, findOverfullTanks),
        rule("R11", W, "设计罐容与油罐规格不符",
             "规格01至05对应设计罐容[0,500)、[500,1000)、[1000,5000)、[5000,10000)、10000吨以上。",
             cols({"tz_youguan.sjgr", "tz_youguan.ygggbh"}),
             {rows("tz_youguan", {"sjgr", "ygggbh"}, checkTankSizeClass)}),
        rule("R12", W, "仓房或油罐距所属库区超过20公里", "同一库区的设施相距不会这么远，多为照片定位或库区位置有误。",
             cols({"tz_kudian.qyjd", "tz_kudian.qywd", "tz_cangfang.cfjd", "tz_cangfang.cfwd", "tz_youguan.ygjd",
                   "tz_youguan.ygwd"}),
             {rows("tz_kudian", {"qyjd", "qywd"}, rememberStorageAreaPosition),
              rows("tz_cangfang", {"cfjd", "cfwd"}, checkNearStorageArea),
              rows("tz_youguan", {"ygjd", "ygwd"}, checkNearStorageArea)}),
        rule(
            "R13", W, "应有的照片缺失且备注未说明理由",
            "制作上报文件时同样要求这些照片（仓房类型03除外）；企业版还检查照片文件是否在upload/images下。",
            cols({"tz_kudian.kdsypath", "tz_kudian.kdqmpath", "tz_cangfang.cfzppath", "tz_youguan.ygzppath", "remark"}),
            {rows("tz_kudian", {"remark", "kdsypath", "kdqmpath"}, checkStorageAreaPhotos),
             rows("tz_cangfang", {"remark", "cflxbh", "cfzppath"}, checkWarehousePhoto),
             rows("tz_youguan", {"remark", "ygzppath"}, checkTankPhoto)}),
        rule("R14", W, "不同组织机构代码的企业名称和地址相同", "同一企业以两个代码上报会被重复汇总。",
             cols({"tz_qiye.qyzzjgdm", "tz_qiye.qymc", "tz_qiye.xxdz"}), findDuplicateEnterprises),
        rule(
            "R15", W, "有仓容或罐容却没有仓房和油罐", "容量应来自仓房和油罐，没有设施的容量无从核实。",
            cols({"tz_qiye.cfzcr", "tz_qiye.ygzcr", "tz_kudian.cfzcr", "tz_kudian.ygzcr"}),
            everyRow({rows("tz_qiye", {"cfzcr", "ygzcr"}, noteCapacity),
                      rows("tz_kudian", {"cfzcr", "ygzcr"}, noteCapacity),
                      rows("tz_cangfang", {"qyzzjgdm"}, noteFacility), rows("tz_youguan", {"qyzzjgdm"}, noteFacility)}),
            findEmptyCapacities),
    };
    // Returns a reference to the static list, so every caller sees the same Rule objects.
    return rules;
}

// Linear, case-sensitive search over the list; an id such as "r01" matches nothing and gives
// nullptr.
const Rule* ruleById(const QString& id) {
    for (const Rule& r : auditRules())
        if (r.id == id)
            return &r;
    return nullptr;
}

}  // namespace audit
