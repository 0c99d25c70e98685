#pragma once
// Command-line forms of the enterprise workbooks, for printing returns and
// cards in batches without opening the windows. Each takes the words after
// its name and returns the exit code: 0 written, 1 failed or no such
// enterprise (nothing written), 2 usage error.
#include <QStringList>

class QTextStream;

namespace enterprisebook {

// workbook ENTERPRISE_CODE OUT.xlsx
int workbookCommand(const QStringList& args, QTextStream& out, QTextStream& err);
// qr ENTERPRISE_CODE OUT.xlsx
int qrCommand(const QStringList& args, QTextStream& out, QTextStream& err);

inline constexpr const char* kWorkbookUsage = "workbook 企业代码 输出.xlsx       企业汇总报表";
inline constexpr const char* kQrUsage = "qr 企业代码 输出.xlsx             企业二维码工作簿";

}  // namespace enterprisebook
