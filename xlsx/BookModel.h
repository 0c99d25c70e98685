#pragma once
// The engine's in-memory model of a workbook, shared by the part readers and
// writers. Not for use outside the engine: callers use Workbook.h.
#include <pugixml.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "xlsx/ContentTypes.h"
#include "xlsx/Error.h"
#include "xlsx/Packager.h"
#include "xlsx/Relationships.h"
#include "xlsx/SharedStrings.h"
#include "xlsx/Styles.h"
#include "xlsx/Workbook.h"

namespace xlsx {

enum class CellKind : uint8_t { Empty, Number, String, Boolean, Error };

// 24 bytes a cell: a half-million-cell sheet stays around 12 MB.
struct Cell {
    uint32_t column = 0;
    uint32_t style = 0;    // index of the cell format
    uint32_t formula = 0;  // 1 + index into SheetImpl::formulas; 0 = none
    CellKind kind = CellKind::Empty;
    union {
        double number;
        uint32_t string;  // pool index of a text or an error text
    } v{0.0};
};

struct Row {
    uint32_t index = 0;
    uint32_t style = 0;  // meaningful when customFormat
    float height = 0;    // points; 0 = the sheet's default
    bool customFormat = false, customHeight = false, hidden = false, collapsed = false;
    uint8_t outline = 0;
    std::vector<Cell> cells;  // sorted by column

    bool hasAttributes() const { return customFormat || height > 0 || hidden || outline || collapsed; }
};

struct ColumnSpan {
    uint32_t min = 1, max = 1;
    double width = 0;  // stored width (characters plus padding); 0 = unset
    uint32_t style = 0;
    bool hasWidth = false, customWidth = false, hidden = false, bestFit = false, collapsed = false, hasStyle = false;
    uint8_t outline = 0;
};

struct SheetImpl {
    Workbook::Impl* book = nullptr;
    QString name;
    std::string state;  // "", "hidden" or "veryHidden"
    uint32_t sheetId = 0;
    std::string relId;                // its relationship id in the workbook ("" until saved once)
    std::string part;                 // its part name
    std::vector<Row> rows;            // sorted by index
    std::vector<ColumnSpan> columns;  // sorted, not overlapping
    std::vector<Range> merges;
    std::vector<std::string> formulas;  // raw <f> elements as read
    pugi::xml_document doc;             // the part without sheetData content, cols, mergeCells, dimension
    Relationships rels;
    // The drawing part, once pictures are added (kept parsed while the workbook lives).
    std::string drawingPart;
    std::unique_ptr<pugi::xml_document> drawing;
    Relationships drawingRels;
    unsigned nextShapeId = 0;  // 0 until the drawing is first scanned for its largest id
    double defaultRowHeight = 15;
    double defaultColumnPixels = 64;

    Row* findRow(uint32_t r);
    const Row* findRow(uint32_t r) const;
    Row& row(uint32_t r);
    const Cell* findCell(uint32_t r, uint32_t c) const;
    Cell* findCell(uint32_t r, uint32_t c);
    // The cell, created when missing with the format of its row or column.
    Cell& cell(uint32_t r, uint32_t c);
    uint32_t columnStyle(uint32_t c) const;
    const ColumnSpan* findColumn(uint32_t c) const;
    ColumnSpan& column(uint32_t c);  // splits spans so that one covers c alone
    double columnPoints(uint32_t c) const;
    double rowPoints(uint32_t r) const;
    void touch();
};

struct Workbook::Impl {
    QString path;
    bool readOnly = false;
    bool dirty = false;
    std::vector<std::unique_ptr<Worksheet>> sheets;
    int active = 0;  // 0-based
    StringPool strings;
    Styles styles;
    std::string stylesPart = "xl/styles.xml";
    std::string sharedStringsPart = "xl/sharedStrings.xml";
    pugi::xml_document workbook;
    std::string workbookPart = "xl/workbook.xml";
    Relationships workbookRels;
    ContentTypes types;
    std::map<std::string, std::string> parts;   // parts kept as they were read
    std::set<std::string> reserved;             // part names taken by sheets and drawings
    std::map<std::string, int> lastPartNumber;  // per stem and extension, where freePartName looks on
    bool date1904 = false;

    SheetImpl& sheetImpl(int index0) { return sheets[size_t(index0)]->impl(); }
    std::string freePartName(const std::string& stem, const std::string& extension);
    std::unique_ptr<Worksheet> makeSheet();
};

// A cell whose value is in the file but cannot be read (a shared string that
// does not exist, a number that is none). Its message is complete, naming the
// sheet and the cell, and goes to the person as it is.
class DamagedCell : public Error {
  public:
    using Error::Error;
};

// Worksheet part reading and writing (WorksheetPart.cpp).
void loadWorksheet(SheetImpl& sheet, const std::string& xml, const std::vector<uint32_t>& sharedStrings);
std::string newWorksheetXml();
std::string saveWorksheet(SheetImpl& sheet, const std::vector<uint32_t>& stringRemap, bool active);
// The order the child elements of a worksheet must keep; elements we add
// (dimension, cols, mergeCells, drawing...) are placed by it.
extern const std::string_view kWorksheetOrder[];
extern const size_t kWorksheetOrderSize;

// Drawing part (Drawing.cpp).
void addPicture(SheetImpl& sheet, const std::string& bytes, const std::string& extension, const Rect& place);
int pictureCount(const SheetImpl& sheet);
void copyDrawing(const SheetImpl& from, SheetImpl& to, const std::string& relId);

// Package (WorkbookPart.cpp).
std::unique_ptr<Workbook::Impl> loadPackage(const QString& path);
// The same from parts already in memory; `file` names them in messages.
std::unique_ptr<Workbook::Impl> loadParts(std::map<std::string, std::string> parts, const QString& file);
std::unique_ptr<Workbook::Impl> newPackage();
void savePackage(Workbook::Impl& book, const QString& path);
// The parts a save writes, in order (`parts` points into `generated` and the book).
struct RenderedPackage {
    std::map<std::string, std::string> generated;
    std::vector<PackagePart> parts;
};
RenderedPackage renderPackage(Workbook::Impl& book);
// Defined names follow sheets around (WorkbookPart.cpp).
void definedNamesSheetRemoved(Workbook::Impl& book, int index0);
void definedNamesSheetCopied(Workbook::Impl& book, int from0, int to0, const QString& newName);
void definedNamesSheetRenamed(Workbook::Impl& book, const QString& oldName, const QString& newName);

// Legacy .xls through our own reading of its records (LegacyXls.cpp, BiffCells.cpp).
std::unique_ptr<Workbook::Impl> loadLegacyXls(const QString& path);

// Value text for a number ("42", "0.1", up to 15 significant digits).
QString numberText(double value);
// The number a typed text stands for, when it reads as one.
std::optional<double> typedNumber(const QString& text);

}  // namespace xlsx
