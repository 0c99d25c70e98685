// Legacy .xls (BIFF8) workbooks, read through libfreexl: values only, into
// the same model as .xlsx so callers read both alike. Such a workbook cannot
// be saved.
#include <freexl.h>

#include <QFile>
#include <QFileInfo>

#include "xlsx/BookModel.h"
#include "xlsx/Error.h"

namespace xlsx {

namespace {
constexpr qint64 kMaxLegacySize = qint64(128) << 20;
constexpr unsigned long long kMaxLegacyCells = 20'000'000ull;
}  // namespace

std::unique_ptr<Workbook::Impl> loadLegacyXls(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    if (QFileInfo(path).size() > kMaxLegacySize)
        throw Error(QStringLiteral("“%1” is too large to be read").arg(file));
    const void* handle = nullptr;
    const int rc = freexl_open(QFile::encodeName(path).constData(), &handle);
    struct Closer {
        const void* h;
        ~Closer() {
            if (h) freexl_close(h);
        }
    } closer{handle};
    if (rc != FREEXL_OK || !handle)
        throw Error(QStringLiteral("“%1” is not a readable .xls workbook (error %2)").arg(file).arg(rc));
    unsigned int info = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        throw Error(QStringLiteral("“%1” is protected by a password").arg(file));
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        throw Error(QStringLiteral("“%1” has no worksheets").arg(file));

    auto book = newPackage();
    book->path = path;
    book->readOnly = true;
    unsigned long long total = 0;
    for (unsigned short i = 0; i < sheetCount; ++i) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(handle, i, &name) != FREEXL_OK)
            throw Error(QStringLiteral("“%1”: sheet %2 cannot be read").arg(file).arg(i + 1));
        auto ws = book->makeSheet();
        SheetImpl& s = ws->impl();
        s.name = QString::fromUtf8(name ? name : "");
        s.part = book->freePartName("xl/worksheets/sheet", ".xml");
        book->reserved.insert(s.part);
        loadWorksheet(s, newWorksheetXml(), {});
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_select_active_worksheet(handle, i) != FREEXL_OK ||
            freexl_worksheet_dimensions(handle, &rows, &columns) != FREEXL_OK)
            throw Error(QStringLiteral("“%1”: sheet “%2” cannot be read").arg(file, s.name));
        total += 1ull * rows * columns;
        if (total > kMaxLegacyCells) throw Error(QStringLiteral("“%1” is too large to be read").arg(file));
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(handle, r, c, &v) != FREEXL_OK) continue;
                Cell cell;
                cell.column = c + 1u;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    cell.kind = CellKind::Number;
                    cell.v.number = v.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = CellKind::Number;
                    cell.v.number = v.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    if (!v.value.text_value || !*v.value.text_value) continue;
                    cell.kind = CellKind::String;
                    cell.v.string = book->strings.intern(v.value.text_value);
                    break;
                default:
                    continue;
                }
                Row& row = s.row(r + 1);
                row.cells.push_back(cell);
            }
        }
        book->sheets.push_back(std::move(ws));
    }
    book->dirty = false;
    return book;
}

}  // namespace xlsx
