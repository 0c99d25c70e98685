/*
 * Writes an xlsx file without holding whole parts in memory. Each zip entry is a StreamedPart
 * whose produce method libzip pulls through readPart during zip_close, and a SheetPart asks its
 * StreamedSheet for rows, one StreamedRow at a time and in batches. Sheet parts record their row
 * and column counts in SheetResult, which workbook.xml reads for its filter and print-title names,
 * so that part is added after the sheets. Output goes to a temporary file beside the target, which
 * is discarded on failure. Styles are fixed: format 0 is plain and format 1 is bold.
 */
#include "xlsx/StreamedWorkbook.h"

#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "xlsx/Error.h"
#include "xlsx/Packager.h"
#include "xlsx/XmlScanner.h"
#include "xlsx/ZipMessages.h"

namespace xlsx {

namespace {

const char* const kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Text as XML character data, written as the rest of the engine writes it:
// markup escaped, control characters as the spreadsheet's own escapes.
void appendEscaped(std::string& out, const char* s, size_t n) { appendEscapedText(out, std::string_view(s, n)); }

// Converts to UTF-8 first; the byte overload does the escaping.
void appendEscaped(std::string& out, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    appendEscaped(out, utf8.constData(), size_t(utf8.size()));
}

// The same letters as the Range helpers, as a std::string: 27 gives "AA", and 0 gives "".
std::string columnName(int column) {
    std::string name;
    for (int c = column; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), char('A' + (c - 1) % 26));
    return name;
}

// 'name' as a formula names a sheet.
std::string quotedSheet(const QString& name) {
    // Apostrophes are doubled inside the quotes, so Q1's becomes 'Q1''s'. The result is
    // XML-escaped because it goes into a definedName's text.
    QString q = name;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    std::string out = "'";
    appendEscaped(out, q);
    return out + "'";
}

// The whitespace that, at either end of a text, makes it need xml:space="preserve".
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The most characters a cell may hold; longer texts are cut to this.
constexpr int kCellCharacters = 32767;

}  // namespace

// --- StreamedRow --------------------------------------------------------------

void StreamedRow::begin(std::string* out, int row, bool bold) {
    // Each row must be opened with begin and closed with end around its cells. The column count
    // restarts, so the first cell lands in column A.
    out_ = out;
    row_ = row;
    column_ = 0;
    bold_ = bold;
    *out_ += "<row r=\"" + std::to_string(row) + "\">";
}

void StreamedRow::end() { *out_ += "</row>"; }

// Each cell takes the next column, so cells must be added in column order. A bold row puts s="1",
// the bold format from styles(), on every cell.
void StreamedRow::cellStart(const char* type) {
    ++column_;
    *out_ += "<c r=\"";
    *out_ += columnName(column_);
    *out_ += std::to_string(row_);
    *out_ += '"';
    if (bold_)
        *out_ += " s=\"1\"";
    if (type) {
        *out_ += " t=\"";
        *out_ += type;
        *out_ += '"';
    }
    *out_ += '>';
}

void StreamedRow::text(const QByteArray& utf8) {
    // Each character takes at least one UTF-8 byte, so a byte count within the limit cannot exceed
    // it. Longer texts are cut in the QStringView overload and come back here.
    if (utf8.size() > kCellCharacters) {  // possibly more characters than a cell holds
        text(QStringView(QString::fromUtf8(utf8)));
        return;
    }
    cellStart("inlineStr");
    const bool preserve = !utf8.isEmpty() && (isSpace(utf8.front()) || isSpace(utf8.back()));
    *out_ += preserve ? "<is><t xml:space=\"preserve\">" : "<is><t>";
    appendEscaped(*out_, utf8.constData(), size_t(utf8.size()));
    *out_ += "</t></is></c>";
}

// Cuts to the limit in UTF-16 units before encoding.
void StreamedRow::text(QStringView value) { text(value.left(kCellCharacters).toUtf8()); }

void StreamedRow::number(double value) {
    // NaN and infinities are written as an empty text cell instead of a value.
    if (!std::isfinite(value)) {
        text(QByteArray());
        return;
    }
    cellStart(nullptr);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    // The shortest text that reads back as the same number.
    for (int precision = 1; precision <= 17; ++precision) {
        char shorter[32];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, value);
        if (std::strtod(shorter, nullptr) == value) {
            std::memcpy(buffer, shorter, sizeof buffer);
            break;
        }
    }
    *out_ += "<v>";
    *out_ += buffer;
    *out_ += "</v></c>";
}

// Writes nothing; the next cell simply lands one column further right.
void StreamedRow::empty() { ++column_; }

// --- the parts ----------------------------------------------------------------

