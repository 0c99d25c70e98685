#include "exchange/WorkbookImport.h"

#include <QSet>
#include <QStringList>

#include "db/Connection.h"
#include "db/Schema.h"
#include "exchange/DataRows.h"
#include "exchange/ExchangeError.h"
#include "exchange/ExchangeMapping.h"
#include "xlsx/Workbook.h"

namespace exchange {

namespace {

const QString kEnterpriseTable = QStringLiteral("tz_qiye");

// Which stored enterprises the person let the workbook replace, and which not.
struct Consent {
    QSet<QString> replace;
    QSet<QString> keep;
};

void requireKeys(const QList<MappedTable>& tables) {
    // Without a key the update would reach every row of the table.
    for (const MappedTable& t : tables)
        if (t.keyIndexes().isEmpty())
            throw Error(QStringLiteral("映射中表 %1 没有标为主键（第 5 列为“1”）的导出列").arg(t.table));
}

Consent askOverwrites(db::Connection& c, const QList<TableRows>& all, const OverwriteQuestion& ask) {
    Consent consent;
    for (const TableRows& t : all) {
        if (t.mapped.table != kEnterpriseTable)
            continue;
        for (const DataRow& row : t.rows) {
            const QString& code = row.enterprise;
            if (row.filledCells == 0 || code.isEmpty() || consent.replace.contains(code) || consent.keep.contains(code))
                continue;
            const QVariant stored =
                c.scalar(QStringLiteral("SELECT qyzzjgdm FROM tz_qiye WHERE qyzzjgdm = ? LIMIT 1"), {code});
            if (stored.isNull())
                continue;
            (ask(overwriteQuestion(stored.toString())) ? consent.replace : consent.keep).insert(code);
        }
    }
    return consent;
}

void removeEnterprise(db::Connection& c, const QString& code) {
    for (const QString& table : exchangeTables())
        c.exec(QStringLiteral("DELETE FROM %1 WHERE qyzzjgdm = ?").arg(db::quoteIdentifier(table)), {code});
}

// UPDATE ... SET every exported column WHERE every key column, and the
// INSERT of the same columns; the names are checked table columns.
struct Statements {
    QString update, insert;
    QList<int> keys;
};

Statements statementsFor(const MappedTable& t) {
    QStringList sets, names, marks, conditions;
    for (const MappedColumn& m : t.columns) {
        const QString name = db::quoteIdentifier(m.column.name);
        sets << name + QStringLiteral(" = ?");
        names << name;
        marks << QStringLiteral("?");
    }
    const QList<int> keys = t.keyIndexes();
    for (int k : keys)
        conditions << db::quoteIdentifier(t.columns[k].column.name) + QStringLiteral(" = ?");
    const QString table = db::quoteIdentifier(t.table);
    return {QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(u','), conditions.join(QStringLiteral(" AND "))),
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u',')), keys};
}

// True when the row was inserted, false when it updated stored rows.
bool upsert(db::Connection& c, const Statements& s, const DataRow& row) {
    QVariantList params = row.values;
    for (int k : s.keys)
        params << row.values[k];
    if (c.exec(s.update, params) > 0)
        return false;
    c.exec(s.insert, row.values);
    return true;
}

TableCounts writeTable(db::Connection& c, const TableRows& t, const Consent& consent) {
    TableCounts counts{t.mapped.table};
    const Statements s = statementsFor(t.mapped);
    for (const DataRow& row : t.rows) {
        // A refused enterprise stays as stored in every table, not only its own row.
        if (row.filledCells == 0 || consent.keep.contains(row.enterprise)) {
            ++counts.skipped;
            continue;
        }
        try {
            ++(upsert(c, s, row) ? counts.inserted : counts.updated);
        } catch (const db::Error& e) {
            throw Error(QStringLiteral("工作表“%1”第 %2 行：%3").arg(t.mapped.sheetName).arg(row.sheetRow).arg(e.message()));
        }
    }
    return counts;
}

QList<TableCounts> writeAll(db::Connection& c, const QList<TableRows>& all, const Consent& consent) {
    db::Connection::Transaction transaction(c);
    // Replaced enterprises go first, whatever the order of the sheets, so that
    // every row they own comes from the workbook.
    for (const QString& code : consent.replace)
        removeEnterprise(c, code);
    QList<TableCounts> counts;
    for (const TableRows& t : all)
        counts << writeTable(c, t, consent);
    transaction.commit();
    return counts;
}

QList<TableCounts> run(db::Connection& c, const QString& programFolder, const QString& workbookPath,
                       const OverwriteQuestion& ask) {
    const Mapping mapping = readMapping(mappingPath(programFolder));
    requireKeys(mapping.tables);
    xlsx::Workbook book = xlsx::Workbook::open(workbookPath);
    const QList<TableRows> all = readDataRows(book, mapping.tables);
    const Consent consent = askOverwrites(c, all, ask);
    return writeAll(c, all, consent);
}

QString failed(const QString& what) { return QStringLiteral("导入失败：%1").arg(what); }

}  // namespace

QString overwriteQuestion(const QString& enterpriseCode) {
    return enterpriseCode + QStringLiteral("的企业信息已经存在,是否覆盖原有信息？");
}

QList<TableCounts> importDataWorkbook(db::Connection& c, const QString& programFolder, const QString& workbookPath,
                                      const OverwriteQuestion& ask) {
    try {
        return run(c, programFolder, workbookPath, ask);
    } catch (const Error& e) {
        throw Error(failed(e.message()));
    } catch (const xlsx::Error& e) {
        throw Error(failed(e.message()));
    } catch (const db::Error& e) {
        throw Error(failed(e.message()));
    }
}

}  // namespace exchange
