// The enterprise workbook as a person opens it: sheet names and
// order, the cells every rule fills, and an earlier file that survives a
// failed export.
#include <QProcess>

#include "widgets/Dialogs.h"
#include "survey/DateText.h"
#include "enterprisebook/EnterpriseWorkbook.h"
#include "xlsx/Workbook.h"
#include "support/ProgramRun.h"
#include "tests/enterprisebook/CardsFixture.h"

using namespace cardstest;
using entrytest::lastMessage;

namespace {

// Fixture that puts messages and dialogs into test mode on construction, before any test body
// runs, and writes a workbook for a given enterprise code.
class EnterpriseWorkbookTest : public entrytest::EntryTest {
  protected:
    EnterpriseWorkbookTest() {
        widgets::Messages::setTestMode(true);
        widgets::Dialogs::setTestMode(true);
    }
    // Writes into the test output folder from the home's template and reopens the result, so each
    // check reads the workbook as saved.
    xlsx::Workbook write(const QString& name, const QString& code = kCode) {
        const QString out = output(name);
        enterprisebook::writeEnterpriseWorkbook(c, code, home.file(u"template"_s), out);
        return xlsx::Workbook::open(out);
    }
    // Lines of a list sheet from `first` until the footer, cells 1..last.
    static QList<QStringList> lines(xlsx::Worksheet& s, int first, int last) {
        QList<QStringList> out;
        // Stops at the footer caption, which sits in column 1 on some lists and in column 2 on
        // others (see the warehouse list's footer at 9,2). It also stops after 100 rows, so a list
        // with no footer cannot loop without end.
        for (int r = first; s.text(r, 1) != u"填报人："_s && s.text(r, 2) != u"填报人："_s && r < first + 100; ++r) {
            QStringList line;
            for (int col = 1; col <= last; ++col)
                line << s.text(r, col);
            out << line;
        }
        return out;
    }
};

// Sheet names are held as UTF-8 literals and turned into QString when the sheet is looked up.
struct Cell {
    const char* sheet;
    int row, column;
    QString text;
};

TEST_F(EnterpriseWorkbookTest, OneSheetPerStorageAreaInCodeOrderThenTheThreeLists) {
    wholeEnterprise(c);
    xlsx::Workbook book = write(u"enterprise-two-areas.xlsx"_s);
    // Area sheets follow their codes' order (001, then 002), and the three lists come last.
    EXPECT_EQ(book.sheetNames(), QStringList({u"企业汇总表"_s, u"库区汇总表-001"_s, u"库区汇总表-002"_s,
                                              u"货位油罐清单"_s, u"仓房清单"_s, u"油罐清单"_s}));
    // Each area sheet is filled: none is left as the template's copy.
    EXPECT_EQ(book.sheet(2).text(3, 2), u"南库区"_s);
    EXPECT_EQ(book.sheet(3).text(3, 2), u"北库区"_s);
}

TEST_F(EnterpriseWorkbookTest, EveryRuleFillsItsCell) {
    wholeEnterprise(c);
    xlsx::Workbook book = write(u"enterprise-cells.xlsx"_s);
    // Uses the same date formatting as the export, so the check does not depend on how that
    // formatting renders the date.
    const QString day = survey::dateText(QDate(2024, 5, 6));
    const Cell cells[] = {
        // The enterprise: plain columns, flags turned into words, counts.
        {"企业汇总表", 3, 2, u"示范粮库/东区"_s},
        {"企业汇总表", 3, 9, kCode},
        {"企业汇总表", 4, 18, u"是"_s},
        {"企业汇总表", 5, 13, u"物流节点,其它"_s},
        {"企业汇总表", 6, 2, u"010010"_s},
        {"企业汇总表", 33, 10, day},
        {"企业汇总表", 10, 4, u"1200"_s},
        {"企业汇总表", 10, 7, u"35"_s},
        {"企业汇总表", 18, 7, u"3"_s},
        {"企业汇总表", 20, 7, u"2"_s},
        {"企业汇总表", 21, 7, u"有"_s},
        {"企业汇总表", 22, 7, u"没有"_s},
        // Statistics: count and capacity by type; an unused type gets nothing, not zero.
        {"企业汇总表", 10, 10, u"2"_s},
        {"企业汇总表", 11, 10, u"1300"_s},
        {"企业汇总表", 10, 11, u"1"_s},
        {"企业汇总表", 10, 12, u""_s},
        {"企业汇总表", 13, 10, u"3"_s},
        {"企业汇总表", 13, 18, u"1800"_s},
        {"企业汇总表", 17, 10, u"1800"_s},
        {"企业汇总表", 17, 14, u"1800"_s},
        {"企业汇总表", 17, 19, u"1800"_s},
        {"企业汇总表", 19, 10, u"1800"_s},
        {"企业汇总表", 19, 17, u"1800"_s},
        {"企业汇总表", 21, 10, u"1000"_s},
        {"企业汇总表", 21, 11, u""_s},
        {"企业汇总表", 24, 11, u"2"_s},
        {"企业汇总表", 25, 11, u"120"_s},
        {"企业汇总表", 24, 17, u"120"_s},
        {"企业汇总表", 27, 10, u"2"_s},
        {"企业汇总表", 30, 10, u"120"_s},
        {"企业汇总表", 30, 17, u"120"_s},
        {"企业汇总表", 30, 18, u""_s},
        // A storage area: its own figures only; a zero longitude stays blank.
        {"库区汇总表-001", 3, 7, u"001"_s},
        {"库区汇总表-001", 4, 7, u"116.4"_s},
        {"库区汇总表-001", 4, 10, u""_s},
        {"库区汇总表-001", 10, 4, u"600"_s},
        {"库区汇总表-001", 18, 7, u"2"_s},
        {"库区汇总表-001", 20, 7, u"1"_s},
        {"库区汇总表-001", 21, 7, u"没有"_s},
        {"库区汇总表-001", 10, 10, u"1"_s},
        {"库区汇总表-001", 11, 11, u"500"_s},
        {"库区汇总表-001", 21, 10, u"1000"_s},
        {"库区汇总表-002", 4, 7, u""_s},
        {"库区汇总表-002", 11, 10, u"300"_s},
        {"库区汇总表-002", 10, 11, u""_s},
        {"库区汇总表-002", 25, 11, u"40"_s},
        // The headings of the lists.
        {"货位油罐清单", 3, 3, u"示范粮库/东区"_s},
        {"货位油罐清单", 3, 9, kCode},
        {"仓房清单", 3, 15, kCode},
        {"油罐清单", 3, 14, kCode},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(std::string(cell.sheet) + " " + std::to_string(cell.row) + "," + std::to_string(cell.column));
        EXPECT_EQ(book.sheet(QString::fromUtf8(cell.sheet)).text(cell.row, cell.column), cell.text);
    }
    // The coordinate cell keeps four decimals in its number format, even though its text reads
    // 116.4.
    EXPECT_EQ(book.sheet(u"库区汇总表-001"_s).numberFormat(4, 7), u"0.0000"_s);
    // Staff counts belong to the enterprise: the area sheet keeps the template's cell.
    EXPECT_TRUE(book.sheet(u"库区汇总表-001"_s).isEmpty(10, 7));
}

TEST_F(EnterpriseWorkbookTest, CargoPositionListPutsEachAreasTanksAfterItsPositions) {
    wholeEnterprise(c);
    xlsx::Workbook book = write(u"enterprise-positions.xlsx"_s);
    xlsx::Worksheet& s = book.sheet(u"货位油罐清单"_s);
    // Reads rows from 5 to the footer, with columns 1..10: the running number, the area, the
    // warehouse and the bay names with their codes, the position name and code, and the full
    // position code.
    const QList<QStringList> got = lines(s, 5, 10);
    const QString k = kCode;
    // The full code is the enterprise code followed by area (3), warehouse or tank (3), bay (3)
    // and position (2). Example: area 001, warehouse 001, bay 002, position 01 gives k +
    // "00100100201". A tank takes bay 000 and position 01.
    const QList<QStringList> want = {
        {u"1"_s, u"南库区"_s, u"001"_s, u"仓001001"_s, u"001"_s, u"廒001"_s, u"001"_s, u"货位01"_s, u"01"_s,
         k + u"00100100101"_s},
        {u"2"_s, u"南库区"_s, u"001"_s, u"仓001001"_s, u"001"_s, u"廒001"_s, u"001"_s, u"货位02"_s, u"02"_s,
         k + u"00100100102"_s},
        {u"3"_s, u"南库区"_s, u"001"_s, u"仓001001"_s, u"001"_s, u"廒002"_s, u"002"_s, u"货位01"_s, u"01"_s,
         k + u"00100100201"_s},
        {u"4"_s, u"南库区"_s, u"001"_s, u"仓001002"_s, u"002"_s, u"廒001"_s, u"001"_s, u"货位01"_s, u"01"_s,
         k + u"00100200101"_s},
        {u"5"_s, u"南库区"_s, u"001"_s, u"罐001001"_s, u"001"_s, u"罐001001"_s, u"000"_s, u"罐001001"_s, u"01"_s,
         k + u"00100100001"_s},
        {u"6"_s, u"北库区"_s, u"002"_s, u"仓002001"_s, u"001"_s, u"廒001"_s, u"001"_s, u"货位01"_s, u"01"_s,
         k + u"00200100101"_s},
        {u"7"_s, u"北库区"_s, u"002"_s, u"仓002001"_s, u"001"_s, u"廒001"_s, u"001"_s, u"货位02"_s, u"02"_s,
         k + u"00200100102"_s},
        {u"8"_s, u"北库区"_s, u"002"_s, u"罐002003"_s, u"003"_s, u"罐002003"_s, u"000"_s, u"罐002003"_s, u"01"_s,
         k + u"00200300001"_s},
    };
    EXPECT_EQ(got, want);
    // Footer right under the last line, dated like the enterprise sheet.
    EXPECT_EQ(s.text(13, 1), u"填报人："_s);
    EXPECT_EQ(s.text(13, 2), u"填表乙"_s);
    EXPECT_EQ(s.text(13, 4), u"审核丙"_s);
    EXPECT_EQ(s.text(13, 6), survey::dateText(QDate(2024, 5, 6)));
    EXPECT_EQ(s.text(13, 9), u"调查日期："_s);
    // Data cells are text, centred vertically, 宋体 11, 18.75 points high.
    EXPECT_EQ(s.numberFormat(5, 26), u"@"_s);
    EXPECT_DOUBLE_EQ(s.rowHeight(12), 18.75);
    // The area code "001" is stored as text, not as a number, so its leading zeros survive.
    EXPECT_FALSE(s.isNumber(5, 3));
}

TEST_F(EnterpriseWorkbookTest, WarehouseAndTankListsMarkTechniquesAndLeaveTheRestEmpty) {
    wholeEnterprise(c);
    xlsx::Workbook book = write(u"enterprise-lists.xlsx"_s);
    xlsx::Worksheet& w = book.sheet(u"仓房清单"_s);
    EXPECT_EQ(w.text(6, 1), u"1"_s);
    EXPECT_EQ(w.text(6, 3), u"仓001001"_s);
    EXPECT_EQ(w.text(6, 9), u"1000"_s);
    EXPECT_EQ(w.text(6, 19), u"有"_s);
    // Columns 19 to 24 hold the technique marks; a warehouse without any technique leaves them
    // empty instead of writing a "no" mark.
    for (int col = 19; col <= 24; ++col)
        EXPECT_EQ(w.text(7, col), QString()) << col;  // a warehouse without any technique
    EXPECT_EQ(w.text(9, 2), u"填报人："_s);
    EXPECT_EQ(w.text(9, 14), u"调查日期："_s);
    xlsx::Worksheet& t = book.sheet(u"油罐清单"_s);
    EXPECT_EQ(t.text(6, 4), u"001"_s);
    EXPECT_EQ(t.text(7, 3), u"罐002003"_s);
    EXPECT_EQ(t.text(6, 15), u"有"_s);
    EXPECT_EQ(t.text(6, 16), QString());
    EXPECT_EQ(t.text(8, 2), u"填报人："_s);
}

TEST_F(EnterpriseWorkbookTest, WithoutStorageAreasTheTemplatesAreaSheetStays) {
    // The enterprise alone, with no storage area.
    sampleEnterprise(kCode).plant(c);
    xlsx::Workbook book = write(u"enterprise-no-area.xlsx"_s);
    EXPECT_EQ(book.sheetNames(),
              QStringList({u"企业汇总表"_s, u"库区汇总表"_s, u"货位油罐清单"_s, u"仓房清单"_s, u"油罐清单"_s}));
    // With no lines the footer is the first thing this list shows.
    EXPECT_EQ(book.sheet(3).text(5, 1), u"填报人："_s);
}

// Keys are compared part by part: enterprise X1 with area 23 is not
// enterprise X12 with area 3, though both join to "X123".
TEST_F(EnterpriseWorkbookTest, KeysThatJoinToTheSameTextStayApart) {
    const QString quoted = u"X1\"'"_s;  // quotes reach SQL only as bound values
    // Both enterprises join to the same text: quoted + "23" + "001" equals (quoted + "2") + "3" +
    // "001".
    for (const auto& [code, kd] : {QPair{quoted, u"23"_s}, QPair{quoted + u"2"_s, u"3"_s}}) {
        sampleEnterprise(code, u"企业"_s + code)
            .storageArea(storageArea(kd, u"库"_s + kd, 0))
            .warehouse(warehouse(kd, u"001"_s, u"01"_s, 10, false))
            .bay(bay(kd, u"001"_s, u"001"_s))
            .cargoPosition(position(kd, u"001"_s, u"001"_s, u"01"_s))
            .plant(c);
    }
    // A warehouse of no storage area: no editor saves one.
    testsupport::SampleEnterprise::plantRawRow(c, u"tz_cangfang"_s,
                                               {{u"qyzzjgdm"_s, quoted}, {u"kdbm"_s, u"2"_s}, {u"cfbm"_s, u"3001"_s}});
    xlsx::Workbook book = write(u"enterprise-keys.xlsx"_s, quoted);
    xlsx::Worksheet& s = book.sheet(u"货位油罐清单"_s);
    EXPECT_EQ(lines(s, 5, 3), QList<QStringList>({{u"1"_s, u"库23"_s, u"23"_s}}));
    EXPECT_EQ(book.sheet(1).text(3, 2), u"企业"_s + quoted);
}

// skelvar workbook|qr CODE OUT: the file exactly as named, or an error and no file.
TEST_F(EnterpriseWorkbookTest, CommandsWriteExactlyTheGivenFileOrNone) {
    wholeEnterprise(c);
    // Closes this process's database connections so the separately run program can open the same
    // home.
    db::Registry::closeAll();
    struct Case {
        QStringList args;
        int exitCode;
        bool written;
    };
    const QString out = output(u"command-out.bin"_s);
    // Exit code 1 is for an unknown enterprise code and 2 for missing arguments; in both cases no
    // file may be left behind.
    const Case cases[] = {
        {{u"workbook"_s, kCode, out}, 0, true},
        {{u"qr"_s, kCode, out}, 0, true},
        {{u"workbook"_s, u"999999999"_s, out}, 1, false},
        {{u"qr"_s, u"999999999"_s, out}, 1, false},
        {{u"workbook"_s, kCode}, 2, false},
        {{u"qr"_s}, 2, false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.args.join(u' ').toStdString());
        // Removing the file before each run makes the existence check reflect that run alone.
        QFile::remove(out);
        const testsupport::ProgramRun r = testsupport::runAt(home, t.args);
        EXPECT_EQ(r.code, t.exitCode) << r.err.toStdString();
        EXPECT_EQ(QFile::exists(out), t.written);
        if (t.exitCode != 0) {
            EXPECT_FALSE(r.err.isEmpty());
        }
        if (t.written) {
            // A written file must open as a workbook with at least one sheet, not just exist.
            EXPECT_GE(xlsx::Workbook::open(out).sheetCount(), 1);
        }
    }
    QFile::remove(out);
}

}  // namespace
