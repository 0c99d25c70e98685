/*
 * Reads and writes a worksheet's print set-up in its XML. In the sheet it handles the fit-to-page
 * flag, margins, page set-up, odd footer and column breaks; print titles go in the workbook as the
 * defined name _xlnm.Print_Titles, whose localSheetId is the sheet's 0-based position.
 * setPrintLayout writes a PrintLayout and printLayout reads one back. setReadablePrintLayout
 * chooses between fitting all columns to one A4 page width and a fixed scale that keeps text
 * legible, then writes through setPrintLayout. Title ranges are written columns first and rows
 * last, and printLayout's patterns rely on that order.
 */
#include "xlsx/PrintLayout.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "xlsx/BookModel.h"
#include "xlsx/XmlDom.h"

namespace xlsx {

namespace {

constexpr const char* kPrintTitles = "_xlnm.Print_Titles";

// Overwrites the attribute when present and appends it otherwise, so repeated calls never
// duplicate it.
void setAttribute(pugi::xml_node node, const char* name, const char* value) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a)
        a = node.append_attribute(name);
    a = value;
}

// The workbook's definedNames element, created after the sheet list (and
// the few elements the schema puts between them) when missing.
pugi::xml_node definedNames(Workbook::Impl& book, bool create) {
    pugi::xml_node wb = book.workbook.document_element();
    if (pugi::xml_node dn = dom::child(wb, "definedNames"))
        return dn;
    if (!create)
        return {};
    // Checked latest first, so the new element goes after the last of these that is present; with
    // none of them present it is appended.
    pugi::xml_node after = dom::child(wb, "externalReferences");
    if (!after)
        after = dom::child(wb, "functionGroups");
    if (!after)
        after = dom::child(wb, "sheets");
    pugi::xml_node next = after ? after.next_sibling() : pugi::xml_node();
    return next ? dom::insertChildBefore(wb, "definedNames", next) : dom::appendChild(wb, "definedNames");
}

// Finds the print-title name scoped to this sheet; as_int(-1) keeps a workbook-wide name, which
// has no localSheetId, from matching. With create false, a missing definedNames gives a null node
// whose loop runs zero times, so a null node is returned.
pugi::xml_node printTitles(Workbook::Impl& book, int sheet0, bool create) {
    pugi::xml_node dn = definedNames(book, create);
    for (pugi::xml_node n = dn.first_child(); n; n = n.next_sibling())
        if (std::string_view(n.attribute("name").value()) == kPrintTitles &&
            n.attribute("localSheetId").as_int(-1) == sheet0)
            return n;
    if (!create)
        return {};
    pugi::xml_node n = dom::appendChild(dn, "definedName");
    n.append_attribute("name") = kPrintTitles;
    n.append_attribute("localSheetId") = sheet0;
    return n;
}

// Bijective base 26: 28 gives (27 % 26) = 1 → 'B', then column 1 → 'A', so "AB"; 0 or less gives
// an empty string.
QString columnLetters(int column) {
    QString letters;
    for (; column > 0; column = (column - 1) / 26)
        letters.prepend(QChar(u'A' + (column - 1) % 26));
    return letters;
}

// The inverse, for upper-case A–Z only: "AB" → 1 × 26 + 2 = 28.
int columnNumber(QStringView letters) {
    int n = 0;
    for (const QChar c : letters)
        n = n * 26 + (c.unicode() - u'A' + 1);
    return n;
}

// Always quotes the name and doubles any inner apostrophe: Q1's becomes 'Q1''s'.
QString quotedSheetName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}  // namespace

