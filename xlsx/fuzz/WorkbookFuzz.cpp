// libFuzzer entry: the first byte chooses which part of a small workbook the
// rest replaces. Any input must end in a clean xlsx::Error or a workbook
// whose cells read and whose rendering loads again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "xlsx/BookModel.h"
#include "xlsx/Error.h"

namespace {

// A small package that loads without error: one sheet named A with a print area, a plain and a
// rich-run shared string, a custom number format 164 used by xf 1, a formula cell, a merge, and an
// inline-string cell with no r attribute. Each fuzz input replaces exactly one of these parts.
std::map<std::string, std::string> basePackage() {
    std::map<std::string, std::string> p;
    p["[Content_Types].xml"] =
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>";
    p["_rels/.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    p["xl/workbook.xml"] =
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId1\"/></sheets><definedNames><definedName name=\"_xlnm.Print_Area\" "
        "localSheetId=\"0\">A!$A$1:$B$2</definedName></definedNames></workbook>";
    p["xl/_rels/workbook.xml.rels"] =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>";
    // B1 uses s="1", so it gets the yyyy-mm-dd format. The second cell in row 2 has no reference,
    // so the reader must place it from its position after A2.
    p["xl/worksheets/sheet1.xml"] =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cols><col min=\"1\" max=\"3\" "
        "width=\"12\" customWidth=\"1\"/></cols><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
        "s=\"1\"><v>2.5</v></c></row><row r=\"2\"><c r=\"A2\" t=\"str\"><f>A1</f><v>x</v></c><c t=\"inlineStr\"><is>"
        "<t>i</t></is></c></row></sheetData><mergeCells><mergeCell ref=\"A3:B3\"/></mergeCells></worksheet>";
    p["xl/sharedStrings.xml"] =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si><si><r><t>b</t>"
        "</r></si></sst>";
    p["xl/styles.xml"] =
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts><numFmt "
        "numFmtId=\"164\" formatCode=\"yyyy-mm-dd\"/></numFmts><fonts><font><sz val=\"11\"/></font></fonts><borders>"
        "<border/></borders><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
    return p;
}

// _rels/.rels is not listed, so the package always keeps its entry point to xl/workbook.xml, and
// every mutation reaches the workbook parsers.
const char* kTargets[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",       "xl/styles.xml",
                          "xl/workbook.xml",          "xl/_rels/workbook.xml.rels", "[Content_Types].xml"};

void exercise(xlsx::Workbook::Impl& book) {
    for (auto& ws : book.sheets) {
        xlsx::Worksheet& s = *ws;
        // The caps keep a huge declared used range (say row 1048576) from turning each input into
        // millions of reads.
        const int rows = std::min(s.lastUsedRow(), 64), columns = std::min(s.lastUsedColumn(), 32);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                (void)s.text(r, c);
        (void)s.usedRowCount();
        // The value walk must end, in order, on cells that hold something.
        int walked = 0;
        // previous starts at 0, so the first row must be at least 1 and each later row must be
        // strictly higher. The shared 4096 budget also stops a walk that never returns 0.
        for (int r = s.nextValueRow(0), previous = 0; r && walked < 4096; previous = r, r = s.nextValueRow(r)) {
            if (r <= previous)
                __builtin_trap();
            // A column returned by the walk must lie to the right of the last one, and it must
            // hold a value or a formula; an empty, formula-free cell would mean the index and the
            // cells disagree.
            for (int c = s.nextValueColumn(r, 0), left = 0; c && walked < 4096; left = c, c = s.nextValueColumn(r, c)) {
                if (c <= left || (s.isEmpty(r, c) && !s.hasFormula(r, c)))
                    __builtin_trap();
                ++walked;
            }
        }
        (void)s.area(xlsx::Range(1, 1, 3, 3));
    }
    // These edits run after the reads, so the rendered package that follows must also carry a
    // changed value and a border through to the reload.
    book.sheets.front()->setValue(1, 1, QStringLiteral("007"));
    book.sheets.front()->setBorder(xlsx::Range(1, 1, 2, 2), xlsx::BorderItem::Bottom, xlsx::LineStyle::Continuous,
                                   xlsx::BorderWeight::Thin);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Without a first byte there is nothing to pick a target with.
    if (size < 1)
        return 0;
    auto parts = basePackage();
    // Example: data[0] = 7 gives 7 % 6 = 1, so sharedStrings.xml becomes the remaining size - 1
    // bytes, which may be empty.
    parts[kTargets[data[0] % std::size(kTargets)]] = std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    // Only xlsx::Error counts as an accepted failure. Any other exception escapes to libFuzzer and
    // is reported as a crash.
    try {
        auto book = xlsx::loadParts(std::move(parts), QStringLiteral("fuzz.xlsx"));
        exercise(*book);
        // Rendering runs on the edited book, so the write path sees both the fuzzed content and
        // the changes made in exercise.
        const xlsx::RenderedPackage rendered = xlsx::renderPackage(*book);
        std::map<std::string, std::string> again;
        for (const xlsx::PackagePart& p : rendered.parts)
            again[p.name] = *p.data;
        // What we write must always load again.
        try {
            // The inner catch separates a failure to reload our own output, which traps, from a
            // rejected input, which the outer catch accepts.
            xlsx::loadParts(std::move(again), QStringLiteral("rendered.xlsx"));
        } catch (const xlsx::Error& e) {
            std::fprintf(stderr, "rendered package does not load: %s\n", e.what());
            __builtin_trap();
        }
    } catch (const xlsx::Error&) {
    }
    return 0;
}
