#include "xlsx/PrintLayout.h"

#include <QRegularExpression>

#include "xlsx/BookModel.h"
#include "xlsx/XmlDom.h"

namespace xlsx {

namespace {

constexpr const char* kPrintTitles = "_xlnm.Print_Titles";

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
    pugi::xml_node after = dom::child(wb, "externalReferences");
    if (!after)
        after = dom::child(wb, "functionGroups");
    if (!after)
        after = dom::child(wb, "sheets");
    pugi::xml_node next = after ? after.next_sibling() : pugi::xml_node();
    return next ? dom::insertChildBefore(wb, "definedNames", next) : dom::appendChild(wb, "definedNames");
}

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

QString quotedSheetName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

}  // namespace

void setPrintLayout(Workbook& book, Worksheet& sheet, const PrintLayout& layout) {
    SheetImpl& s = sheet.impl();
    pugi::xml_node root = s.doc.document_element();
    const bool fit = layout.fitToWidth > 0;
    pugi::xml_node pr = dom::ensureOrderedChild(root, "sheetPr", kWorksheetOrder, kWorksheetOrderSize);
    pugi::xml_node fitNode = dom::child(pr, "pageSetUpPr");
    if (!fitNode)
        fitNode = dom::appendChild(pr, "pageSetUpPr");
    setAttribute(fitNode, "fitToPage", fit ? "1" : "0");
    // A printer needs margins beside the set-up; the spreadsheet's defaults.
    pugi::xml_node margins = dom::child(root, "pageMargins");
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
    setAttribute(setup, "fitToWidth", std::to_string(layout.fitToWidth).c_str());
    setAttribute(setup, "fitToHeight", std::to_string(layout.fitToHeight).c_str());

    Workbook::Impl& b = book.impl();
    const int sheet0 = book.indexOf(sheet) - 1;
    if (layout.titleFirstRow > 0 && layout.titleLastRow >= layout.titleFirstRow) {
        const QString rows = QStringLiteral("%1!$%2:$%3")
                                 .arg(quotedSheetName(sheet.name()))
                                 .arg(layout.titleFirstRow)
                                 .arg(layout.titleLastRow);
        printTitles(b, sheet0, true).text().set(rows.toUtf8().constData());
    } else if (pugi::xml_node n = printTitles(b, sheet0, false)) {
        n.parent().remove_child(n);
    }
    s.touch();
}

PrintLayout printLayout(Workbook& book, const Worksheet& sheet) {
    PrintLayout out;
    pugi::xml_node root = sheet.impl().doc.document_element();
    const bool fit = dom::child(dom::child(root, "sheetPr"), "pageSetUpPr").attribute("fitToPage").as_bool();
    pugi::xml_node setup = dom::child(root, "pageSetup");
    out.landscape = std::string_view(setup.attribute("orientation").value()) == "landscape";
    if (fit) {
        out.fitToWidth = setup.attribute("fitToWidth").as_int(1);
        out.fitToHeight = setup.attribute("fitToHeight").as_int(1);
    }
    if (pugi::xml_node n = printTitles(book.impl(), book.indexOf(sheet) - 1, false)) {
        static const QRegularExpression rows(QStringLiteral("\\$(\\d+):\\$(\\d+)$"));
        const QRegularExpressionMatch m = rows.match(QString::fromUtf8(n.text().get()));
        if (m.hasMatch()) {
            out.titleFirstRow = m.captured(1).toInt();
            out.titleLastRow = m.captured(2).toInt();
        }
    }
    return out;
}

}  // namespace xlsx
