/*
 * Turns the words after a scope command into ScopeOptions and checks them in stages.
 * parseScopeOptions rejects unknown or repeated words. combinationError rejects --region without
 * --level and a wrong output ending. claimScopeOutput readies the file, and scopeOf resolves the
 * scope. reportCommand runs them in that order and reports each failure through usageError, which
 * gives exit code 2.
 */
#include "reports/ScopeOptions.h"

#include <QTextStream>

#include "reports/ScopeLookup.h"
#include "settings/Glob.h"
#include "settings/OwnFiles.h"

namespace reports {

namespace {

// ".csv、.xlsx 或 .pdf"
QString extensionList(const QStringList& extensions) {
    // With zero or one extension there is nothing to join: an empty list gives an empty string and
    // {".csv"} gives ".csv".
    if (extensions.size() < 2)
        return extensions.join(QString());
    // All but the last are joined by the list mark and the last comes after the "or" word, so two
    // extensions give ".csv 或 .xlsx".
    return extensions.mid(0, extensions.size() - 1).join(QStringLiteral("、")) + QStringLiteral(" 或 ") +
           extensions.last();
}

bool endsWithOneOf(const QString& file, const QStringList& extensions) {
    for (const QString& e : extensions)
        if (file.endsWith(e, Qt::CaseInsensitive))
            return true;
    return false;
}

}  // namespace

std::optional<ScopeOptions> parseScopeOptions(const QStringList& args, int maxWords, QString& error) {
    ScopeOptions o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // A repeated option, or one with no word after it, misses these branches; because it
        // starts with "--" it ends as an unrecognized argument, so each option is taken at most
        // once.
        if (a == QLatin1String("--level") && hasValue && !o.level) {
            o.level = args[++i];
        } else if (a == QLatin1String("--region") && hasValue && !o.region) {
            o.region = args[++i];
        } else if (a == QLatin1String("--out") && hasValue && o.outFile.isEmpty()) {
            o.outFile = args[++i];
        } else if (o.words.size() < maxWords && !a.startsWith(QLatin1String("--"))) {
            o.words << a;
        } else {
            error = QStringLiteral("无法识别的参数: %1").arg(a);
            return std::nullopt;
        }
    }
    return o;
}

std::optional<QString> combinationError(const ScopeOptions& o, const QStringList& outExtensions) {
    if (o.region && !o.level)
        return QStringLiteral("--region 需要同时给出 --level");
    if (!o.outFile.isEmpty() && !endsWithOneOf(o.outFile, outExtensions))
        return QStringLiteral("--out 的文件应以 %1 结尾: %2").arg(extensionList(outExtensions), o.outFile);
    return std::nullopt;
}

QString claimScopeOutput(const ScopeOptions& o) {
    if (o.outFile.isEmpty())
        return {};
    return settings::claimOutput(settings::glob().programFolder, o.outFile);
}

std::optional<SummaryScope> scopeOf(db::Connection& c, const ScopeOptions& o, QString& error) {
    // Only the --level branch can return nothing; without --level the stored scope is used and any
    // --region has already been rejected by combinationError.
    return o.level ? namedScope(c, *o.level, o.region, error) : std::optional<SummaryScope>(storedScope(c));
}

int usageError(QTextStream& err, const QString& error, const char* usage) {
    err << error << "\n用法: skelvar " << usage << "\n";
    return 2;
}

}  // namespace reports
