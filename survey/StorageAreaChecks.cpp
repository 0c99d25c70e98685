/*
 * Builds the ordered check list for the storage-area form from the tz_kudian description and from
 * rules written here, all testing one Values map. Small helpers read a column as trimmed text, as
 * an optional whole number, or as a number that falls back to zero. Two factories wrap a test, a
 * message, a focus column and a one-line reason into a Check. The caller's storedAlready callback
 * becomes the overwrite question, which sits between the form rules and the basic-information
 * checks.
 */
#include "survey/StorageAreaChecks.h"

#include <optional>

namespace survey {

namespace {

// Title shared by the completeness and overwrite notices; notices made by rule() carry only their
// message.
const QString kAsk = QStringLiteral("操作提示");

// Column and check names are ASCII, so Latin-1 decoding is enough; messages and reasons go through
// fromUtf8 instead.
QString s(const char* column) { return QString::fromLatin1(column); }

// The number a digits box holds; nothing for an empty box or one that holds
// no whole number, so a check can refuse it instead of reading it as 0.
std::optional<qlonglong> number(const Values& v, const char* column) {
    bool ok = false;
    // Trimming first lets " 12 " read as 12, while "12.5" or "abc" fail toLongLong and give
    // nothing.
    const qlonglong n = trimmed(v, s(column)).toLongLong(&ok);
    return ok ? std::optional<qlonglong>(n) : std::nullopt;
}

// Gives 0 for an empty or non-numeric box, so the hand rules treat a blank count as none. For
// example, hgsbsl blank with hgnl 30 reads as 0 and 30, which trips "dryers.none".
qlonglong value(const Values& v, const char* column) { return number(v, column).value_or(0); }

// The parts must each be a number and add up to the total: the total is
// computed from them, so a part that is empty or no number shows here.
bool partsDisagree(const Values& v, const char* total, std::initializer_list<const char*> parts) {
    qlonglong sum = 0;
    for (const char* part : parts) {
        const auto n = number(v, part);
        // Stops at the first bad part: js_tl 10, js_gl 20 and js_sl empty fail whatever jsnl
        // holds. With js_sl 0 and js_qt 5 the sum is 35, and only a jsnl of exactly 35 passes.
        if (!n)
            return true;
        sum += *n;
    }
    const auto t = number(v, total);
    return !t || *t != sum;
}

// A box holding only spaces counts as empty because the text is trimmed first.
bool empty(const Values& v, const char* column) { return trimmed(v, s(column)).isEmpty(); }

// Remark lengths count code-page bytes of the text as typed.
bool remarkShort(const Values& v) { return gbkLength(text(v, s("remark"))) < 10; }

// A null focus gives an empty focus column; the notice holds the message alone.
Check rule(const char* name, std::function<bool(const Values&)> fails, const char* message, const char* focus,
           const char* why) {
    return {
        s(name), std::move(fails), {QString::fromUtf8(message)}, focus ? s(focus) : QString(), QString::fromUtf8(why)};
}

// Completeness notices add the shared title and a warning icon, and never name a focus column.
Check completeness(const char* name, std::function<bool(const Values&)> fails, const char* message, const char* why) {
    return {s(name),
            std::move(fails),
            {QString::fromUtf8(message), kAsk, Icon::Warning},
            QString(),
            QString::fromUtf8(why)};
}

}  // namespace

CheckList storageAreaChecks(std::function<bool(const Values&)> storedAlready) {
    // table() throws UnknownName for a name it does not describe. The reference points into the
    // list tables() builds once, so capturing it in req stays valid.
    const Table& t = table(QStringLiteral("tz_kudian"));
    auto req = [&t](const char* column) { return required(t, s(column)); };
    Check codeLength = exactLength(t, s("kdbm"), true);

    // The overwrite entry is written out in full rather than through rule() or completeness(),
    // because it uses the Question icon and a trailing true that neither factory sets.
    return {
        req("kdmc"),
        req("kdbm"),
        codeLength,
        rule(
            "kdbm.zero", [](const Values& v) { return trimmed(v, s("kdbm")) == QLatin1String("000"); },
            "库区编码请从001开始", "kdbm", "库区编号从001起编。"),
        req("yzbm"),
        exactLength(t, s("yzbm")),
        req("sheng"),
        req("shi"),
        req("xian"),
        decimalPlaces(t, s("qyjd")),
        decimalPlaces(t, s("qywd")),
        req("xxdz"),
        wholeNumber(t, s("hgsbsl")),
        req("hgnl"),
        rule(
            "dryers.none", [](const Values& v) { return value(v, "hgsbsl") == 0 && value(v, "hgnl") > 0; },
            "有烘干能力而无烘干设备？请重新填写！", "hgsbsl", "有烘干能力就要有烘干机。"),
        rule(
            "dryers.idle", [](const Values& v) { return value(v, "hgsbsl") > 0 && value(v, "hgnl") == 0; },
            "有烘干设备而无烘干能力？请重新填写！", "hgnl", "有烘干机就要填烘干能力。"),
        wholeNumber(t, s("tlzyx")),
        req("yxcd"),
        rule(
            "railway",
            [](const Values& v) {
                // Both readings treat a blank as 0. Lengths 500 and 600 fail because the usable
                // part exceeds the line; 500 and 0 fail; 0 and 0 pass; 500 and 480 pass.
                const qlonglong line = value(v, "tlzyx");
                const qlonglong usable = value(v, "yxcd");
                return (line == 0 && usable > 0) || (line > 0 && usable == 0) || line < usable;
            },
            "铁路专用线与其中有效长度数值逻辑错误，请重新填写", "tlzyx", "有效长度是专用线长度的一部分。"),
        rule(
            "receiving",
            [](const Values& v) {
                // Fails on a sum that differs from jsnl, and also on any part or total that is
                // blank or not a whole number.
                return partsDisagree(v, "jsnl", {"js_tl", "js_gl", "js_sl", "js_qt"});
            },
            "接受能力_铁路+接受能力_公路+接受能力_水路+接受能力_其他 不能大于接受能力数", "js_tl",
            "接收能力是四种方式之和，每一项都要填数字。"),
        rule(
            "dispatching",
            [](const Values& v) {
                // Same test as "receiving", over fsnl and its four fs_ parts.
                return partsDisagree(v, "fsnl", {"fs_tl", "fs_gl", "fs_sl", "fs_qt"});
            },
            "发放能力_铁路+发放能力_公路+发放能力_水路+发放能力_其他 不能大于发放能力数", "fs_tl",
            "发放能力是四种方式之和，每一项都要填数字。"),
        rule(
            "plan", [](const Values& v) { return empty(v, "kdsypath"); }, "请上传库区平面示意图！", "remark",
            "每个库区都要有平面示意图。"),
        rule(
            "entrance.reason", [](const Values& v) { return empty(v, "kdqmpath") && empty(v, "remark"); },
            "主要入口照片未上传，请在备注栏中填写理由！", "remark", "没有入口照片要在备注中说明原因。"),
        rule(
            "entrance.position",
            [](const Values& v) {
                // Fires only when a photo is given and the remark and both coordinates are blank;
                // with no photo, "entrance.reason" applies instead.
                return !empty(v, "kdqmpath") && empty(v, "remark") && empty(v, "qyjd") && empty(v, "qywd");
            },
            "主要入口照片不含经纬度信息，请在备注栏中填写理由！", "remark", "照片没有位置时要在备注中说明原因。"),
        rule(
            "remark.noPhoto", [](const Values& v) { return empty(v, "kdqmpath") && remarkShort(v); },
            "备注信息长度5-20个汉字！", "remark", "说明理由至少五个汉字。"),
        rule(
            "remark.noPosition",
            [](const Values& v) {
                // Same conditions as "entrance.position", except that a remark shorter than ten
                // code-page bytes fails as well, not only a blank one.
                return !empty(v, "kdqmpath") && remarkShort(v) && empty(v, "qyjd") && empty(v, "qywd");
            },
            "备注信息长度5-20个汉字！", "remark", "说明理由至少五个汉字。"),
        {s("overwrite"),
         std::move(storedAlready),
         {QStringLiteral("此库区编号已存在,是否覆盖原数据？"), kAsk, Icon::Question},
         QString(),
         QStringLiteral("保存已有的库区会覆盖它的数据，先问一声。"),
         true},
        completeness(
            "complete",
            [](const Values& v) {
                // Returns at the first blank among these eight columns, so one missing value is
                // enough to fail.
                for (const char* c : {"kdmc", "qyzzjgdm", "yzbm", "kdbm", "sheng", "shi", "xian", "xxdz"})
                    if (empty(v, c))
                        return true;
                return false;
            },
            "请将信息填写完整！", "库区的基本信息缺一不可。"),
        completeness(
            "qyzzjgdm.length", [](const Values& v) { return text(v, s("qyzzjgdm")).size() != 9; },
            "单位组织机构代码长度应为九位！", "组织机构代码固定为九位。"),
        completeness(
            "xzqhdm.length", [](const Values& v) { return trimmed(v, s("xzqhdm")).size() != 6; }, "省市县填写有误！",
            "照片按县归档，须有六位行政区划代码。"),
    };
}

}  // namespace survey
