// Legacy .xls (BIFF8) workbooks: texts through libfreexl, numbers, booleans,
// errors and formula cells from our own reading of the records (libfreexl
// turns booleans into 1/0, decides dates by rules of its own and gives
// formulas no value), into the same model as .xlsx so callers read both
// alike. Such a workbook cannot be saved.
#include <freexl.h>

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <unordered_map>

#include "exchange/xlsx/BiffCells.h"
#include "exchange/xlsx/BookModel.h"
#include "exchange/xlsx/CompoundFile.h"
#include "exchange/xlsx/Error.h"

namespace xlsx {

namespace {
constexpr qint64 kMaxLegacySize = qint64(128) << 20;
constexpr unsigned long long kMaxLegacyCells = 20'000'000ull;

QString passwordMessage(const QString& file) { return QStringLiteral("“%1” is protected by a password").arg(file); }

// The records of the workbook, or nothing when they cannot be read (the
// values then come from libfreexl alone). A password is reported at once.
std::optional<BiffBook> readRecords(const QString& path, const QString& file) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    std::optional<CompoundFile> compound;
    try {
        compound.emplace(f.readAll());
    } catch (const Error&) {
        return std::nullopt;
    }
    // An encrypted .xlsx travels inside a compound file of this shape.
    if (compound->hasStream(QStringLiteral("EncryptedPackage")) || compound->hasStream(QStringLiteral("EncryptionInfo")))
        throw Error(passwordMessage(file));
    try {
        const QString name = compound->hasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook") : QStringLiteral("Book");
        return readBiffCells(compound->stream(name));
    } catch (const Error& e) {
        if (e.message().contains(QLatin1String("password"))) throw Error(passwordMessage(file));
        return std::nullopt;
    }
}

// Cells of one sheet by position, with their format as a style of the book.
class SheetRecords {
public:
    SheetRecords(const BiffBook* records, const QString& sheetName, Workbook::Impl& book, SheetImpl& sheet)
        : records_(records), book_(book), sheet_(sheet) {
        if (!records_) return;
        for (const BiffSheet& s : records_->sheets)
            if (s.name == sheetName)
                for (const BiffCell& c : s.cells) cells_[key(c.row, c.column)] = c;
    }
    bool available() const { return records_ != nullptr; }

    // The cell at (r, c) as the records give it; false when they hold no value there.
    bool cell(unsigned r, unsigned c, Cell& out) {
        auto it = cells_.find(key(r, c));
        if (it == cells_.end()) return false;
        const BiffCell& b = it->second;
        out.column = c + 1u;
        switch (b.kind) {
        case BiffCell::Kind::Number:
            out.kind = CellKind::Number;
            out.v.number = b.number;
            out.style = styleOf(b.xf);
            break;
        case BiffCell::Kind::Boolean:
            out.kind = CellKind::Boolean;
            out.v.number = b.number != 0 ? 1 : 0;
            break;
        case BiffCell::Kind::Error:
            out.kind = CellKind::Error;
            out.v.string = book_.strings.intern(biffErrorText(uint8_t(b.number)));
            break;
        case BiffCell::Kind::Formula:
            // The file's cached result is not read: the cell says it has a
            // formula, so a caller can refuse it rather than take it as empty.
            if (sheet_.formulas.empty()) sheet_.formulas.emplace_back();
            out.kind = CellKind::Empty;
            out.formula = 1;
            break;
        }
        return true;
    }

private:
    static uint32_t key(unsigned r, unsigned c) { return (uint32_t(r) << 16) | c; }
    uint32_t styleOf(uint16_t xf) {
        if (auto it = styles_.find(xf); it != styles_.end()) return it->second;
        const std::string code = records_->formatCode(xf);
        uint32_t style = 0;
        if (code != "General") {
            StyleChange change;
            change.numberFormat = code;
            style = book_.styles.derive(0, change);
        }
        return styles_[xf] = style;
    }

    const BiffBook* records_;
    Workbook::Impl& book_;
    SheetImpl& sheet_;
    std::unordered_map<uint32_t, BiffCell> cells_;
    std::unordered_map<uint16_t, uint32_t> styles_;
};

// A value libfreexl reads as it should: texts. Numbers it reads only when
// the records could not be read.
bool freexlCell(const FreeXL_CellValue& v, bool numbersToo, unsigned c, Workbook::Impl& book, Cell& out) {
    out.column = c + 1u;
    switch (v.type) {
    case FREEXL_CELL_INT:
        if (!numbersToo) return false;
        out.kind = CellKind::Number;
        out.v.number = v.value.int_value;
        return true;
    case FREEXL_CELL_DOUBLE:
        if (!numbersToo) return false;
        out.kind = CellKind::Number;
        out.v.number = v.value.double_value;
        return true;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        if (!numbersToo) return false;
        [[fallthrough]];
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        if (!v.value.text_value || !*v.value.text_value) return false;
        out.kind = CellKind::String;
        out.v.string = book.strings.intern(v.value.text_value);
        return true;
    default: return false;
    }
}

}  // namespace

std::unique_ptr<Workbook::Impl> loadLegacyXls(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    if (QFileInfo(path).size() > kMaxLegacySize)
        throw Error(QStringLiteral("“%1” is too large to be read").arg(file));
    const std::optional<BiffBook> records = readRecords(path, file);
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
        throw Error(passwordMessage(file));
    unsigned int sheetCount = 0;
    if (freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        throw Error(QStringLiteral("“%1” has no worksheets").arg(file));

    auto book = newPackage();
    book->path = path;
    book->readOnly = true;
    if (records) book->date1904 = records->date1904;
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
        SheetRecords fromRecords(records ? &*records : nullptr, s.name, *book, s);
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < columns; ++c) {
                Cell cell;
                bool found = fromRecords.cell(r, c, cell);
                if (!found) {
                    FreeXL_CellValue v;
                    found = freexl_get_cell_value(handle, r, c, &v) == FREEXL_OK &&
                            freexlCell(v, !fromRecords.available(), c, *book, cell);
                }
                if (found) s.row(r + 1).cells.push_back(cell);
            }
        }
        book->sheets.push_back(std::move(ws));
    }
    book->dirty = false;
    return book;
}

}  // namespace xlsx
