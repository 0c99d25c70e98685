// Reading and writing a worksheet part. The cell data is scanned and written
// directly; everything else of the part (views, page set-up, print titles,
// conditional formats, extensions) stays as a DOM and is written back as read.
#include <QDate>
#include <QRegularExpression>
#include <QString>
#include <QTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>

#include "xlsx/BookModel.h"
#include "xlsx/Error.h"
#include "xlsx/XmlDom.h"
#include "xlsx/XmlScanner.h"

namespace xlsx {

// Children of a worksheet element in the order the file format requires; the list is passed to
// dom::ensureOrderedChild each time a child such as dimension, cols, mergeCells or sheetData is
// looked up or created under the root.
const std::string_view kWorksheetOrder[] = {"sheetPr",
                                            "dimension",
                                            "sheetViews",
                                            "sheetFormatPr",
                                            "cols",
                                            "sheetData",
                                            "sheetCalcPr",
                                            "sheetProtection",
                                            "protectedRanges",
                                            "scenarios",
                                            "autoFilter",
                                            "sortState",
                                            "dataConsolidate",
                                            "customSheetViews",
                                            "mergeCells",
                                            "phoneticPr",
                                            "conditionalFormatting",
                                            "dataValidations",
                                            "hyperlinks",
                                            "printOptions",
                                            "pageMargins",
                                            "pageSetup",
                                            "headerFooter",
                                            "rowBreaks",
                                            "colBreaks",
                                            "customProperties",
                                            "cellWatches",
                                            "ignoredErrors",
                                            "smartTags",
                                            "drawing",
                                            "legacyDrawing",
                                            "legacyDrawingHF",
                                            "drawingHF",
                                            "picture",
                                            "oleObjects",
                                            "controls",
                                            "webPublishItems",
                                            "tableParts",
                                            "extLst"};
// Number of names above, passed along with the array.
const size_t kWorksheetOrderSize = std::size(kWorksheetOrder);

namespace {

// Text of the XML comment placed inside sheetData while the rest of the part is serialized;
// saveWorksheet looks for it as a comment and splices the generated rows in its place.
const char* kPlaceholder = "skelvar-sheet-data";

// Parses a whole number, giving `fallback` when the text does not start with digits or overflows
// 32 bits; text after the digits is ignored, so "12abc" gives 12, while "", "-1" and "abc" give
// the fallback.
uint32_t toUInt(std::string_view s, uint32_t fallback = 0) {
    uint32_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : fallback;
}

double toDouble(std::string_view s, bool* ok = nullptr) {
    // from_chars accepts neither leading spaces nor a plus sign, so both are stripped first: "+1.5
    // " reads as 1.5.
    while (!s.empty() && (s.front() == ' ' || s.front() == '+'))
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Only a text consumed to its end counts: "1.5pt" yields 0, with *ok set to false when the
    // caller asks.
    const bool good = r.ec == std::errc() && r.ptr == s.data() + s.size();
    if (ok)
        *ok = good;
    return good ? v : 0;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Strips the four XML white-space characters from both ends; an all-space text becomes empty.
std::string_view trimmedXml(std::string_view s) {
    while (!s.empty() && isXmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isXmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The value of a number cell as the file format writes one: an optional
// sign, digits with an optional point, an optional exponent, with white
// space around as XML allows. Nothing else: "NaN", "INF", "1,234" or "12abc"
// are no numbers any spreadsheet writes, and a number too large for a double
// ("1e400") would arrive as infinity. One too small to tell from zero is zero.
std::optional<double> fileNumber(std::string_view text) {
    // The text is checked by hand before from_chars, which would also accept "inf" and "nan"; the
    // counts gathered here locate the first significant digit when from_chars reports the value
    // out of range.
    const std::string_view s = trimmedXml(text);
    size_t i = 0;
    const size_t n = s.size();
    // The sign is skipped here and applied at the end, since from_chars rejects a leading plus;
    // signEnd marks where the digits start.
    if (i < n && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t signEnd = i;
    int integerDigits = 0, leadingZeros = 0, fractionDigits = 0, zerosAfterPoint = 0;
    bool nonZeroSeen = false;
    // Leading zeros count only until the first non-zero digit: "00120" has 5 integer digits and 2
    // leading zeros.
    for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++integerDigits) {
        if (s[i] != '0')
            nonZeroSeen = true;
        else if (!nonZeroSeen)
            ++leadingZeros;
    }
    // zerosAfterPoint counts zeros after the point only while no non-zero digit has been seen:
    // "0.004" gives 2, "1.004" gives 0.
    if (i < n && s[i] == '.') {
        for (++i; i < n && s[i] >= '0' && s[i] <= '9'; ++i, ++fractionDigits) {
            if (s[i] != '0')
                nonZeroSeen = true;
            else if (!nonZeroSeen)
                ++zerosAfterPoint;
        }
    }
    // A lone sign or point, as in "-" or ".", has no digits and is no number; ".5" and "5." are
    // numbers.
    if (integerDigits + fractionDigits == 0)
        return std::nullopt;
    // The exponent is capped at a billion so that accumulating its digits cannot overflow.
    long long exponent = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < n && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        const size_t digits = i;
        for (; i < n && s[i] >= '0' && s[i] <= '9'; ++i)
            exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1'000'000'000);
        // An "e" with no digits after it, as in "1e" or "1e+", makes the text no number.
        if (i == digits)
            return std::nullopt;
        if (negative)
            exponent = -exponent;
    }
    // Anything left over, such as "12abc" or "1,234", rejects the text.
    if (i != n)
        return std::nullopt;
    double v = 0;
    // The unsigned part is parsed from signEnd; it must be consumed to its end and be finite.
    const auto r = std::from_chars(s.data() + signEnd, s.data() + n, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Where the first significant digit stands decides: far below the
        // point the value is zero, far above it there is no such double.
        if (!nonZeroSeen)
            return 0.0;
        // magnitude is the decimal position of the first significant digit: "1e400" gives 1 + 400
        // = 401, so nullopt; "0.001e-400" gives -2 - 400 = -402, below zero, so 0.0.
        const long long magnitude =
            (integerDigits > leadingZeros ? integerDigits - leadingZeros : -zerosAfterPoint) + exponent;
        if (magnitude < 0)
            return 0.0;
        return std::nullopt;
    }
    if (r.ec != std::errc() || r.ptr != s.data() + n || !std::isfinite(v))
        return std::nullopt;
    // The sign skipped at the start is applied here; "-0" gives negative zero.
    return signEnd && s[0] == '-' ? -v : v;
}

// "B12" for messages.
QString cellName(uint32_t row, uint32_t column) {
    QString letters;
    // Letters are built from the right: column 28 gives 'B' from (28-1)%26, then column becomes 1
    // and gives 'A', so "AB12" for row 12; column 0 gives no letters.
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters + QString::number(row);
}

// What the file holds, fit for a message: at most 40 characters.
QString shown(std::string_view raw) {
    // At most 160 bytes are decoded before trimming, so a very long value costs little; the result
    // is cut to 40 characters with an ellipsis.
    QString t = QString::fromUtf8(raw.data(), qsizetype(std::min<size_t>(raw.size(), 160))).trimmed();
    return t.size() > 40 ? t.left(40) + QStringLiteral("…") : t;
}

// Only these two spellings are true; "TRUE", "yes" or "0" are false.
bool isTrue(std::string_view s) { return s == "1" || s == "true"; }

// A serial number from isoSerial, with flags for which parts the text held; readIsoDate picks a
// number format from them.
struct IsoSerial {
    double value = 0;
    bool hasDate = false, hasTime = false;
};

// "2024-02-29", "2024-02-29T13:05:09(.5)(Z|+08:00)" or "13:05:09" as the
// spreadsheet's serial number (days since its epoch, time as the fraction).
std::optional<IsoSerial> isoSerial(const QString& text, bool date1904) {
    IsoSerial out;
    QDate date;
    QTime time;
    QString rest = text;
    // A text starting with "T" or with ':' as its third character is a time alone; anything else
    // must start with a ten-character ISO date.
    if (!rest.startsWith(u'T') && (rest.size() < 3 || rest[2] != u':')) {
        date = QDate::fromString(rest.left(10), Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        out.hasDate = true;
        // The date's ten characters are consumed; what follows is an optional "T" and a time.
        rest = rest.mid(10);
    }
    if (rest.startsWith(u'T'))
        rest = rest.mid(1);
    if (!rest.isEmpty()) {
        // The zone is dropped: a cell shows the wall-clock time it was given.
        static const QRegularExpression zone(QStringLiteral("(Z|[+-]\\d\\d:?\\d\\d)$"));
        // A trailing "Z" or offset such as "+08:00" or "-0500" is removed before QTime parses the
        // rest, so "13:05:09+08:00" reads as 13:05:09.
        rest.remove(zone);
        time = QTime::fromString(rest, Qt::ISODateWithMs);
        if (!time.isValid())
            return std::nullopt;
        out.hasTime = true;
    }
    // Neither part read, as for an empty text, means no date.
    if (!out.hasDate && !out.hasTime)
        return std::nullopt;
    double days = 0;
    if (out.hasDate) {
        // Days are counted from the epoch that date1904 selects, through Qt's Julian day numbers.
        days = double(date.toJulianDay() - (date1904 ? 2416481 : 2415019));
        if (!date1904 && days < 61)
            days -= 1;  // before the fictitious 1900-02-29
        // A date before the epoch has no serial number and is not taken as a date.
        if (days < 0)
            return std::nullopt;
    }
    // The time adds its fraction of a day: 12:00:00 adds 43,200,000 / 86,400,000 = 0.5; a time
    // alone gives just that fraction.
    out.value = days + time.msecsSinceStartOfDay() / 86400000.0;
    return out;
}

// "B12" → column 2, row 12; false when not a cell reference.
bool parseRef(std::string_view ref, uint32_t* row, uint32_t* column) {
    // At most three letters are read, either case through | 0x20, and at most eight digits, so
    // neither count can overflow; "B12" gives c = 2, r = 12, while "B" or "12" alone is refused.
    size_t i = 0;
    uint32_t c = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        c = c * 26 + uint32_t((ref[i] | 0x20) - 'a' + 1);
        if (++i > 3)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    uint32_t r = 0;
    for (size_t k = i; k < ref.size(); ++k) {
        if (ref[k] < '0' || ref[k] > '9' || k - i > 7)
            return false;
        r = r * 10 + uint32_t(ref[k] - '0');
    }
    // Row or column 0, or values past kMaxRows or kMaxColumns, are refused rather than clamped.
    if (r < 1 || r > uint32_t(kMaxRows) || c < 1 || c > uint32_t(kMaxColumns))
        return false;
    *row = r;
    *column = c;
    return true;
}

// Same letters as cellName: collected backwards in a small buffer, then emitted in order.
void appendColumnLetters(std::string& out, uint32_t column) {
    char buf[4];
    int n = 0;
    while (column > 0) {
        buf[n++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    while (n > 0)
        out += buf[--n];
}

void appendNumber(std::string& out, double v) {
    char buf[32];
    // to_chars without a format writes the shortest text that reads back as the same double: 0.1
    // as "0.1", 1e20 as "1e+20".
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void appendUInt(std::string& out, uint32_t v) {
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// ` name="value"` for a whole-number attribute.
void appendUIntAttribute(std::string& out, const char* name, uint32_t value) {
    out += ' ';
    out += name;
    out += "=\"";
    appendUInt(out, value);
    out += '"';
}

// The si attribute of a raw <f t="shared" si="3" .../> element.
std::string sharedIndex(const std::string& f) {
    // Finds the first ` si="` in the element text: `<f t="shared" si="3"/>` gives "3"; no
    // attribute or no closing quote gives an empty text.
    const size_t at = f.find(" si=\"");
    if (at == std::string::npos)
        return {};
    const size_t b = at + 5, e = f.find('"', b);
    return e == std::string::npos ? std::string() : f.substr(b, e - b);
}

// Reads the cells of <sheetData>: one reader per element, the row and the
// cell being read kept between them.
struct CellReader {
    // The whole part's text; readFormula copies raw <f> elements out of it by offset.
    std::string_view xml;
    SheetImpl& sheet;
    // Shared-string table of the workbook, mapping each index in a t="s" cell to its id in pool.
    const std::vector<uint32_t>& sst;
    StringPool& pool;
    // Cleared when a row or cell arrives at or before its predecessor's number; loadWorksheet then
    // calls normalise.
    bool sorted = true;

    void parseSheetData(XmlScanner& sc);

    // The row being read.
    Row* row = nullptr;
    // Numbers used when a row or cell omits r: one past the last row or column seen.
    uint32_t nextRow = 1;
    uint32_t nextColumn = 1;
    // The cell being read.
    bool inCell = false;
    // The cell being assembled; finishCell copies it into the row.
    Cell current{};
    // The cell's t attribute, empty for a plain number.
    std::string type{};
    // Text gathered from <v> and from <t> inside <is>, which may arrive split over several text
    // events.
    std::string valueText{}, inlineText{};
    // hasValue is set by <v> or <is>, even empty ones; without it the cell gets no value, only its
    // formula if it has one.
    bool inV = false, inIs = false, inT = false, inF = false, hasValue = false;
    // Nesting depth of rPh; a <t> inside a phonetic run is not part of the cell's text.
    int phonetic = 0;
    // Offset of the <f> start tag in xml, so the element can be kept whole.
    size_t formulaBegin = 0;

    void startElement(XmlScanner& sc);
    void endElement(XmlScanner& sc);
    void readText(XmlScanner& sc);
    void readRow(XmlScanner& sc);
    void readCell(XmlScanner& sc);
    void readFormula(XmlScanner& sc);
    void finishCell();
    void readValue();
    void readNumber();
    void readSharedString();
    void readIsoDate(Cell& cell, const std::string& value);
};

// A date cell written as ISO 8601 text (t="d") is a date like any other: its
// serial number, shown by a date format (one is given when the cell's own
// format shows no date). Text that does not read as a date stays text.
void CellReader::readIsoDate(Cell& cell, const std::string& value) {
    // Trimmed before parsing so white space around the date is accepted; when it is no date, the
    // untrimmed text is what is kept.
    const QString text = QString::fromUtf8(value.data(), qsizetype(value.size())).trimmed();
    const std::optional<IsoSerial> serial = isoSerial(text, sheet.book->date1904);
    if (!serial) {
        cell.kind = CellKind::String;
        cell.v.string = pool.intern(value);
        return;
    }
    cell.kind = CellKind::Number;
    cell.v.number = serial->value;
    // A cell whose format already shows a date keeps it; otherwise a derived style gets a format
    // matching the parts present: "2024-02-29" takes yyyy-mm-dd, "13:05:09" takes hh:mm:ss.
    if (sheet.book->styles.valueForm(cell.style) != ValueForm::Date) {
        StyleChange change;
        change.numberFormat = serial->hasDate && serial->hasTime ? "yyyy-mm-dd hh:mm:ss"
                              : serial->hasDate                  ? "yyyy-mm-dd"
                                                                 : "hh:mm:ss";
        cell.style = sheet.book->styles.derive(cell.style, change);
    }
}

void CellReader::parseSheetData(XmlScanner& sc) {
    // The scanner stands on the sheetData start tag; a closing tag that brings the depth below
    // this is its end.
    const int sheetDataDepth = sc.depth();
    for (;;) {
        switch (sc.next()) {
            case XmlScanner::Eof:
                // The part ending inside sheetData throws rather than keeping the rows read so
                // far.
                throw Error(QStringLiteral("工作表数据意外结束"));
            case XmlScanner::Start:
                startElement(sc);
                break;
            case XmlScanner::End:
                if (sc.depth() < sheetDataDepth)
                    return;  // </sheetData>
                endElement(sc);
                break;
            case XmlScanner::Text:
                readText(sc);
                break;
        }
    }
}

void CellReader::startElement(XmlScanner& sc) {
    const std::string_view ln = sc.localName();
    // A <row> counts only outside a cell and a <c> only once a row is open; v, f and is count only
    // inside a cell, and other elements such as rich-text runs pass unnoticed apart from their
    // <t>.
    if (ln == "row" && !inCell) {
        readRow(sc);
    } else if (ln == "c" && row && !inCell) {
        readCell(sc);
    } else if (inCell && ln == "v") {
        inV = true;
        hasValue = true;
    } else if (inCell && ln == "f") {
        inF = true;
        formulaBegin = sc.tagBegin();
    } else if (inCell && ln == "is") {
        inIs = true;
        hasValue = true;
    } else if (inIs && ln == "rPh") {
        ++phonetic;
    } else if (inIs && ln == "t" && phonetic == 0) {
        inT = true;
    }
}

void CellReader::endElement(XmlScanner& sc) {
    const std::string_view ln = sc.localName();
    // Closing tags are matched by local name only; </f> finishes a formula only if its start was
    // seen in a cell, and </c> closes only an open cell.
    if (ln == "v")
        inV = false;
    else if (ln == "t")
        inT = false;
    else if (ln == "rPh")
        --phonetic;
    else if (ln == "is")
        inIs = false;
    else if (ln == "f" && inF)
        readFormula(sc);
    else if (ln == "c" && inCell)
        finishCell();
}

void CellReader::readText(XmlScanner& sc) {
    // Text is kept only inside <v> or a counted <t>; formula text is skipped here, since
    // readFormula copies the element raw.
    std::string* into = inV ? &valueText : inT ? &inlineText : nullptr;
    if (!into)
        return;
    // CDATA is taken as is; other text has its entities resolved.
    if (sc.isCData())
        into->append(sc.rawText());
    else
        appendUnescaped(*into, sc.rawText());
}

void CellReader::readRow(XmlScanner& sc) {
    bool numbered = false;
    // A row with no r, or an empty one, continues from the previous row: after r="5" it becomes
    // row 6.
    const std::string_view number = sc.attribute("r", &numbered);
    numbered = numbered && !number.empty();
    uint32_t r = numbered ? toUInt(number, 0) : nextRow;
    // A damaged number must not quietly become the next row: its
    // values would land in a row they do not belong to.
    if (r == 0 || r > uint32_t(kMaxRows))
        throw Error(
            QStringLiteral("行号“%1”超出了工作表范围")
                .arg(numbered ? QString::fromUtf8(number.data(), qsizetype(number.size())) : QString::number(r)));
    // A row number not above the previous one marks the sheet for normalise.
    if (!sheet.rows.empty() && sheet.rows.back().index >= r)
        sorted = false;
    // Every <row> element adds an entry, duplicates included; normalise merges them later.
    sheet.rows.emplace_back();
    row = &sheet.rows.back();
    row->index = r;
    nextRow = r + 1;
    nextColumn = 1;
    bool found = false;
    const std::string_view s = sc.attribute("s", &found);
    // The row style is read only when s is present, and customFormat counts only together with it.
    if (found)
        row->style = toUInt(s);
    row->customFormat = isTrue(sc.attribute("customFormat")) && found;
    if (const std::string_view ht = sc.attribute("ht"); !ht.empty())
        row->height = float(toDouble(ht));
    row->customHeight = isTrue(sc.attribute("customHeight"));
    row->hidden = isTrue(sc.attribute("hidden"));
    row->collapsed = isTrue(sc.attribute("collapsed"));
    // Outline levels above 7 are cut to 7.
    row->outline = uint8_t(std::min<uint32_t>(toUInt(sc.attribute("outlineLevel")), 7));
}

void CellReader::readCell(XmlScanner& sc) {
    inCell = true;
    // Every cell starts from a blank Cell so nothing carries over from the previous one.
    current = Cell();
    uint32_t r = 0, c = 0;
    bool addressed = false;
    const std::string_view ref = sc.attribute("r", &addressed);
    addressed = addressed && !ref.empty();
    // A reference naming another row is taken as this row's cell;
    // one off the sheet is refused rather than moved to the next
    // column, where it would pass for another column's value.
    if (!addressed)
        c = nextColumn;
    else if (!parseRef(ref, &r, &c))
        throw Error(
            QStringLiteral("单元格引用“%1”超出了工作表范围").arg(QString::fromUtf8(ref.data(), qsizetype(ref.size()))));
    // Reached by an unaddressed cell that follows the last column.
    if (c > uint32_t(kMaxColumns))
        throw Error(QStringLiteral("列号超出了工作表范围"));
    current.column = c;
    // The next unaddressed cell follows this one: after r="C4" it is column 4.
    nextColumn = c + 1;
    // A missing or unreadable style gives 0.
    current.style = toUInt(sc.attribute("s"));
    type = sc.attribute("t");
    valueText.clear();
    inlineText.clear();
    hasValue = false;
}

// The formula element is kept as written, to be written back as it came.
void CellReader::readFormula(XmlScanner& sc) {
    inF = false;
    // Takes everything from the <f start tag to the end of its closing tag; the cell stores its
    // 1-based position, 0 meaning no formula.
    sheet.formulas.emplace_back(xml.substr(formulaBegin, sc.tagEnd() - formulaBegin));
    current.formula = uint32_t(sheet.formulas.size());
}

void CellReader::finishCell() {
    inCell = false;
    // A cell without <v> or <is> keeps the Empty kind, holding only its style and any formula.
    if (hasValue)
        readValue();
    // A column at or before the previous cell's also marks the sheet for normalise.
    if (!row->cells.empty() && row->cells.back().column >= current.column)
        sorted = false;
    row->cells.push_back(current);
}

// A value the file holds but we cannot read would pass for an empty cell
// and be stored as nothing: the workbook is refused instead, naming where.
void CellReader::readValue() {
    // The t attribute picks the reading: none or "n" a number, "s" a shared-string index, "d" an
    // ISO date, "str" a formula's text, "inlineStr" the inline text, "b" a boolean, "e" the error
    // text; any other type leaves the cell empty.
    if (type.empty() || type == "n") {
        readNumber();
    } else if (type == "s") {
        readSharedString();
    } else if (type == "d") {
        readIsoDate(current, valueText);
    } else if (type == "str") {
        current.kind = CellKind::String;
        // str and inlineStr texts pass through decodeSpreadsheetEscapes before interning; error
        // texts are interned as read.
        current.v.string = pool.intern(decodeSpreadsheetEscapes(valueText));
    } else if (type == "inlineStr") {
        current.kind = CellKind::String;
        current.v.string = pool.intern(decodeSpreadsheetEscapes(inlineText));
    } else if (type == "b") {
        current.kind = CellKind::Boolean;
        // Only "1" or "true" is true; any other text gives false.
        current.v.number = isTrue(valueText) ? 1 : 0;
    } else if (type == "e") {
        current.kind = CellKind::Error;
        current.v.string = pool.intern(valueText);
    }
}

void CellReader::readNumber() {
    if (trimmedXml(valueText).empty())
        return;  // <v/>: some writers mark an empty cell this way.
    // fileNumber refuses anything beyond sign, digits, point and exponent, so such a value throws
    // DamagedCell naming the sheet, the cell and at most 40 characters of the value.
    const std::optional<double> number = fileNumber(valueText);
    if (!number)
        throw DamagedCell(QStringLiteral("工作表“%1”单元格 %2 的数值“%3”不是有效的数字，工作簿已损坏")
                              .arg(sheet.name, cellName(row->index, current.column), shown(valueText)));
    current.kind = CellKind::Number;
    current.v.number = *number;
}

void CellReader::readSharedString() {
    const std::string_view digits = trimmedXml(valueText);
    // The index must be the whole trimmed text and below sst's size: " 3 " is index 3, while "3a"
    // or an index past the table throws DamagedCell.
    uint32_t i = UINT32_MAX;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), i);
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size() || i >= sst.size())
        throw DamagedCell(QStringLiteral("工作表“%1”单元格 %2 引用了不存在的共享字符串 %3，工作簿已损坏")
                              .arg(sheet.name, cellName(row->index, current.column), shown(valueText)));
    current.kind = CellKind::String;
    current.v.string = sst[i];
}

// Rows and cells out of order or repeated (seen in files from small tools)
// are put in order; a later duplicate wins, as it would on screen.
void normalise(SheetImpl& sheet) {
    // Stable sorting keeps duplicates in file order, which decides the winners: rows 3, 1, 3
    // become 1, then the first 3 followed by the second.
    std::stable_sort(sheet.rows.begin(), sheet.rows.end(),
                     [](const Row& a, const Row& b) { return a.index < b.index; });
    std::vector<Row> merged;
    merged.reserve(sheet.rows.size());
    for (Row& r : sheet.rows) {
        // A repeated row adds its cells after the earlier one's; if it carries attributes of its
        // own, they replace the earlier row's while the gathered cells are kept.
        if (!merged.empty() && merged.back().index == r.index) {
            Row& into = merged.back();
            for (Cell& c : r.cells)
                into.cells.push_back(c);
            if (r.hasAttributes()) {
                std::vector<Cell> keep = std::move(into.cells);
                into = std::move(r);
                into.cells = std::move(keep);
            }
        } else {
            merged.push_back(std::move(r));
        }
    }
    for (Row& r : merged) {
        // Cells are sorted the same stable way, so among cells of one column the last in the file
        // comes last and overwrites the others.
        std::stable_sort(r.cells.begin(), r.cells.end(),
                         [](const Cell& a, const Cell& b) { return a.column < b.column; });
        std::vector<Cell> unique;
        for (const Cell& c : r.cells) {
            if (!unique.empty() && unique.back().column == c.column)
                unique.back() = c;
            else
                unique.push_back(c);
        }
        r.cells = std::move(unique);
    }
    sheet.rows = std::move(merged);
}

// Only the active sheet is selected; copies would otherwise arrive grouped.
void writeSelection(pugi::xml_node root, bool active) {
    // Every sheetView loses tabSelected, then gets tabSelected="1" only when this sheet is active;
    // a part without sheetViews is left as is.
    pugi::xml_node views = dom::child(root, "sheetViews");
    if (!views)
        return;
    for (pugi::xml_node v = views.first_child(); v; v = v.next_sibling()) {
        if (dom::localName(v) != "sheetView")
            continue;
        v.remove_attribute("tabSelected");
        if (active)
            v.append_attribute("tabSelected") = "1";
    }
}

// The extent of the cells that hold something ("A1" for an empty sheet).
pugi::xml_node writeDimension(const SheetImpl& sheet, pugi::xml_node root) {
    // Rows and cells are in order after loading, so each row's first and last cells give its
    // column extent; rows holding only a format do not count.
    uint32_t minCol = 0, maxCol = 0;
    for (const Row& r : sheet.rows)
        if (!r.cells.empty()) {
            minCol = minCol ? std::min(minCol, r.cells.front().column) : r.cells.front().column;
            maxCol = std::max(maxCol, r.cells.back().column);
        }
    uint32_t minRow = 0, maxRow = 0;
    for (const Row& r : sheet.rows)
        if (!r.cells.empty()) {
            // The first row with cells gives minRow and the last gives maxRow: cells at B2 and D5
            // give "B2:D5", a single cell at C3 just "C3".
            if (!minRow)
                minRow = r.index;
            maxRow = r.index;
        }
    std::string ref = "A1";
    if (minRow) {
        ref.clear();
        appendColumnLetters(ref, minCol);
        appendUInt(ref, minRow);
        if (minRow != maxRow || minCol != maxCol) {
            ref += ':';
            appendColumnLetters(ref, maxCol);
            appendUInt(ref, maxRow);
        }
    }
    // loadWorksheet removed any dimension read from the file, so this element is fresh; it is
    // returned so it can be taken out again after serializing.
    pugi::xml_node dim = dom::ensureOrderedChild(root, "dimension", kWorksheetOrder, kWorksheetOrderSize);
    dim.append_attribute("ref") = ref.c_str();
    return dim;
}

void writeColumn(pugi::xml_node cols, const ColumnSpan& s, double defaultWidth) {
    // A span with no width of its own gets the default width, and customWidth is written whenever
    // the span has a width.
    pugi::xml_node c = dom::appendChild(cols, "col");
    c.append_attribute("min") = s.min;
    c.append_attribute("max") = s.max;
    // Calc and Excel both want a width on every col element.
    c.append_attribute("width") = s.hasWidth ? s.width : defaultWidth;
    if (s.hasStyle)
        c.append_attribute("style") = s.style;
    if (s.hidden)
        c.append_attribute("hidden") = "1";
    if (s.bestFit)
        c.append_attribute("bestFit") = "1";
    if (s.customWidth || s.hasWidth)
        c.append_attribute("customWidth") = "1";
    if (s.outline)
        c.append_attribute("outlineLevel") = unsigned(s.outline);
    if (s.collapsed)
        c.append_attribute("collapsed") = "1";
}

// <cols>, or nothing when no column differs from the default.
pugi::xml_node writeColumns(const SheetImpl& sheet, pugi::xml_node root) {
    if (sheet.columns.empty())
        return {};
    pugi::xml_node cols = dom::ensureOrderedChild(root, "cols", kWorksheetOrder, kWorksheetOrderSize);
    // The sheet's default pixel width turned into the character unit of the width attribute.
    const double defaultWidth = (sheet.defaultColumnPixels - 5) / 7 + 5.0 / 7;
    // Spans carrying only bestFit or customWidth are not written.
    for (const ColumnSpan& s : sheet.columns)
        if (s.hasWidth || s.hasStyle || s.hidden || s.outline || s.collapsed)
            writeColumn(cols, s, defaultWidth);
    // When no span qualified, the empty <cols> is removed again and nothing is returned, so it is
    // not among the generated elements.
    if (!cols.first_child()) {
        root.remove_child(cols);
        return {};
    }
    return cols;
}

pugi::xml_node writeMergeCells(const SheetImpl& sheet, pugi::xml_node root) {
    if (sheet.merges.empty())
        return {};
    pugi::xml_node mc = dom::ensureOrderedChild(root, "mergeCells", kWorksheetOrder, kWorksheetOrderSize);
    // count holds the number of merged ranges; each range is written by its address text.
    mc.append_attribute("count") = unsigned(sheet.merges.size());
    for (const Range& m : sheet.merges)
        dom::appendChild(mc, "mergeCell").append_attribute("ref") = m.address().toUtf8().constData();
    return mc;
}

// Writes the rows and cells of <sheetData> as text, the fast way: a sheet
// can hold hundreds of thousands of cells.
class SheetDataWriter {
  public:
    // p is the root element's namespace prefix, put in front of every element name; the tags are
    // built once because they are written for every row and cell.
    SheetDataWriter(const SheetImpl& sheet, const std::vector<uint32_t>& remap, const std::string& p)
        : sheet_(sheet),
          pool_(sheet.book->strings),
          remap_(remap),
          p_(p),
          rowOpen_("<" + p + "row r=\""),
          rowClose_("</" + p + "row>"),
          cOpen_("<" + p + "c r=\""),
          cClose_("</" + p + "c>"),
          vOpen_("<" + p + "v>"),
          vClose_("</" + p + "v>") {
        findSharedMasters();
    }

    // Rows with neither cells nor attributes are left out.
    void write(std::string& out) const {
        for (const Row& r : sheet_.rows)
            if (!r.cells.empty() || r.hasAttributes())
                writeRow(out, r);
    }

  private:
    const SheetImpl& sheet_;
    const StringPool& pool_;
    // Maps a string's id in the pool to its index in the shared-string table being saved.
    const std::vector<uint32_t>& remap_;
    const std::string p_;
    const std::string rowOpen_, rowClose_, cOpen_, cClose_, vOpen_, vClose_;
    // si values of shared formulas whose element carries a ref, the ones holding the formula text.
    std::set<std::string> sharedMasters_;
    bool anyShared_ = false;

    // A shared formula whose first cell was overwritten has lost its text;
    // the spreadsheet would call the file damaged, so such cells keep only
    // their last value.
    void findSharedMasters() {
        // A formula counts as shared when its raw text contains "shared"; one such as `<f
        // t="shared" ref="A1:A9" si="0">` adds "0".
        for (const Row& r : sheet_.rows)
            for (const Cell& c : r.cells)
                if (c.formula) {
                    const std::string& f = sheet_.formulas[c.formula - 1];
                    if (f.find("shared") == std::string::npos)
                        continue;
                    anyShared_ = true;
                    if (f.find(" ref=") != std::string::npos)
                        sharedMasters_.insert(sharedIndex(f));
                }
    }

    // An orphan is a shared formula with no ref whose si no master carries; with anyShared_ false
    // the string searches are skipped.
    bool isOrphan(const std::string& f) const {
        return anyShared_ && f.find("shared") != std::string::npos && f.find(" ref=") == std::string::npos &&
               !sharedMasters_.count(sharedIndex(f));
    }

    // The stored formula text, or null when the cell has none or it is an orphan.
    const std::string* keptFormula(const Cell& c) const {
        const std::string* formula = c.formula ? &sheet_.formulas[c.formula - 1] : nullptr;
        return formula && isOrphan(*formula) ? nullptr : formula;
    }

    void writeRow(std::string& out, const Row& r) const {
        out += rowOpen_;
        appendUInt(out, r.index);
        out += '"';
        writeRowAttributes(out, r);
        // A row with attributes but no cells is written self-closing.
        if (r.cells.empty()) {
            out += "/>";
            return;
        }
        out += '>';
        for (const Cell& c : r.cells)
            writeCell(out, r.index, c);
        out += rowClose_;
    }

    static void writeRowAttributes(std::string& out, const Row& r) {
        // The row style is written only with customFormat, so a style read without that flag is
        // not saved.
        if (r.customFormat) {
            appendUIntAttribute(out, "s", r.style);
            out += " customFormat=\"1\"";
        }
        // A height of 0 or below writes no ht; customHeight goes only with a height.
        if (r.height > 0) {
            out += " ht=\"";
            appendNumber(out, double(r.height));
            out += r.customHeight ? "\" customHeight=\"1\"" : "\"";
        }
        if (r.hidden)
            out += " hidden=\"1\"";
        if (r.outline)
            appendUIntAttribute(out, "outlineLevel", r.outline);
        if (r.collapsed)
            out += " collapsed=\"1\"";
    }

    void writeCell(std::string& out, uint32_t rowIndex, const Cell& c) const {
        out += cOpen_;
        appendColumnLetters(out, c.column);
        appendUInt(out, rowIndex);
        out += '"';
        // Style 0 is not written.
        if (c.style)
            appendUIntAttribute(out, "s", c.style);
        const std::string* formula = keptFormula(c);
        switch (c.kind) {
            case CellKind::Empty:
                // An empty cell without a kept formula is self-closing; with one, the formula is
                // written with no cached value.
                if (!formula) {
                    out += "/>";
                    return;
                }
                out += '>';
                out += *formula;
                break;
            case CellKind::Number:
                out += '>';
                // Numbers carry no t attribute and are written in shortest round-trip form.
                openValue(out, formula);
                appendNumber(out, c.v.number);
                out += vClose_;
                break;
            case CellKind::String:
                writeString(out, c, formula);
                break;
            case CellKind::Boolean:
                out += " t=\"b\">";
                openValue(out, formula);
                out += c.v.number != 0 ? '1' : '0';
                out += vClose_;
                break;
            case CellKind::Error:
                out += " t=\"e\">";
                openValue(out, formula);
                appendEscapedText(out, pool_.text(c.v.string));
                out += vClose_;
                break;
        }
        out += cClose_;
    }

    // The formula as it was read, then the opening of the value it last had.
    void openValue(std::string& out, const std::string* formula) const {
        if (formula)
            out += *formula;
        out += vOpen_;
    }

    void writeString(std::string& out, const Cell& c, const std::string* formula) const {
        // A kept formula writes its cached text as t="str"; a cell that never had a formula refers
        // to the shared-string table through remap_; a cell whose orphaned formula was dropped
        // keeps its text inline.
        if (formula) {
            out += " t=\"str\">";
            openValue(out, formula);
            appendEscapedText(out, pool_.text(c.v.string));
            out += vClose_;
        } else if (!c.formula) {
            out += " t=\"s\">";
            out += vOpen_;
            appendUInt(out, remap_[c.v.string]);
            out += vClose_;
        } else {
            // The text of a formula that was dropped above.
            out += " t=\"inlineStr\"><" + p_ + "is><" + p_ + "t xml:space=\"preserve\">";
            appendEscapedText(out, pool_.text(c.v.string));
            out += "</" + p_ + "t></" + p_ + "is>";
        }
    }
};

// The part's text with a placeholder where the rows go; the elements
// generated for this save are taken out of the document again afterwards.
std::string serializeAroundData(SheetImpl& sheet, const std::vector<pugi::xml_node>& generated) {
    pugi::xml_node root = sheet.doc.document_element();
    pugi::xml_node data = dom::ensureOrderedChild(root, "sheetData", kWorksheetOrder, kWorksheetOrderSize);
    // sheetData is empty in the DOM since loadWorksheet replaced it by an empty tag, so the
    // comment is its only child.
    pugi::xml_node marker = data.append_child(pugi::node_comment);
    marker.set_value(kPlaceholder);
    std::string head = dom::serialize(sheet.doc);
    // The marker and the generated elements are removed after serializing, leaving the DOM as
    // loaded for the next save.
    data.remove_child(marker);
    for (pugi::xml_node g : generated)
        root.remove_child(g);
    return head;
}

}  // namespace

std::string newWorksheetXml() {
    // A minimal worksheet part: one sheet view, a default row height, an empty sheetData and page
    // margins.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>"
           "<sheetFormatPr defaultRowHeight=\"13.5\"/><sheetData/>"
           "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
           "</worksheet>";
}

void loadWorksheet(SheetImpl& sheet, const std::string& xml, const std::vector<uint32_t>& sst) {
    CellReader reader{xml, sheet, sst, sheet.book->strings};
    XmlScanner sc(xml);
    // dataBegin and dataEnd bound the first sheetData found, from its start tag to the end of its
    // closing tag; dataTag keeps its name with any prefix.
    size_t dataBegin = std::string::npos, dataEnd = std::string::npos;
    std::string dataTag;
    for (;;) {
        const XmlScanner::Event e = sc.next();
        if (e == XmlScanner::Eof)
            break;
        // Only the first sheetData at depth 2 is read by CellReader; scanning then continues to
        // the end of the part.
        if (e == XmlScanner::Start && sc.depth() == 2 && sc.localName() == "sheetData" &&
            dataBegin == std::string::npos) {
            dataBegin = sc.tagBegin();
            dataTag = std::string(sc.name());
            reader.parseSheetData(sc);
            dataEnd = sc.tagEnd();
        }
    }
    // normalise runs only when some row or cell arrived out of order or repeated.
    if (!reader.sorted)
        normalise(sheet);

    std::string rest;
    // Without sheetData the part is parsed whole; otherwise the rows are cut out and an empty
    // element of the same name left in their place, so the DOM holds no cells.
    if (dataBegin == std::string::npos) {
        rest = xml;
    } else {
        rest.reserve(xml.size() - (dataEnd - dataBegin) + 64);
        rest.append(xml, 0, dataBegin);
        rest += "<" + dataTag + "/>";
        rest.append(xml, dataEnd, std::string::npos);
    }
    dom::parse(sheet.doc, rest, sheet.part);
    pugi::xml_node root = sheet.doc.document_element();
    if (dom::localName(root) != "worksheet")
        throw Error(QStringLiteral("部件 %1 不是工作表").arg(QString::fromStdString(sheet.part)));
    // Makes sure a sheetData exists for serializeAroundData to put the marker in.
    dom::ensureOrderedChild(root, "sheetData", kWorksheetOrder, kWorksheetOrderSize);
    if (pugi::xml_node d = dom::child(root, "dimension"))
        root.remove_child(d);
    if (pugi::xml_node cols = dom::child(root, "cols")) {
        for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
            if (dom::localName(c) != "col")
                continue;
            ColumnSpan span;
            // A missing min gives 1, a missing max gives min, and both are clamped to the sheet:
            // min="5" max="3" becomes the span 5 to 5.
            span.min = std::clamp<uint32_t>(c.attribute("min").as_uint(1), 1, kMaxColumns);
            span.max = std::clamp<uint32_t>(c.attribute("max").as_uint(span.min), span.min, kMaxColumns);
            if (c.attribute("width")) {
                span.hasWidth = true;
                span.width = c.attribute("width").as_double();
            }
            if (c.attribute("style")) {
                span.hasStyle = true;
                span.style = c.attribute("style").as_uint();
            }
            span.customWidth = c.attribute("customWidth").as_bool();
            span.hidden = c.attribute("hidden").as_bool();
            span.bestFit = c.attribute("bestFit").as_bool();
            span.collapsed = c.attribute("collapsed").as_bool();
            span.outline = uint8_t(std::min(c.attribute("outlineLevel").as_uint(), 7u));
            // Spans are taken in ascending order: one starting at or before the previous kept
            // span's max is skipped, the earlier span winning.
            if (!sheet.columns.empty() && sheet.columns.back().max >= span.min)
                continue;  // overlapping: ignored
            sheet.columns.push_back(span);
        }
        // cols, like mergeCells below, leaves the DOM and is rebuilt from the spans on save.
        root.remove_child(cols);
    }
    if (pugi::xml_node mc = dom::child(root, "mergeCells")) {
        for (pugi::xml_node m = mc.first_child(); m; m = m.next_sibling()) {
            if (dom::localName(m) != "mergeCell")
                continue;
            try {
                sheet.merges.push_back(Range::parse(QString::fromUtf8(m.attribute("ref").value())));
            } catch (const Error&) {
                // A merge we cannot read is dropped rather than making the sheet unreadable.
            }
        }
        root.remove_child(mc);
    }
    if (pugi::xml_node f = dom::child(root, "sheetFormatPr")) {
        if (f.attribute("defaultRowHeight"))
            sheet.defaultRowHeight = f.attribute("defaultRowHeight").as_double(15);
        if (f.attribute("defaultColWidth")) {
            const double w = f.attribute("defaultColWidth").as_double();
            // A defaultColWidth in characters becomes pixels: 8.43 gives 256*8.43 + 18 = 2176.08,
            // /256 = 8.50, *7 = 59.50, truncated to 59.
            sheet.defaultColumnPixels = std::trunc(((256 * w + std::trunc(128.0 / 7)) / 256) * 7);
        } else if (f.attribute("baseColWidth")) {
            const double base = f.attribute("baseColWidth").as_double(8);
            // baseColWidth alone: 8 gives (56 + 5) / 8 = 7.625, rounded up to 8, times 8 is 64
            // pixels.
            sheet.defaultColumnPixels = std::ceil((base * 7 + 5) / 8) * 8;
        }
    }
}

std::string saveWorksheet(SheetImpl& sheet, const std::vector<uint32_t>& remap, bool active) {
    pugi::xml_node root = sheet.doc.document_element();
    writeSelection(root, active);
    // Dimension, columns and merges are put into the DOM for this save only; serializeAroundData
    // removes them again.
    std::vector<pugi::xml_node> generated{writeDimension(sheet, root)};
    for (pugi::xml_node n : {writeColumns(sheet, root), writeMergeCells(sheet, root)})
        if (n)
            generated.push_back(n);
    const std::string head = serializeAroundData(sheet, generated);

    const std::string placeholder = std::string("<!--") + kPlaceholder + "-->";
    const size_t at = head.find(placeholder);
    // Throws when the marker cannot be found in the serialized text.
    if (at == std::string::npos)
        throw Error(QStringLiteral("写入工作表时发生内部错误"));

    size_t cellCount = 0;
    for (const Row& r : sheet.rows)
        cellCount += r.cells.size();
    std::string out;
    // Room for about 40 bytes per cell and 24 per row, to limit reallocations.
    out.reserve(head.size() + cellCount * 40 + sheet.rows.size() * 24);
    // The head up to the marker, then the rows, then the rest after the marker.
    out.append(head, 0, at);
    SheetDataWriter(sheet, remap, dom::prefixOf(root)).write(out);
    out.append(head, at + placeholder.size(), std::string::npos);
    return out;
}

}  // namespace xlsx
