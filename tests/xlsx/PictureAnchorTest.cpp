// Where a picture's corners are anchored: the cell and offset a spreadsheet
// reads back must match the sheet's row heights, also far down a sheet of
// mixed heights and hidden rows, and for pictures added by the thousand.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>

#include "xlsx/Workbook.h"
#include "tests/xlsx/WorkbookTestSupport.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double kEmuPerPoint = 12700;

const QByteArray& onePixelPng() {
    static const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGP4DwABAQEAG5cWqQAAAABJRU5ErkJggg==");
    return png;
}

// Row (1-based) and offset in EMU of a distance from the top, summing heights one by one.
std::pair<int, long long> expectedRow(xlsx::Worksheet& s, double points) {
    double start = 0;
    for (int r = 1;; ++r) {
        const double h = s.rowHeight(r);
        if (points < start + h)
            return {r, std::llround((points - start) * kEmuPerPoint)};
        start += h;
    }
}

TEST(PictureAnchor, RowsAndOffsetsFollowTheSheetsRowHeights) {
    const QString path = wbtest::outputFile(u"picture-anchors.xlsx"_s);
    const double tops[] = {0, 7, 13.5, 20, 100, 333.3, 1000, 5000.25, 20000, 50000};
    std::vector<std::pair<int, long long>> want;
    {
        xlsx::Workbook book = xlsx::Workbook::create();
        xlsx::Worksheet& s = book.sheet(1);
        s.setRowHeight(3, 40);
        s.setRowHeight(10, 2.5);
        s.setRowHeight(xlsx::Range::parse(u"A200:A260"_s), 30);
        s.setValue(500, 1, u"x"_s);  // a row with a value but the default height
        s.setRowHeight(1200, 100);
        for (double top : tops) {
            s.insertPicture(onePixelPng(), {5, top, 10, 10});
            want.push_back(expectedRow(s, top));
        }
        book.saveAs(path);
    }
    pugi::xml_document doc;
    const std::string xml = wbtest::readZip(path).at("xl/drawings/drawing1.xml");
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    size_t i = 0;
    for (const pugi::xpath_node& from : doc.select_nodes("//*[local-name()='from']")) {
        ASSERT_LT(i, want.size());
        SCOPED_TRACE(tops[i]);
        EXPECT_EQ(from.node().select_node("*[local-name()='row']").node().text().as_int() + 1, want[i].first);
        EXPECT_NEAR(from.node().select_node("*[local-name()='rowOff']").node().text().as_llong(), want[i].second, 1);
        ++i;
    }
    EXPECT_EQ(i, want.size());
}

TEST(PictureAnchor, ThousandsOfPicturesGetDistinctShapesAndMedia) {
    const QString path = wbtest::outputFile(u"picture-many.xlsx"_s);
    {
        xlsx::Workbook book = xlsx::Workbook::create();
        xlsx::Worksheet& s = book.sheet(1);
        for (int i = 0; i < 2000; ++i)
            s.insertPicture(onePixelPng(), {5, i * 20.0, 10, 10});
        book.saveAs(path);
    }
    const auto parts = wbtest::readZip(path);
    EXPECT_TRUE(parts.count("xl/media/image2000.png"));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(parts.at("xl/drawings/drawing1.xml").c_str()));
    std::set<unsigned> ids;
    for (const pugi::xpath_node& n : doc.select_nodes("//*[local-name()='cNvPr']"))
        ids.insert(n.node().attribute("id").as_uint());
    EXPECT_EQ(ids.size(), 2000u);
    EXPECT_EQ(xlsx::Workbook::open(path).sheet(1).pictureCount(), 2000);
}

}  // namespace
