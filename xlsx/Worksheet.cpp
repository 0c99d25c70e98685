/*
 * Implements one worksheet as a thin public layer over SheetImpl, which keeps rows sorted by
 * index, each row's cells sorted by column, and column formats as sorted, non-overlapping spans.
 * Every public mutator first checks that the book is writable and that the coordinates lie on the
 * sheet. It then reaches cells through the create-on-demand helpers (row, cell, column) and ends
 * with touch() so the book is marked dirty. Text and error values live in the book's shared string
 * table, and styles are indices derived through the book's styles. Reads turn stored numbers back
 * into text according to the style's value form, and the geometry methods convert column widths
 * and row heights into points for placing pictures.
 */
#include "xlsx/Worksheet.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "xlsx/BookModel.h"
#include "xlsx/Error.h"

namespace xlsx {

// --- Model helpers -----------------------------------------------------------

Row* SheetImpl::findRow(uint32_t r) {
    // Binary search relies on rows staying sorted by index with no duplicates, an order that row()
    // maintains.
    auto it = std::lower_bound(rows.begin(), rows.end(), r, [](const Row& a, uint32_t i) { return a.index < i; });
    return it != rows.end() && it->index == r ? &*it : nullptr;
}

// The const overload reuses the non-const search; that search only reads, so casting away const
// changes nothing.
const Row* SheetImpl::findRow(uint32_t r) const { return const_cast<SheetImpl*>(this)->findRow(r); }

// Returns the row with index r, creating an empty one at its sorted position if none exists.
// Because rows is a vector, any Row reference or pointer taken earlier may be invalidated by a
// call that inserts.
Row& SheetImpl::row(uint32_t r) {
    // Fast path: a new index beyond the last row is appended without searching, which is the
    // common case when a sheet is written top to bottom.
    if (rows.empty() || rows.back().index < r) {
        rows.emplace_back();
        rows.back().index = r;
        return rows.back();
    }
    auto it = std::lower_bound(rows.begin(), rows.end(), r, [](const Row& a, uint32_t i) { return a.index < i; });
    if (it != rows.end() && it->index == r)
        return *it;
    it = rows.insert(it, Row());
    it->index = r;
    return *it;
}

Cell* SheetImpl::findCell(uint32_t r, uint32_t c) {
    Row* row = findRow(r);
    if (!row)
        return nullptr;
    auto it = std::lower_bound(row->cells.begin(), row->cells.end(), c,
                               [](const Cell& a, uint32_t col) { return a.column < col; });
    return it != row->cells.end() && it->column == c ? &*it : nullptr;
}

const Cell* SheetImpl::findCell(uint32_t r, uint32_t c) const { return const_cast<SheetImpl*>(this)->findCell(r, c); }

// Returns the cell at (r, c), creating it if needed; a Cell reference held from an earlier call
// may no longer be valid once a cell is inserted into the same row.
Cell& SheetImpl::cell(uint32_t r, uint32_t c) {
    Row& rw = row(r);
    auto it = rw.cells.end();
    // The search only runs when the last cell's column is at or past c; otherwise the cell belongs
    // at the end, and `it` stays at end() so the insert appends.
    if (!rw.cells.empty() && rw.cells.back().column >= c)
        it = std::lower_bound(rw.cells.begin(), rw.cells.end(), c,
                              [](const Cell& a, uint32_t col) { return a.column < col; });
    if (it != rw.cells.end() && it->column == c)
        return *it;
    Cell fresh;
    fresh.column = c;
    // A new cell takes its row's format, or else its column's, as on screen.
    fresh.style = rw.customFormat ? rw.style : columnStyle(c);
    return *rw.cells.insert(it, fresh);
}

// Spans are sorted and disjoint, so the first span whose max is at least c is the only one that
// can contain c; it is a hit only if its min is at most c.
const ColumnSpan* SheetImpl::findColumn(uint32_t c) const {
    auto it = std::lower_bound(columns.begin(), columns.end(), c,
                               [](const ColumnSpan& s, uint32_t col) { return s.max < col; });
    return it != columns.end() && it->min <= c ? &*it : nullptr;
}

uint32_t SheetImpl::columnStyle(uint32_t c) const {
    const ColumnSpan* s = findColumn(c);
    return s && s->hasStyle ? s->style : 0;
}

// Returns a span covering exactly column c, splitting a wider span so a change to c leaves its
// neighbours alone. Example: with span 3..7 and c = 5, the result is spans 3..4, 5..5 and 6..7,
// with the returned span 5..5 keeping the original settings.
ColumnSpan& SheetImpl::column(uint32_t c) {
    auto it = std::lower_bound(columns.begin(), columns.end(), c,
                               [](const ColumnSpan& s, uint32_t col) { return s.max < col; });
    if (it == columns.end() || it->min > c) {
        ColumnSpan s;
        s.min = s.max = c;
        return *columns.insert(it, s);
    }
    if (it->min < c) {
        ColumnSpan left = *it;
        left.max = c - 1;
        it->min = c;
        // insert returns an iterator to the new left part; adding 1 steps back to the original
        // span, which now starts at c.
        it = columns.insert(it, left) + 1;
    }
    if (it->max > c) {
        ColumnSpan right = *it;
        right.min = c + 1;
        it->max = c;
        // insert returns an iterator to the new right part; subtracting 1 steps back to the span
        // now narrowed to c..c.
        it = columns.insert(it + 1, right) - 1;
    }
    return *it;
}

// Worked example: a stored width of 10.7109375 gives trunc((2742 + 18) / 256 * 7) = 75 pixels, and
// 75 * 0.75 = 56.25 points. A hidden column counts as 0.
double SheetImpl::columnPoints(uint32_t c) const {
    const ColumnSpan* s = findColumn(c);
    if (s && s->hidden)
        return 0;
    if (s && s->hasWidth)
        return std::trunc(((256 * s->width + std::trunc(128.0 / 7)) / 256) * 7) * 0.75;
    return defaultColumnPixels * 0.75;
}

// A stored height counts only when it is above zero; otherwise the sheet default applies. A hidden
// row counts as 0.
double SheetImpl::rowPoints(uint32_t r) const {
    const Row* row = findRow(r);
    if (row && row->hidden)
        return 0;
    if (row && row->height > 0)
        return row->height;
    return defaultRowHeight;
}

void SheetImpl::touch() { book->dirty = true; }

// --- Values ------------------------------------------------------------------

QString numberText(double value) {
    // Zero is handled separately so that negative zero also prints as "0" rather than "-0".
    if (value == 0)
        return QStringLiteral("0");
    char buf[40];
    // At most 15 significant digits, so 0.1 + 0.2 prints as 0.3; large and small magnitudes switch
    // to exponent form, for example 1e+20.
    std::snprintf(buf, sizeof buf, "%.15g", value);
    return QString::fromLatin1(buf);
}

// Accepts only a plain decimal with an optional sign, fraction and exponent, after trimming. Any
// other character, such as a thousands comma, a currency sign or a percent sign, leaves the text
// as text.
std::optional<double> typedNumber(const QString& text) {
    const QByteArray a = text.trimmed().toLatin1();
    // Rejects the text when the Latin-1 conversion changes its length.
    if (a.isEmpty() || text.trimmed().size() != a.size())
        return std::nullopt;
    const char* s = a.constData();
    const size_t n = size_t(a.size());
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-')
        ++i;
    const size_t mantissaBegin = i;
    int digitsBefore = 0, digitsAfter = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
        ++i, ++digitsBefore;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i, ++digitsAfter;
    }
    // A lone sign or point, such as "-" or ".", has no digits and is not a number; forms like ".5"
    // and "5." are accepted.
    if (digitsBefore + digitsAfter == 0)
        return std::nullopt;
    const size_t mantissaEnd = i;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            ++i;
        const size_t e = i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        // An exponent marker needs at least one digit after it, so "1e" and "1e+" stay text.
        if (i == e)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    // Significant digits: a number keeps 15; more would silently lose digits
    // (an identity-card number, a long code), so such texts stay texts.
    std::string digits;
    for (size_t k = mantissaBegin; k < mantissaEnd; ++k)
        if (s[k] != '.')
            digits += s[k];
    // Leading and trailing zeros are not significant. For example, "00012300" counts 3 digits, and
    // an all-zero mantissa such as "0.000" skips the check entirely.
    const size_t first = digits.find_first_not_of('0');
    if (first != std::string::npos) {
        const size_t last = digits.find_last_not_of('0');
        if (last - first + 1 > 15)
            return std::nullopt;
    }
    double v = 0;
    // from_chars does not accept a leading '+', so parsing starts after it; a leading '-' is left
    // for from_chars to read.
    const char* begin = s[0] == '+' ? s + 1 : s;
    const auto r = std::from_chars(begin, s + n, v);
    // Overflow, such as "1e400", fails here, so the text is kept as text.
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

namespace {

// Formats a date serial as yyyy-mm-dd, adding hh:mm:ss only when the time of day is nonzero.
// Serials outside 0 up to the upper bound are printed as plain numbers.
QString dateText(double serial, bool date1904) {
    if (serial < 0 || serial >= 2958466)
        return numberText(serial);
    // Rounded to the second before the day is taken, so that 23:59:59.5
    // carries into the next day instead of reading as the same day at 24:00.
    const long long total = std::llround(serial * 86400);
    long long days = total / 86400;
    const long long seconds = total % 86400;
    // Serial 60 is the fictitious 1900-02-29; later serials are one day ahead.
    if (!date1904 && days > 60)
        --days;
    // Worked example in the 1900 system: serial 1.5 rounds to 129600 seconds, giving day 1 and
    // 43200 seconds. Day 1 becomes Julian day 2415021, which the conversion below turns into
    // "1900-01-01 12:00:00".
    const long long base = date1904 ? 2416481 : 2415020;  // Julian day number of serial 0
    const long long jd = base + days;
    // Julian day number to Gregorian date.
    long long a = jd + 32044, b = (4 * a + 3) / 146097, c = a - 146097 * b / 4;
    long long d = (4 * c + 3) / 1461, e = c - 1461 * d / 4, m = (5 * e + 2) / 153;
    const int day = int(e - (153 * m + 2) / 5 + 1), month = int(m + 3 - 12 * (m / 10));
    const long long year = 100 * b + d - 4800 + m / 10;
    QString out = QStringLiteral("%1-%2-%3")
                      .arg(year, 4, 10, QLatin1Char('0'))
                      .arg(month, 2, 10, QLatin1Char('0'))
                      .arg(day, 2, 10, QLatin1Char('0'));
    if (seconds > 0)
        out += QStringLiteral(" %1:%2:%3")
                   .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                   .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                   .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return out;
}

// An elapsed time ([h]:mm:ss) in whole hours, minutes and seconds: "36:30:00".
QString durationText(double serial) {
    // The bound keeps serial * 86400 within the range of llround; NaN also fails this test and is
    // printed as a number.
    if (!(std::fabs(serial) < 1e9))
        return numberText(serial);
    const long long total = std::llround(std::fabs(serial) * 86400);
    // Hours are not wrapped at 24, and a minus sign is shown only when the value does not round to
    // zero seconds; for example, -0.5 gives "-12:00:00".
    return QStringLiteral("%1%2:%3:%4")
        .arg(serial < 0 && total > 0 ? QStringLiteral("-") : QString())
        .arg(total / 3600)
        .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

void checkCell(int row, int column) {
    // Rows and columns are 1-based; any value outside 1 up to the sheet limits throws before
    // anything is changed.
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw Error(QStringLiteral("单元格（第 %1 行，第 %2 列）超出了工作表范围").arg(row).arg(column));
}

void checkRange(const Range& r) {
    checkCell(r.firstRow, r.firstColumn);
    checkCell(r.lastRow, r.lastColumn);
    // Formatting creates the cells it touches; a whole-sheet range would
    // exhaust memory instead of doing anything useful.
    if (double(r.rowCount()) * r.columnCount() > 4e6)
        throw Error(QStringLiteral("区域 %1 过大，不能逐个单元格设置格式").arg(r.address()));
}

// The spreadsheet holds at most 32,767 characters in a cell and calls a
// file with a longer text damaged. An output keeps what fits rather than
// failing on a value the database holds (never halving a character).
QString withinCellLength(const QString& text) {
    constexpr qsizetype kLimit = 32767;
    if (text.size() <= kLimit)
        return text;
    // If the last kept unit would be the first half of a surrogate pair, one fewer is kept, giving
    // 32766 units.
    const qsizetype cut = text.at(kLimit - 1).isHighSurrogate() ? kLimit - 1 : kLimit;
    return text.left(cut);
}

// Called first by each mutator in this file, so a read-only book throws before any cell, row or
// column is created.
void checkWritable(const SheetImpl& s) {
    if (s.book->readOnly)
        throw Error(QStringLiteral("工作簿以只读方式打开，不能修改"));
}

bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

}  // namespace

// --- Worksheet -----------------------------------------------------------------

Worksheet::Worksheet(std::unique_ptr<SheetImpl> impl) : impl_(std::move(impl)) {}
Worksheet::~Worksheet() = default;

QString Worksheet::name() const { return impl_->name; }

// Renaming to the current name does nothing. Otherwise the name must be 1 to 31 characters, must
// not start or end with an apostrophe, and must contain no control character or any of the
// forbidden characters. It must also differ, ignoring case, from every other sheet in the book,
// while changing only the case of the sheet's own name is allowed.
void Worksheet::setName(const QString& name) {
    checkWritable(*impl_);
    if (name == impl_->name)
        return;
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    bool bad = name.isEmpty() || name.size() > 31 || name.startsWith(u'\'') || name.endsWith(u'\'');
    for (const QChar c : name)
        bad = bad || forbidden.contains(c) || c.unicode() < 0x20;
    if (bad)
        throw Error(QStringLiteral("工作表名称“%1”无效").arg(name));
    for (const auto& s : impl_->book->sheets)
        if (s.get() != this && sameName(s->name(), name))
            throw Error(QStringLiteral("已有名为“%1”的工作表").arg(name));
    // Defined names are updated while impl_->name still holds the old name, which the call
    // receives as a separate argument.
    definedNamesSheetRenamed(*impl_->book, impl_->name, name);
    impl_->name = name;
    impl_->touch();
}

// A row counts as used if it has a custom format with a nonzero style, or any cell with a value, a
// style or a formula. 0 means nothing is used, since real rows start at 1.
int Worksheet::firstUsedRow() const {
    for (const Row& r : impl_->rows) {
        if (r.customFormat && r.style)
            return int(r.index);
        for (const Cell& c : r.cells)
            if (c.kind != CellKind::Empty || c.style || c.formula)
                return int(r.index);
    }
    return 0;
}

int Worksheet::lastUsedRow() const {
    for (auto it = impl_->rows.rbegin(); it != impl_->rows.rend(); ++it) {
        if (it->customFormat && it->style)
            return int(it->index);
        for (const Cell& c : it->cells)
            if (c.kind != CellKind::Empty || c.style || c.formula)
                return int(it->index);
    }
    return 0;
}

// Counts rows between the first and last used rows inclusive, so unused rows in between are
// included.
int Worksheet::usedRowCount() const {
    const int first = firstUsedRow();
    return first ? lastUsedRow() - first + 1 : 0;
}

// Scans each row from its right end and stops at the first used cell, because cells are sorted by
// column.
int Worksheet::lastUsedColumn() const {
    uint32_t last = 0;
    for (const Row& r : impl_->rows)
        for (auto it = r.cells.rbegin(); it != r.cells.rend(); ++it)
            if (it->kind != CellKind::Empty || it->style || it->formula) {
                last = std::max(last, it->column);
                break;
            }
    return int(last);
}

namespace {
bool holdsValue(const Cell& c) { return c.kind != CellKind::Empty || c.formula; }
}  // namespace

// Finds the first row strictly after `row` that has a cell with a value or formula, ignoring cells
// that only carry a style. A row of 0 or less starts from the top, and 0 is returned when there is
// no such row.
int Worksheet::nextValueRow(int row) const {
    const std::vector<Row>& rows = impl_->rows;
    const uint32_t after = uint32_t(std::max(row, 0));
    auto it = std::upper_bound(rows.begin(), rows.end(), after, [](uint32_t i, const Row& r) { return i < r.index; });
    for (; it != rows.end(); ++it)
        if (std::any_of(it->cells.begin(), it->cells.end(), holdsValue))
            return int(it->index);
    return 0;
}

// Works like nextValueRow within one row, returning the next column after `column` that holds a
// value or formula, or 0.
int Worksheet::nextValueColumn(int row, int column) const {
    const Row* r = row > 0 ? impl_->findRow(uint32_t(row)) : nullptr;
    if (!r)
        return 0;
    const uint32_t after = uint32_t(std::max(column, 0));
    auto it = std::upper_bound(r->cells.begin(), r->cells.end(), after,
                               [](uint32_t c, const Cell& cell) { return c < cell.column; });
    it = std::find_if(it, r->cells.end(), holdsValue);
    return it != r->cells.end() ? int(it->column) : 0;
}

QString Worksheet::text(int row, int column) const {
    if (row < 1 || column < 1)
        return {};
    const Cell* c = impl_->findCell(uint32_t(row), uint32_t(column));
    if (!c)
        return {};
    switch (c->kind) {
        case CellKind::Empty:
            return {};
        case CellKind::Number:
            // An unstyled cell shows as a plain number. A styled cell shows as a date or a
            // duration when its style's value form says so, and as a plain number otherwise.
            switch (c->style ? impl_->book->styles.valueForm(c->style) : ValueForm::Number) {
                case ValueForm::Date:
                    return dateText(c->v.number, impl_->book->date1904);
                case ValueForm::Duration:
                    return durationText(c->v.number);
                case ValueForm::Number:
                    break;
            }
            return numberText(c->v.number);
        case CellKind::String:
        // Error values, such as the "#NUM!" stored by setNumber, sit in the shared string table
        // like text.
        case CellKind::Error: {
            const std::string_view t = impl_->book->strings.text(c->v.string);
            return QString::fromUtf8(t.data(), qsizetype(t.size()));
        }
        case CellKind::Boolean:
            return c->v.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return {};
}

bool Worksheet::isNumber(int row, int column) const {
    const Cell* c = row > 0 && column > 0 ? impl_->findCell(uint32_t(row), uint32_t(column)) : nullptr;
    return c && c->kind == CellKind::Number;
}

bool Worksheet::isEmpty(int row, int column) const {
    const Cell* c = row > 0 && column > 0 ? impl_->findCell(uint32_t(row), uint32_t(column)) : nullptr;
    // A cell that was cleared still exists, for example to keep its style, but counts as empty
    // here.
    return !c || c->kind == CellKind::Empty;
}

bool Worksheet::hasFormula(int row, int column) const {
    const Cell* c = row > 0 && column > 0 ? impl_->findCell(uint32_t(row), uint32_t(column)) : nullptr;
    return c && c->formula != 0;
}

namespace {

// A cell that holds `text` as a shared string.
void storeText(SheetImpl& sheet, Cell& c, const QString& text) {
    // Interning means equal texts share one entry in the book's string table; any formula on the
    // cell is dropped.
    const QByteArray utf8 = text.toUtf8();
    c.kind = CellKind::String;
    c.v.string = sheet.book->strings.intern(std::string_view(utf8.constData(), size_t(utf8.size())));
    c.formula = 0;
    sheet.touch();
}

}  // namespace

// Parses numeric text into a number; setText below always stores the text as it is.
void Worksheet::setValue(int row, int column, const QString& text) { write(row, column, text, true); }

void Worksheet::setText(int row, int column, const QString& text) { write(row, column, text, false); }

// Empty text clears the cell, leaving its style in place. Text longer than a cell allows is
// shortened before it is stored.
void Worksheet::write(int row, int column, const QString& text, bool asTyped) {
    checkWritable(*impl_);
    checkCell(row, column);
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    const QString kept = withinCellLength(text);
    // A newly created cell takes its row's or column's style here, before the text-format check
    // below. As a result, a value written into a column formatted as text stays text.
    Cell& c = impl_->cell(uint32_t(row), uint32_t(column));
    if (asTyped && !impl_->book->styles.isTextFormat(c.style))
        if (const std::optional<double> n = typedNumber(kept)) {
            c.kind = CellKind::Number;
            c.v.number = *n;
            c.formula = 0;
            impl_->touch();
            return;
        }
    storeText(*impl_, c, kept);
}

void Worksheet::setNumber(int row, int column, double value) {
    checkWritable(*impl_);
    checkCell(row, column);
    // The cell is created before the value is checked, so a non-finite value still leaves a cell,
    // holding the error.
    Cell& c = impl_->cell(uint32_t(row), uint32_t(column));
    if (!std::isfinite(value)) {
        // No cell holds an infinite number; a spreadsheet shows an impossible
        // result as this error value, and the output goes on.
        const std::string_view error("#NUM!");
        c.kind = CellKind::Error;
        c.v.string = impl_->book->strings.intern(error);
        c.formula = 0;
        impl_->touch();
        return;
    }
    c.kind = CellKind::Number;
    c.v.number = value;
    c.formula = 0;
    impl_->touch();
}

// Clears only an existing cell and never creates one. The cell keeps its style, so formatting set
// before clearing survives.
void Worksheet::clear(int row, int column) {
    checkWritable(*impl_);
    checkCell(row, column);
    if (Cell* c = impl_->findCell(uint32_t(row), uint32_t(column))) {
        c->kind = CellKind::Empty;
        c->formula = 0;
        impl_->touch();
    }
}

// --- Formatting ----------------------------------------------------------------

namespace {
// Creates every cell in the range, which is why checkRange caps its size. Each cell's style is
// derived from its own current style, so unrelated format settings already on a cell are passed to
// derive unchanged.
void applyToRange(SheetImpl& s, const Range& range, const StyleChange& change) {
    checkWritable(s);
    checkRange(range);
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            Cell& cell = s.cell(uint32_t(r), uint32_t(c));
            cell.style = s.book->styles.derive(cell.style, change);
        }
    s.touch();
}
}  // namespace

void Worksheet::setNumberFormat(const Range& range, const QString& format) {
    applyToRange(*impl_, range, {.numberFormat = format.toStdString()});
}

// Sets the format on the row itself, so cells created later in the row inherit it through cell(),
// and also updates cells that already exist. The row style starts from 0 unless the row already
// had a custom format.
void Worksheet::setRowNumberFormat(int row, const QString& format) {
    checkWritable(*impl_);
    checkCell(row, 1);
    const StyleChange ch{.numberFormat = format.toStdString()};
    Row& r = impl_->row(uint32_t(row));
    r.style = impl_->book->styles.derive(r.customFormat ? r.style : 0, ch);
    r.customFormat = true;
    for (Cell& c : r.cells)
        c.style = impl_->book->styles.derive(c.style, ch);
    impl_->touch();
}

// Lookup order is cell, then custom-format row, then column, the same order cell() uses when it
// creates a cell. A cell that does not exist therefore reports the format it would get.
QString Worksheet::numberFormat(int row, int column) const {
    checkCell(row, column);
    uint32_t style = 0;
    if (const Cell* c = impl_->findCell(uint32_t(row), uint32_t(column)))
        style = c->style;
    else if (const Row* r = impl_->findRow(uint32_t(row)); r && r->customFormat)
        style = r->style;
    else
        style = impl_->columnStyle(uint32_t(column));
    return QString::fromStdString(impl_->book->styles.numberFormatCode(style));
}

void Worksheet::setRowHeight(int row, double points) { setRowHeight(Range(row, 1, row, 1), points); }

// Only the row numbers are checked, using column 1. Every row in the range is created if missing
// and given the same height, stored as a float.
void Worksheet::setRowHeight(const Range& rows, double points) {
    checkWritable(*impl_);
    checkCell(rows.firstRow, 1);
    checkCell(rows.lastRow, 1);
    if (!(points >= 0 && points <= 409))
        throw Error(QStringLiteral("行高应在 0 到 409 磅之间"));
    for (int r = rows.firstRow; r <= rows.lastRow; ++r) {
        Row& rw = impl_->row(uint32_t(r));
        rw.height = float(points);
        rw.customHeight = true;
    }
    impl_->touch();
}

double Worksheet::rowHeight(int row) const {
    checkCell(row, 1);
    return impl_->rowPoints(uint32_t(row));
}

void Worksheet::setColumnWidth(int column, double characters) {
    checkWritable(*impl_);
    checkCell(1, column);
    // The negated test also rejects NaN.
    if (!(characters >= 0 && characters <= 255))
        throw Error(QStringLiteral("列宽应在 0 到 255 个字符之间"));
    ColumnSpan& s = impl_->column(uint32_t(column));
    // Stored as the spreadsheet stores it: characters plus 5 pixels of padding,
    // in 1/256 of a character.
    s.width = characters == 0 ? 0 : std::trunc((characters * 7 + 5) / 7 * 256) / 256;
    s.hasWidth = true;
    s.customWidth = true;
    impl_->touch();
}

double Worksheet::columnWidth(int column) const {
    checkCell(1, column);
    const double pixels = impl_->columnPoints(uint32_t(column)) / 0.75;
    // Reverses the stored form to two decimals. Example: 56.25 points is 75 pixels, and (75 - 5) /
    // 7 = 10 characters.
    return pixels <= 0 ? 0 : std::round((pixels - 5) / 7 * 100) / 100;
}

void Worksheet::setFont(const Range& range, const QString& name, double size) {
    applyToRange(*impl_, range, {.fontName = name.toStdString(), .fontSize = size});
}

void Worksheet::setFontName(const Range& range, const QString& name) {
    applyToRange(*impl_, range, {.fontName = name.toStdString()});
}

void Worksheet::setFontSize(const Range& range, double size) {
    if (!(size >= 1 && size <= 409))
        throw Error(QStringLiteral("字号应在 1 到 409 之间"));
    applyToRange(*impl_, range, {.fontSize = size});
}

void Worksheet::setBold(const Range& range, bool bold) { applyToRange(*impl_, range, {.bold = bold}); }

void Worksheet::setAlignment(const Range& range, HAlign horizontal, VAlign vertical) {
    applyToRange(*impl_, range, {.horizontal = horizontal, .vertical = vertical});
}

void Worksheet::setHorizontalAlignment(const Range& range, HAlign horizontal) {
    applyToRange(*impl_, range, {.horizontal = horizontal});
}

void Worksheet::setVerticalAlignment(const Range& range, VAlign vertical) {
    applyToRange(*impl_, range, {.vertical = vertical});
}

void Worksheet::setWrapText(const Range& range, bool wrap) { applyToRange(*impl_, range, {.wrap = wrap}); }

void Worksheet::setBorder(const Range& range, BorderItem item, LineStyle style, BorderWeight weight) {
    checkWritable(*impl_);
    checkRange(range);
    const std::string line = Styles::lineStyleName(style, weight);
    // An empty rectangle (first row or column past the last) is skipped. This makes inside lines
    // on a single-row or single-column range do nothing.
    auto apply = [&](int r1, int c1, int r2, int c2, BorderSide side) {
        if (r1 > r2 || c1 > c2)
            return;
        const StyleChange ch{.borders = {{side, line}}};
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c) {
                Cell& cell = impl_->cell(uint32_t(r), uint32_t(c));
                cell.style = impl_->book->styles.derive(cell.style, ch);
            }
    };
    const Range& g = range;
    auto everyCell = [&](BorderSide side) { apply(g.firstRow, g.firstColumn, g.lastRow, g.lastColumn, side); };
    switch (item) {
        case BorderItem::Left:
            everyCell(BorderSide::Left);
            break;
        case BorderItem::Right:
            everyCell(BorderSide::Right);
            break;
        case BorderItem::Top:
            everyCell(BorderSide::Top);
            break;
        case BorderItem::Bottom:
            everyCell(BorderSide::Bottom);
            break;
        case BorderItem::DiagonalDown:
            everyCell(BorderSide::DiagonalDown);
            break;
        case BorderItem::DiagonalUp:
            everyCell(BorderSide::DiagonalUp);
            break;
        case BorderItem::EdgeLeft:
            apply(g.firstRow, g.firstColumn, g.lastRow, g.firstColumn, BorderSide::Left);
            break;
        case BorderItem::EdgeTop:
            apply(g.firstRow, g.firstColumn, g.firstRow, g.lastColumn, BorderSide::Top);
            break;
        case BorderItem::EdgeBottom:
            apply(g.lastRow, g.firstColumn, g.lastRow, g.lastColumn, BorderSide::Bottom);
            break;
        case BorderItem::EdgeRight:
            apply(g.firstRow, g.lastColumn, g.lastRow, g.lastColumn, BorderSide::Right);
            break;
        case BorderItem::InsideVertical:
            // Both neighbours carry the shared line, as the spreadsheet stores it.
            apply(g.firstRow, g.firstColumn, g.lastRow, g.lastColumn - 1, BorderSide::Right);
            apply(g.firstRow, g.firstColumn + 1, g.lastRow, g.lastColumn, BorderSide::Left);
            break;
        case BorderItem::InsideHorizontal:
            apply(g.firstRow, g.firstColumn, g.lastRow - 1, g.lastColumn, BorderSide::Bottom);
            apply(g.firstRow + 1, g.firstColumn, g.lastRow, g.lastColumn, BorderSide::Top);
            break;
    }
    impl_->touch();
}

void Worksheet::merge(const Range& range) {
    checkWritable(*impl_);
    checkRange(range);
    // A one-cell range is not recorded as a merge.
    if (range.rowCount() == 1 && range.columnCount() == 1)
        return;
    // Any overlap with an existing merge throws before any cell is changed.
    for (const Range& m : impl_->merges)
        if (m.intersects(range))
            throw Error(QStringLiteral("区域 %1 与合并单元格 %2 重叠").arg(range.address(), m.address()));
    // Only the top-left cell keeps its value, as in the spreadsheet.
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c)
            if (r != range.firstRow || c != range.firstColumn)
                if (Cell* cell = impl_->findCell(uint32_t(r), uint32_t(c))) {
                    // Cells keep their styles, and no missing cell is created.
                    cell->kind = CellKind::Empty;
                    cell->formula = 0;
                }
    impl_->merges.push_back(range);
    impl_->touch();
}

