/*
 * Imports the data workbook of one package member. The workbook is read and checked with every
 * overwrite question answered by options.overwrite. Its enterprises are then summarised as copies
 * for planEnterprises, and the plan overrides the keep and replace sets before anything is
 * written. Writing goes through one ImportBatch with OtherEnterprises::Skip. The per-table counts,
 * foreign rows and outside enterprises are copied into the PackageOutcome before finish.
 */
#include "exchange/WorkbookMember.h"

#include <QSet>

#include "exchange/EnterprisePlan.h"
#include "exchange/MemberCommit.h"
#include "exchange/PackagePhotos.h"
#include "exchange/PackageRefusal.h"
#include "exchange/PackageRegion.h"
#include "exchange/WorkbookImport.h"
#include "xlsx/Error.h"

namespace exchange {

namespace {

// The enterprises of the workbook's 企业 sheet, each as its first row has it.
QList<EnterpriseCopy> workbookCopies(const ReadWorkbook& book) {
    QList<EnterpriseCopy> copies;
    // Compared in upper case, so the first row of each code wins whatever case later rows use.
    QSet<QString> seen;
    for (const TableRows& t : book.tables) {
        if (t.mapped.table != QLatin1String("tz_qiye"))
            continue;
        // Index of a mapped column by database name, or -1 when the mapping leaves it out; text()
        // then yields an empty string.
        auto column = [&t](const char* name) {
            for (int i = 0; i < t.mapped.columns.size(); ++i)
                if (t.mapped.columns[i].column.name == QLatin1String(name))
                    return i;
            return -1;
        };
        const int name = column("qymc"), xgsj = column("xgsj"), tbsj = column("tbsj");
        for (const DataRow& row : t.rows) {
            const QString code = row.enterprise.trimmed();
            if (row.filledCells == 0 || code.isEmpty() || seen.contains(code.toUpper()))
                continue;
            seen.insert(code.toUpper());
            auto text = [&row](int i) { return i >= 0 ? row.values.value(i).toString() : QString(); };
            copies.append({code, text(name), changeTime(text(xgsj), text(tbsj))});
        }
    }
    // The rows each enterprise brings, sheet by sheet, as the database
    // route counts them.
    for (EnterpriseCopy& e : copies)
        for (const TableRows& t : book.tables) {
            // Counts the filled rows of this enterprise in every sheet, the 企业 sheet included; a
            // table where it has none gets no entry.
            int n = 0;
            for (const DataRow& row : t.rows)
                if (row.filledCells > 0 && row.enterprise.trimmed().compare(e.code, Qt::CaseInsensitive) == 0)
                    ++n;
            if (n > 0)
                e.rows.append({t.mapped.table, n});
        }
    return copies;
}

// The plan put into the workbook's own terms: what stays out is kept as
// stored, and whatever is stored now of a written enterprise is replaced
// (a copy an earlier package of the run brought, too).
void applyPlan(db::Connection& c, const EnterprisePlan& plan, ReadWorkbook& book) {
    // Drops the answers given while reading, which all equal options.overwrite, so that only the
    // plan decides.
    book.keep.clear();
    for (const QString& code : plan.leftOut())
        book.keep.insert(code.trimmed().toUpper());
    book.replace.clear();
    // Only a written enterprise already in the database is removed first; a new one is simply
    // inserted.
    for (const QString& code : plan.write)
        if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM main.tz_qiye WHERE qyzzjgdm = ?"), {code}).toLongLong() > 0)
            book.replace << code;
}

}  // namespace

void importWorkbookMember(db::Connection& c, const QString& programFolder, const QString& path,
                          const ImportOptions& options, const RunHook& run,
                          const QList<facilities::ImportedPhoto>& plans, PackageOutcome& o) {
    ReadWorkbook book;
    try {
        const bool overwrite = options.overwrite;
        book = readDataWorkbook(c, programFolder, path, [overwrite](const QString&) { return overwrite; });
    } catch (const errors::Error& e) {
        throw Error(QStringLiteral("导入失败：%1").arg(e.message()));
    }
    // A package brings enterprises; one without any changes nothing it could name.
    if (book.carried.isEmpty())
        throw Refused(Refusal::BadPackage, kNoEnterprise);
    try {
        const EnterprisePlan plan = planEnterprises(c, workbookCopies(book), run, options.overwrite, o);
        applyPlan(c, plan, book);
        // Photos of enterprises the plan superseded are left out of those carried.
        const QList<facilities::ImportedPhoto> photos = carriedPhotos(plans, without(book.carried, plan.superseded), o);
        facilities::Store store(c, fields::PhotoSettings{programFolder});
        facilities::ImportBatch batch(store);
        startJournal(batch, options, o);
        noteLeftOut(batch, plan.kept, plan.superseded, o);
        // With Skip, rows naming an enterprise missing from the 企业 sheet are counted as foreign
        // and not written.
        const WorkbookWrite written = writeDataWorkbook(batch, book, OtherEnterprises::Skip);
        for (const TableCounts& t : written.tables) {
            // Inserted and updated rows are reported together as the rows written to that table.
            o.rows.append({t.table, t.inserted + t.updated});
            if (t.foreign > 0)
                o.foreignRows.append({t.table, t.foreign});
        }
        o.foreignCodes = written.foreignCodes;
        o.outside = enterprisesOutside(c, options.scope, plan.write);
        finish(batch, photos, options, o);
    } catch (const db::Error& e) {
        writingFailed(e.message());
    } catch (const Refused&) {
        // Caught ahead of the Error clause, so a refusal passes on as it is instead of being
        // reported as a writing failure.
        throw;
    } catch (const Error& e) {
        writingFailed(e.message());
    }
}

}  // namespace exchange
