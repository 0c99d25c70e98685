#pragma once
// What the spreadsheet exchange needs to know of the survey tables: which
// tables travel (in the order the workbook carries them), their columns with
// the kind of value each holds, the key columns and captions. Everything is
// read here from the database description, so the exchange has one place to
// follow when that description moves.
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace exchange {

enum class ValueKind { Text, Integer, Decimal };

struct ExchangeColumn {
    QString name;
    ValueKind kind = ValueKind::Text;
    bool isNumber() const { return kind != ValueKind::Text; }
};

// The six survey tables in the order a data workbook carries them: the
// enterprise first, so that its replacement precedes the rows it owns.
const QStringList& exchangeTables();
bool isExchangeTable(const QString& table);

// Columns that travel, in package order, with their kinds; empty for a table
// that is not an exchange table.
const QList<ExchangeColumn>& exchangeColumns(const QString& table);
// The column of `table` named `name` (case as stored); nullopt when the
// table has no such travelling column.
std::optional<ExchangeColumn> findExchangeColumn(const QString& table, const QString& name);

// The columns that identify a row of `table`, outermost first.
QStringList keyColumns(const QString& table);

// A caption for the column's heading in a data workbook.
QString columnCaption(const QString& table, const QString& column);

}  // namespace exchange
