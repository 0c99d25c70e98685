/*
 * Runs the report command. The arguments go through parsing, the table word, the option checks and
 * the output claim, and each of these returns before the scope is read. The scope is then resolved
 * and the tables are built. They are written as a workbook or PDF by the --out ending, as a CSV
 * file otherwise, or as CSV on standard output without --out. Usage and scope errors exit 2; write
 * and database failures exit 1 with their message on err.
 */
#include "reports/output/ReportCommand.h"

#include <QTextStream>

#include <optional>

#include "db/Connection.h"
#include "reports/ReportCsv.h"
#include "reports/ScopeLookup.h"
#include "reports/output/ReportChart.h"
#include "reports/ReportEngine.h"
#include "reports/output/ReportPdf.h"
#include "reports/output/ReportWorkbook.h"
#include "reports/ScopeOptions.h"
#include "reports/SummaryScope.h"
#include "settings/Glob.h"
#include "settings/WholeFile.h"
#include "xlsx/Error.h"

namespace reports {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;

// This list serves both for the --out ending check and for the message that lists the allowed
// endings.
const QStringList kOutExtensions = {QStringLiteral(".csv"), QStringLiteral(".xlsx"), QStringLiteral(".pdf")};

// The tables the one word names: a number of the menu, or all.
std::optional<QList<const ReportDefinition*>> namedReports(const QStringList& words, QString& error) {
    const QString which = words.value(0);
    QList<const ReportDefinition*> reports;
    // "all" takes every catalogue entry in catalogue order, as pointers into the catalogue.
    if (which == QLatin1String("all")) {
        for (const ReportDefinition& d : reportCatalogue())
            reports << &d;
        return reports;
    }
    bool ok = false;
    const int number = which.toInt(&ok);
    // Non-numeric words and numbers without a table both fail here; a missing word reads as empty
    // and gets its own message.
    if (!ok || !reportByNumber(number)) {
        error = which.isEmpty() ? QStringLiteral("缺少表号") : QStringLiteral("表号应为 1 到 27 或 all: %1").arg(which);
        return std::nullopt;
    }
    return QList<const ReportDefinition*>{reportByNumber(number)};
}

bool writeFile(const QString& path, const QString& text, QString& error) {
    return settings::writeWholeFile(path, text.toUtf8(), &error);
}

// One table: its template filled, with its chart on a second sheet; all of
// them: one sheet per table with the chart beside it. Nothing is written
// unless the whole workbook is.
bool writeWorkbook(const QList<ReportGrid>& grids, const QString& path, QString& error) {
    try {
        if (grids.size() == 1) {
            // A single table is written into its template together with its default chart figure.
            writeReportWorkbook(grids.first(), defaultChartFigure(*grids.first().definition),
                                settings::glob().templateFolder(), path);
        } else {
            writeReportsWorkbook(grids, path);
        }
    } catch (const xlsx::Error& e) {
        error = e.message();  // names the file already
        return false;
    }
    return true;
}

// Every table with its default chart; nothing is written unless the whole
// document is.
bool writePdf(const QList<ReportGrid>& grids, const QString& path, QString& error) {
    try {
        writeReportPdf(grids, {}, path);
    } catch (const ReportPdfError& e) {
        error = e.message();
        return false;
    }
    return true;
}

}  // namespace

int reportCommand(db::Connection& c, const QStringList& args, QTextStream& out, QTextStream& err) {
    QString error;
    // maxWords 1 allows only the table word beside the options.
    const std::optional<ScopeOptions> o = parseScopeOptions(args, 1, error);
    if (!o)
        return usageError(err, error, kReportUsage);
    const std::optional<QList<const ReportDefinition*>> reports = namedReports(o->words, error);
    if (!reports)
        return usageError(err, error, kReportUsage);
    if (const std::optional<QString> wrong = combinationError(*o, kOutExtensions))
        return usageError(err, *wrong, kReportUsage);
    // A refused output file is a failure, not a usage error, so it exits 1.
    if (const QString refusal = claimScopeOutput(*o); !refusal.isEmpty()) {
        err << refusal << "\n";
        return kFailed;
    }
    // The try covers the scope lookup, the building and the writing, so a db::Error from any of
    // them becomes exit 1.
    try {
        const std::optional<SummaryScope> scope = scopeOf(c, *o, error);
        if (!scope)
            return usageError(err, error, kReportUsage);
        const QList<ReportGrid> grids = buildReports(c, *reports, *scope);
        // Endings are tested without regard to case, as combinationError tests them, so "OUT.PDF"
        // reaches the PDF writer; any file left after these two tests ends in .csv.
        if (o->outFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
            if (!writeWorkbook(grids, o->outFile, error)) {
                err << error << "\n";
                return kFailed;
            }
            return kDone;
        }
        if (o->outFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
            if (!writePdf(grids, o->outFile, error)) {
                err << error << "\n";
                return kFailed;
            }
            return kDone;
        }
        const QString csv = reportCsv(grids);
        // Without --out the CSV goes to out and is flushed before the command returns.
        if (o->outFile.isEmpty()) {
            out << csv;
            out.flush();
            return kDone;
        }
        if (!writeFile(o->outFile, csv, error)) {
            err << error << "\n";
            return kFailed;
        }
        return kDone;
    } catch (const db::Error& e) {
        err << e.message() << "\n";
        return kFailed;
    }
}

int reportCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    // The connection lives only as long as this call.
    db::Connection c;
    return reportCommand(c, args, out, err);
}

}  // namespace reports
