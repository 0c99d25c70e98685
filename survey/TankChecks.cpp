/*
 * Builds the oil-tank editor's checks for tz_youguan as one ordered list, in the order the user
 * meets them. It mixes shared builders (required, exactLength, decimalPlaces) with predicates
 * written here, each of which returns true when the values fail. Every entry carries a name, that
 * predicate, a notice, a column to focus and a reason. Entries placed after the overwrite question
 * have their notices rewritten as warnings titled kAsk, and the exact-length ones also lose their
 * focus. The caller's taken-number predicate is moved into the overwrite entry unchanged.
 */
#include "survey/TankChecks.h"

namespace survey {

namespace {

const QString kAsk = QStringLiteral("操作提示");

QString col(const char* column) { return QString::fromLatin1(column); }

bool empty(const Values& v, const char* column) { return trimmed(v, col(column)).isEmpty(); }

bool noPhoto(const Values& v) { return empty(v, "ygzppath"); }

// Messages met after the overwrite question are warnings under "操作提示".
Notice afterQuestion(const QString& text) { return {text, kAsk, Icon::Warning}; }

// The caption as the editor shows it, unit in brackets: "直径(米)".
QString shownCaption(const Column& c) {
    // A column with no unit shows its bare caption, with no empty brackets.
    return c.unit.isEmpty() ? c.caption : QStringLiteral("%1(%2)").arg(c.caption, c.unit);
}

// A number box the key filter cannot keep from holding a non-number ("."
// alone, or pasted text that reached the map another way): refused with its
// own message instead of failing the write.
Check number(const Table& t, const char* column) {
    // t.column throws UnknownName for a misspelled column, so a wrong name fails while the list is
    // built rather than when a value is checked.
    const Column& c = t.column(col(column));
    return {c.name + QStringLiteral(".number"),
            [n = c.name](const Values& v) {
                const QString text = trimmed(v, n);
                bool ok = false;
                text.toDouble(&ok);
                return !text.isEmpty() && !ok;
            },
            afterQuestion(QStringLiteral("请输入正确的") + shownCaption(c)), c.name,
            QStringLiteral("“%1”须是数字。").arg(shownCaption(c))};
}

}  // namespace

CheckList tankChecks(std::function<bool(const Values&)> numberTakenByAnother) {
    const Table& t = table(QStringLiteral("tz_youguan"));
    // Binds the tz_youguan description once, so each required check names only its column.
    auto req = [&t](const char* column) { return required(t, col(column)); };
    auto length = [&t](const char* column) {
        // exactLength's own message text is kept; afterQuestion re-issues it as a warning under
        // kAsk.
        Check c = exactLength(t, col(column));
        c.notice = afterQuestion(c.notice.text);
        c.focus.clear();  // these come after the question; the focus stays where it is
        return c;
    };
    const QString remarkColumn = col("remark");

    return {
        req("ygmc"),
        req("ygbm"),
        {QStringLiteral("ygbm.zero"),
         [](const Values& v) { return trimmed(v, col("ygbm")) == QLatin1String("000"); },
         {QStringLiteral("油罐编号无效，油罐编号从001开始")},
         col("ygbm"),
         QStringLiteral("油罐从001起编号。")},
        req("jsnd"),
        req("ygggmc"),
        req("shjgr"),
        req("ygztmc"),
        req("ygsyqkmc"),
        {QStringLiteral("photo.reason"),
         [](const Values& v) { return noPhoto(v) && empty(v, "remark"); },
         {QStringLiteral("油罐照片未上传，请在备注栏中填写理由！")},
         remarkColumn,
         QStringLiteral("没有照片的油罐须在备注中说明原因。")},
        {QStringLiteral("position.reason"),
         [](const Values& v) { return !noPhoto(v) && empty(v, "remark") && (empty(v, "ygjd") || empty(v, "ygwd")); },
         {QStringLiteral("油罐照片中不含经纬度信息，请在备注栏中填写理由！")},
         remarkColumn,
         QStringLiteral("照片读不出位置时须在备注中说明原因。")},
        {QStringLiteral("remark.short"),
         [](const Values& v) {
             // Without a photo a reason is always needed; with a photo, only when both ygjd and
             // ygwd are empty. Since ten bytes make five Chinese characters, a photo-less tank
             // with a four-character remark (8 bytes) is refused.
             const bool reasonNeeded = noPhoto(v) || (empty(v, "ygjd") && empty(v, "ygwd"));
             return reasonNeeded && gbkLength(text(v, col("remark"))) < 10;
         },
         {QStringLiteral("备注信息长度5-20个汉字！")},
         remarkColumn,
         QStringLiteral("说明原因的备注至少5个汉字（10个字节）。")},
        decimalPlaces(t, col("ygjd")),
        decimalPlaces(t, col("ygwd")),
        req("zyywmc"),
        // The remark column holds 40 bytes of the code page the packages are
        // exchanged in: 20 Chinese characters, not 40.
        {QStringLiteral("remark.limit"),
         [](const Values& v) { return gbkLength(text(v, col("remark"))) > 40; },
         {QStringLiteral("备注最多40字节")},
         remarkColumn,
         QStringLiteral("备注最长40字节（20个汉字），上报的数据包按此长度交换。")},
        {QStringLiteral("overwrite"),
         std::move(numberTakenByAnother),
         {QStringLiteral("此油罐编号已存在,是否覆盖原数据？"), kAsk, Icon::Question},
         QString(),
         QStringLiteral("编号已属于另一名称的油罐时，保存会覆盖它，先问一声。"),
         true},
        {QStringLiteral("complete"),
         [](const Values& v) {
             // The list includes the parent keys qyzzjgdm and kdbm, so values missing either are
             // refused here, after the question, even though the earlier required checks cover
             // only tank columns.
             for (const char* c : {"qyzzjgdm", "kdbm", "ygbm", "ygmc", "ygggmc", "jsnd", "shjgr", "ygsyqkmc", "ygztmc"})
                 if (empty(v, c))
                     return true;
             return false;
         },
         afterQuestion(QStringLiteral("请将信息填写完整！")), QString(),
         QStringLiteral("组织机构代码、库区编号和油罐的必填项缺一不可。")},
        length("qyzzjgdm"),
        length("kdbm"),
        length("ygbm"),
        length("jsnd"),
        {QStringLiteral("jsnd.range"),
         [](const Values& v) {
             bool ok = false;
             const int year = trimmed(v, col("jsnd")).toInt(&ok);
             // Blank or "abc" fails toInt and is refused, as are 1899 and 2100; 2099 passes.
             return !ok || year < 1900 || year >= 2100;
         },
         afterQuestion(QStringLiteral("建筑年份无效！")), QString(), QStringLiteral("建设年份在1900年到2099年之间。")},
        number(t, "sjgr"),
        number(t, "shjgr"),
        number(t, "zj"),
        number(t, "zgd"),
        number(t, "zygd"),
    };
}

}  // namespace survey
