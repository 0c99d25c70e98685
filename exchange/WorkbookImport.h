#pragma once
// Import of a data workbook (.xlsx, or a legacy .xls) laid out by the
// mapping into the survey tables: a row updates the stored row with the same
// key and is inserted when there is none. An enterprise that is already
// stored is replaced with everything it owns, after the caller's consent.
//
// The whole workbook is read and checked, and every question asked, before
// anything is written; the writing is one transaction. A failure leaves the
// database as it was.
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Connection;
}

namespace exchange {

struct TableCounts {
    QString table;
    int inserted = 0;
    int updated = 0;
    int skipped = 0;  // rows with every cell empty, rows of a refused enterprise
};

// Asked once for each stored enterprise the workbook carries, with the
// question to show; true replaces that enterprise, false leaves it
// untouched in every table.
using OverwriteQuestion = std::function<bool(const QString& question)>;

// The question asked before an enterprise is replaced.
QString overwriteQuestion(const QString& enterpriseCode);

// Imports `workbookPath` into `c` by the mapping in `programFolder`; the
// counts per table, in mapping order. Throws exchange::Error with a message
// that starts with "导入失败" and names the sheet, row and column.
QList<TableCounts> importDataWorkbook(db::Connection& c, const QString& programFolder, const QString& workbookPath,
                                      const OverwriteQuestion& ask);

}  // namespace exchange