void setPrintLayout(Workbook& book, Worksheet& sheet, const PrintLayout& layout) {
    SheetImpl& s = sheet.impl();
    pugi::xml_node root = s.doc.document_element();
    // A fitToWidth above 0 turns fitToPage on; otherwise fitToPage is set to 0.
    const bool fit = layout.fitToWidth > 0;
    pugi::xml_node pr = dom::ensureOrderedChild(root, "sheetPr", kWorksheetOrder, kWorksheetOrderSize);
    pugi::xml_node fitNode = dom::child(pr, "pageSetUpPr");
    if (!fitNode)
        fitNode = dom::appendChild(pr, "pageSetUpPr");
    setAttribute(fitNode, "fitToPage", fit ? "1" : "0");
    // A printer needs margins beside the set-up; the spreadsheet's defaults.
    pugi::xml_node margins = dom::child(root, "pageMargins");
    // Existing margins are kept; the defaults are written only when the element is absent.
    if (!margins) {
        margins = dom::ensureOrderedChild(root, "pageMargins", kWorksheetOrder, kWorksheetOrderSize);
        for (const auto& [name, value] : {std::pair{"left", "0.7"},
                                          {"right", "0.7"},
                                          {"top", "0.75"},
                                          {"bottom", "0.75"},
                                          {"header", "0.3"},
                                          {"footer", "0.3"}})
            setAttribute(margins, name, value);
    }
    pugi::xml_node setup = dom::ensureOrderedChild(root, "pageSetup", kWorksheetOrder, kWorksheetOrderSize);
    setAttribute(setup, "orientation", layout.landscape ? "landscape" : "portrait");
    // Both fit counts are written on every call, whatever fitToPage says.
    setAttribute(setup, "fitToWidth", std::to_string(layout.fitToWidth).c_str());
    setAttribute(setup, "fitToHeight", std::to_string(layout.fitToHeight).c_str());
    // A paper size of 0 or less leaves any earlier paperSize in place, while a scale of 0 or less
    // removes the attribute.
    if (layout.paperSize > 0)
        setAttribute(setup, "paperSize", std::to_string(layout.paperSize).c_str());
    if (layout.scale > 0)
        setAttribute(setup, "scale", std::to_string(layout.scale).c_str());
    else
        setup.remove_attribute("scale");
    // An empty footer leaves any existing odd footer unchanged.
    if (!layout.footer.isEmpty()) {
        pugi::xml_node hf = dom::ensureOrderedChild(root, "headerFooter", kWorksheetOrder, kWorksheetOrderSize);
        pugi::xml_node footer = dom::child(hf, "oddFooter");
        if (!footer)
            footer = dom::appendChild(hf, "oddFooter");
        footer.text().set(layout.footer.toUtf8().constData());
    }
    // Earlier column breaks are always removed, so the layout's list replaces them and an empty
    // list leaves none.
    if (pugi::xml_node old = dom::child(root, "colBreaks"))
        root.remove_child(old);
    if (!layout.breakAfterColumns.isEmpty()) {
        pugi::xml_node breaks = dom::ensureOrderedChild(root, "colBreaks", kWorksheetOrder, kWorksheetOrderSize);
        // count and manualBreakCount both equal the number of breaks, and each brk's id is the
        // column number given.
        setAttribute(breaks, "count", std::to_string(layout.breakAfterColumns.size()).c_str());
        setAttribute(breaks, "manualBreakCount", std::to_string(layout.breakAfterColumns.size()).c_str());
        for (int column : layout.breakAfterColumns) {
            pugi::xml_node brk = dom::appendChild(breaks, "brk");
            brk.append_attribute("id") = column;
            brk.append_attribute("max") = 1048575;
            brk.append_attribute("man") = 1;
        }
    }

    Workbook::Impl& b = book.impl();
    // Turns indexOf's position into the 0-based localSheetId used by the defined name.
    const int sheet0 = book.indexOf(sheet) - 1;
    // A range counts only when its first is above 0 and its last is not below the first; a layout
    // with neither range removes the sheet's print titles.
    const bool titleRows = layout.titleFirstRow > 0 && layout.titleLastRow >= layout.titleFirstRow;
    const bool titleColumns = layout.titleFirstColumn > 0 && layout.titleLastColumn >= layout.titleFirstColumn;
    if (titleRows || titleColumns) {
        QStringList parts;
        if (titleColumns)
            parts << QStringLiteral("%1!$%2:$%3")
                         .arg(quotedSheetName(sheet.name()), columnLetters(layout.titleFirstColumn),
                              columnLetters(layout.titleLastColumn));
        if (titleRows)
            parts << QStringLiteral("%1!$%2:$%3")
                         .arg(quotedSheetName(sheet.name()))
                         .arg(layout.titleFirstRow)
                         .arg(layout.titleLastRow);
        // For sheet Data with columns 1–2 and rows 1–3, this sets 'Data'!$A:$B,'Data'!$1:$3.
        printTitles(b, sheet0, true).text().set(parts.join(u',').toUtf8().constData());
    } else if (pugi::xml_node n = printTitles(b, sheet0, false)) {
        n.parent().remove_child(n);
    }
    s.touch();
}

double printedWidth(const Worksheet& sheet, int firstColumn, int lastColumn) {
    constexpr double kPointsPerPixel = 0.75;
    double points = 0;
    for (int c = firstColumn; c <= lastColumn; ++c)
        points += (sheet.columnWidth(c) * 7 + 5) * kPointsPerPixel;
    return points;
}