QList<Range> Worksheet::mergedRanges() const { return QList<Range>(impl_->merges.begin(), impl_->merges.end()); }

// Returns the range's position and size in points from the sheet's top-left corner, with hidden
// columns and rows counting 0.
Rect Worksheet::area(const Range& range) const {
    checkCell(range.firstRow, range.firstColumn);
    checkCell(range.lastRow, range.lastColumn);
    Rect rect;
    for (int c = 1; c < range.firstColumn; ++c)
        rect.left += impl_->columnPoints(uint32_t(c));
    for (int c = range.firstColumn; c <= range.lastColumn; ++c)
        rect.width += impl_->columnPoints(uint32_t(c));
    // Rows: the default height times the count, corrected for rows that differ.
    const double def = impl_->defaultRowHeight;
    rect.top = (range.firstRow - 1) * def;
    rect.height = range.rowCount() * def;
    // Rows are sorted, so the loop stops at the first row past the range. A stored row with the
    // default height adds 0. Example: default 15, rows 3 to 4, and row 2 at 30 points give top = 2
    // * 15 + 15 = 45 and height = 2 * 15 = 30.
    for (const Row& r : impl_->rows) {
        if (int(r.index) > range.lastRow)
            break;
        const double delta = impl_->rowPoints(r.index) - def;
        if (int(r.index) < range.firstRow)
            rect.top += delta;
        else
            rect.height += delta;
    }
    return rect;
}

