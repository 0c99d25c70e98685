#pragma once
// `skelvar report`: the summary tables without a window, for scripts.
//
//     report N|all [--level NAME] [--region CODE] [--out FILE.csv|FILE.xlsx|FILE.pdf]
//
// Exit codes: 0 done, 1 failed (message on standard error), 2 usage error.
#include <QStringList>

class QTextStream;

namespace db {
class Connection;
}

namespace reports {

// Runs on `c` (the survey database); takes the words after "report".
int reportCommand(db::Connection& c, const QStringList& args, QTextStream& out, QTextStream& err);
// The same on the program's own database.
int reportCommand(const QStringList& args, QTextStream& out, QTextStream& err);

inline constexpr const char* kReportUsage =
    "report N|all [--level 级别] [--region 代码] [--out 文件.csv|文件.xlsx|文件.pdf]   输出汇总表（N 为表号 1-27）";

}  // namespace reports
