#pragma once
// The mapping workbook (template/configuration.xlsx): which survey tables
// travel, under which sheet names, and for each table which columns, at
// which position, under which caption, of which type, and which of them
// identify a row.
//
// First sheet, from row 1 (a heading row is passed over as its column C is
// not "1"): A survey table, B data sheet name, C "1" to include the table.
// One sheet per table, named as the table; row 1 a heading; from row 2 one
// row per column: A column, B caption, C "1" to export, D type ("Int",
// "String", "Date"), E "1" for a key column. Mapping row j is column j of
// the data workbook.
#include <QList>
#include <QString>

#include "exchange/ExchangeColumns.h"

namespace exchange {

struct MappedColumn {
    int position = 0;       // column of the data workbook (the mapping row)
    ExchangeColumn column;  // name as the table spells it, and its kind
    QString caption;
    bool isDate = false;  // type "Date": written and read as a date-time text
    bool isKey = false;
};

struct MappedTable {
    QString table;                  // survey table
    QString sheetName;              // sheet of the data workbook
    QList<MappedColumn> columns;    // the exported columns, by position
    QList<int> keyIndexes() const;  // indexes into `columns` of the key columns
};

// The mapping and the data template of a program folder; an installed
// program reads both from its read-only share folder.
QString mappingPath(const QString& programFolder);
QString dataTemplatePath(const QString& programFolder);

struct Mapping {
    int listRows = 0;           // used rows of the table list, heading included
    QList<MappedTable> tables;  // the included tables, in list order
};

// Reads the mapping. Throws exchange::Error for a file that cannot be read,
// a table or (exported) column the survey tables do not have, or a table
// listed twice.
Mapping readMapping(const QString& path);

}  // namespace exchange
