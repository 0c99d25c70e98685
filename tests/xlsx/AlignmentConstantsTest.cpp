// Alignment given as numbers: the named automation constants and the small
// numbers older code uses ("horizontal alignment 1, vertical alignment 2"),
// applied to a written cell.
#include <gtest/gtest.h>

#include "xlsx/Workbook.h"
#include "tests/xlsx/WorkbookTestSupport.h"

using namespace Qt::StringLiterals;
using xlsx::HAlign;
using xlsx::VAlign;

// The small numbers 1 to 7 count from General, and the negative automation constants map onto the
// same values. -4108 means Center on both axes.
TEST(AlignmentConstants, SmallNumbersAndNamedConstantsMeanTheSame) {
    const std::pair<int, HAlign> horizontal[] = {{1, HAlign::General},
                                                 {2, HAlign::Left},
                                                 {3, HAlign::Center},
                                                 {4, HAlign::Right},
                                                 {5, HAlign::Fill},
                                                 {6, HAlign::Justify},
                                                 {7, HAlign::CenterAcrossSelection},
                                                 {-4131, HAlign::Left},
                                                 {-4108, HAlign::Center},
                                                 {-4152, HAlign::Right}};
    for (const auto& [number, align] : horizontal)
        EXPECT_EQ(xlsx::hAlignFromConstant(number), align) << number;
    const std::pair<int, VAlign> vertical[] = {{1, VAlign::Top},        {2, VAlign::Center},      {3, VAlign::Bottom},
                                               {4, VAlign::Justify},    {5, VAlign::Distributed}, {-4160, VAlign::Top},
                                               {-4108, VAlign::Center}, {-4107, VAlign::Bottom}};
    // Vertically, only 1 to 5 and the three negative constants are known.
    for (const auto& [number, align] : vertical)
        EXPECT_EQ(xlsx::vAlignFromConstant(number), align) << number;
    // 0, 8, -1 and 9999 are outside the horizontal table and give an empty optional rather than a
    // default.
    for (int nonsense : {0, 8, -1, 9999})
        EXPECT_FALSE(xlsx::hAlignFromConstant(nonsense).has_value()) << nonsense;
    // 6 lies past the five vertical values, and -4131 is a horizontal constant (Left), so the
    // vertical table refuses both.
    for (int nonsense : {0, 6, -4131})
        EXPECT_FALSE(xlsx::vAlignFromConstant(nonsense).has_value()) << nonsense;
}

TEST(AlignmentConstants, CentredVerticallyInTheSavedFile) {
    const QString path = wbtest::outputFile(u"alignment-small-constants.xlsx"_s);
    {
        // The workbook is built and saved inside its own block, so it is gone before the saved
        // file is read back.
        xlsx::Workbook book = xlsx::Workbook::create();
        xlsx::Worksheet& s = book.sheet(1);
        s.setValue(1, 1, u"居中"_s);
        // 1 and 2 are both in the tables above, so the two optionals hold General and Center
        // before they are dereferenced.
        s.setAlignment(xlsx::Range::parse(u"A1:Z1"_s), *xlsx::hAlignFromConstant(1), *xlsx::vAlignFromConstant(2));
        book.saveAs(path);
    }
    // The centring must survive into the saved styles part as vertical="center".
    const std::string styles = wbtest::readZip(path).at("xl/styles.xml");
    EXPECT_NE(styles.find("vertical=\"center\""), std::string::npos) << styles;
}

TEST(PictureFromMemory, InsertedLikeAFileAndRefusedWhenNotAPicture) {
    const QString path = wbtest::outputFile(u"picture-from-memory.xlsx"_s);
    // The smallest PNG: one white pixel.
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nGP4DwABAQEAG5cWqQAAAABJRU5ErkJggg==");
    {
        xlsx::Workbook book = xlsx::Workbook::create();
        xlsx::Worksheet& s = book.sheet(1);
        // The same rectangle appears in both refused calls below; only the bytes or its third
        // number differ.
        s.insertPicture(png, {10, 10, 50, 50});
        // Bytes that are no picture, here text shaped like a path, throw xlsx::Error instead of
        // being stored.
        EXPECT_THROW(s.insertPicture(QByteArray("../../etc/passwd"), {10, 10, 50, 50}), xlsx::Error);
        // A rectangle whose third number is zero is refused as well.
        EXPECT_THROW(s.insertPicture(png, {10, 10, 0, 50}), xlsx::Error);
        book.saveAs(path);
    }
    const auto parts = wbtest::readZip(path);
    // Only the accepted picture is written, as image1.png, byte for byte as given.
    ASSERT_TRUE(parts.count("xl/media/image1.png"));
    EXPECT_EQ(QByteArray::fromStdString(parts.at("xl/media/image1.png")), png);
    // Reopening the saved file finds exactly one picture, so neither refused call left anything
    // behind.
    EXPECT_EQ(xlsx::Workbook::open(path).sheet(1).pictureCount(), 1);
}
