/*
 * Produces the help text for one column: the caption to show, how to fill it in, and how a
 * computed value is derived. howToEnter chooses by column kind and hands text, whole-number,
 * decimal and code-list columns to helpers. Code lists come from the map readCodeItems builds,
 * keyed by lower-cased table name. Code items are HTML-escaped before they are placed in the list.
 */
#include "help/FieldEntry.h"

#include <QStringList>

namespace fieldhelp {

using survey::Column;
using survey::KeyClass;
using survey::Kind;

namespace {

QString esc(const QString& s) { return s.toHtmlEscaped(); }

QString codeList(const Column& c, const QHash<QString, QList<CodeItem>>& codeItems) {
    // The code table name is lower-cased to match the keys readCodeItems stores. A table with no
    // items gives the bare pick-from-list instruction.
    const QList<CodeItem> items = codeItems.value(c.codeTable.toLower());
    if (items.isEmpty())
        return QStringLiteral("从下拉列表中选择");
    QStringList shown;
    for (const CodeItem& item : items)
        shown << esc(item.code) + QStringLiteral(" ") + esc(item.name);
    return QStringLiteral("从下拉列表中选择，可选：<span class=\"codes\">") + shown.join(QStringLiteral("；")) +
           QStringLiteral("</span>");
}

QString textRule(const Column& c) {
    QStringList parts;
    // A fixed length takes precedence: with exactLength 6 and digitsOnly the rule says fixed 6
    // digits, and no limit is added. A Code-keyed column without digitsOnly says digits or
    // letters; other columns get no suffix.
    if (c.exactLength > 0)
        parts << QStringLiteral("固定 %1 位%2")
                     .arg(c.exactLength)
                     .arg(c.digitsOnly               ? QStringLiteral("数字")
                          : c.keys == KeyClass::Code ? QStringLiteral("（数字或字母）")
                                                     : QString());
    else if (c.digitsOnly)
        parts << QStringLiteral("只填数字");
    // The limit is mentioned only for columns without a fixed length.
    if (c.limit > 0 && c.exactLength == 0)
        parts << (c.limitInGbkBytes ? QStringLiteral("最多 %1 个字节（一个汉字占两个）").arg(c.limit)
                                    : QStringLiteral("最多 %1 个字").arg(c.limit));
    // With no rule at all, the result is just the word for text.
    return parts.isEmpty() ? QStringLiteral("文字") : QStringLiteral("文字，") + parts.join(QStringLiteral("，"));
}

QString decimalRule(const Column& c) {
    // Columns with travels false are described as filled only by table import, whatever their
    // places.
    if (!c.travels)
        return QStringLiteral("不在录入窗口填写，只由表格导入填入");
    if (c.places > 0)
        return QStringLiteral("数字，保留 %1 位小数").arg(c.places);
    // With places 0, OneDecimal keys allow at most one decimal; any other decimal column may carry
    // decimals freely.
    if (c.keys == KeyClass::OneDecimal)
        return QStringLiteral("数字，最多 1 位小数");
    return QStringLiteral("数字，可带小数");
}

QString wholeRule(const Column& c) {
    // exactLength on a whole number gives its digit count, for example 4 for a year.
    if (c.exactLength > 0)
        return QStringLiteral("整数，%1 位（如 2010）").arg(c.exactLength);
    return QStringLiteral("整数");
}

}  // namespace

// longCaption replaces everything. Otherwise a group name is put in front of the caption with a
// colon.
QString displayCaption(const Column& c) {
    if (!c.longCaption.isEmpty())
        return c.longCaption;
    if (!c.group.isEmpty())
        return c.group + QStringLiteral("：") + c.caption;
    return c.caption;
}

// RowId columns and the sbbs column are left off the page.
bool isShown(const Column& c) { return c.kind != Kind::RowId && c.name != QLatin1String("sbbs"); }

QString howToEnter(const survey::Table& t, const Column& c, const QHash<QString, QList<CodeItem>>& codeItems) {
    // The owner's key parts come with the window that opens the editor.
    if (c.isKey() && c.keyPart < t.keyColumns().size() - 1)
        return QStringLiteral("不用填写：随上一级记录带入");
    switch (c.kind) {
        case Kind::Text:
            return textRule(c);
        case Kind::Count:
            return wholeRule(c);
        case Kind::Decimal:
            return decimalRule(c);
        case Kind::Flag:
            return QStringLiteral("勾选（是）或不勾选（否）");
        case Kind::HasOrNot:
            return QStringLiteral("选择“有”或“无”");
        case Kind::Code:
            return QStringLiteral("不用填写：选定名称后程序填入它的代码");
        case Kind::CodeName:
            return codeList(c, codeItems);
        case Kind::Region:
            return QStringLiteral("从省、市、县的下拉列表依次选择；行政区划代码随之填入");
        case Kind::DateTime:
            // xgsj is stamped at save time; any other DateTime column is described as a plain
            // date.
            return c.name == QLatin1String("xgsj") ? QStringLiteral("不用填写：保存时程序记下日期和时间")
                                                   : QStringLiteral("日期");
        case Kind::Photo:
            return QStringLiteral("选择一张 JPEG 照片，程序缩小后保存在 upload/images 下");
        case Kind::Cipher:
            // Cipher columns use places for the number of decimals shown.
            return QStringLiteral("数字，保留 %1 位小数；可从照片的 GPS 位置读出，保存时加密").arg(c.places);
        case Kind::Total:
            return QStringLiteral("不用填写：由程序计算（见下方“程序计算的合计”）");
        // RowId falls through to an empty string; isShown keeps such columns off the page anyway.
        case Kind::RowId:
            break;
    }
    return {};
}

QString howComputed(const survey::Table& table, const Column& c) {
    // For tz_qiye, columns counted in 个 (except kqh and zymt) count the storage areas where the
    // item is 有. Every other column sums the same-named storage-area field.
    if (table.name == QLatin1String("tz_qiye"))
        return c.unit == QLatin1String("个") && c.name != QLatin1String("kqh") && c.name != QLatin1String("zymt")
                   ? QStringLiteral("所属各库区中此项为“有”的库区个数")
                   : QStringLiteral("所属各库区同名指标之和，库区保存后重新计算");
    // These storage-area columns have their own derivation. Any other computed tz_kudian column is
    // a count of warehouses with the flag named by its caption ticked.
    static const QHash<QString, QString> storageArea = {
        {QStringLiteral("zdmj"), QStringLiteral("土地性质的划拨、出（转）让、其他三项之和")},
        {QStringLiteral("jsnl"), QStringLiteral("接收能力的铁路、公路、水路、其他四项之和")},
        {QStringLiteral("fsnl"), QStringLiteral("发放能力的铁路、公路、水路、其他四项之和")},
        {QStringLiteral("kqh"), QStringLiteral("每个库区记为 1，企业据此数出库区个数")},
        {QStringLiteral("cfzcr"), QStringLiteral("本库区各仓房“实际仓容”之和，仓房保存或删除后重新计算")},
        {QStringLiteral("ygzcr"), QStringLiteral("本库区各油罐“实际罐容”之和，油罐保存或删除后重新计算")},
    };
    if (table.name == QLatin1String("tz_kudian")) {
        if (storageArea.contains(c.name))
            return storageArea.value(c.name);
        return QStringLiteral("本库区勾选了“%1”的仓房个数").arg(c.caption);
    }
    // Tables other than tz_qiye and tz_kudian get a generic sentence.
    return QStringLiteral("由程序计算");
}

}  // namespace fieldhelp
