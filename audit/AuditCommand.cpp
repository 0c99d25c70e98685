/*
 * Implements the audit command for scripts. It parses scope options, picks the audit scope, runs
 * the audit into a FindingStore, and writes the findings as CSV to `out` or to a .csv or .xlsx
 * file. It then turns the outcome into an exit code. In the summary edition the scope comes from
 * --level and --region or, without --level, from the stored scope; the enterprise edition audits
 * the whole database. The second overload supplies the program's own connection, edition and
 * session options.
 */
#include "audit/AuditCommand.h"

#include <QTextStream>

#include <optional>

#include "audit/Audit.h"
#include "audit/AuditOutput.h"
#include "audit/AuditSession.h"
#include "db/Connection.h"
#include "reports/ScopeLookup.h"
#include "reports/ScopeOptions.h"
#include "settings/Glob.h"
#include "settings/WholeFile.h"
#include "xlsx/Error.h"

namespace audit {

namespace {

const QStringList kOutExtensions = {QStringLiteral(".csv"), QStringLiteral(".xlsx")};

// Options are parsed from index 0, since `args` holds only the words after "audit". The enterprise
// edition rejects --level and --region, and combinationError checks the rest against the two
// accepted output extensions.
std::optional<reports::ScopeOptions> parseOptions(const QStringList& args, bool summaryEdition, QString& error) {
    std::optional<reports::ScopeOptions> o = reports::parseScopeOptions(args, 0, error);
    if (!o)
        return std::nullopt;
    if (!summaryEdition && (o->level || o->region)) {
        error = QStringLiteral("企业版审核本企业，不接受 --level 和 --region");
        return std::nullopt;
    }
    if (const std::optional<QString> wrong = reports::combinationError(*o, kOutExtensions)) {
        error = *wrong;
        return std::nullopt;
    }
    return o;
}

// The level named on the command line, as `report` takes it, except that a
// blank level names nothing to audit.
std::optional<reports::SummaryScope> namedLevel(db::Connection& c, const QString& level,
                                                const std::optional<QString>& region, QString& error) {
    // A level of kind None is rejected before namedScope is asked, so a blank or unknown level
    // becomes a usage error.
    if (reports::levelKind(level) == reports::LevelKind::None) {
        error = QStringLiteral("未知的汇总级别: %1").arg(level);
        return std::nullopt;
    }
    return reports::namedScope(c, level, region, error);
}

// Findings go out in the store's rule order. Without --out the CSV streams to `out`, and any file
// name not ending in .xlsx (in any letter case) is written as CSV.
bool writeOutput(const FindingStore& store, const QString& outFile, QTextStream& out, QString& error) {
    const std::vector<quint32> order = store.ruleOrder();
    if (outFile.isEmpty()) {
        writeFindingsCsv(store, order, [&out](const QByteArray& piece) { out << QString::fromUtf8(piece); });
        out.flush();
        return true;
    }
    if (!outFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        // Streamed piece by piece, every write checked; the file takes its
        // name only when whole.
        settings::WholeFile file(outFile);
        writeFindingsCsv(store, order, [&file](const QByteArray& piece) { file.write(piece); });
        if (!file.commit()) {
            error = file.error();
            return false;
        }
        return true;
    }
    try {
        writeFindingsWorkbook(store, order, outFile);
    } catch (const xlsx::Error& e) {
        error = e.message();  // names the file already
        return false;
    }
    return true;
}

}  // namespace

int auditCommand(db::Connection& c, bool summaryEdition, const AuditOptions& options, const QStringList& args,
                 QTextStream& out, QTextStream& err) {
    QString error;
    const std::optional<reports::ScopeOptions> o = parseOptions(args, summaryEdition, error);
    if (!o)
        return reports::usageError(err, error, kAuditUsage);
    // A refused output file is a failure (exit 1), not a usage error.
    if (const QString refusal = reports::claimScopeOutput(*o); !refusal.isEmpty()) {
        err << refusal << "\n";
        return kAuditFailed;
    }
    try {
        // The enterprise edition keeps the whole database as its scope.
        AuditScope scope = AuditScope::wholeDatabase();
        if (summaryEdition) {
            const std::optional<reports::SummaryScope> s =
                o->level ? namedLevel(c, *o->level, o->region, error) : reports::storedScope(c);
            if (!s)
                return reports::usageError(err, error, kAuditUsage);
            scope = AuditScope::of(*s);
        }
        FindingStore store;
        runAudit(c, scope, options, store);
        if (!writeOutput(store, o->outFile, out, error)) {
            err << error << "\n";
            return kAuditFailed;
        }
        // Exit 3 only when some error-severity finding exists; warnings alone give 0.
        return hasErrors(store) ? kAuditErrorsFound : kAuditClean;
    } catch (const db::Error& e) {
        err << e.message() << "\n";
        return kAuditFailed;
    } catch (const std::exception& e) {  // a limit of the audit itself (more keys than it can hold)
        err << "数据审核失败: " << QString::fromLocal8Bit(e.what()) << "\n";
        return kAuditFailed;
    }
}

int auditCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    db::Connection c;
    // The edition is read from the session's config.
    return auditCommand(c, settings::glob().config.summaryEdition(), sessionOptions(), args, out, err);
}

}  // namespace audit
