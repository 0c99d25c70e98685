// The generated templates of the program folder.
#include <gtest/gtest.h>

#include "survey/Tables.h"
#include "tests/xlsx/WorkbookTestSupport.h"
#include "xlsx/Workbook.h"

using namespace Qt::StringLiterals;

// The search catalogue holds one sheet per searchable table, in this order and with no heading
// row; each row gives a package column of that table, a non-empty label and a flag that must read
// as the integer 0 or 1.
TEST(Templates, SearchCatalogueListsRealColumnsWithIntegerFlags) {
    testsupport::TestHome home;
    xlsx::Workbook book = xlsx::Workbook::open(home.file(u"template/searchConfig.xlsx"_s));
    EXPECT_EQ(book.sheetNames(), QStringList({u"tz_qiye"_s, u"tz_kudian"_s}));
    for (const QString& table : {u"tz_qiye"_s, u"tz_kudian"_s}) {
        SCOPED_TRACE(table.toStdString());
        xlsx::Worksheet& sheet = book.sheet(table);
        const QStringList columns = survey::table(table).packageColumns();
        // Checked first so that an empty or cut-short sheet cannot pass by giving the row loop
        // nothing to check.
        ASSERT_GT(sheet.usedRowCount(), 10);
        EXPECT_EQ(sheet.firstUsedRow(), 1);  // no heading row
        for (int r = 1; r <= sheet.usedRowCount(); ++r) {
            EXPECT_TRUE(columns.contains(sheet.text(r, 1))) << sheet.text(r, 1).toStdString();
            EXPECT_FALSE(sheet.text(r, 2).isEmpty());
            bool ok = false;
            // toInt fails on empty text or on "1.0", so ok must be true and the value exactly 0 or
            // 1; a flag of 2 fails too.
            const int flag = sheet.text(r, 3).toInt(&ok);
            EXPECT_TRUE(ok && (flag == 0 || flag == 1)) << r;
        }
        // The first row names the table's name column (qymc for tz_qiye, kdmc for tz_kudian), and
        // its flag is the text "0".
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

// The first sheet of configuration.xlsx lists the six survey tables, each with its data sheet
// name; SB.xlsx must hold exactly those sheets in the same order. Each table's own sheet is
// checked row by row against its package columns.
TEST(Templates, ExchangeMappingFollowsTheSurveyTables) {
    testsupport::TestHome home;
    xlsx::Workbook book = xlsx::Workbook::open(home.file(u"template/configuration.xlsx"_s));
    xlsx::Worksheet& list = book.sheet(1);
    const QStringList order = {u"tz_qiye"_s,    u"tz_kudian"_s, u"tz_cangfang"_s,
                               u"tz_youguan"_s, u"tz_aojian"_s, u"tz_huowei"_s};
    // One heading row plus six table rows gives a last used row of 7.
    ASSERT_EQ(list.lastUsedRow(), 7);
    EXPECT_NE(list.text(1, 3), u"1"_s);  // heading
    QStringList dataSheets;
    for (int r = 2; r <= 7; ++r) {
        EXPECT_EQ(list.text(r, 1), order[r - 2]);
        EXPECT_EQ(list.text(r, 3), u"1"_s);
        dataSheets << list.text(r, 2);
    }
    // QStringList equality compares in order, so a reordered sheet list in SB.xlsx fails here.
    EXPECT_EQ(xlsx::Workbook::open(home.file(u"template/SB.xlsx"_s)).sheetNames(), dataSheets);
    struct Expect {
        const char* table;
        const char* column;
        const char* type;
        bool key;
    } expected[] = {
        {"tz_qiye", "qyzzjgdm", "String", true}, {"tz_qiye", "tbsj", "Date", false},
        {"tz_qiye", "xgsj", "Date", false},      {"tz_qiye", "cyry", "Int", false},
        {"tz_kudian", "qyjd", "Int", false},     {"tz_kudian", "kdbm", "String", true},
        {"tz_youguan", "zj", "Int", false},      {"tz_youguan", "ygbm", "String", true},
        {"tz_youguan", "kdbm", "String", true},  {"tz_huowei", "hwbh", "String", true},
        {"tz_huowei", "hwmc", "String", false},  {"tz_cangfang", "cfbm", "String", true},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.column);
        xlsx::Worksheet& sheet = book.sheet(QString::fromLatin1(e.table));
        const QStringList columns = survey::table(QString::fromLatin1(e.table)).packageColumns();
        // One heading row plus one row per package column: the column at index 0 sits on row 2,
        // and the one at index 5 on row 7.
        ASSERT_EQ(sheet.lastUsedRow(), columns.size() + 1);
        // A column missing from the package gives indexOf -1, hence row 1, the heading, so the
        // check on the next line fails.
        const int row = int(columns.indexOf(QString::fromLatin1(e.column))) + 2;
        EXPECT_EQ(sheet.text(row, 1), QString::fromLatin1(e.column));
        EXPECT_FALSE(sheet.text(row, 2).isEmpty());
        // Column 3 reads "1" for every listed column, column 4 names the value type, and column 5
        // reads "1" only for key columns and is empty otherwise.
        EXPECT_EQ(sheet.text(row, 3), u"1"_s);
        EXPECT_EQ(sheet.text(row, 4), QString::fromLatin1(e.type));
        EXPECT_EQ(sheet.text(row, 5), e.key ? u"1"_s : QString());
    }
}
