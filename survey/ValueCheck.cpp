#include "survey/ValueCheck.h"

#include <QLocale>

#include <cmath>

#include "survey/Checks.h"

namespace survey {

namespace {

QString numberProblem(const Column& column, const QVariant& value) {
    double d = 0;
    if (isNumeric(value)) {
        d = value.toDouble();
    } else {
        const QString text = value.toString().trimmed();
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
    // Beyond 2^53 a double no longer holds every whole number.
    if (std::fabs(d) > 9007199254740992.0)
        return QStringLiteral("数值过大");
    if (column.type == SqlType::Integer && d != std::floor(d))
        return QStringLiteral("应为整数");
    return {};
}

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
        const int length = column.limitInGbkBytes ? gbkLength(text) : int(text.size());
        if (length > column.limit)
            return QStringLiteral("长度 %1 超过上限 %2%3")
                .arg(length)
                .arg(column.limit)
                .arg(column.limitInGbkBytes ? QStringLiteral(" 字节") : QStringLiteral(" 个字符"));
    }
    const QString trimmed = text.trimmed();
    if (column.exactLength > 0 && (column.isKey() || column.digitsOnly) && !trimmed.isEmpty() &&
        (trimmed.size() != column.exactLength || !formFits(column, trimmed)))
        return QStringLiteral("“%1”不是 %2 位%3")
            .arg(trimmed.left(40))
            .arg(column.exactLength)
            .arg(column.digitsOnly ? QStringLiteral("数字") : QStringLiteral("代码"));
    return {};
}

}  // namespace

QString valueProblem(const Column& column, const QVariant& value) {
    if (value.isNull())
        return {};
    if (column.isNumber()) {
        if (!isNumeric(value) && value.toString().trimmed().isEmpty())
            return {};
        return numberProblem(column, value);
    }
    return textProblem(column, value.toString());
}

QList<ValueProblem> rowProblems(const Table& table, const Values& row) {
    QList<ValueProblem> out;
    for (auto it = row.begin(); it != row.end(); ++it) {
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
