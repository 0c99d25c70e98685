#pragma once
// Shared by the spreadsheet exchange tests: program folders with their own
// databases, rows written straight into the survey tables, the mapping
// edited the way a deployer edits it, and snapshots of the six tables.
#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/ExchangeColumns.h"
#include "survey/Tables.h"
#include "xlsx/Workbook.h"
#include "support/TestHome.h"
#include "tests/xlsx/WorkbookTestSupport.h"

namespace extest {

using Values = QMap<QString, QVariant>;

inline void insertRow(db::Connection& c, const QString& table, const Values& values) {
    QStringList columns, marks;
    QVariantList params;
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        params << it.value();
    }
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), params);
}

// Every row of the six tables (all columns, in table order), to see that a
// refused import changed nothing.
inline QList<QVariantList> snapshot(db::Connection& c) {
    QList<QVariantList> rows;
    for (const survey::Table& t : survey::tables()) {
        const QString table = t.name;
        db::Statement s = c.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table));
        while (s.next()) {
            QVariantList row{table};
            for (int i = 0; i < s.columnCount(); ++i)
                row << s.value(i);
            rows << row;
        }
    }
    return rows;
}

// The exported columns of one table as a cell would carry them: NULL of a
// text column reads as ''.
inline QList<QStringList> exportedRows(db::Connection& c, const QString& table) {
    QStringList names;
    for (const exchange::ExchangeColumn& col : exchange::exchangeColumns(table))
        names << col.name;
    QList<QStringList> rows;
    db::Statement s = c.prepare(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(u','), table));
    while (s.next()) {
        QStringList row;
        for (int i = 0; i < s.columnCount(); ++i) {
            const QVariant v = s.value(i);
            const bool number = exchange::exchangeColumns(table)[i].isNumber();
            row << (v.isNull() ? (number ? QStringLiteral("<NULL>") : QString()) : db::valueText(v));
        }
        rows << row;
    }
    return rows;
}

// A program folder with its own connection (several may live side by side).
struct Home {
    testsupport::TestHome folder;
    std::unique_ptr<db::Connection> c;
    Home() : c(std::make_unique<db::Connection>(db::Registry::settings())) {}
    QString path() const { return folder.path(); }
    QString file(const QString& relative) const { return folder.file(relative); }
    ~Home() { c->close(); }
};

// Sets a cell of the mapping in `home`: the row of `column` on the sheet of
// `table` (or, with an empty column, row `row` of that sheet).
inline void setMappingCell(const Home& home, const QString& sheet, const QString& column, int mappingColumn,
                           const QString& text, int row = 0) {
    const QString path = home.file(QStringLiteral("template/configuration.xlsx"));
    xlsx::Workbook book = xlsx::Workbook::open(path);
    xlsx::Worksheet& s = book.sheet(sheet);
    for (int r = 1; r <= s.lastUsedRow() && row == 0; ++r)
        if (s.text(r, 1) == column)
            row = r;
    if (row == 0)
        throw std::runtime_error("no such mapping row");
    s.setText(row, mappingColumn, text);
    book.save();
}

// The mapping row (= data column) of `column` on the sheet of `table`.
inline int mappingRow(const Home& home, const QString& table, const QString& column) {
    xlsx::Workbook book = xlsx::Workbook::open(home.file(QStringLiteral("template/configuration.xlsx")));
    xlsx::Worksheet& s = book.sheet(table);
    for (int r = 1; r <= s.lastUsedRow(); ++r)
        if (s.text(r, 1) == column)
            return r;
    return 0;
}

}  // namespace extest
