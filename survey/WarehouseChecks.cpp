/*
 * Builds the warehouse editor's checks for tz_cangfang as one ordered list. Two local builders
 * shape most entries: warning() gives a notice titled kAsk with a warning icon, and info() gives
 * only the message. Both convert the UTF-8 literals they are passed. The remark rules come in four
 * variants, chosen by whether a photo path and the coordinates are present. The caller's
 * nameDiffers predicate is moved into the overwrite entry, which comes last. dimensionCaption
 * supplies the captions that dimension notices print.
 */
#include "survey/WarehouseChecks.h"

#include "fields/Validators.h"

namespace survey {

namespace {

const QString kAsk = QStringLiteral("操作提示");

// Column and check names are ASCII, so Latin-1 conversion is enough; messages go through fromUtf8
// because they hold Chinese.
QString col(const char* name) { return QString::fromLatin1(name); }

bool empty(const Values& v, const char* column) { return trimmed(v, col(column)).isEmpty(); }

// Ten code-page bytes are five Chinese characters, the shortest reason.
bool shortRemark(const Values& v) { return gbkLength(text(v, col("remark"))) < 10; }

Check warning(const char* name, std::function<bool(const Values&)> fails, const char* message, const char* focus,
              const char* why) {
    return {col(name),
            std::move(fails),
            {QString::fromUtf8(message), kAsk, Icon::Warning},
            col(focus),
            QString::fromUtf8(why)};
}

Check info(const char* name, std::function<bool(const Values&)> fails, const char* message, const char* focus,
           const char* why) {
    return {col(name), std::move(fails), {QString::fromUtf8(message)}, col(focus), QString::fromUtf8(why)};
}

// A dimension box lets through a lone "." (its keys allow one point), which
// is no number: refuse it by name instead of failing the write.
Check dimension(const char* column) {
    const QString name = col(column);
    return {name + QStringLiteral(".number"),
            [name](const Values& v) {
                const QString t = trimmed(v, name);
                bool ok = false;
                t.toDouble(&ok);
                return !t.isEmpty() && !ok;
            },
            {QStringLiteral("请输入正确的") + dimensionCaption(name), kAsk, Icon::Warning},
            name,
            QStringLiteral("尺寸可以不填（存为0）；填写时须是数字。")};
}

}  // namespace

QString dimensionCaption(const QString& column) {
    // Goes through survey::column, so an unknown column throws UnknownName naming it.
    const Column& c = survey::column(QStringLiteral("tz_cangfang"), column);
    return c.caption + QStringLiteral("(") + c.unit + QStringLiteral(")");
}

CheckList warehouseChecks(std::function<bool(const Values&)> nameDiffers) {
    const Table& t = table(QStringLiteral("tz_cangfang"));
    auto req = [&t](const char* column) { return required(t, col(column)); };

    return {
        req("cfmc"),
        req("cfbm"),
        warning(
            "cfbm.length", [](const Values& v) { return trimmed(v, col("cfbm")).size() != 3; }, "仓房编号长度应为3位",
            "cfbm", "仓房编号固定为3位，廒间、货位按它编号。"),
        warning(
            "cfbm.zero", [](const Values& v) { return trimmed(v, col("cfbm")) == QLatin1String("000"); },
            "仓房编号无效，仓房编号从001开始！", "cfbm", "仓房从001开始编号。"),
        req("jsnd"),
        warning(
            "jsnd.length", [](const Values& v) { return trimmed(v, col("jsnd")).size() != 4; }, "建设年份长度应为4位",
            "jsnd", "建设年份是四位的公元年份。"),
        // A year that is no number is refused here rather than by the write.
        warning(
            "jsnd.range",
            [](const Values& v) {
                bool ok = false;
                // The text is not trimmed here, unlike the length check above it.
                const int year = text(v, col("jsnd")).toInt(&ok);
                return !ok || year < 1900 || year >= 2100;
            },
            "建设年份无效", "jsnd", "建设年份在1900年到2099年之间。"),
        req("cflxmc"),
        req("cfjgmc_dm"),
        req("cfjgmc_qt"),
        req("cfjgmc_wd"),
        req("shjcr"),
        dimension("cncd"),
        dimension("cnkd"),
        dimension("ykgd"),
        dimension("cnzj"),
        dimension("zlxgd"),
        req("zyywmc"),
        req("cfztmc"),
        req("cfsyqkmc"),
        info(
            "remark.noPhoto", [](const Values& v) { return empty(v, "cfzppath") && empty(v, "remark"); },
            "仓房照片未上传，请在备注栏中填写理由！", "remark", "没有照片的仓房须在备注中说明理由。"),
        info(
            "remark.noPosition",
            [](const Values& v) {
                // With a photo, missing either coordinate already requires a remark.
                return !empty(v, "cfzppath") && empty(v, "remark") && (empty(v, "cfjd") || empty(v, "cfwd"));
            },
            "仓房照片中不含经纬度信息，请在备注栏中填写理由！", "remark", "照片没有位置时须在备注中说明理由。"),
        info(
            "remark.shortNoPhoto", [](const Values& v) { return empty(v, "cfzppath") && shortRemark(v); },
            "备注信息长度5-20个汉字！", "remark", "理由至少五个汉字。"),
        info(
            "remark.shortNoPosition",
            [](const Values& v) {
                // With a photo, a short remark is refused only when both coordinates are empty.
                return !empty(v, "cfzppath") && shortRemark(v) && empty(v, "cfjd") && empty(v, "cfwd");
            },
            "备注信息长度5-20个汉字！", "remark", "理由至少五个汉字。"),
        // The column holds 40 code-page bytes; a longer remark would not travel.
        info(
            "remark.limit", [](const Values& v) { return gbkLength(text(v, col("remark"))) > 40; },
            "备注信息长度5-20个汉字！", "remark", "备注最多二十个汉字（40字节）。"),
        decimalPlaces(t, col("cfjd")),
        decimalPlaces(t, col("cfwd")),
        {col("overwrite"),
         std::move(nameDiffers),
         {QStringLiteral("此仓房编号已存在,是否覆盖原数据？"), kAsk, Icon::Question},
         QString(),
         QStringLiteral("同一编号的仓房已用别的名称保存过，覆盖前先问一声。"),
         true},
    };
}

}  // namespace survey
