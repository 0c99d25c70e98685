/*
 * Adds pictures to a sheet's drawing part and counts or copies drawings. ensureDrawing loads the
 * sheet's existing drawing, taking it and its relationships out of the kept parts, or creates an
 * empty one linked through a relationship, a drawing element and a content-type override.
 * addPicture then stores the image as a new media part, turns the placement in points into a
 * two-cell anchor through locate and locateRow, and appends it with the next shape id.
 * pictureCount and copyDrawing use the parsed drawing when there is one and the kept part
 * otherwise.
 */
#include "xlsx/Drawing.h"

#include <QString>
#include <cmath>
#include <optional>

#include "xlsx/BookModel.h"
#include "xlsx/Error.h"
#include "xlsx/XmlDom.h"
#include "xlsx/XmlScanner.h"

namespace xlsx {

namespace {

// The cell (0-based, as the drawing counts) and offset in EMU where a
// distance in points from the sheet's edge falls.
struct Marker {
    long long index = 0, offset = 0;
};

template <typename Size>
Marker locate(double points, Size sizeOf, uint32_t limit) {
    double start = 0;
    for (uint32_t i = 1; i <= limit; ++i) {
        const double size = sizeOf(i);
        if (points < start + size || i == limit)
            return {i - 1, std::llround((points - start) * drawing::kEmuPerPoint)};
        start += size;
    }
    return {};
}

// The same for rows, stepping over each run of rows of the default height at
// once: a picture far down a long sheet then costs the rows that differ, not
// every row above it.
Marker locateRow(const SheetImpl& sheet, double points) {
    constexpr uint32_t maxRows = uint32_t(kMaxRows);
    const double def = sheet.defaultRowHeight;
    double start = 0;
    uint32_t next = 1;  // the first row not yet passed
    // Whether points falls within the next `run` rows of default height from start; k counts whole
    // rows passed. With def 15, start 0, next 1 and points 40: k = 2, index 2, offset 10 x 12700 =
    // 127000.
    auto inDefaultRun = [&](uint32_t run) -> std::optional<Marker> {
        // A default height of zero or less can never hold the point.
        if (def <= 0 || points >= start + run * def)
            return std::nullopt;
        const uint32_t k = uint32_t((points - start) / def);
        return Marker{next - 1 + k, std::llround((points - start - k * def) * drawing::kEmuPerPoint)};
    };
    for (const Row& r : sheet.rows) {
        // Rows already passed or beyond the last allowed row are skipped.
        if (r.index < next || r.index > maxRows)
            continue;
        if (auto m = inDefaultRun(r.index - next))
            return *m;
        // The default-height rows between the previous stored row and this one are passed in one
        // step.
        start += (r.index - next) * def;
        next = r.index;
        const double size = sheet.rowPoints(r.index);
        // A stored row may have its own height, so rowPoints gives its size; the last allowed row
        // takes any point past it.
        if (points < start + size || next == maxRows)
            return {next - 1, std::llround((points - start) * drawing::kEmuPerPoint)};
        start += size;
        ++next;
    }
    // After the last stored row every remaining row has the default height.
    if (auto m = inDefaultRun(maxRows - next))
        return *m;
    // Past all rows the marker clamps to the last one, with an offset that can exceed its height.
    const uint32_t last = def > 0 ? maxRows - next : 0;
    return {next - 1 + last, std::llround((points - start - last * def) * drawing::kEmuPerPoint)};
}

void ensureDrawing(SheetImpl& sheet) {
    // Once loaded or created, the drawing stays parsed in the sheet for the workbook's life.
    if (sheet.drawing)
        return;
    Workbook::Impl& book = *sheet.book;
    sheet.drawing = std::make_unique<pugi::xml_document>();
    if (const Relationship* rel = sheet.rels.firstOfType("drawing")) {
        sheet.drawingPart = resolveTarget(sheet.part, rel->target);
        auto it = book.parts.find(sheet.drawingPart);
        if (it == book.parts.end())
            throw Error(QStringLiteral("工作表“%1”引用的绘图不存在").arg(sheet.name));
        dom::parse(*sheet.drawing, it->second, sheet.drawingPart);
        // The part and its relationships leave book.parts, so from here the sheet's parsed copies
        // are what it holds of them; reserved records the name as taken.
        book.parts.erase(it);
        if (auto r = book.parts.find(relsPartOf(sheet.drawingPart)); r != book.parts.end()) {
            sheet.drawingRels = Relationships::parse(r->second, r->first);
            book.parts.erase(r);
        }
        book.reserved.insert(sheet.drawingPart);
        return;
    }
    // A sheet without a drawing gets a fresh part name and an empty wsDr root.
    sheet.drawingPart = book.freePartName("xl/drawings/drawing", ".xml");
    book.reserved.insert(sheet.drawingPart);
    std::string xml = "<xdr:wsDr xmlns:xdr=\"";
    xml += drawing::kSpreadsheetDrawingNs;
    xml += "\" xmlns:a=\"";
    xml += drawing::kDrawingMainNs;
    xml += "\"/>";
    dom::parse(*sheet.drawing, xml, sheet.drawingPart);
    const std::string id = sheet.rels.add(reltype::kDrawing, relativeTarget(sheet.part, sheet.drawingPart));
    pugi::xml_node root = sheet.doc.document_element();
    const std::string r = dom::namespacePrefix(root, dom::kRelNs, "r");
    // The drawing element is placed by kWorksheetOrder among the worksheet's children and carries
    // the relationship id just added.
    pugi::xml_node d = dom::ensureOrderedChild(root, "drawing", kWorksheetOrder, kWorksheetOrderSize);
    d.append_attribute((r + "id").c_str()) = id.c_str();
    book.types.setOverride(sheet.drawingPart, ctype::kDrawing);
}

unsigned nextShapeId(pugi::xml_node root) {
    // One more than the largest cNvPr id anywhere in the drawing, and at least 1: ids 2 and 5 give
    // 6.
    unsigned id = 1;
    for (const pugi::xpath_node& n : root.select_nodes(".//*[local-name()='cNvPr']"))
        id = std::max(id, n.node().attribute("id").as_uint() + 1);
    return id;
}

}  // namespace

void addPicture(SheetImpl& sheet, const std::string& bytes, const std::string& extension, const Rect& place) {
    Workbook::Impl& book = *sheet.book;
    ensureDrawing(sheet);
    const std::string media = book.freePartName("xl/media/image", "." + extension);
    book.parts[media] = bytes;
    // The default is keyed by extension; any extension other than "png" is declared as JPEG.
    book.types.setDefault(extension, extension == "png" ? "image/png" : "image/jpeg");
    const std::string embed = sheet.drawingRels.add(reltype::kImage, relativeTarget(sheet.drawingPart, media));

    auto colSize = [&](uint32_t c) { return sheet.columnPoints(c); };
    // The from marker comes from the top-left corner and the to marker from the bottom-right; cx
    // and cy keep the exact size as well.
    const Marker fromCol = locate(place.left, colSize, kMaxColumns);
    const Marker fromRow = locateRow(sheet, place.top);
    const Marker toCol = locate(place.left + place.width, colSize, kMaxColumns);
    const Marker toRow = locateRow(sheet, place.top + place.height);
    const long long cx = std::llround(place.width * drawing::kEmuPerPoint);
    const long long cy = std::llround(place.height * drawing::kEmuPerPoint);
    pugi::xml_node root = sheet.drawing->document_element();
    // Scanned once per drawing: a scan per picture made a sheet of a few
    // thousand pictures take seconds.
    if (sheet.nextShapeId == 0)
        sheet.nextShapeId = nextShapeId(root);
    // Post-increment, so the next picture on this sheet gets the following id without another
    // scan.
    const unsigned shapeId = sheet.nextShapeId++;

    // The anchor declares its own namespaces, so it fits any drawing part whatever
    // prefixes its producer chose.
    std::string a;
    a += "<xdr:twoCellAnchor editAs=\"oneCell\" xmlns:xdr=\"";
    a += drawing::kSpreadsheetDrawingNs;
    a += "\" xmlns:a=\"";
    a += drawing::kDrawingMainNs;
    a += "\" xmlns:r=\"";
    a += dom::kRelNs;
    a += "\">";
    auto marker = [&](const char* tag, const Marker& c, const Marker& r) {
        a += std::string("<xdr:") + tag + "><xdr:col>" + std::to_string(c.index) + "</xdr:col><xdr:colOff>" +
             std::to_string(c.offset) + "</xdr:colOff><xdr:row>" + std::to_string(r.index) + "</xdr:row><xdr:rowOff>" +
             std::to_string(r.offset) + "</xdr:rowOff></xdr:" + tag + ">";
    };
    marker("from", fromCol, fromRow);
    marker("to", toCol, toRow);
    // The picture's name number is its shape id minus one.
    a += "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(shapeId) + "\" name=\"Picture " +
         std::to_string(shapeId - 1) +
         "\"/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr>";
    a += "<xdr:blipFill><a:blip r:embed=\"" + embed + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>";
    a += "<xdr:spPr><a:xfrm><a:off x=\"" + std::to_string(std::llround(place.left * drawing::kEmuPerPoint)) +
         "\" y=\"" + std::to_string(std::llround(place.top * drawing::kEmuPerPoint)) + "\"/><a:ext cx=\"" +
         std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>";
    a += "</xdr:twoCellAnchor>";
    pugi::xml_document fragment;
    dom::parse(fragment, a, sheet.drawingPart);
    // The parsed anchor is copied into the drawing's root, its namespace declarations with it.
    root.append_copy(fragment.document_element());
    sheet.touch();
}

int pictureCount(const SheetImpl& sheet) {
    // Counts pic elements at any depth whatever prefix they use.
    auto count = [](pugi::xml_node root) { return int(root.select_nodes(".//*[local-name()='pic']").size()); };
    if (sheet.drawing)
        return count(sheet.drawing->document_element());
    // A drawing not yet loaded is parsed from the kept part into a local document, leaving
    // book.parts and the sheet unchanged.
    const Relationship* rel = sheet.rels.firstOfType("drawing");
    if (!rel)
        return 0;
    auto it = sheet.book->parts.find(resolveTarget(sheet.part, rel->target));
    // A missing drawing part counts as no pictures here, whereas ensureDrawing throws for it.
    if (it == sheet.book->parts.end())
        return 0;
    pugi::xml_document doc;
    dom::parse(doc, it->second, it->first);
    return count(doc.document_element());
}

void copyDrawing(const SheetImpl& from, SheetImpl& to, const std::string& relId) {
    Workbook::Impl& book = *to.book;
    // The copy always gets a new part name of its own.
    to.drawingPart = book.freePartName("xl/drawings/drawing", ".xml");
    book.reserved.insert(to.drawingPart);
    to.drawing = std::make_unique<pugi::xml_document>();
    if (from.drawing) {
        // From a parsed source the document and its relationships are copied as they stand in
        // memory.
        to.drawing->reset(*from.drawing);
        to.drawingRels = from.drawingRels;
    } else {
        // relId names the source's drawing relationship; the kept part is parsed but stays in
        // book.parts for the source sheet.
        const Relationship* rel = from.rels.byId(relId);
        const std::string source = resolveTarget(from.part, rel->target);
        auto it = book.parts.find(source);
        if (it == book.parts.end())
            throw Error(QStringLiteral("工作表“%1”引用的绘图不存在").arg(from.name));
        dom::parse(*to.drawing, it->second, source);
        if (auto r = book.parts.find(relsPartOf(source)); r != book.parts.end())
            to.drawingRels = Relationships::parse(r->second, r->first);
    }
    // The new part gets its own override so the content types declare it.
    book.types.setOverride(to.drawingPart, ctype::kDrawing);
}

}  // namespace xlsx
