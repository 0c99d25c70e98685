#include "audit/AuditCommand.h"

#include <QSaveFile>
#include <QTextStream>

#include <optional>

#include "audit/Audit.h"
#include "audit/AuditOutput.h"
#include "audit/AuditSession.h"
#include "db/Connection.h"
#include "reports/ScopeLookup.h"
#include "settings/Glob.h"
#include "settings/OwnFiles.h"
#include "xlsx/Error.h"

namespace audit {

namespace {

struct Options {
    std::optional<QString> level;
    std::optional<QString> region;
    QString outFile;
};

std::optional<Options> parseOptions(const QStringList& args, bool summaryEdition, QString& error) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--level") && hasValue && !o.level) {
            o.level = args[++i];
        } else if (a == QLatin1String("--region") && hasValue && !o.region) {
            o.region = args[++i];
        } else if (a == QLatin1String("--out") && hasValue && o.outFile.isEmpty()) {
            o.outFile = args[++i];
        } else {
            error = QStringLiteral("无法识别的参数: %1").arg(a);
            return std::nullopt;
        }
    }
    if (!summaryEdition && (o.level || o.region)) {
        error = QStringLiteral("企业版审核本企业，不接受 --level 和 --region");
        return std::nullopt;
    }
    if (o.region && !o.level) {
        error = QStringLiteral("--region 需要同时给出 --level");
        return std::nullopt;
    }
    if (!o.outFile.isEmpty() && !o.outFile.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) &&
        !o.outFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        error = QStringLiteral("--out 的文件应以 .csv 或 .xlsx 结尾: %1").arg(o.outFile);
        return std::nullopt;
    }
    return o;
}

// The level named on the command line, as `report` takes it, except that a
// blank level names nothing to audit.
std::optional<reports::SummaryScope> namedLevel(db::Connection& c, const QString& level,
                                                const std::optional<QString>& region, QString& error) {
    if (reports::levelKind(level) == reports::LevelKind::None) {
        error = QStringLiteral("未知的汇总级别: %1").arg(level);
        return std::nullopt;
    }
    return reports::namedScope(c, level, region, error);
}

bool writeOutput(const FindingStore& store, const QString& outFile, QTextStream& out, QString& error) {
    const std::vector<quint32> order = store.ruleOrder();
    if (outFile.isEmpty()) {
        writeFindingsCsv(store, order, [&out](const QByteArray& piece) { out << QString::fromUtf8(piece); });
        out.flush();
        return true;
    }
    if (!outFile.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) {
        QSaveFile file(outFile);
        bool written = file.open(QIODevice::WriteOnly);
        if (written)
            writeFindingsCsv(store, order, [&](const QByteArray& piece) {
                written = written && file.write(piece) == piece.size();
            });
        if (!written || !file.commit()) {
            error = QStringLiteral("无法写入 %1 [%2]").arg(outFile, file.errorString());
            return false;
        }
        return true;
    }
    try {
        writeFindingsWorkbook(store, order, outFile);
    } catch (const xlsx::Error& e) {
        error = QStringLiteral("无法写入 %1: %2").arg(outFile, e.message());
        return false;
    }
    return true;
}

}  // namespace

int auditCommand(db::Connection& c, bool summaryEdition, const AuditOptions& options, const QStringList& args,
                 QTextStream& out, QTextStream& err) {
    QString error;
    const std::optional<Options> o = parseOptions(args, summaryEdition, error);
    if (!o) {
        err << error << "\n用法: skelvar " << kAuditUsage << "\n";
        return kAuditMisused;
    }
    if (!o->outFile.isEmpty()) {
        const QString refusal = settings::claimOutput(settings::glob().programFolder, o->outFile);
        if (!refusal.isEmpty()) {
            err << refusal << "\n";
            return kAuditFailed;
        }
    }
    try {
        AuditScope scope = AuditScope::wholeDatabase();
        if (summaryEdition) {
            const std::optional<reports::SummaryScope> s =
                o->level ? namedLevel(c, *o->level, o->region, error) : reports::storedScope(c);
            if (!s) {
                err << error << "\n用法: skelvar " << kAuditUsage << "\n";
                return kAuditMisused;
            }
            scope = AuditScope::of(*s);
        }
        FindingStore store;
        runAudit(c, scope, options, store);
        if (!writeOutput(store, o->outFile, out, error)) {
            err << error << "\n";
            return kAuditFailed;
        }
        return hasErrors(store) ? kAuditErrorsFound : kAuditClean;
    } catch (const db::Error& e) {
        err << "数据库错误: " << e.message() << "\n";
        return kAuditFailed;
    } catch (const std::exception& e) {  // a limit of the audit itself (more keys than it can hold)
        err << "数据审核失败: " << QString::fromLocal8Bit(e.what()) << "\n";
        return kAuditFailed;
    }
}

int auditCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
    db::Connection c;
    return auditCommand(c, settings::glob().config.summaryEdition(), sessionOptions(), args, out, err);
}

}  // namespace audit