void Worksheet::insertPicture(const QString& file, const Rect& place) {
    checkWritable(*impl_);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取图片“%1”").arg(QFileInfo(file).fileName()));
    // The size is checked before reading, so a file over 64 MiB is never loaded into memory.
    if (f.size() > (64 << 20))
        throw Error(QStringLiteral("图片“%1”过大").arg(QFileInfo(file).fileName()));
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n") && !bytes.startsWith("\xFF\xD8\xFF"))
        throw Error(QStringLiteral("图片“%1”不是 PNG 或 JPEG 格式").arg(QFileInfo(file).fileName()));
    insertPicture(bytes, place);
}

// The leading bytes choose the stored extension, and anything that matches neither signature
// throws.
void Worksheet::insertPicture(const QByteArray& bytes, const Rect& place) {
    checkWritable(*impl_);
    std::string extension;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        extension = "png";
    else if (bytes.startsWith("\xFF\xD8\xFF"))
        extension = "jpeg";
    else
        throw Error(QStringLiteral("图片不是 PNG 或 JPEG 格式"));
    // Requires a positive size and a non-negative origin; the negated comparisons also reject NaN.
    if (!(place.width > 0 && place.height > 0 && place.left >= 0 && place.top >= 0))
        throw Error(QStringLiteral("图片在工作表中的大小必须大于零"));
    addPicture(*impl_, std::string(bytes.constData(), size_t(bytes.size())), extension, place);
}

int Worksheet::pictureCount() const { return xlsx::pictureCount(*impl_); }

}  // namespace xlsx
