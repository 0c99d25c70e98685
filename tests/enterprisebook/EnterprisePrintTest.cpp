// The enterprise workbook on paper: every sheet on A4 with page numbers in
// its own orientation, its text never printed below 8 pt, the lists'
// headings on every page, captions and codes whole in their columns,
// captions, values and statistics ruled. When LibreOffice is installed the
// written workbook is also printed to PDF (and each page to a picture under
// build/test-output/enterprise-print/ for a person to look at) and the
// printed pages are measured.
#include <pugixml.hpp>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include "enterprisebook/EnterpriseLists.h"
#include "enterprisebook/EnterpriseSheets.h"
#include "enterprisebook/EnterpriseStatistics.h"
#include "enterprisebook/EnterpriseWorkbook.h"
#include "enterprisebook/QrCards.h"
#include "tests/enterprisebook/CardsFixture.h"
#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"

using namespace cardstest;

namespace {

// Fixture for the print checks; each test writes its own workbook under its own name from the same
// whole-enterprise data, so no test reads a file that another test made.
class EnterprisePrintTest : public entrytest::EntryTest {
  protected:
    // Two storage areas: the second area sheet is a copy made by the export,
    // which must print like the template's own.
    QString writeWorkbook(const QString& name) {
        // Plants the whole enterprise before writing: its two storage areas are what yield the
        // sheets 库区汇总表-001 and -002 that the cases below expect.
        wholeEnterprise(c);
        const QString out = output(name);
        enterprisebook::writeEnterpriseWorkbook(c, kCode, home.file(u"template"_s), out);
        return out;
    }
};

// The width a text needs in a column measured in digit widths: a Chinese
// character is two digits wide.
double neededWidth(const QString& text) {
    // Counts UTF-16 units, one per QChar, so a character outside the Basic Multilingual Plane
    // counts as two units of its own kind. Example: "企业名称：" is five units, all at or above 0x2E80
    // (the full-width colon is U+FF1A), giving 10.
    double width = 0;
    for (const QChar ch : text)
        width += ch.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

// The sides of a cell that carry a line, read from the written package:
// "LTRB" order, e.g. "LTRB" for a boxed cell, "B" for an underlined one.
class RuledCells {
  public:
    // Unzips the whole package once; later lookups parse parts from this map. Loading throws
    // through map::at if the package lacks one of these parts.
    explicit RuledCells(const QString& path) : parts_(wbtest::readZip(path)) {
        load(styles_, "xl/styles.xml");
        load(workbook_, "xl/workbook.xml");
        load(rels_, "xl/_rels/workbook.xml.rels");
    }

    // Resolves the cell's style index, then the style's borderId, then that border's four
    // children. A cell absent from the sheet reads as style 0 through pugixml's empty attribute. A
    // side counts as ruled when its style attribute is not empty.
    QString sides(const QString& sheet, int row, int column) {
        pugi::xml_document& doc = sheetDoc(sheet);
        const std::string ref = cellRef(row, column);
        // Matches on local-name() so that the namespace the writer used for the sheet does not
        // matter.
        const pugi::xml_node cell = doc.select_node(("//*[local-name()='c'][@r='" + ref + "']").c_str()).node();
        const int xf = cell.attribute("s").as_int(0);
        const pugi::xml_node cellXfs = styles_.select_node("//*[local-name()='cellXfs']").node();
        int i = 0, borderId = 0;
        // Style and border ids are positions among the children, so the loop counts siblings until
        // it reaches the wanted index. An index past the end leaves the default 0 or an empty
        // border, which yields "".
        for (pugi::xml_node x : cellXfs.children())
            if (i++ == xf)
                borderId = x.attribute("borderId").as_int(0);
        const pugi::xml_node borders = styles_.select_node("//*[local-name()='borders']").node();
        pugi::xml_node border;
        i = 0;
        for (pugi::xml_node b : borders.children())
            if (i++ == borderId)
                border = b;
        QString out;
        for (const auto& [side, letter] : {std::pair{"left", 'L'}, {"top", 'T'}, {"right", 'R'}, {"bottom", 'B'}})
            if (*border.child(side).attribute("style").value())
                out += QLatin1Char(letter);
        return out;
    }

  private:
    std::map<std::string, std::string> parts_;
    pugi::xml_document styles_, workbook_, rels_;
    std::map<QString, pugi::xml_document> sheets_;

    void load(pugi::xml_document& doc, const std::string& part) { doc.load_string(parts_.at(part).c_str()); }

    // Converts to bijective base-26 column letters. Example: column 28 gives (27 % 26) = 1, 'B',
    // then column 27 / 26 = 1 gives 'A', so row 5 becomes "AB5". Column 26 gives 'Z', not "A@".
    static std::string cellRef(int row, int column) {
        std::string letters;
        for (; column > 0; column = (column - 1) / 26)
            letters.insert(letters.begin(), char('A' + (column - 1) % 26));
        return letters + std::to_string(row);
    }

    // Parses each sheet at most once and keeps it in sheets_; the returned reference stays valid
    // because std::map does not move its elements on insert.
    pugi::xml_document& sheetDoc(const QString& name) {
        auto it = sheets_.find(name);
        if (it != sheets_.end())
            return it->second;
        std::string id;
        // Maps the display name to the relationship id through workbook.xml. The attribute is read
        // with the literal "r:" prefix.
        for (pugi::xpath_node s : workbook_.select_nodes("//*[local-name()='sheet']"))
            if (QString::fromUtf8(s.node().attribute("name").value()) == name)
                id = s.node().attribute("r:id").value();
        std::string target;
        for (pugi::xml_node r : rels_.document_element().children())
            if (id == r.attribute("Id").value())
                target = r.attribute("Target").value();
        pugi::xml_document& doc = sheets_[name];
        // A relationship target is either absolute ("/xl/worksheets/sheet1.xml", with the leading
        // slash dropped) or relative to xl/ ("worksheets/sheet1.xml", prefixed).
        load(doc, target.rfind("/xl/", 0) == 0 ? target.substr(1) : "xl/" + target);
        return doc;
    }
};

TEST_F(EnterprisePrintTest, EverySheetPrintsInItsOrientationWithTheListHeadingsOnEveryPage) {
    const QString path = writeWorkbook(u"enterprise-print-setup.xlsx"_s);
    xlsx::Workbook book = xlsx::Workbook::open(path);
    struct Case {
        QString sheet;
        bool landscape;
        int titleLastRow;  // rows 1..this repeat on every page; 0 none
    };
    // A list's heading row is the row just above its first data row; those rows are what must
    // repeat at the top of each printed page.
    const int positionHeading = enterprisebook::listSheets()[0].firstRow - 1;
    const int warehouseHeading = enterprisebook::listSheets()[1].firstRow - 1;
    const int tankHeading = enterprisebook::listSheets()[2].firstRow - 1;
    const Case cases[] = {
        {u"企业汇总表"_s, true, 0},
        {u"库区汇总表-001"_s, true, 0},
        {u"库区汇总表-002"_s, true, 0},  // the copy the export made
        {u"货位油罐清单"_s, false, positionHeading},
        {u"仓房清单"_s, true, warehouseHeading},
        {u"油罐清单"_s, true, tankHeading},
    };
    // Equal counts mean every sheet of the workbook is covered by exactly one case below.
    ASSERT_EQ(book.sheetCount(), int(std::size(cases)));
    for (const Case& t : cases) {
        SCOPED_TRACE(t.sheet.toStdString());
        const xlsx::PrintLayout layout = xlsx::printLayout(book, book.sheet(t.sheet));
        EXPECT_EQ(layout.landscape, t.landscape);
        EXPECT_EQ(layout.fitToHeight, 0);  // as many pages down as the lines need
        // A sheet with repeated headings repeats rows 1 through its heading row; a sheet without
        // them has first and last title row 0.
        EXPECT_EQ(layout.titleFirstRow, t.titleLastRow ? 1 : 0);
        EXPECT_EQ(layout.titleLastRow, t.titleLastRow);
    }
}

TEST_F(EnterprisePrintTest, CaptionsAndCodesShowWholeInTheirColumns) {
    const QString path = writeWorkbook(u"enterprise-print-widths.xlsx"_s);
    xlsx::Workbook book = xlsx::Workbook::open(path);
    // Every caption of the facility sheets ("企业名称：", "接收能力_铁路（吨/小时）：", ...).
    for (const QString& name : {u"企业汇总表"_s, u"库区汇总表-001"_s}) {
        xlsx::Worksheet& s = book.sheet(name);
        int captions = 0;
        // Starts at row 2 so that the sheet's title in row 1 is never taken for a caption;
        // captions are recognised by their trailing full-width colon.
        for (int row = 2; row <= s.lastUsedRow(); ++row)
            for (int column = 1; column <= s.lastUsedColumn(); ++column) {
                const QString text = s.text(row, column);
                if (!text.endsWith(u"："_s))
                    continue;
                ++captions;
                EXPECT_GE(s.columnWidth(column), neededWidth(text))
                    << name.toStdString() << " " << text.toStdString() << " in column " << column;
            }
        // The lower bound makes sure the scan actually met the captions, so the width checks
        // cannot pass by finding nothing.
        EXPECT_GT(captions, 40) << name.toStdString();
    }
    // Every code on the list sheets, the 20-character cargo position code above all.
    int codes = 0, longest = 0;
    for (int i = 0; i < 3; ++i) {
        const enterprisebook::ListSheet& list = enterprisebook::listSheets()[i];
        // By position the three lists are sheets 4 to 6, after the enterprise sheet and the two
        // area sheets.
        xlsx::Worksheet& s = book.sheet(4 + i);
        // Scans the data lines until column 1 is empty or holds the footer caption 填报人：. Column 1
        // is left out of the width check, so only columns 2 onwards are tested.
        for (int row = list.firstRow; !s.text(row, 1).isEmpty() && s.text(row, 1) != u"填报人："_s; ++row)
            for (int column = 2; column <= list.lastColumn; ++column) {
                const QString text = s.text(row, column);
                // A code is any cell made only of digits and capital letters.
                static const QRegularExpression code(u"^[0-9A-Z]+$"_s);
                if (!code.match(text).hasMatch())
                    continue;
                ++codes;
                longest = std::max(longest, int(text.size()));
                // Codes must be strictly wider than their digit count, whereas captions may
                // exactly fill their column.
                EXPECT_GT(s.columnWidth(column), neededWidth(text))
                    << s.name().toStdString() << " " << text.toStdString() << " in column " << column;
            }
    }
    EXPECT_GT(codes, 30);
    // The longest code found must be a full cargo position code, which ties this check to the
    // 20-character code the first card yields.
    EXPECT_EQ(longest, int(enterprisebook::positionCode(enterprisebook::readCards(c, kCode).first()).size()));
}

TEST_F(EnterprisePrintTest, CaptionsValuesAndStatisticsAreRuled) {
    const QString path = writeWorkbook(u"enterprise-print-rules.xlsx"_s);
    RuledCells ruled(path);
    for (const auto& [sheet, cells] : {std::pair{u"企业汇总表"_s, &enterprisebook::enterpriseCells()},
                                       std::pair{u"库区汇总表-002"_s, &enterprisebook::storageAreaCells()}}) {
        SCOPED_TRACE(sheet.toStdString());
        for (const enterprisebook::SheetCell& cell : *cells) {
            // Each rule's caption sits one column to the left of its value, so both cells are
            // expected to be boxed.
            EXPECT_EQ(ruled.sides(sheet, cell.row, cell.column - 1), u"LTRB"_s) << "caption of " << cell.row;
            EXPECT_EQ(ruled.sides(sheet, cell.row, cell.column), u"LTRB"_s) << "value at " << cell.row;
        }
        for (const enterprisebook::StatisticsBlock& b : enterprisebook::statisticsBlocks()) {
            SCOPED_TRACE(b.title.toStdString());
            EXPECT_EQ(ruled.sides(sheet, b.baseRow, b.captionColumn), u"LTRB"_s);
            for (const auto& column : b.columns) {
                // Each statistics column is checked at its heading row just above baseRow and at
                // its last caption row: baseRow + rowCaptions.size() - 1.
                EXPECT_EQ(ruled.sides(sheet, b.baseRow - 1, column.second), u"LTRB"_s);
                EXPECT_EQ(ruled.sides(sheet, b.baseRow + int(b.rowCaptions.size()) - 1, column.second), u"LTRB"_s);
            }
        }
    }
    // The lists: a boxed heading row; the lines keep the export's rules.
    for (int i = 0; i < 3; ++i) {
        const enterprisebook::ListSheet& list = enterprisebook::listSheets()[i];
        // Reopens the written file only to learn the name of list sheet 4 + i, which RuledCells
        // looks up by name.
        const QString sheet = xlsx::Workbook::open(path).sheet(4 + i).name();
        SCOPED_TRACE(sheet.toStdString());
        for (int column = 1; column <= list.lastColumn; ++column) {
            EXPECT_EQ(ruled.sides(sheet, list.firstRow - 1, column), u"LTRB"_s) << column;
            // Only the bottom line is required on the first data line; its other sides may carry
            // whatever the export set.
            EXPECT_TRUE(ruled.sides(sheet, list.firstRow, column).contains(u'B')) << column;
        }
    }
}

// Pages of a PDF file.
int pdfPages(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // "[^s]" keeps "/Type /Pages" (the page tree) out of the count. Reading the bytes as Latin-1
    // maps each byte to one character, so the binary PDF can be searched as text.
    static const QRegularExpression page(u"/Type\\s*/Page[^s]"_s);
    // An unreadable file gives -1, which fails the ≥ 6 check.
    return int(QString::fromLatin1(f.readAll()).count(page));
}

// Each page of a PDF: its size and the height of its smallest word, in points.
struct PrintedPage {
    QSizeF size;
    // The large start value stays when a page has no words, so such a page passes the 8-point
    // check.
    double smallestWord = 1e9;
};

QList<PrintedPage> printedPages(const QString& pdf) {
    QList<PrintedPage> pages;
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    // Without pdftotext the list is empty and the per-page checks in the caller do nothing.
    if (tool.isEmpty())
        return pages;
    QProcess p;
    p.start(tool, {u"-bbox"_s, pdf, u"-"_s});
    p.waitForFinished(120000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(u"<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"_s);
    static const QRegularExpression word(u"<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">"_s);
    // Splitting at each closing page tag leaves a final fragment without a page header, and that
    // fragment is skipped by the page match.
    for (const QString& part : html.split(u"</page>"_s)) {
        const QRegularExpressionMatch m = page.match(part);
        if (!m.hasMatch())
            continue;
        PrintedPage printed{QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble())};
        for (const QRegularExpressionMatch& w : word.globalMatch(part))
            printed.smallestWord = std::min(printed.smallestWord, w.captured(2).toDouble() - w.captured(1).toDouble());
        pages << printed;
    }
    return pages;
}

TEST_F(EnterprisePrintTest, EverySheetPrintsOnA4WithPageNumbersAndItsTextAtLeast8Points) {
    const QString path = writeWorkbook(u"enterprise-print-a4.xlsx"_s);
    xlsx::Workbook book = xlsx::Workbook::open(path);
    for (int i = 1; i <= book.sheetCount(); ++i) {
        xlsx::Worksheet& s = book.sheet(i);
        SCOPED_TRACE(s.name().toStdString());
        const xlsx::PrintLayout layout = xlsx::printLayout(book, s);
        EXPECT_EQ(layout.paperSize, xlsx::kPaperA4);
        EXPECT_EQ(layout.footer, QString::fromUtf8(xlsx::kPageNumberFooter));
        // The share of the printable A4 width that the used columns take. Example: 700 pt
        // printable over 1000 pt of columns gives 0.7.
        const double fitted = xlsx::a4PrintableWidth(layout.landscape) / xlsx::printedWidth(s, 1, s.lastUsedColumn());
        // With fit-to-one-page-wide the sheet is shrunk by that share but never enlarged;
        // otherwise the fixed zoom percentage applies.
        const double printedAt = layout.fitToWidth == 1 ? std::min(fitted, 1.0) : layout.scale / 100.0;
        // The 11-point text must stay at 8 points or more, so any factor below about 0.727 fails:
        // 0.75 gives 8.25 and passes, 0.7 gives 7.7 and fails.
        EXPECT_GE(11 * printedAt, 8) << "fit " << layout.fitToWidth << " scale " << layout.scale;
    }
}

TEST_F(EnterprisePrintTest, PrintedByLibreOfficeOnA4WithTextAtLeast8Points) {
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: the printed pages are not made";
    const QString folder = testsupport::outputFolder(u"enterprise-print"_s);
    // Clears earlier runs so that old page pictures do not enter the count at the end.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString workbook = folder + u"enterprise-workbook.xlsx"_s;
    QFile::copy(writeWorkbook(u"enterprise-print.xlsx"_s), workbook);

    // The profile folder is passed as a file URL, which is the form -env:UserInstallation takes.
    QTemporaryDir profile;  // a profile of its own: a running LibreOffice is not disturbed
    QProcess convert;
    convert.start(soffice, {u"-env:UserInstallation="_s + QUrl::fromLocalFile(profile.path()).toString(),
                            u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, folder, workbook});
    ASSERT_TRUE(convert.waitForFinished(180000));
    const QString pdf = folder + u"enterprise-workbook.pdf"_s;
    ASSERT_TRUE(QFile::exists(pdf)) << convert.readAllStandardError().toStdString();
    // At least one page for each of the six sheets.
    EXPECT_GE(pdfPages(pdf), 6);
    // Every page A4 (either way round), no word printed smaller than 8 pt.
    const QList<PrintedPage> pages = printedPages(pdf);
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        // A4 measures 595 × 842 points; the page's own orientation picks the order, and the checks
        // allow 2 points of rounding.
        const QSizeF a4 = pages[i].size.width() > pages[i].size.height() ? QSizeF(842, 595) : QSizeF(595, 842);
        EXPECT_NEAR(pages[i].size.width(), a4.width(), 2);
        EXPECT_NEAR(pages[i].size.height(), a4.height(), 2);
        EXPECT_GE(pages[i].smallestWord, 8);
    }

    const QString pdftoppm = QStandardPaths::findExecutable(u"pdftoppm"_s);
    if (!pdftoppm.isEmpty()) {
        QProcess pictures;
        // Renders each page at 80 dpi as page-N.png in the output folder, so there is one picture
        // per PDF page.
        pictures.start(pdftoppm, {u"-png"_s, u"-r"_s, u"80"_s, pdf, folder + u"page"_s});
        ASSERT_TRUE(pictures.waitForFinished(120000));
        EXPECT_EQ(QDir(folder).entryList({u"page-*.png"_s}).size(), pdfPages(pdf));
    }
}

}  // namespace
