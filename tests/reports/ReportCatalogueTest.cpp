// The 27 tables as the menu, the windows and the workbooks name them.
#include <gtest/gtest.h>

#include "reports/ReportCatalogue.h"

namespace {

// Walks tables 1 to 27 through reportByNumber and checks each definition against layout rules
// written out here, so a catalogue entry that breaks a rule is reported with its table number.
TEST(ReportCatalogue, NamesColumnsAndTemplatesOfEveryTable) {
    // Grid columns of tables 1 to 27, as the forms lay them out.
    const int columns[27] = {15, 9, 13, 7, 13, 6, 6, 6, 8, 9, 12, 6, 6, 8, 8, 8, 8, 5, 5, 8, 8, 3, 7, 6, 5, 6, 6};
    const auto& catalogue = reports::reportCatalogue();
    // ASSERT stops the test here because the loop below dereferences the result of reportByNumber
    // for every number up to 27.
    ASSERT_EQ(catalogue.size(), 27);
    for (int n = 1; n <= 27; ++n) {
        const reports::ReportDefinition& d = *reports::reportByNumber(n);
        EXPECT_EQ(d.number, n);
        EXPECT_EQ(d.columnCount(), columns[n - 1]) << n;
        EXPECT_EQ(d.tableText(), QStringLiteral("表 %1").arg(n));
        EXPECT_TRUE(d.menuCaption.startsWith(QStringLiteral("%1.").arg(n))) << n;
        // "---" for 1-5, 8, 14-17, 20-22; "--" for the others.
        const bool three = n <= 5 || n == 8 || (n >= 14 && n <= 17) || (n >= 20 && n <= 22);
        const QString separator = three ? QStringLiteral("---") : QStringLiteral("--");
        // The second check rules out a longer run of dashes, so a title with three dashes cannot
        // pass where two are required; 表 11's title, for example, has two.
        EXPECT_TRUE(d.title.startsWith(QStringLiteral("Skelvar汇总表") + separator) &&
                    !d.title.startsWith(QStringLiteral("Skelvar汇总表") + separator + QLatin1Char('-')))
            << n << " " << d.title.toStdString();
        // Tables 1 to 5, 9 and 10 have two heading rows; every other table has one.
        EXPECT_EQ(d.twoHeadingRows, n <= 5 || n == 9 || n == 10) << n;
        // The template name is the class name after its first seven characters, with underscores
        // turned into hyphens: THzForm6_12 gives 6-12.
        EXPECT_EQ(d.templateName(), d.className.mid(7).replace(QLatin1Char('_'), QLatin1Char('-')));
    }
    // Numbers outside 1 to 27 give a null pointer rather than a definition.
    EXPECT_EQ(reports::reportByNumber(0), nullptr);
    EXPECT_EQ(reports::reportByNumber(28), nullptr);
}

// Pins the entries whose class number or wording does not follow the pattern of the others, down
// to a trailing space and a doubled character in the window captions.
TEST(ReportCatalogue, TheGivenNamesThatDifferFromTheMenu) {
    struct Case {
        int number;
        const char* className;
        const char* title;
        const char* caption;
        const char* lastColumn;
    };
    const Case cases[] = {
        {4, "THzForm6_4", "Skelvar汇总表---功能定位情况表", "功能定位情况表 ", "G"},
        {11, "THzForm6_12", "Skelvar汇总表--按仓房类型分仓房容量表", "按仓房类型分仓容数量表", "L"},
        {12, "THzForm6_13", "Skelvar汇总表--按油罐规格分油罐数量表", "按油罐规格分油罐数量表表", "F"},
        {14, "THzForm6_16", "Skelvar汇总表---按仓房状态划分仓房数量表", "按仓房状态分仓房数量表", "H"},
        {15, "THzForm6_15", "Skelvar汇总表---按仓房状态分仓房容量表", "按仓房状态分仓容数量表", "H"},
        {16, "THzForm6_18", "Skelvar汇总表---按油罐状态分油罐数量表", "按油罐状态划分油罐数量表", "H"},
        {22, "THzForm6_23", "Skelvar汇总表---按储粮方式分仓房容量表", "按储粮方式划分仓容数量表", "C"},
        {24, "THzForm6_11", "Skelvar汇总表--按信息化建设情况分仓房容量表", "按信息化建设情况分仓容数量表", "F"},
        {25, "THzForm6_25", "Skelvar汇总表--按装备情况分油罐容量表", "按装备情况分罐容数量", "E"},
    };
    for (const Case& c : cases) {
        const reports::ReportDefinition& d = *reports::reportByNumber(c.number);
        EXPECT_EQ(d.className, QString::fromUtf8(c.className));
        EXPECT_EQ(d.title, QString::fromUtf8(c.title));
        EXPECT_EQ(d.windowCaption, QString::fromUtf8(c.caption));
        // The last column letter follows from the column count: 表 11 has 12 columns, A to L, and 表
        // 4 has 7, A to G.
        EXPECT_EQ(d.lastColumnLetter(), QString::fromUtf8(c.lastColumn)) << c.number;
    }
    EXPECT_EQ(reports::reportByNumber(11)->templateName(), QStringLiteral("6-12"));
    EXPECT_EQ(reports::reportByNumber(9)->unitText, QStringLiteral("单位:千米、万吨/小时、台/套、万平方米"));
}

}  // namespace