namespace {

// Filled by a SheetPart while it produces and read by workbook() afterwards.
struct SheetResult {
    int rows = 0;
    int columns = 0;
};

// A part made while libzip reads it.
class StreamedPart {
  public:
    virtual ~StreamedPart() = default;
    // Appends the next piece to `out`; false once the part is complete.
    virtual bool produce(std::string& out) = 0;

    // Bytes produced but not yet handed to libzip start at offset. finished is set once produce
    // returns false; after that, only what remains in pending is read.
    std::string pending;
    size_t offset = 0;
    bool finished = false;
    QString failure;  // why producing failed (libzip only learns that it did)
};

class FixedPart : public StreamedPart {
  public:
    // Builds the whole part in one call and reports it complete at once.
    explicit FixedPart(std::function<std::string()> make) : make_(std::move(make)) {}
    bool produce(std::string& out) override {
        out += make_();
        return false;
    }

  private:
    std::function<std::string()> make_;
};

class SheetPart : public StreamedPart {
  public:
    SheetPart(const StreamedSheet& sheet, bool first, SheetResult& result)
        : sheet_(sheet), first_(first), result_(result) {}

    // The first call writes only the header. Later calls add up to 512 rows, or stop once 64 KiB
    // is buffered, whichever comes first.
    bool produce(std::string& out) override {
        if (!started_) {
            started_ = true;
            head(out);
            return true;
        }
        StreamedRow row;
        // A batch of rows per call keeps the calls few and the piece small.
        for (int n = 0; n < 512 && out.size() < (size_t(1) << 16); ++n) {
            // The probe row goes to a scratch string, so a row beyond the limit is only detected,
            // never written.
            if (result_.rows >= kSheetRowLimit) {
                // One more row would not fit: a caller that splits its rows
                // stops before; anything else is a fault of the caller.
                std::string probe;
                StreamedRow extra;
                extra.begin(&probe, result_.rows + 1, false);
                if (sheet_.nextRow(extra))
                    throw Error(QStringLiteral("单元格（第 %1 行，第 1 列）超出了工作表范围").arg(result_.rows + 1));
                tail(out);
                return false;
            }
            const int r = result_.rows + 1;
            // When nextRow reports no more rows, the row tag that begin already wrote is cut off
            // again at this mark.
            const size_t mark = out.size();
            row.begin(&out, r, sheet_.heading && r == 1);
            if (!sheet_.nextRow(row)) {
                out.resize(mark);
                tail(out);
                return false;
            }
            row.end();
            result_.rows = r;
            // Columns are the larger of the width count and row 1's cell count: 3 widths and 5
            // cells in row 1 give 5. Cells skipped with empty write nothing and are not counted.
            // Cell text is escaped, so "<c " only matches cell tags.
            if (r == 1)
                result_.columns = std::max(int(sheet_.columnWidths.size()), countCells(out, mark));
        }
        return true;
    }

  private:
    static int countCells(const std::string& out, size_t from) {
        int n = 0;
        for (size_t at = out.find("<c ", from); at != std::string::npos; at = out.find("<c ", at + 3))
            ++n;
        return n;
    }

    // Elements go in the order the worksheet schema requires: sheetPr, sheetViews, sheetFormatPr,
    // cols, then sheetData. A heading sheet freezes row 1 and selects A2. Only the first sheet is
    // tab-selected, matching activeTab 0 in workbook().
    void head(std::string& out) const {
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"";
        out += kMain;
        out += "\" xmlns:r=\"";
        out += kRelations;
        out += "\">";
        if (sheet_.landscapeOnePageWide)
            out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
        out += "<sheetViews><sheetView workbookViewId=\"0\"";
        if (first_)
            out += " tabSelected=\"1\"";
        if (sheet_.heading)
            out += "><pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"
                   "<selection pane=\"bottomLeft\" activeCell=\"A2\" sqref=\"A2\"/></sheetView></sheetViews>";
        else
            out += "/></sheetViews>";
        out += "<sheetFormatPr defaultRowHeight=\"15\"/>";
        if (!sheet_.columnWidths.isEmpty()) {
            out += "<cols>";
            for (int c = 0; c < sheet_.columnWidths.size(); ++c) {
                const std::string n = std::to_string(c + 1);
                char width[32];
                // One entry per column, as a single-column 1-based range, with the width to two
                // decimals.
                std::snprintf(width, sizeof width, "%.2f", sheet_.columnWidths[c]);
                out += "<col min=\"" + n + "\" max=\"" + n + "\" width=\"" + width + "\" customWidth=\"1\"/>";
            }
            out += "</cols>";
        }
        out += "<sheetData>";
    }