double a4PrintableWidth(bool landscape) {
    constexpr double kA4Long = 841.9, kA4Short = 595.3;  // points
    // Left plus right margin of 0.7 inch at 72 points per inch is 100.8 pt, leaving 494.5 pt in
    // portrait and 741.1 pt in landscape.
    constexpr double kMargins = 2 * 0.7 * 72;            // the default left and right margins
    return (landscape ? kA4Long : kA4Short) - kMargins;
}

int setReadablePrintLayout(Workbook& book, Worksheet& sheet, PrintLayout layout, int firstColumn, int lastColumn,
                           double smallestFont, double smallestPrinted) {
    layout.paperSize = kPaperA4;
    layout.footer = QString::fromUtf8(kPageNumberFooter);
    const double width = printedWidth(sheet, firstColumn, lastColumn);
    // fitted is the percent scale at which the columns just fill the printable width; readable is
    // the least scale that prints smallestFont at smallestPrinted points.
    const int fitted = width > 0 ? int(a4PrintableWidth(layout.landscape) / width * 100) : 100;
    const int readable = int(std::ceil(smallestPrinted / smallestFont * 100));
    int scale = 100;
    // With smallestFont 10 and smallestPrinted 8, readable is 80. At 600 pt of columns in
    // portrait, fitted is int(494.5 / 600 × 100) = 82, so the sheet is fitted one page wide and 82
    // is returned. At 700 pt, fitted is 70, so a fixed scale of 80 is used and title columns are
    // kept, since they are cleared only when fitting.
    if (fitted >= readable) {
        layout.fitToWidth = 1;
        layout.fitToHeight = 0;
        layout.scale = 0;
        layout.titleFirstColumn = layout.titleLastColumn = 0;
        // A narrow sheet gives a fitted value above 100; the returned scale is held at 100 then.
        scale = std::min(fitted, 100);
    } else {
        layout.fitToWidth = 0;
        layout.fitToHeight = 0;
        layout.scale = readable;
        scale = readable;
    }
    setPrintLayout(book, sheet, layout);
    return scale;
}

PrintLayout printLayout(Workbook& book, const Worksheet& sheet) {
    PrintLayout out;
    pugi::xml_node root = sheet.impl().doc.document_element();
    // Missing elements are null nodes whose attributes read as false, 0 or empty, so a sheet
    // without any set-up reads back as zeros.
    const bool fit = dom::child(dom::child(root, "sheetPr"), "pageSetUpPr").attribute("fitToPage").as_bool();
    pugi::xml_node setup = dom::child(root, "pageSetup");
    out.landscape = std::string_view(setup.attribute("orientation").value()) == "landscape";
    out.paperSize = setup.attribute("paperSize").as_int(0);
    out.scale = setup.attribute("scale").as_int(0);
    out.footer = QString::fromUtf8(dom::child(dom::child(root, "headerFooter"), "oddFooter").text().get());
    for (pugi::xml_node brk : dom::child(root, "colBreaks").children())
        out.breakAfterColumns << brk.attribute("id").as_int();
    // Fit counts are read only when fitToPage is on, and default to 1 when their attributes are
    // missing.
    if (fit) {
        out.fitToWidth = setup.attribute("fitToWidth").as_int(1);
        out.fitToHeight = setup.attribute("fitToHeight").as_int(1);
    }
    if (pugi::xml_node n = printTitles(book.impl(), book.indexOf(sheet) - 1, false)) {
        const QString titles = QString::fromUtf8(n.text().get());
        // Rows are matched at the end of the text, where setPrintLayout puts them; column letters
        // never match \d.
        static const QRegularExpression rows(QStringLiteral("\\$(\\d+):\\$(\\d+)$"));
        const QRegularExpressionMatch m = rows.match(titles);
        if (m.hasMatch()) {
            out.titleFirstRow = m.captured(1).toInt();
            out.titleLastRow = m.captured(2).toInt();
        }
        // The letter pair must end at a comma or at the end of the text.
        static const QRegularExpression columns(QStringLiteral("!\\$([A-Z]+):\\$([A-Z]+)(,|$)"));
        const QRegularExpressionMatch c = columns.match(titles);
        if (c.hasMatch()) {
            out.titleFirstColumn = columnNumber(c.capturedView(1));
            out.titleLastColumn = columnNumber(c.capturedView(2));
        }
    }
    return out;
}

}  // namespace xlsx
