#pragma once
// `skelvar report`: the summary tables without a window, for scripts.
//
//     report N|all [--level NAME] [--region CODE] [--out FILE.csv|FILE.xlsx|FILE.pdf]
//
// Exit codes: 0 done, 1 failed (message on standard error), 2 usage error.
#include <QStringList>

#include "reports/ReportUsage.h"

class QTextStream;

namespace db {
class Connection;
}

namespace reports {

// Runs on `c` (the survey database); takes the words after "report".
int reportCommand(db::Connection& c, const QStringList& args, QTextStream& out, QTextStream& err);
// The same on the program's own database.
int reportCommand(const QStringList& args, QTextStream& out, QTextStream& err);

}  // namespace reports
