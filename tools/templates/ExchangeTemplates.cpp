// The spreadsheet exchange's templates: the mapping workbook that says which
// survey tables and columns travel in a data workbook, and the empty data
// workbook an export fills. Both follow the exchange's own column list, so
// a column added to a table travels without anyone editing a workbook.
#include <QStringList>

#include "exchange/ExchangeColumns.h"
#include "xlsx/Workbook.h"
#include "tools/templates/Templates.h"

namespace templates {

namespace {

// Pairs a survey table with the name of its sheet in a data workbook. `kDataSheets` holds six such
// pairs.
struct DataSheet {
    const char* table;
    const char* sheet;  // name of its sheet in a data workbook
};

const DataSheet kDataSheets[] = {
    {"tz_qiye", "企业"},    {"tz_kudian", "库区"}, {"tz_cangfang", "仓房"},
    {"tz_youguan", "油罐"}, {"tz_aojian", "廒间"}, {"tz_huowei", "货位"},
};

// Uses a linear search. A table missing from `kDataSheets` throws `xlsx::Error`, which stops both
// workbook writers, so every exchange table needs an entry there.
QString sheetNameOf(const QString& table) {
    for (const DataSheet& d : kDataSheets)
        if (table == QLatin1String(d.table))
            return QString::fromUtf8(d.sheet);
    throw xlsx::Error(QStringLiteral("no data sheet name for %1").arg(table));
}

// Any number column is "Int". Only "tbsj" and "xgsj" are "Date", and every other column is
// "String".
QString typeOf(const exchange::ExchangeColumn& c) {
    if (c.isNumber())
        return QStringLiteral("Int");
    if (c.name == QLatin1String("tbsj") || c.name == QLatin1String("xgsj"))
        return QStringLiteral("Date");
    return QStringLiteral("String");
}

void writeHeading(xlsx::Worksheet& sheet, const QStringList& titles) {
    for (int i = 0; i < titles.size(); ++i)
        sheet.setText(1, i + 1, titles[i]);
    // The bold range runs along row 1 from column 1 to the number of titles.
    sheet.setBold(xlsx::Range(1, 1, 1, int(titles.size())), true);
}

// Writes one row per exchange table from row 2, with its data sheet name and "1" in the export
// column.
void writeTableList(xlsx::Worksheet& sheet) {
    writeHeading(sheet, {QStringLiteral("表名"), QStringLiteral("数据工作表"), QStringLiteral("导出")});
    int row = 2;
    for (const QString& table : exchange::exchangeTables()) {
        sheet.setText(row, 1, table);
        sheet.setText(row, 2, sheetNameOf(table));
        sheet.setText(row, 3, QStringLiteral("1"));
        ++row;
    }
    sheet.setColumnWidth(1, 14);
    sheet.setColumnWidth(2, 14);
}

// Writes one row per exchange column from row 2. The key column gets "1" only for the table's key
// columns and stays blank otherwise.
void writeColumnMapping(xlsx::Worksheet& sheet, const QString& table) {
    writeHeading(sheet, {QStringLiteral("列名"), QStringLiteral("标题"), QStringLiteral("导出"), QStringLiteral("类型"),
                         QStringLiteral("主键")});
    const QStringList keys = exchange::keyColumns(table);
    int row = 2;
    for (const exchange::ExchangeColumn& c : exchange::exchangeColumns(table)) {
        sheet.setText(row, 1, c.name);
        sheet.setText(row, 2, exchange::columnCaption(table, c.name));
        sheet.setText(row, 3, QStringLiteral("1"));
        sheet.setText(row, 4, typeOf(c));
        if (keys.contains(c.name))
            sheet.setText(row, 5, QStringLiteral("1"));
        ++row;
    }
    sheet.setColumnWidth(1, 14);
    sheet.setColumnWidth(2, 26);
}

}  // namespace

void writeExchangeConfiguration(const QString& path) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& list = book.sheet(1);
    list.setName(QStringLiteral("tables"));
    writeTableList(list);
    // Mapping sheets are named after the table itself, while the data template uses the names from
    // `sheetNameOf`.
    for (const QString& table : exchange::exchangeTables())
        writeColumnMapping(book.addSheet(table), table);
    book.activate(1);
    book.saveAs(path);
}

void writeDataTemplate(const QString& path) {
    xlsx::Workbook book = xlsx::Workbook::create();
    bool first = true;
    // The first table renames the existing sheet 1 and later tables are appended, so the sheets
    // follow the order of `exchangeTables()`. If the list is empty, the default sheet keeps its
    // name.
    for (const QString& table : exchange::exchangeTables()) {
        if (first)
            book.sheet(1).setName(sheetNameOf(table));
        else
            book.addSheet(sheetNameOf(table));
        first = false;
    }
    book.activate(1);
    book.saveAs(path);
}

}  // namespace templates
