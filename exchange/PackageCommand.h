#pragma once
// The package commands, for enterprises that script their reporting and
// offices that import hundreds of packages in one go:
//
//     package data OUT.zip [--route database|workbook]
//     package photos OUT.zip
//     import [--overwrite all|none] [--dry-run] PACKAGE.zip...
//     import --photos PACKAGE.zip...
//
// import prints one line per package, naming what it left out (rows and
// photos of enterprises the package does not carry, photos that could not
// be filed, copies another package of the run holds newer) and what the
// office should look at (older copies replacing stored ones, enterprises
// outside its region); data packages' lines come when the run has ended. Exit codes: 0 every package done, whatever it
// left out; 1 any refused (or a package could not be made); 2 usage.
#include <QStringList>

class QTextStream;

namespace exchange {

int packageCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder);
int importCommand(const QStringList& args, QTextStream& out, QTextStream& err, const QString& programFolder);

inline constexpr const char* kPackageUsage =
    "package data 输出.zip [--route database|workbook]\n"
    "                                   制作上报数据包（默认按窗口的规则选择方式）\n"
    "  package photos 输出.zip          制作上报图片包";
inline constexpr const char* kImportUsage =
    "import [--overwrite all|none] [--dry-run] 数据包.zip...\n"
    "                                   上报数据入库（--dry-run 只列出将导入的内容；\n"
    "                                   --overwrite none 保留所有已有企业，不论数据包方式）\n"
    "  import --photos 图片包.zip...    图片入库";

}  // namespace exchange
