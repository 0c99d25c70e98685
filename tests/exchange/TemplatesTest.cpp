// The generated templates of the program folder.
#include <gtest/gtest.h>

#include "survey/Tables.h"
#include "tests/exchange/WorkbookTestSupport.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;

TEST(Templates, SearchCatalogueListsRealColumnsWithIntegerFlags) {
    testsupport::TestHome home;
    xlsx::Workbook book = xlsx::Workbook::open(home.file(u"template/searchConfig.xlsx"_s));
    EXPECT_EQ(book.sheetNames(), QStringList({u"tz_qiye"_s, u"tz_kudian"_s}));
    for (const QString& table : {u"tz_qiye"_s, u"tz_kudian"_s}) {
        SCOPED_TRACE(table.toStdString());
        xlsx::Worksheet& sheet = book.sheet(table);
        const QStringList columns = survey::table(table).packageColumns();
        ASSERT_GT(sheet.usedRowCount(), 10);
        EXPECT_EQ(sheet.firstUsedRow(), 1);  // no heading row
        for (int r = 1; r <= sheet.usedRowCount(); ++r) {
            EXPECT_TRUE(columns.contains(sheet.text(r, 1))) << sheet.text(r, 1).toStdString();
            EXPECT_FALSE(sheet.text(r, 2).isEmpty());
            bool ok = false;
            const int flag = sheet.text(r, 3).toInt(&ok);
            EXPECT_TRUE(ok && (flag == 0 || flag == 1)) << r;
        }
        EXPECT_EQ(sheet.text(1, 1), table == u"tz_qiye"_s ? u"qymc"_s : u"kdmc"_s);
        EXPECT_EQ(sheet.text(1, 3), u"0"_s);
    }
    // Capacities compare as numbers, names as texts.
    xlsx::Worksheet& qiye = book.sheet(u"tz_qiye"_s);
    for (int r = 1; r <= qiye.usedRowCount(); ++r) {
        if (qiye.text(r, 1) == u"cfzcr"_s) {
            EXPECT_EQ(qiye.text(r, 3), u"1"_s);
        }
        if (qiye.text(r, 1) == u"lsgx"_s) {
            EXPECT_EQ(qiye.text(r, 3), u"0"_s);
        }
    }
}