    // The autofilter covers A1 to the last column and row written, the same range as the
    // _FilterDatabase name in workbook(). A landscape one-page-wide sheet prints on A4 (paper 9),
    // one page across and as many pages down as needed.
    void tail(std::string& out) const {
        out += "</sheetData>";
        if (sheet_.heading && result_.rows > 0 && result_.columns > 0)
            out += "<autoFilter ref=\"A1:" + columnName(result_.columns) + std::to_string(result_.rows) + "\"/>";
        out += "<pageMargins left=\"0.5\" right=\"0.5\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
        if (sheet_.landscapeOnePageWide)
            out += "<pageSetup paperSize=\"9\" orientation=\"landscape\" fitToWidth=\"1\" fitToHeight=\"0\"/>";
        out += "</worksheet>";
    }

    const StreamedSheet& sheet_;
    bool first_;
    SheetResult& result_;
    bool started_ = false;
};

zip_int64_t readPart(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd) {
    auto* part = static_cast<StreamedPart*>(userdata);
    switch (cmd) {
        case ZIP_SOURCE_OPEN:
            return 0;
        case ZIP_SOURCE_READ: {
            try {
                // Produces until len bytes are waiting or the part is finished. The consumed front
                // is erased before each produce, so pending holds little more than one piece.
                while (part->pending.size() - part->offset < len && !part->finished) {
                    part->pending.erase(0, part->offset);
                    part->offset = 0;
                    part->finished = !part->produce(part->pending);
                }
            } catch (const Error& e) {
                part->failure = e.message();
                return -1;
            } catch (const std::exception& e) {
                part->failure = QString::fromLocal8Bit(e.what());
                return -1;
            }
            const size_t n = std::min(size_t(len), part->pending.size() - part->offset);
            std::memcpy(data, part->pending.data() + part->offset, n);
            part->offset += n;
            return zip_int64_t(n);
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            // Only a modification time, the current one, is reported.
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->mtime = time(nullptr);
            st->valid |= ZIP_STAT_MTIME;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR: {
            zip_error_t error;
            // Every failure reaches libzip as an internal error; the real reason is kept in
            // failure.
            zip_error_init_with_code(&error, ZIP_ER_INTERNAL);
            const zip_int64_t n = zip_error_to_data(&error, data, len);
            zip_error_fini(&error);
            return n;
        }
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            // Only these commands are answered; any other gets -1.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

void checkNames(const QList<StreamedSheet>& sheets) {
    if (sheets.isEmpty())
        throw Error(QStringLiteral("工作簿至少需要一张工作表"));
    QSet<QString> seen;
    for (const StreamedSheet& s : sheets) {
        static const QString forbidden = QStringLiteral(":\\/?*[]");
        bool bad = s.name.isEmpty() || s.name.size() > 31;
        for (const QChar c : s.name)
            bad = bad || forbidden.contains(c);
        if (bad || seen.contains(s.name.toLower()))
            throw Error(QStringLiteral("工作表名称无效：%1").arg(s.name));
        seen.insert(s.name.toLower());
    }
}

std::string contentTypes(int sheets) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
    // Sheet parts run sheet1 to sheetN, the same numbering that writeStreamedWorkbook and
    // workbookRelations use.
    for (int i = 1; i <= sheets; ++i)
        out += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
               ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    return out + "</Types>";
}

std::string packageRelations() {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" "
                       "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                       "Target=\"xl/workbook.xml\"/></Relationships>");
}

std::string workbookRelations(int sheets) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // Sheets take rId1 to rIdN in order, and styles takes the next id. workbook() points the sheet
    // at 0-based position i to rId i + 1.
    for (int i = 1; i <= sheets; ++i)
        out += "<Relationship Id=\"rId" + std::to_string(i) +
               "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
               "Target=\"worksheets/sheet" +
               std::to_string(i) + ".xml\"/>";
    out += "<Relationship Id=\"rId" + std::to_string(sheets + 1) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/>";
    return out + "</Relationships>";
}

std::string styles() {
    const std::string font = "<sz val=\"11\"/><name val=\"宋体\"/><family val=\"3\"/><charset val=\"134\"/>";
    // Font 1 and cell format 1 are the bold ones that s="1" on a heading row refers to.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<styleSheet xmlns=\"" + std::string(kMain) +
           "\"><fonts count=\"2\"><font>" + font + "</font><font><b/>" + font +
           "</font></fonts>"
           "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
           "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
           "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
           "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
           "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
           "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/></cellXfs>"
           "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
           "</styleSheet>";
}

// Made after the sheets, when their rows are known (the autofilter's range).
std::string workbook(const QList<StreamedSheet>& sheets, const std::vector<SheetResult>& results) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" +
                      std::string(kMain) + "\" xmlns:r=\"" + kRelations +
                      "\"><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
    for (int i = 0; i < sheets.size(); ++i) {
        out += "<sheet name=\"";
        appendEscaped(out, sheets[i].name);
        // sheetId and r:id both follow the sheets' order, starting at 1.
        out += "\" sheetId=\"" + std::to_string(i + 1) + "\" r:id=\"rId" + std::to_string(i + 1) + "\"/>";
    }
    out += "</sheets><definedNames>";
    for (int i = 0; i < sheets.size(); ++i) {
        const SheetResult& r = results[size_t(i)];
        // Names are made only for heading sheets with rows written: a hidden _FilterDatabase over
        // the autofilter range, and print titles that repeat row 1. localSheetId is the sheet's
        // 0-based position.
        if (!sheets[i].heading || r.rows == 0 || r.columns == 0)
            continue;
        const std::string sheet = quotedSheet(sheets[i].name), local = std::to_string(i);
        out += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + local + "\" hidden=\"1\">" + sheet +
               "!$A$1:$" + columnName(r.columns) + "$" + std::to_string(r.rows) + "</definedName>";
        out += "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"" + local + "\">" + sheet +
               "!$1:$1</definedName>";
    }
    return out + "</definedNames></workbook>";
}

}  // namespace

