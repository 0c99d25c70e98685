#include "exchange/WorkbookImport.h"

#include <QSet>
#include <QStringList>

#include "db/Connection.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "facilities/Store.h"
#include "survey/Tables.h"
#include "survey/ValueCheck.h"
#include "xlsx/Error.h"
#include "xlsx/Workbook.h"

namespace exchange {

namespace {

const QString kEnterpriseTable = QStringLiteral("tz_qiye");

void requireKeys(const QList<MappedTable>& tables) {
    // Without a key the update would reach every row of the table.
    for (const MappedTable& t : tables)
        if (t.keyIndexes().isEmpty())
            throw Error(QStringLiteral("映射中表 %1 没有标为主键（第 5 列为“1”）的导出列").arg(t.table));
}

// Asks once about every stored enterprise the workbook names in any sheet,
// whatever the case of its code: a row of another sheet must not change an
// enterprise the person chose to keep. Only an enterprise of the 企业 sheet is
// replaced whole; one named only in other sheets has its rows updated.
void askOverwrites(db::Connection& c, ReadWorkbook& book, const OverwriteQuestion& ask) {
    QSet<QString> asked;
    QSet<QString> carried;
    for (const QString& code : book.carried)
        carried.insert(code.toUpper());
    for (const TableRows& t : book.tables) {
        for (const DataRow& row : t.rows) {
            const QString code = row.enterprise.trimmed();
            if (row.filledCells == 0 || code.isEmpty() || asked.contains(code.toUpper()))
                continue;
            asked.insert(code.toUpper());
            const QVariant stored =
                c.scalar(QStringLiteral("SELECT qyzzjgdm FROM tz_qiye WHERE qyzzjgdm = ? LIMIT 1"), {code});
            if (stored.isNull())
                continue;
            if (!ask(overwriteQuestion(stored.toString())))
                book.keep.insert(code.toUpper());
            else if (carried.contains(code.toUpper()))
                book.replace << code;
        }
    }
}

// A row without its whole key would belong to no enterprise or storage
// area; nobody could find or replace it, and a second such workbook would
// overwrite the first. Checked before any question is asked.
void requireWholeKeys(const QList<TableRows>& tables) {
    for (const TableRows& t : tables)
        for (const DataRow& r : t.rows) {
            if (r.filledCells == 0)
                continue;
            for (int k : t.mapped.keyIndexes())
                if (r.values.value(k).toString().trimmed().isEmpty())
                    throw Error(QStringLiteral("工作表“%1”第 %2 行的“%3”为空")
                                    .arg(t.mapped.sheetName)
                                    .arg(r.sheetRow)
                                    .arg(t.mapped.columns[k].caption));
        }
}

// Every value against what its column may hold, before any question: what
// no editor would accept would later stop every workbook and report.
void requireStorableValues(const QList<TableRows>& tables) {
    for (const TableRows& t : tables) {
        // Each mapped column's description, looked up once per sheet, not per cell.
        const survey::Table& table = survey::table(t.mapped.table);
        QList<const survey::Column*> described;
        for (const MappedColumn& m : t.mapped.columns)
            described << (table.has(m.column.name) ? &table.column(m.column.name) : nullptr);
        for (const DataRow& r : t.rows) {
            if (r.filledCells == 0)
                continue;
            for (int i = 0; i < described.size(); ++i) {
                if (!described[i])
                    continue;
                const QString problem = survey::valueProblem(*described[i], r.values.value(i));
                if (!problem.isEmpty())
                    throw Error(QStringLiteral("工作表“%1”第 %2 行（企业 %3）的“%4”%5")
                                    .arg(t.mapped.sheetName)
                                    .arg(r.sheetRow)
                                    .arg(r.enterprise.left(20), t.mapped.columns[i].caption, problem));
            }
        }
    }
}

QStringList carriedEnterprises(const QList<TableRows>& tables) {
    QStringList codes;
    QSet<QString> seen;
    for (const TableRows& t : tables) {
        if (t.mapped.table != kEnterpriseTable)
            continue;
        for (const DataRow& row : t.rows)
            if (row.filledCells > 0 && !row.enterprise.trimmed().isEmpty() &&
                !seen.contains(row.enterprise.trimmed().toUpper())) {
                seen.insert(row.enterprise.trimmed().toUpper());
                codes << row.enterprise.trimmed();
            }
    }
    return codes;
}

QStringList columnNames(const MappedTable& t) {
    QStringList names;
    for (const MappedColumn& m : t.columns)
        names << m.column.name;
    return names;
}

QString failed(const QString& what) { return QStringLiteral("导入失败：%1").arg(what); }

}  // namespace

QString overwriteQuestion(const QString& enterpriseCode) {
    return enterpriseCode + QStringLiteral("的企业信息已经存在,是否覆盖原有信息？");
}

ReadWorkbook readDataWorkbook(db::Connection& c, const QString& programFolder, const QString& workbookPath,
                              const OverwriteQuestion& ask) {
    const Mapping mapping = readMapping(mappingPath(programFolder));
    requireKeys(mapping.tables);
    xlsx::Workbook workbook = xlsx::Workbook::open(workbookPath);
    ReadWorkbook book;
    book.tables = readDataRows(workbook, mapping.tables);
    requireWholeKeys(book.tables);
    requireStorableValues(book.tables);
    book.carried = carriedEnterprises(book.tables);
    askOverwrites(c, book, ask);
    return book;
}

WorkbookWrite writeDataWorkbook(facilities::ImportBatch& batch, const ReadWorkbook& book, OtherEnterprises others) {
    // Replaced enterprises go first, whatever the order of the sheets, so that
    // every row they own comes from the workbook.
    batch.removeEnterprises(book.replace);
    QSet<QString> carried;
    for (const QString& code : book.carried)
        carried.insert(code.toUpper());
    WorkbookWrite result;
    QSet<QString> foreign;
    for (const TableRows& t : book.tables) {
        TableCounts counts{t.mapped.table};
        counts.skipped = t.emptyRowsBetween;
        const survey::Table& table = survey::table(t.mapped.table);
        const QStringList columns = columnNames(t.mapped);
        facilities::ImportBatch::RowWriter writer = batch.rowWriter(table, columns, t.mapped.keyIndexes());
        const bool ownsRows = t.mapped.table != kEnterpriseTable;
        for (const DataRow& row : t.rows) {
            // A refused enterprise stays as stored in every table, not only its own row.
            if (row.filledCells == 0 || book.keeps(row.enterprise)) {
                ++counts.skipped;
                continue;
            }
            const QString code = row.enterprise.trimmed();
            if (others == OtherEnterprises::Skip && ownsRows && !carried.contains(code.toUpper())) {
                ++counts.foreign;
                if (!code.isEmpty() && !foreign.contains(code.toUpper())) {
                    foreign.insert(code.toUpper());
                    result.foreignCodes << code;
                }
                continue;
            }
            try {
                ++(writer.write(row.values) ? counts.inserted : counts.updated);
            } catch (const db::Error& e) {
                throw Error(QStringLiteral("工作表“%1”第 %2 行：%3")
                                .arg(t.mapped.sheetName)
                                .arg(row.sheetRow)
                                .arg(e.message()));
            }
        }
        result.tables << counts;
    }
    return result;
}

QList<TableCounts> importDataWorkbook(db::Connection& c, const QString& programFolder, const QString& workbookPath,
                                      const OverwriteQuestion& ask, facilities::JournalSettings journal) {
    try {
        const ReadWorkbook book = readDataWorkbook(c, programFolder, workbookPath, ask);
        facilities::Store store(c, fields::PhotoSettings{programFolder});
        facilities::ImportBatch batch(store);
        journal.kind = QStringLiteral("数据表格");
        journal.files = {workbookPath};
        batch.journal().configure(journal, false);
        for (const QString& code : book.carried)
            if (book.keeps(code))
                batch.journal().note(code, QString(), facilities::JournalOutcome::Kept);
        const WorkbookWrite written = writeDataWorkbook(batch, book, OtherEnterprises::Write);
        // A workbook brings no photo files; nothing can be left unfiled.
        (void)batch.commit();
        return written.tables;
    } catch (const Error& e) {
        throw Error(failed(e.message()));
    } catch (const xlsx::Error& e) {
        throw Error(failed(e.message()));
    } catch (const db::Error& e) {
        throw Error(failed(e.message()));
    }
}

}  // namespace exchange
