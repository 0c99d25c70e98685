#pragma once
// Import of a data workbook (.xlsx, or a legacy .xls) laid out by the
// mapping into the survey tables: a row updates the stored row with the same
// key and is inserted when there is none. An enterprise that is already
// stored is replaced with everything it owns, after the caller's consent.
//
// The whole workbook is read and checked, and every question asked, before
// anything is written; the writing is one import of the facilities store,
// which recomputes the totals of every enterprise written. A failure leaves
// the database as it was.
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "exchange/DataRows.h"
#include "facilities/ImportJournal.h"

namespace db {
class Connection;
}

namespace facilities {
class ImportBatch;
}

namespace exchange {

struct TableCounts {
    QString table;
    int inserted = 0;
    int updated = 0;
    int skipped = 0;  // rows with every cell empty, rows of a refused enterprise
    int foreign = 0;  // rows of an enterprise the 企业 sheet does not carry, when those are left out
};

// Asked once for each stored enterprise the workbook carries, with the
// question to show; true replaces that enterprise, false leaves it
// untouched in every table.
using OverwriteQuestion = std::function<bool(const QString& question)>;

// The question asked before an enterprise is replaced.
QString overwriteQuestion(const QString& enterpriseCode);

// A data workbook read and checked against the mapping, with the answers to
// the overwrite questions; nothing written yet.
struct ReadWorkbook {
    QList<TableRows> tables;  // in mapping order
    QStringList carried;      // the enterprises of its 企业 sheet, in sheet order
    QStringList replace;      // stored enterprises of the 企业 sheet the person let it replace
    QSet<QString> keep;       // stored enterprises to leave untouched, in upper case
    // Whether the person chose to leave the stored enterprise `code` as it is
    // (codes compare without regard to case, as the keys do).
    bool keeps(const QString& code) const { return keep.contains(code.trimmed().toUpper()); }
};

// Reads `workbookPath` by the mapping in `programFolder` and asks `ask`
// about each stored enterprise it carries. Throws exchange::Error naming the
// sheet, row and column (xlsx::Error for an unreadable file).
[[nodiscard]] ReadWorkbook readDataWorkbook(db::Connection& c, const QString& programFolder,
                                            const QString& workbookPath, const OverwriteQuestion& ask);

// What to do with a row whose enterprise is not on the workbook's 企业 sheet.
enum class OtherEnterprises {
    Write,  // a clerk's own workbook: every row is theirs
    Skip,   // a report package: it may change only the enterprises it carries
};

struct [[nodiscard]] WorkbookWrite {
    QList<TableCounts> tables;  // in mapping order
    QStringList foreignCodes;   // enterprises named by the rows left out as foreign
};

// Writes the rows of `book` into `batch` (replaced enterprises first);
// nothing is committed. Throws exchange::Error naming the sheet and row
// when the database refuses a row.
WorkbookWrite writeDataWorkbook(facilities::ImportBatch& batch, const ReadWorkbook& book, OtherEnterprises others);

// Imports `workbookPath` into `c` by the mapping in `programFolder` in one
// transaction, recorded in the import journal as `journal` says (its kind
// and files are filled in here); the counts per table, in mapping order.
// Throws exchange::Error with a message that starts with "导入失败" and names
// the sheet, row and column.
[[nodiscard]] QList<TableCounts> importDataWorkbook(db::Connection& c, const QString& programFolder,
                                                    const QString& workbookPath, const OverwriteQuestion& ask,
                                                    facilities::JournalSettings journal = {});

}  // namespace exchange