void writeStreamedWorkbook(const QString& path, const QList<StreamedSheet>& sheets) {
    checkNames(sheets);
    const QString shown = QFileInfo(path).fileName();
    // Written beside the target first, so a failure leaves the old file whole.
    const QString temp = path + QStringLiteral(".saving");
    // Any leftover file at the temporary path is removed first.
    QFile::remove(temp);
    int errorCode = 0;
    zip_t* za = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!za)
        throw Error(QStringLiteral("无法写入“%1”：%2").arg(shown, zipMessage(errorCode)));

    const int n = int(sheets.size());
    // Sized before any SheetPart exists, because each holds a reference to its element; resizing
    // later would leave those references dangling.
    std::vector<SheetResult> results = std::vector<SheetResult>(size_t(n));
    std::vector<std::unique_ptr<StreamedPart>> parts;
    std::vector<std::string> names;
    // Keeps parts and names aligned by index.
    const auto fixed = [&](const std::string& name, std::function<std::string()> make) {
        parts.push_back(std::make_unique<FixedPart>(std::move(make)));
        names.push_back(name);
    };
    fixed("[Content_Types].xml", [n] { return contentTypes(n); });
    fixed("_rels/.rels", [] { return packageRelations(); });
    fixed("xl/_rels/workbook.xml.rels", [n] { return workbookRelations(n); });
    fixed("xl/styles.xml", [] { return styles(); });
    for (int i = 0; i < n; ++i) {
        parts.push_back(std::make_unique<SheetPart>(sheets[i], i == 0, results[size_t(i)]));
        names.push_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
    }
    // Captures by reference and runs only when zip_close writes this last entry, after every sheet
    // has filled its SheetResult.
    fixed("xl/workbook.xml", [&] { return workbook(sheets, results); });

    // Discards the archive and the temporary file, then throws, leaving the target file untouched.
    const auto failWith = [&](const QString& m) {
        zip_discard(za);
        QFile::remove(temp);
        throw Error(QStringLiteral("无法写入“%1”：%2").arg(shown, m));
    };
    for (size_t i = 0; i < parts.size(); ++i) {
        // Parts are read later, during zip_close, so they must outlive it, as this local vector
        // does.
        zip_source_t* src = zip_source_function(za, readPart, parts[i].get());
        if (!src)
            failWith(zipMessage(zip_get_error(za)));
        const zip_int64_t idx = zip_file_add(za, names[i].c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (idx < 0) {
            // A source that zip_file_add rejects still belongs to the caller, so it is freed here.
            zip_source_free(src);
            failWith(zipMessage(zip_get_error(za)));
        }
        // Level 1: sheets of a million rows deflate at several times the
        // speed of the default level for a few percent of size.
        zip_set_file_compression(za, zip_uint64_t(idx), ZIP_CM_DEFLATE, 1);
    }
    // All producing happens inside zip_close, so a part's own failure message is preferred over
    // libzip's generic error.
    if (zip_close(za) != 0) {
        for (const auto& p : parts)
            if (!p->failure.isEmpty())
                failWith(p->failure);
        failWith(zipMessage(zip_get_error(za)));
    }
    // Reached only after zip_close succeeded.
    putWrittenInPlace(temp, path);
}

}  // namespace xlsx
