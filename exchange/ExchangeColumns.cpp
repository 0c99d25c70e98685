/*
 * Derives the exchange's view of the survey tables from their descriptions. This covers a fixed
 * list of six tables, the travelling columns of each with their value kind, the key columns, and
 * the heading captions. The column lists are built once, on first use, into a static hash. Asking
 * about any table outside the list gives an empty list, nullopt, an empty key list, or the raw
 * column name as the caption.
 */
#include "exchange/ExchangeColumns.h"

#include <QHash>

#include "survey/Tables.h"

namespace exchange {

namespace {

// Text columns, and any type the switch does not name, fall through to ValueKind::Text.
ValueKind kindOf(const survey::Column& column) {
    switch (column.type) {
        case survey::SqlType::Integer:
            return ValueKind::Integer;
        case survey::SqlType::Real:
            return ValueKind::Decimal;
        case survey::SqlType::Text:
            break;
    }
    return ValueKind::Text;
}

// The travelling columns of every exchange table, with the kind the table's
// description gives them: that decides whether a cell becomes a number.
QHash<QString, QList<ExchangeColumn>> buildColumns() {
    QHash<QString, QList<ExchangeColumn>> all;
    for (const QString& name : exchangeTables()) {
        const survey::Table& table = survey::table(name);
        QList<ExchangeColumn>& list = all[name];
        // Columns keep the order packageColumns gives them, which is the package order.
        for (const QString& column : table.packageColumns())
            list.append({column, kindOf(table.column(column))});
    }
    return all;
}

}  // namespace

const QStringList& exchangeTables() {
    static const QStringList tables = {QStringLiteral("tz_qiye"),     QStringLiteral("tz_kudian"),
                                       QStringLiteral("tz_cangfang"), QStringLiteral("tz_youguan"),
                                       QStringLiteral("tz_aojian"),   QStringLiteral("tz_huowei")};
    return tables;
}

bool isExchangeTable(const QString& table) { return exchangeTables().contains(table); }

const QList<ExchangeColumn>& exchangeColumns(const QString& table) {
    // Function-local statics are initialised once on the first call, and the returned reference
    // stays valid for the rest of the program.
    static const QHash<QString, QList<ExchangeColumn>> all = buildColumns();
    static const QList<ExchangeColumn> none;
    const auto it = all.constFind(table);
    return it == all.constEnd() ? none : *it;
}

std::optional<ExchangeColumn> findExchangeColumn(const QString& table, const QString& name) {
    // The search is linear and ignores case; the column returned carries the name as the table
    // stores it.
    for (const ExchangeColumn& c : exchangeColumns(table))
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

QStringList keyColumns(const QString& table) {
    return isExchangeTable(table) ? survey::table(table).keyColumns() : QStringList();
}

QString columnCaption(const QString& table, const QString& column) {
    // A table or column outside the description keeps its raw column name as the caption.
    if (!isExchangeTable(table) || !survey::table(table).has(column))
        return column;
    const survey::Table& t = survey::table(table);
    const QString caption = t.column(column).standaloneCaption();
    if (caption.isEmpty())
        return column;
    // Columns that share one caption (a code beside its name, the three
    // parts of an address) need their column to tell them apart.
    int sharing = 0;
    for (const QString& other : t.packageColumns())
        sharing += t.column(other).standaloneCaption() == caption;
    // When two travelling columns share a caption "X", each heading becomes "X(column)"; a caption
    // used only once stays bare.
    return sharing > 1 ? QStringLiteral("%1(%2)").arg(caption, column) : caption;
}

}  // namespace exchange
