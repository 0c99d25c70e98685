// Legacy .xls workbooks (Excel 95 and 97–2003): the cells read from the
// records of the workbook stream (BiffCells.cpp), put into the same model as
// .xlsx so callers read both alike. Such a workbook cannot be saved.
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

namespace xlsx {

namespace {
constexpr qint64 kMaxLegacySize = qint64(128) << 20;

QString passwordMessage(const QString& file) { return QStringLiteral("“%1” is protected by a password").arg(file); }

[[noreturn]] void damagedBook(const QString& file, const QString& what) {
    throw Error(QStringLiteral("工作簿“%1”已损坏：%2").arg(file, what));
}

// A number record holding no number (the bits of NaN or infinity) is damage,
// as in an .xlsx: read on, it would be stored as "nan" or an endless figure.
void checkNumber(const SheetImpl& sheet, unsigned row, unsigned column, double value) {
    if (std::isfinite(value))
        return;
    QString letters;
    for (unsigned c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    throw DamagedCell(QStringLiteral("工作表“%1”单元格 %2%3 的数值不是有效的数字，工作簿已损坏")
                          .arg(sheet.name, letters)
                          .arg(row + 1));
}

BiffBook readRecords(const QString& path, const QString& file) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("工作簿“%1”无法读取").arg(file));
    std::optional<CompoundFile> compound;
    try {
        compound.emplace(f.readAll());
    } catch (const Error& e) {
        damagedBook(file, e.message());
    }
    // An encrypted .xlsx travels inside a compound file of this shape.
    if (compound->hasStream(QStringLiteral("EncryptedPackage")) ||
        compound->hasStream(QStringLiteral("EncryptionInfo")))
        throw Error(passwordMessage(file));
    // "Workbook" from Excel 97 on, "Book" from Excel 95.
    const QString name = compound->hasStream(QStringLiteral("Workbook")) ? QStringLiteral("Workbook")
                         : compound->hasStream(QStringLiteral("Book"))   ? QStringLiteral("Book")
                                                                         : QString();
    if (name.isEmpty())
        damagedBook(file, QStringLiteral("其中没有工作簿数据"));
    try {
        return readBiffCells(compound->stream(name));
    } catch (const BiffProtected&) {
        throw Error(passwordMessage(file));
    } catch (const Error& e) {
        damagedBook(file, e.message());
    }
}

// The cells of one sheet, by position, as the model holds them; a later cell
// at the same place replaces an earlier one.
class SheetFiller {
  public:
    SheetFiller(const BiffBook& records, Workbook::Impl& book, SheetImpl& sheet)
        : records_(records), book_(book), sheet_(sheet) {}

    void fill(const BiffSheet& from) {
        std::map<std::pair<uint32_t, uint32_t>, Cell> cells;
        for (const BiffCell& b : from.cells) {
            if (b.kind == BiffCell::Kind::Number)
                checkNumber(sheet_, b.row, b.column, b.number);
            // An empty text is no value, as in an .xlsx; a formula keeps its place.
            const bool empty =
                b.kind == BiffCell::Kind::Empty || (b.kind == BiffCell::Kind::String && b.text.isEmpty());
            if (empty && !b.formula) {
                cells.erase({b.row, b.column});
                continue;
            }
            cells[{b.row, b.column}] = toCell(b);
        }
        for (const auto& [at, cell] : cells)
            sheet_.row(at.first + 1).cells.push_back(cell);
    }

  private:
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
            case BiffCell::Kind::String:
                if (b.text.isEmpty())
                    break;
                out.kind = CellKind::String;
                out.v.string = book_.strings.intern(b.text.toStdString());
                break;
            case BiffCell::Kind::Empty:
                out.kind = CellKind::Empty;
                break;
        }
        // The formula itself is not read, only its result; the cell still
        // says it has one, so a caller can refuse a formula without a result
        // rather than take it as empty.
        if (b.formula) {
            if (sheet_.formulas.empty())
                sheet_.formulas.emplace_back();
            out.formula = 1;
        }
        return out;
    }
    uint32_t styleOf(uint16_t xf) {
        if (auto it = styles_.find(xf); it != styles_.end())
            return it->second;
        const std::string code = records_.formatCode(xf);
        uint32_t style = 0;
        if (code != "General") {
            StyleChange change;
            change.numberFormat = code;
            style = book_.styles.derive(0, change);
        }
        return styles_[xf] = style;
    }

    const BiffBook& records_;
    Workbook::Impl& book_;
    SheetImpl& sheet_;
    std::unordered_map<uint16_t, uint32_t> styles_;
};

}  // namespace

std::unique_ptr<Workbook::Impl> loadLegacyXls(const QString& path) {
    const QString file = QFileInfo(path).fileName();
    if (QFileInfo(path).size() > kMaxLegacySize)
        throw Error(QStringLiteral("工作簿“%1”太大，无法读取").arg(file));
    const BiffBook records = readRecords(path, file);
    if (records.sheets.empty())
        damagedBook(file, QStringLiteral("其中没有工作表"));

    auto book = newPackage();
    book->path = path;
    book->readOnly = true;
    book->date1904 = records.date1904;
    for (const BiffSheet& sheet : records.sheets) {
        auto ws = book->makeSheet();
        SheetImpl& s = ws->impl();
        s.name = sheet.name;
        s.part = book->freePartName("xl/worksheets/sheet", ".xml");
        book->reserved.insert(s.part);
        loadWorksheet(s, newWorksheetXml(), {});
        SheetFiller(records, *book, s).fill(sheet);
        book->sheets.push_back(std::move(ws));
    }
    book->dirty = false;
    return book;
}

}  // namespace xlsx
