#pragma once
// The usage line of `skelvar report`, apart from the command itself: the
// command line lists it in its help without linking the chart the command
// draws (the command runs in the whole program).
namespace reports {

inline constexpr const char* kReportUsage =
    "report N|all [--level 级别] [--region 代码] [--out 文件.csv|文件.xlsx|文件.pdf]   输出汇总表（N 为表号 1-27）";

}  // namespace reports
