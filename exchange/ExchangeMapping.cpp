/*
 * Reads the mapping workbook into a Mapping: the first sheet lists the tables, and each included
 * table has a sheet of its own that lists its columns. readMapping walks the list sheet, checks
 * the table name and the data-sheet name of each marked row, rejects a repeated table or sheet
 * name, and passes each table to readTable, which reads the column rows of the sheet named after
 * that table. Every failure is thrown as an exchange::Error whose message names the file, sheet
 * and row. The two path helpers only join the template folder with a fixed file name.
 */
#include "exchange/ExchangeMapping.h"

#include <QFileInfo>

#include "exchange/ExchangeError.h"
#include "settings/Glob.h"
#include "xlsx/Workbook.h"

namespace exchange {

namespace {

// A cell counts as set only when its trimmed text is exactly "1", so "1.0", "yes" and an empty
// cell all leave the row out.
bool marked(const xlsx::Worksheet& sheet, int row, int column) {
    return sheet.text(row, column).trimmed() == QLatin1String("1");
}

QString where(const QString& file, const xlsx::Worksheet& sheet, int row) {
    return QStringLiteral("%1 工作表“%2”第 %3 行").arg(file, sheet.name()).arg(row);
}

// The sheet is looked up by the table name, not by sheetName, which is only carried along for the
// data workbook.
MappedTable readTable(xlsx::Workbook& book, const QString& file, const QString& table, const QString& sheetName) {
    xlsx::Worksheet* sheet = book.findSheet(table);
    if (!sheet)
        throw Error(QStringLiteral("%1 没有描述表 %2 的工作表").arg(file, table));
    MappedTable mapped{table, sheetName, {}};
    // Row 1 is the heading; each further row is one data-workbook column.
    for (int row = 2; row <= sheet->lastUsedRow(); ++row) {
        if (!marked(*sheet, row, 3))
            continue;
        const QString name = sheet->text(row, 1).trimmed();
        const std::optional<ExchangeColumn> column = findExchangeColumn(table, name);
        // Names reach SQL as identifiers: only columns the table really has pass.
        if (!column)
            throw Error(QStringLiteral("%1：表 %2 没有列“%3”").arg(where(file, *sheet, row), table, name));
        // Repeats are found by the name findExchangeColumn returns, not by the cell text.
        for (const MappedColumn& earlier : mapped.columns)
            if (earlier.column.name == column->name)
                throw Error(QStringLiteral("%1：列 %2 出现了两次").arg(where(file, *sheet, row), name));
        MappedColumn m;
        // The position is the mapping row itself, so unmarked rows leave gaps: if rows 2 and 4 are
        // marked, the positions are 2 and 4.
        m.position = row;
        m.column = *column;
        m.caption = sheet->text(row, 2);
        // Only the trimmed text "Date", with that exact case, marks a date column; anything else
        // reads as not a date.
        m.isDate = sheet->text(row, 4).trimmed() == QLatin1String("Date");
        m.isKey = marked(*sheet, row, 5);
        mapped.columns.append(m);
    }
    return mapped;
}

}  // namespace

// With key columns at indexes 0 and 2 this returns {0, 2}; it returns an empty list when no column
// is a key.
QList<int> MappedTable::keyIndexes() const {
    QList<int> keys;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].isKey)
            keys << i;
    return keys;
}

QString mappingPath(const QString& programFolder) {
    return settings::templateFolderOf(programFolder) + QStringLiteral("configuration.xlsx");
}

QString dataTemplatePath(const QString& programFolder) {
    return settings::templateFolderOf(programFolder) + QStringLiteral("SB.xlsx");
}

Mapping readMapping(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    // The lambda lets `book` be initialised inside the try, so an xlsx::Error is rethrown as
    // exchange::Error and callers need to catch only one error type.
    xlsx::Workbook book = [&] {
        try {
            return xlsx::Workbook::open(path);
        } catch (const xlsx::Error& e) {
            throw Error(QStringLiteral("映射工作簿不能读取：%1").arg(e.message()));
        }
    }();
    // The table list is the first sheet of the workbook.
    xlsx::Worksheet& list = book.sheet(1);
    Mapping mapping;
    // Counts every used row of the list, including the heading and any unmarked rows.
    mapping.listRows = list.lastUsedRow();
    QList<MappedTable>& tables = mapping.tables;
    for (int row = 1; row <= list.lastUsedRow(); ++row) {
        if (!marked(list, row, 3))
            continue;
        const QString table = list.text(row, 1).trimmed();
        const QString sheetName = list.text(row, 2).trimmed();
        if (!isExchangeTable(table))
            throw Error(QStringLiteral("%1：“%2”不是可交换的调查表").arg(where(file, list, row), table));
        if (sheetName.isEmpty())
            throw Error(QStringLiteral("%1：没有数据工作表的名称").arg(where(file, list, row)));
        // Table names are compared with case, but sheet names without it: "Data" and "DATA" clash.
        for (const MappedTable& earlier : tables)
            if (earlier.table == table || earlier.sheetName.compare(sheetName, Qt::CaseInsensitive) == 0)
                throw Error(QStringLiteral("%1：表或工作表名称重复").arg(where(file, list, row)));
        tables.append(readTable(book, file, table, sheetName));
    }
    return mapping;
}

}  // namespace exchange
