#pragma once
// Shared by the spreadsheet exchange tests: program folders with their own
// databases, a sample enterprise holding every kind of value, the mapping
// edited the way a deployer edits it, and snapshots of the six tables.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/ExchangeColumns.h"
#include "survey/DateText.h"
#include "survey/Tables.h"
#include "support/SampleEnterprise.h"
#include "xlsx/Workbook.h"
#include "support/TestHome.h"
#include "tests/xlsx/WorkbookTestSupport.h"

namespace extest {

using Values = QMap<QString, QVariant>;

// An enterprise with a storage area, a warehouse with a bay and
// `cargoPositions` cargo positions, and a tank, holding every kind of value a
// cell or a package must carry (quotes, a comma, a long text, a leading zero,
// a negative area, NULL and '' beside each other, a non-date change time).
inline testsupport::SampleEnterprise everyKindOfValue(const QString& code,
                                                      const QString& name = QStringLiteral("粮库\"甲\"'一'"),
                                                      int cargoPositions = 1) {
    using namespace Qt::StringLiterals;
    testsupport::SampleEnterprise sample(
        code, {{u"qymc"_s, name},
               {u"xzqhdm"_s, u"110101"_s},
               {u"lxdh"_s, u"012345678901234567"_s},
               {u"remark"_s, QString(127, u'长')},
               {u"tbsj"_s, survey::dateTimeText(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9)))},
               {u"xgsj"_s, u"不详"_s},
               {u"cyry"_s, 0},
               {u"tdjz"_s, QVariant()},
               {u"fax"_s, QVariant()},
               {u"yqmc"_s, u""_s},
               {u"gnsx_wljd"_s, 1}});
    sample
        .storageArea({{u"kdmc"_s, u"东库区"_s},
                      {u"qyjd"_s, 116.3912},
                      {u"qywd"_s, 39.9075},
                      {u"zdmj"_s, -12.5},
                      {u"kdsypath"_s, u"upload\\images\\a.jpg"_s},
                      {u"kdqmpath"_s, u"upload\\images\\b.jpg"_s}})
        .warehouse({{u"cfmc"_s, u"1号仓"_s},
                    {u"cflxbh"_s, u"03"_s},
                    {u"sjcr"_s, 5000},
                    {u"jsnd"_s, 1998},
                    {u"cfjd"_s, u"0A1B2C"_s}})
        .bay({{u"ajmc"_s, u"东廒"_s}});
    for (int i = 1; i <= cargoPositions; ++i)
        sample.cargoPosition({{u"hwbh"_s, QStringLiteral("%1").arg(i, 2, 10, QChar(u'0'))}, {u"hwmc"_s, u"货位,一"_s}});
    return sample.tank({{u"ygmc"_s, u"1号罐"_s},
                        {u"zj"_s, 12.75},
                        {u"ygzppath"_s, u"upload\\images\\c.jpg"_s},
                        {u"remark"_s, QVariant()}});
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
