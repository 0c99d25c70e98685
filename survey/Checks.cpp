/*
 * Builds the standard checks from a column's description. Each factory looks the column up, copies
 * only the values it needs into the test lambda, and pairs that test with the column's notice,
 * focus column and help line. firstFailure walks a list in order and stops at the first test that
 * fails. gbkLength measures texts for limits that are counted in bytes.
 */
#include "survey/Checks.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include "fields/Validators.h"

namespace survey {

namespace {

QString quoted(const Column& c) { return QStringLiteral("“%1”").arg(c.standaloneCaption()); }

}  // namespace

Check required(const Table& table, const QString& name) {
    const Column& c = table.column(name);
    // Only a CodeName column also demands its code column. The name is copied so the lambda does
    // not keep a reference into the table.
    const QString codeColumn = c.kind == Kind::CodeName ? c.codeColumn : QString();
    return {c.name + QStringLiteral(".required"),
            [n = c.name, codeColumn](const Values& v) {
                return trimmed(v, n).isEmpty() || (!codeColumn.isEmpty() && trimmed(v, codeColumn).isEmpty());
            },
            c.required, c.name, QStringLiteral("%1是必填项，不填不能保存。").arg(quoted(c))};
}

Check wholeNumber(const Table& table, const QString& name) {
    const Column& c = table.column(name);
    return {c.name + QStringLiteral(".whole"),
            [n = c.name](const Values& v) {
                const QString t = trimmed(v, n);
                bool ok = false;
                t.toLongLong(&ok);
                // An empty text fails too, because toLongLong reports !ok. A text of 20 digits
                // passes IsInteger but overflows, so it fails as well.
                return !fields::IsInteger(t) || !ok;
            },
            c.invalid, c.name, QStringLiteral("%1存为整数，汇总时逐级相加。").arg(quoted(c))};
}

Check decimalPlaces(const Table& table, const QString& name) {
    const Column& c = table.column(name);
    return {c.name + QStringLiteral(".places"),
            [n = c.name, places = c.places](const Values& v) {
                const QString t = trimmed(v, n);
                // An empty text passes; only a filled-in value must have exactly `places`
                // decimals.
                return !t.isEmpty() && !fields::IsDecimalN(t, places);
            },
            c.invalid, c.name,
            QStringLiteral("%1可以不填；填写时保留%2位小数，与照片读出的位置精度一致。").arg(quoted(c)).arg(c.places)};
}

Check exactLength(const Table& table, const QString& name, bool untrimmed) {
    const Column& c = table.column(name);
    return {c.name + QStringLiteral(".length"),
            [n = c.name, length = c.exactLength, digits = c.digitsOnly, untrimmed](const Values& v) {
                // With exactLength 3, "01" fails. With `untrimmed`, " 01" counts as three
                // characters and so passes the length part of the test.
                const QString t = untrimmed ? text(v, n) : trimmed(v, n);
                return t.size() != length || (digits && !fields::IsAllDigits(t));
            },
            c.wrongLength, c.name,
            QStringLiteral("%1固定为%2位%3，编码和汇总按它对齐。")
                .arg(quoted(c))
                .arg(c.exactLength)
                .arg(c.digitsOnly ? QStringLiteral("数字") : QString())};
}

Check withinLimit(const Table& table, const QString& name) {
    const Column& c = table.column(name);
    const QString unit = c.limitInGbkBytes ? QStringLiteral("字节") : QStringLiteral("个字符");
    return {c.name + QStringLiteral(".limit"),
            [n = c.name, limit = c.limit, bytes = c.limitInGbkBytes](const Values& v) {
                const QString t = text(v, n);
                // A limit of 0 turns the check off. "仓库A" is 3 characters but 5 GBK bytes, so a
                // limit of 4 passes it in characters and fails it in bytes.
                return limit > 0 && (bytes ? gbkLength(t) : int(t.size())) > limit;
            },
            Notice{QStringLiteral("%1最多%2%3").arg(c.standaloneCaption()).arg(c.limit).arg(unit)}, c.name,
            QStringLiteral("%1最长%2%3，上报的数据包按此长度交换。").arg(quoted(c)).arg(c.limit).arg(unit)};
}

// The pointer is into `checks` and stays valid only while that list is neither changed nor
// destroyed.
const Check* firstFailure(const CheckList& checks, const Values& values) {
    for (const Check& check : checks)
        if (check.fails(values))
            return &check;
    return nullptr;
}

int gbkLength(const QString& text) {
    QStringEncoder gbk("GB18030");
    // GB18030 takes four bytes for characters outside GBK; the fallback counts those as two.
    if (gbk.isValid())
        return int(QByteArray(gbk(text)).size());
    // Without the codec: Chinese characters are two bytes, ASCII one.
    int bytes = 0;
    // This counts UTF-16 units, so a character outside the BMP counts four.
    for (const QChar ch : text)
        bytes += ch.unicode() < 0x80 ? 1 : 2;
    return bytes;
}

}  // namespace survey
