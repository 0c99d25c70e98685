/*
 * Judges single stored values against their Column description along two paths. valueProblem takes
 * a QVariant and gives the exact Chinese message, handing number columns to numberProblem and all
 * others to textProblem. surelyFine takes the raw StoredValue and answers true only when it can
 * prove valueProblem would find nothing. Its rules are cautious copies of the exact ones: any case
 * it cannot settle from the bytes returns false, and the caller then builds toVariant() and asks
 * valueProblem. rowProblems runs valueProblem over each column of a row that the table describes.
 */
#include "survey/ValueCheck.h"

#include <QLocale>

#include <cmath>

#include "survey/Checks.h"

namespace survey {

namespace {

// Beyond 2^53 a double no longer holds every whole number.
constexpr double kLargestWhole = 9007199254740992.0;

// Numeric variants are judged as doubles. Text is parsed with the C locale, so "1.5" is a number
// on any machine, while "1,5" is not and "1,000" is refused because group separators are rejected.
QString numberProblem(const Column& column, const QVariant& value) {
    double d = 0;
    if (isNumeric(value)) {
        d = value.toDouble();
    } else {
        const QString text = value.toString().trimmed();
        // A HasOrNot column also accepts the words 有 and 无 as text, before any parsing.
        if (column.kind == Kind::HasOrNot && (text == QStringLiteral("有") || text == QStringLiteral("无")))
            return {};
        bool ok = false;
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        d = c.toDouble(text, &ok);
        if (!ok)
            return QStringLiteral("“%1”不是数").arg(text.left(40));
    }
    if (!std::isfinite(d))
        return QStringLiteral("不是有限的数");
    // For example, 1e16 is finite but above 2^53, giving 数值过大. In an Integer column, 2.5 gives
    // 应为整数 while 3.0 passes.
    if (std::fabs(d) > kLargestWhole)
        return QStringLiteral("数值过大");
    if (column.type == SqlType::Integer && d != std::floor(d))
        return QStringLiteral("应为整数");
    return {};
}

// A digitsOnly column admits only 0-9, and a Code key only ASCII letters and digits; any other
// column accepts every character.
bool formFits(const Column& column, const QString& text) {
    for (const QChar ch : text) {
        const bool digit = ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
        const bool letter =
            (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'));
        if (column.digitsOnly ? !digit : (column.keys == KeyClass::Code && !digit && !letter))
            return false;
    }
    return true;
}

QString textProblem(const Column& column, const QString& text) {
    if (column.limit > 0) {
        // The length is taken on the untrimmed text, so spaces count. It is measured in GBK bytes
        // or in UTF-16 units, as the column says.
        const int length = column.limitInGbkBytes ? gbkLength(text) : int(text.size());
        if (length > column.limit)
            return QStringLiteral("长度 %1 超过上限 %2%3")
                .arg(length)
                .arg(column.limit)
                .arg(column.limitInGbkBytes ? QStringLiteral(" 字节") : QStringLiteral(" 个字符"));
    }
    const QString trimmed = text.trimmed();
    // The form rule applies only to key or digits-only columns with an exactLength, and blank
    // passes. With exactLength 3 and digitsOnly, " 01 " trims to "01" and gives “01”不是 3 位数字.
    if (column.exactLength > 0 && (column.isKey() || column.digitsOnly) && !trimmed.isEmpty() &&
        (trimmed.size() != column.exactLength || !formFits(column, trimmed)))
        return QStringLiteral("“%1”不是 %2 位%3")
            .arg(trimmed.left(40))
            .arg(column.exactLength)
            .arg(column.digitsOnly ? QStringLiteral("数字") : QStringLiteral("代码"));
    return {};
}

bool asciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool asciiDigit(char c) { return c >= '0' && c <= '9'; }

bool asciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool allAsciiSpace(QByteArrayView bytes) {
    for (const char c : bytes)
        if (!asciiSpace(c))
            return false;
    return true;
}

// The UTF-16 length of valid UTF-8 and its characters beyond ASCII.
struct Utf8Count {
    int units = 0;
    int ascii = 0;
    int other = 0;
};

// Continuation bytes 0x80-0xBF are skipped, so each character is counted once at its lead byte.
// "a中😀" gives ascii 1, other 2 and units 1+1+2=4.
Utf8Count countUtf8(QByteArrayView bytes) {
    Utf8Count n;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            ++n.ascii;
            ++n.units;
        } else if (b >= 0xC0) {  // a lead byte; four-byte characters take two units
            ++n.other;
            n.units += b >= 0xF0 ? 2 : 1;
        }
    }
    return n;
}

// Within the column's limit for sure. GB18030 writes ASCII in one byte and
// any other character in two or four, so four each is an upper bound.
bool surelyWithinLimit(const Column& column, QByteArrayView bytes) {
    if (column.limit <= 0)
        return true;
    // Valid UTF-8 never has fewer bytes than UTF-16 units, so a byte count within a character
    // limit settles it without decoding.
    if (!column.limitInGbkBytes && bytes.size() <= column.limit)  // never fewer bytes than UTF-16 units
        return true;
    if (!bytes.isValidUtf8())
        return false;
    const Utf8Count n = countUtf8(bytes);
    // With a limit of 40 bytes, 8 Chinese plus 8 ASCII characters bound at 8+32=40 and are sure.
    // Eleven Chinese characters bound at 44, so the answer is false and valueProblem decides on
    // the real length.
    return column.limitInGbkBytes ? n.ascii + 4 * n.other <= column.limit : n.units <= column.limit;
}

// A code or numbered key part of its length and form for sure (ASCII only).
bool surelyOfForm(const Column& column, QByteArrayView bytes) {
    if (column.exactLength <= 0 || !(column.isKey() || column.digitsOnly))
        return true;
    // Trims ASCII whitespace at both ends; an all-blank value returns true, as textProblem skips
    // blank text.
    qsizetype from = 0, to = bytes.size();
    while (from < to && asciiSpace(bytes[from]))
        ++from;
    while (to > from && asciiSpace(bytes[to - 1]))
        --to;
    if (from == to)
        return true;
    if (to - from != column.exactLength)
        return false;
    for (qsizetype i = from; i < to; ++i) {
        const char c = bytes[i];
        // exactLength counts characters, so any multi-byte character makes the byte count
        // unreliable, and the case is left to valueProblem.
        if (static_cast<unsigned char>(c) >= 0x80)  // counted in characters, not bytes
            return false;
        if (column.digitsOnly ? !asciiDigit(c) : (column.keys == KeyClass::Code && !asciiDigit(c) && !asciiLetter(c)))
            return false;
    }
    return true;
}

}  // namespace

