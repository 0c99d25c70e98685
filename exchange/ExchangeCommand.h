#pragma once
// The exchange command, for offices that script their work and for checking
// data workbooks by hand:
//
//     exchange export OUT.xlsx
//     exchange import IN.xlsx|IN.xls [--overwrite all|none]
//
// Import prints "<table> inserted=N updated=N skipped=N" per table. Exit
// codes: 0 done, 1 failed (message on `err`, nothing changed), 2 usage.
#include <QStringList>

class QTextStream;

namespace exchange {

int exchangeCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder);

// Two lines in the command list of --help.
inline constexpr const char* kExchangeUsage =
    "exchange export 输出.xlsx        按映射把调查表导出到数据工作簿\n"
    "  exchange import 输入.xlsx|输入.xls [--overwrite all|none]\n"
    "                                   从数据工作簿导入（已有的企业默认覆盖）";

}  // namespace exchange
