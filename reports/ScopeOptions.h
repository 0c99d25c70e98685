#pragma once
// What the commands that work on the office's scope (`report`, `audit`)
// share of their command line: --level NAME, --region CODE and --out FILE,
// each at most once, the checks of their combination, the claim of the
// output file and the scope they name (or the stored one without --level).
#include <QString>
#include <QStringList>

#include <optional>

#include "reports/SummaryScope.h"

class QTextStream;

namespace db {
class Connection;
}

namespace reports {

struct ScopeOptions {
    std::optional<QString> level;
    std::optional<QString> region;
    QString outFile;
    QStringList words;  // what is no option (the table number of `report`)
};

// Parses the words after the command name: at most `maxWords` words that are
// no option, and the options; on a usage error returns nothing with the
// reason in `error` ("无法识别的参数: ...").
std::optional<ScopeOptions> parseScopeOptions(const QStringList& args, int maxWords, QString& error);

// What is wrong with the options together, once the command has judged its
// own words: "--region 需要同时给出 --level", or an output file that does not
// end in one of `outExtensions` ("--out 的文件应以 .csv 或 .xlsx 结尾: ...").
std::optional<QString> combinationError(const ScopeOptions& o, const QStringList& outExtensions);

// The output file readied as every command readies it (see
// settings::claimOutput): the refusal, or empty when it may be written.
QString claimScopeOutput(const ScopeOptions& o);

// The scope the options name, or the office's stored one without --level;
// nothing (with the sentence in `error`) when the level or region is wrong.
std::optional<SummaryScope> scopeOf(db::Connection& c, const ScopeOptions& o, QString& error);

// "<error>\n用法: skelvar <usage>\n" and the usage exit code 2.
int usageError(QTextStream& err, const QString& error, const char* usage);

}  // namespace reports