QVariant StoredValue::toVariant() const {
    switch (storage) {
        case Integer:
            return QVariant(integer);
        case Real:
            return QVariant(real);
        case Text:
            // Text is decoded from UTF-8. Blob is copied into a QByteArray, so the variant does
            // not depend on the viewed bytes.
            return QVariant(QString::fromUtf8(bytes));
        case Blob:
            return QVariant(bytes.toByteArray());
        case Null:
            break;
    }
    return QVariant();
}

// Each storage class mirrors one branch of valueProblem; where the raw form cannot settle it, the
// answer is false rather than a guess.
bool surelyFine(const Column& column, const StoredValue& value) {
    switch (value.storage) {
        case StoredValue::Null:
            return true;
        case StoredValue::Integer:
            // An integer stored in a text column gives false, leaving valueProblem to judge its
            // text form.
            return column.isNumber() && std::fabs(double(value.integer)) <= kLargestWhole;
        case StoredValue::Real:
            return column.isNumber() && std::isfinite(value.real) && std::fabs(value.real) <= kLargestWhole &&
                   (column.type != SqlType::Integer || value.real == std::floor(value.real));
        case StoredValue::Text:
            if (column.isNumber())
                return allAsciiSpace(value.bytes);  // blank: no number to judge
            return surelyWithinLimit(column, value.bytes) && surelyOfForm(column, value.bytes);
        case StoredValue::Blob:
            break;
    }
    return false;
}

QString valueProblem(const Column& column, const QVariant& value) {
    if (value.isNull())
        return {};
    if (column.isNumber()) {
        // A blank string in a number column counts as no value, while numeric variants are always
        // judged.
        if (!isNumeric(value) && value.toString().trimmed().isEmpty())
            return {};
        return numberProblem(column, value);
    }
    return textProblem(column, value.toString());
}

QList<ValueProblem> rowProblems(const Table& table, const Values& row) {
    QList<ValueProblem> out;
    for (auto it = row.begin(); it != row.end(); ++it) {
        // has() is asked first because column() throws UnknownName; keys the table does not
        // describe are passed over silently.
        if (!table.has(it.key()))
            continue;
        const Column& column = table.column(it.key());
        const QString problem = valueProblem(column, it.value());
        if (!problem.isEmpty())
            out.append({column.name, column.standaloneCaption(), problem});
    }
    return out;
}

}  // namespace survey
