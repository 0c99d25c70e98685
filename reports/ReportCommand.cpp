/*
 * Runs the report command: it parses the words into Options, settles the summary scope, builds
 * every requested grid, and writes them by the --out extension. A .xlsx or .pdf name goes to the
 * workbook or PDF writer, a .csv name to a UTF-8 file, and no --out at all prints the CSV to
 * `out`. Usage errors exit with 2 and print the usage line. Refused output paths and write or
 * database failures exit with 1.
 */
#include "reports/ReportCommand.h"

#include <QTextStream>

#include <optional>

#include "settings/OwnFiles.h"
#include "db/Connection.h"
#include "reports/ReportCsv.h"
#include "reports/ScopeLookup.h"
#include "reports/ReportChart.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPdf.h"
#include "reports/ReportWorkbook.h"
#include "reports/SummaryScope.h"
#include "settings/Glob.h"
#include "settings/WholeFile.h"
#include "xlsx/Error.h"

namespace reports {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

// An empty outFile means standard output; level and region stay unset unless given.
struct Options {
    QList<const ReportDefinition*> reports;
    std::optional<QString> level;
    std::optional<QString> region;
    QString outFile;
};

// Parses the words; on a usage error returns nothing with the reason in `error`.
std::optional<Options> parseOptions(const QStringList& args, QString& error) {
    Options o;
    QString which;
    // Each option is taken once and needs a following word. A repeat, a trailing "--out" with no
    // value, or a second table word all fall to the error branch: "5 6" fails on "6".
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--level") && hasValue && !o.level) {
            o.level = args[++i];
        } else if (a == QLatin1String("--region") && hasValue && !o.region) {
            o.region = args[++i];
        } else if (a == QLatin1String("--out") && hasValue && o.outFile.isEmpty()) {
            o.outFile = args[++i];
        } else if (which.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            which = a;
        } else {
            error = QStringLiteral("无法识别的参数: %1").arg(a);
            return std::nullopt;
        }
    }
    if (which == QLatin1String("all")) {
        // The pointers refer to the catalogue's own entries, in menu order.
        for (const ReportDefinition& d : reportCatalogue())
            o.reports << &d;
    } else {
        bool ok = false;
        const int number = which.toInt(&ok);
        // toInt fails on an empty or non-numeric word, and reportByNumber rejects values outside
        // 1..27. So "28" reports the range, and no word at all reports a missing table number.
        if (!ok || !reportByNumber(number)) {
            error =
                which.isEmpty() ? QStringLiteral("缺少表号") : QStringLiteral("表号应为 1 到 27 或 all: %1").arg(which);
            return std::nullopt;
        }
        o.reports << reportByNumber(number);
    }
    // --level alone is allowed; --region only narrows a level.
    if (o.region && !o.level) {
        error = QStringLiteral("--region 需要同时给出 --level");
        return std::nullopt;
    }
    // The extension test ignores case, so "A.XLSX" passes, and the same tests choose the writer
    // later.
    if (!o.outFile.isEmpty() && !o.outFile.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) &&
        !o.outFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) &&
        !o.outFile.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        error = QStringLiteral("--out 的文件应以 .csv、.xlsx 或 .pdf 结尾: %1").arg(o.outFile);
        return std::nullopt;
    }
    return o;
}

// The CSV text is encoded as UTF-8 before it is written.
bool writeFile(const QString& path, const QString& text, QString& error) {
    return settings::writeWholeFile(path, text.toUtf8(), &error);
}

// One table: its template filled, with its chart on a second sheet; all of
// them: one sheet per table with the chart beside it. Nothing is written
// unless the whole workbook is.
bool writeWorkbook(const QList<ReportGrid>& grids, const QString& path, QString& error) {
    try {
        if (grids.size() == 1) {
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
    const std::optional<Options> o = parseOptions(args, error);
    // The parser's reason comes first, then the usage line, with exit code 2.
    if (!o) {
        err << error << "\n用法: skelvar " << kReportUsage << "\n";
        return kUsage;
    }
    if (!o->outFile.isEmpty()) {
        // A non-empty result refuses the path; this is checked before any database work.
        const QString refusal = settings::claimOutput(settings::glob().programFolder, o->outFile);
        if (!refusal.isEmpty()) {
            err << refusal << "\n";
            return kFailed;
        }
    }
    try {
        // Without --level the stored scope is used; a level or region that cannot be resolved
        // counts as a usage error.
        std::optional<SummaryScope> scope = o->level ? namedScope(c, *o->level, o->region, error) : storedScope(c);
        if (!scope) {
            err << error << "\n用法: skelvar " << kReportUsage << "\n";
            return kUsage;
        }
        const QList<ReportGrid> grids = buildReports(c, o->reports, *scope);
        // Anything not ending in .xlsx or .pdf (a .csv name or no --out) falls through to CSV.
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
        if (o->outFile.isEmpty()) {
            out << csv;
            // Flushed here so the whole CSV reaches the stream before the exit code is returned.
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
    // The connection lives only for this one call.
    db::Connection c;
    return reportCommand(c, args, out, err);
}

}  // namespace reports
