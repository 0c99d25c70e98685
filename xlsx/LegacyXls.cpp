// Legacy .xls (BIFF8) workbooks: texts through libfreexl, numbers, booleans,
// errors and formula cells from our own reading of the records (libfreexl
// turns booleans into 1/0, decides dates by rules of its own and gives
// formulas no value), into the same model as .xlsx so callers read both
// alike. Such a workbook cannot be saved.
#include <freexl.h>

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "xlsx/BiffCells.h"
#include "xlsx/BookModel.h"
#include "xlsx/CompoundFile.h"
#include "xlsx/Error.h"
#include "xlsx/FreexlReader.h"

namespace xlsx {

namespace {
constexpr qint64 kMaxLegacySize = qint64(128) << 20;

QString passwordMessage(const QString& file) { return QStringLiteral("“%1” is protected by a password").arg(file); }

// A number record holding no number (the bits of NaN or infinity) is damage,
// as in an .xlsx: read on, it would be stored as "nan" or an endless figure.
void checkNumber(const SheetImpl& sheet, unsigned row, unsigned column, double value) {
    if (std::isfinite(value)) return;
    QString letters;
    for (unsigned c = column + 1; c > 0; c = (c - 1) / 26) letters.prepend(QChar(u'A' + (c - 1) % 26));
    throw DamagedCell(QStringLiteral("工作表“%1”单元格 %2%3 的数值不是有效的数字，工作簿已损坏")
                          .arg(sheet.name, letters)
                          .arg(row + 1));
}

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
            if (s.name == sheetName) {
                found_ = true;
                for (const BiffCell& c : s.cells) cells_[key(c.row, c.column)] = c;
            }
    }
    // False when the records do not describe this sheet: libfreexl's values then stand alone.
    bool available() const { return found_; }

    // Every cell the records give a value (or a formula), as the model holds it.
    template <typename F>
    void forEach(F f) {
        for (const auto& [at, b] : cells_) {
            if (b.kind == BiffCell::Kind::Number) checkNumber(sheet_, unsigned(at >> 16), unsigned(at & 0xFFFF), b.number);
            f(at >> 16, at & 0xFFFF, toCell(b));
        }
    }

private:
    static uint64_t key(unsigned r, unsigned c) { return (uint64_t(r) << 16) | c; }

    Cell toCell(const BiffCell& b) {
        Cell out;
        out.column = b.column + 1u;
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
        return out;
    }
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
    bool found_ = false;
    Workbook::Impl& book_;
    SheetImpl& sheet_;
    std::map<uint64_t, BiffCell> cells_;
    std::unordered_map<uint16_t, uint32_t> styles_;
};

// A value libfreexl reads as it should: texts. Numbers it reads only when
// the records could not be read.
bool freexlCell(const SheetImpl& sheet, const FreexlCell& v, bool numbersToo, Workbook::Impl& book, Cell& out) {
    out.column = v.column + 1u;
    switch (v.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
        if (!numbersToo) return false;
        checkNumber(sheet, v.row, v.column, v.number);
        out.kind = CellKind::Number;
        out.v.number = v.number;
        return true;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        if (!numbersToo) return false;
        [[fallthrough]];
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        if (v.text.empty()) return false;
        out.kind = CellKind::String;
        out.v.string = book.strings.intern(v.text);
        return true;
    default: return false;
    }
}

// The cells of one sheet, in order: from the records where they hold a
// value, else from libfreexl.
void fillSheet(SheetImpl& s, SheetRecords& fromRecords, const FreexlSheet& texts, Workbook::Impl& book) {
    std::map<std::pair<uint32_t, uint32_t>, Cell> cells;
    for (const FreexlCell& v : texts.cells) {
        Cell cell;
        if (freexlCell(s, v, !fromRecords.available(), book, cell)) cells[{v.row, v.column}] = cell;
    }
    fromRecords.forEach([&](unsigned r, unsigned c, const Cell& cell) { cells[{r, c}] = cell; });
    for (const auto& [at, cell] : cells) s.row(at.first + 1).cells.push_back(cell);
}

}  // namespace

std::unique_ptr<Workbook::Impl> loadLegacyXls(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    if (QFileInfo(path).size() > kMaxLegacySize)
        throw Error(QStringLiteral("“%1” is too large to be read").arg(file));
    const std::optional<BiffBook> records = readRecords(path, file);
    const FreexlBook texts = readWithFreexl(path, file);

    auto book = newPackage();
    book->path = path;
    book->readOnly = true;
    if (records) book->date1904 = records->date1904;
    for (const FreexlSheet& sheet : texts.sheets) {
        auto ws = book->makeSheet();
        SheetImpl& s = ws->impl();
        s.name = QString::fromStdString(sheet.name);
        s.part = book->freePartName("xl/worksheets/sheet", ".xml");
        book->reserved.insert(s.part);
        loadWorksheet(s, newWorksheetXml(), {});
        SheetRecords fromRecords(records ? &*records : nullptr, s.name, *book, s);
        fillSheet(s, fromRecords, sheet, *book);
        book->sheets.push_back(std::move(ws));
    }
    book->dirty = false;
    return book;
}

}  // namespace xlsx
