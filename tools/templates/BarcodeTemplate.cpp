// The QR card sheet's template: four card columns whose nine rows make a
// square, the card code in the row under each, a page break after every 35
// rows (three card rows) and printing one page wide.
#include <pugixml.hpp>
#include <sstream>

#include "xlsx/Packager.h"
#include "xlsx/Workbook.h"
#include "tools/templates/Templates.h"

namespace templates {

using namespace Qt::StringLiterals;

namespace {

constexpr int kCardColumns[] = {3, 6, 9, 12};
constexpr int kCardRows = 9;
constexpr int kPageRows = 35;
// Up to 4,000 cards on a run of pages; the spreadsheet allows about a thousand breaks.
constexpr int kPageBreaks = 1000;
constexpr const char* kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Column width (characters) whose points equal the nine card rows.
void makeCardsSquare(xlsx::Worksheet& s, int column) {
    const double target = s.area(xlsx::Range(1, column, kCardRows, column)).height;
    double width = 20;
    for (int i = 0; i < 4; ++i) {
        s.setColumnWidth(column, width);
        width *= target / s.area(xlsx::Range(1, column)).width;
    }
    s.setColumnWidth(column, width);
}

pugi::xml_node orderedChild(pugi::xml_node root, const char* name, std::initializer_list<const char*> after) {
    if (pugi::xml_node n = root.child(name))
        return n;
    pugi::xml_node anchor;
    for (const char* a : after)
        if (root.child(a))
            anchor = root.child(a);
    return anchor ? root.insert_child_after(name, anchor) : root.prepend_child(name);
}

// Page set-up the engine does not write: fit to one page wide, fixed breaks.
std::string withPageSetup(const std::string& xml) {
    pugi::xml_document doc;
    doc.load_buffer(xml.data(), xml.size());
    pugi::xml_node root = doc.document_element();
    pugi::xml_node properties = root.child("sheetPr") ? root.child("sheetPr") : root.prepend_child("sheetPr");
    pugi::xml_node fit =
        properties.child("pageSetUpPr") ? properties.child("pageSetUpPr") : properties.append_child("pageSetUpPr");
    fit.append_attribute("fitToPage") = "1";
    const auto before = {"sheetData",        "sheetCalcPr", "sheetProtection", "protectedRanges",
                         "scenarios",        "autoFilter",  "sortState",       "dataConsolidate",
                         "customSheetViews", "mergeCells",  "phoneticPr",      "conditionalFormatting",
                         "dataValidations",  "hyperlinks",  "printOptions"};
    pugi::xml_node margins = orderedChild(root, "pageMargins", before);
    for (auto [k, v] : {std::pair{"left", "0.5"},
                        {"right", "0.5"},
                        {"top", "0.5"},
                        {"bottom", "0.5"},
                        {"header", "0.3"},
                        {"footer", "0.3"}})
        if (!margins.attribute(k))
            margins.append_attribute(k) = v;
    pugi::xml_node setup = orderedChild(root, "pageSetup", {"pageMargins"});
    setup.append_attribute("paperSize") = "9";
    setup.append_attribute("orientation") = "portrait";
    setup.append_attribute("fitToWidth") = "1";
    setup.append_attribute("fitToHeight") = "0";
    pugi::xml_node breaks = orderedChild(root, "rowBreaks", {"pageMargins", "pageSetup", "headerFooter"});
    breaks.append_attribute("count") = kPageBreaks;
    breaks.append_attribute("manualBreakCount") = kPageBreaks;
    for (int i = 1; i <= kPageBreaks; ++i) {
        pugi::xml_node b = breaks.append_child("brk");
        b.append_attribute("id") = i * kPageRows;
        b.append_attribute("max") = 16383;
        b.append_attribute("man") = 1;
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    return out.str();
}

}  // namespace

void writeBarcodeTemplate(const QString& path) {
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& s = book.sheet(1);
    s.setName(u"二维码"_s);
    for (int c = 1; c <= 12; ++c)
        s.setColumnWidth(c, 2);
    for (int c : kCardColumns)
        makeCardsSquare(s, c);
    book.saveAs(path);

    std::map<std::string, std::string> parts = xlsx::readPackage(path);
    std::string& sheet = parts.at("xl/worksheets/sheet1.xml");
    sheet = withPageSetup(sheet);
    std::vector<xlsx::PackagePart> list;
    for (const auto& [name, data] : parts)
        list.push_back({name, &data});
    xlsx::writePackage(path, list);
}

}  // namespace templates
