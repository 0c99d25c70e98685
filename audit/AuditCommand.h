#pragma once
// `skelvar audit`: the data audit without a window, for scripts.
//
//     audit [--level NAME] [--region CODE] [--out FILE.csv|FILE.xlsx]
//
// Exit codes: 0 no error found, 3 errors found, 1 failed (message on
// standard error), 2 usage error.
#include <QStringList>

class QTextStream;

namespace db {
class Connection;
}

namespace audit {

struct AuditOptions;

inline constexpr int kAuditClean = 0;
inline constexpr int kAuditFailed = 1;
inline constexpr int kAuditMisused = 2;
inline constexpr int kAuditErrorsFound = 3;

// Runs on `c` with `options`; `summaryEdition` decides the scope (the level
// and region, named or stored) or the whole database. Takes the words after "audit".
int auditCommand(db::Connection& c, bool summaryEdition, const AuditOptions& options, const QStringList& args,
                 QTextStream& out, QTextStream& err);
// The same on the program's own database, edition and conf.ini.
int auditCommand(const QStringList& args, QTextStream& out, QTextStream& err);

inline constexpr const char* kAuditUsage =
    "audit [--level 级别] [--region 代码] [--out 文件.csv|文件.xlsx]   "
    "数据审核（汇总版按汇总级别和地区，企业版审核本企业）";

}  // namespace audit
