#pragma once
// Export of the survey tables into a data workbook laid out by the mapping:
// one sheet per included table, the captions in row 1, one text row per
// database row below, each value in the column of its mapping row.
#include <QString>

namespace db {
class Connection;
}

namespace exchange {

struct ExportResult {
    // 1 filled; 0 the mapping lists nothing (the copy is left as it was);
    // -1 stopped before anything was written, `message` says why.
    int answer = 0;
    QString message;
};

// Fills `copyPath`, a copy of template/SB.xlsx, from the survey tables of
// `c` as the mapping in `programFolder` says. A required photo missing
// without a remark stops the export (-1). Throws exchange::Error when the
// mapping, the copy or the database fails.
ExportResult fillDataWorkbook(db::Connection& c, const QString& programFolder, const QString& copyPath);

// The form of a date-time in a data workbook.
inline constexpr const char* kWorkbookDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

}  // namespace exchange
