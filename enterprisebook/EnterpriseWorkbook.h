#pragma once
// The survey return of one enterprise as a workbook: the enterprise sheet,
// one sheet per storage area ("库区汇总表-" + kdbm, in kdbm order), then the
// lists of cargo positions with oil tanks, of warehouses and of oil tanks.
#include <QString>

namespace db {
class Connection;
}

namespace enterprisebook {

// Fills a copy of templateFolder/Templete.xlsx in memory and writes it to
// `target`, replacing it only once the whole workbook is written. Throws
// ExportError (also for an enterprise that does not exist), xlsx::Error or
// db::Error; the target is then left as it was.
void writeEnterpriseWorkbook(db::Connection& c, const QString& enterpriseCode, const QString& templateFolder,
                             const QString& target);

}  // namespace enterprisebook
