// The spreadsheet exchange as its callers see it: what an export writes into
// the data workbook, and what an import stores, asks and refuses.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>

#include "exchange/DataRows.h"
#include "exchange/WorkbookExport.h"
#include "exchange/WorkbookImport.h"
#include "exchange/ExchangeError.h"
#include "facilities/Store.h"
#include "survey/DateText.h"
#include "tests/exchange/ExchangeFixture.h"

using namespace Qt::StringLiterals;
using extest::Home;
using testsupport::SampleEnterprise;

namespace {

// A code with leading zeros, so a round trip shows they are not lost as they would be in a number;
// kWhen is the tbsj that everyKindOfValue stores.
const QString kCode = u"000123456"_s;
const QDateTime kWhen(QDate(2024, 2, 29), QTime(13, 5, 9));

// Exports `home` into a copy of its data template; the copy's path.
QString exportFrom(Home& home, const QString& name) {
    // Copies the data template to the output path. Answer 1 is what a finished export returns
    // here; other tests show -1 for a stopped export and 0 when the mapping lists nothing.
    const QString path = wbtest::outputFile(name);
    QFile::copy(home.file(u"template/SB.xlsx"_s), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const exchange::ExportResult r = exchange::fillDataWorkbook(*home.c, home.path(), path);
    EXPECT_EQ(r.answer, 1) << r.message.toStdString();
    return path;
}

// The callback answers every overwrite question with `overwrite` and, when `asked` is given,
// records the question text, so a test can check both the answer's effect and which questions were
// asked.
QList<exchange::TableCounts> importInto(Home& home, const QString& path, bool overwrite = true,
                                        QStringList* asked = nullptr) {
    return exchange::importDataWorkbook(*home.c, home.path(), path, [&](const QString& q) {
        if (asked)
            *asked << q;
        return overwrite;
    });
}

// Returns the message of the exchange::Error the import throws, or "(imported)" when it succeeds,
// so a test that expects a failure sees a non-matching message instead of an exception.
QString importFailure(Home& home, const QString& path) {
    try {
        importInto(home, path);
    } catch (const exchange::Error& e) {
        return e.message();
    }
    return u"(imported)"_s;
}

}  // namespace

// Exports two enterprises that carry every kind of value and imports them into an empty home; each
// of the six tables must read back exactly as it was exported.
TEST(Exchange, RoundTripKeepsEveryKindOfValue) {
    Home from;
    extest::everyKindOfValue(kCode).plant(*from.c);
    extest::everyKindOfValue(u"987654321"_s, u"第二企业"_s).plant(*from.c);
    const QString path = exportFrom(from, u"exchange-round-trip.xlsx"_s);

    Home to;
    const QList<exchange::TableCounts> counts = importInto(to, path);
    // One count per table, in table order; tz_qiye comes first, with both enterprises inserted.
    ASSERT_EQ(counts.size(), 6);
    EXPECT_EQ(counts[0].table, u"tz_qiye"_s);
    EXPECT_EQ(counts[0].inserted, 2);
    for (const QString& table : exchange::exchangeTables()) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(extest::exportedRows(*to.c, table), extest::exportedRows(*from.c, table));
    }
    // Numbers come back as numbers, an empty number as NULL, never ''.
    EXPECT_EQ(to.c->scalar(u"SELECT typeof(qywd) FROM tz_kudian WHERE qyzzjgdm = ?"_s, {kCode}).toString(), u"real"_s);
    EXPECT_EQ(to.c->scalar(u"SELECT typeof(cyry) FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString(), u"integer"_s);
    EXPECT_EQ(to.c->scalar(u"SELECT typeof(tdjz) FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString(), u"null"_s);
    // The date reads back in the editors' form; a text that is no date stays.
    EXPECT_EQ(to.c->scalar(u"SELECT tbsj FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString(),
              survey::dateTimeText(kWhen));
    // xgsj holds 不详, which is not a date, so it must come back unchanged.
    EXPECT_EQ(to.c->scalar(u"SELECT xgsj FROM tz_qiye WHERE qyzzjgdm = ?"_s, {kCode}).toString(), u"不详"_s);
}

// Checks the exported layout against the mapping: sheet order, captions in row 1, data from row 2,
// one data column per mapping row, text-formatted cells, and the gap left by a column that is not
// exported.
TEST(Exchange, ExportLaysTheWorkbookOutByTheMapping) {
    Home home;
    extest::everyKindOfValue(kCode).plant(*home.c);
    // An unexported column keeps its place empty; the others keep theirs.
    extest::setMappingCell(home, u"tz_aojian"_s, u"ajmc"_s, 3, u"0"_s);
    const int ajmc = extest::mappingRow(home, u"tz_aojian"_s, u"ajmc"_s);
    const int remark = extest::mappingRow(home, u"tz_aojian"_s, u"remark"_s);
    // remark's mapping row directly follows ajmc's, so the assertions below show that the column
    // after the unexported one keeps its own place.
    ASSERT_EQ(remark, ajmc + 1);
    const QString path = exportFrom(home, u"exchange-layout.xlsx"_s);

    xlsx::Workbook book = xlsx::Workbook::open(path);
    EXPECT_EQ(book.sheetNames(), QStringList({u"企业"_s, u"库区"_s, u"仓房"_s, u"油罐"_s, u"廒间"_s, u"货位"_s}));
    xlsx::Worksheet& aojian = book.sheet(u"廒间"_s);
    // Data column 1 lines up with mapping row 1, the heading, so it stays empty.
    EXPECT_TRUE(aojian.isEmpty(1, 1));  // mapping row 1 is its heading
    EXPECT_EQ(aojian.text(1, 2), exchange::columnCaption(u"tz_aojian"_s, u"qyzzjgdm"_s));
    EXPECT_TRUE(aojian.isEmpty(1, ajmc));
    EXPECT_TRUE(aojian.isEmpty(2, ajmc));
    EXPECT_FALSE(aojian.isEmpty(1, remark));
    EXPECT_EQ(aojian.text(2, 2), kCode);
    // Data cells get the text format "@" and a fixed row height of 14.25.
    EXPECT_EQ(aojian.numberFormat(2, 2), u"@"_s);
    EXPECT_EQ(aojian.rowHeight(2), 14.25);

    xlsx::Worksheet& qiye = book.sheet(u"企业"_s);
    const int tbsj = extest::mappingRow(home, u"tz_qiye"_s, u"tbsj"_s);
    EXPECT_EQ(qiye.text(2, tbsj), u"2024-02-29 13:05:09"_s);
    xlsx::Worksheet& kudian = book.sheet(u"库区"_s);
    const int qywd = extest::mappingRow(home, u"tz_kudian"_s, u"qywd"_s);
    // 39.9075 is written as text, not as a numeric cell.
    EXPECT_EQ(kudian.text(2, qywd), u"39.9075"_s);
    EXPECT_FALSE(kudian.isNumber(2, qywd));  // every cell is text
    // A table without rows gives its caption row only.
    EXPECT_EQ(book.sheet(u"货位"_s).lastUsedRow(), 2);
    Home empty;
    const QString emptyPath = exportFrom(empty, u"exchange-empty.xlsx"_s);
    EXPECT_EQ(xlsx::Workbook::open(emptyPath).sheet(u"货位"_s).lastUsedRow(), 1);
}

// A date cell carries the one workbook form whatever form the row holds; a
// text that is no date goes out as it stands.
TEST(Exchange, ExportWritesDateCellsInOneForm) {
    // Each stored tbsj and the cell text the export must write for it: surrounding spaces go,
    // slashes and one-digit months become the dashed form, a date alone gains 00:00:00, and text
    // that does not parse as a date, such as 2024-02-30 or 不详, goes out as it stands.
    struct Case {
        const char* stored;
        const char* cell;
    };
    const Case cases[] = {
        {"2024-02-29 13:05:09", "2024-02-29 13:05:09"},
        {" 2024-02-29 13:05:09", "2024-02-29 13:05:09"},
        {"2024/2/29 13:05:09", "2024-02-29 13:05:09"},
        {"2024/12/29 13:05:09", "2024-12-29 13:05:09"},
        {"2024-02-29", "2024-02-29 00:00:00"},
        {"2024-02-30 13:05:09", "2024-02-30 13:05:09"},
        {"不详", "不详"},
    };
    Home home;
    extest::everyKindOfValue(kCode).plant(*home.c);
    const int tbsj = extest::mappingRow(home, u"tz_qiye"_s, u"tbsj"_s);
    for (const Case& c : cases) {
        home.c->exec(u"UPDATE tz_qiye SET tbsj = ?"_s, {QString::fromUtf8(c.stored)});
        // QFile::copy does not replace an existing file, so the previous case's output is removed
        // first to get a fresh copy of the template.
        QFile::remove(wbtest::outputFile(u"exchange-dates.xlsx"_s));
        xlsx::Workbook book = xlsx::Workbook::open(exportFrom(home, u"exchange-dates.xlsx"_s));
        EXPECT_EQ(book.sheet(u"企业"_s).text(2, tbsj).toStdString(), c.cell) << c.stored;
    }
}

// Adds one more row to a sample that exports cleanly. A missing photo with no remark must stop the
// export with a message naming the row and return -1, leaving the workbook byte for byte as it
// was; a remark or warehouse type 03 lets the export go on.
TEST(Exchange, ExportStopsAtAMissingPhotoWithoutARemark) {
    struct Case {
        const char* name;
        extest::Values row;  // one more storage area, warehouse or tank
        const char* table;
        const char* message;  // empty: the export goes on
    };
    const Case cases[] = {
        {"plan photo missing",
         {{u"kdbm"_s, u"002"_s}, {u"kdysbm"_s, u"K9"_s}, {u"kdqmpath"_s, u"x.jpg"_s}},
         "tz_kudian",
         "库区编码为002,"
         "且库区原始编码为K9的库区平面示意图没有上传图片也没有在备注栏填写理由，请您确认后，再次生成上报文件。"},
        {"entrance excused by a remark",
         {{u"kdbm"_s, u"002"_s}, {u"kdsypath"_s, u"x.jpg"_s}, {u"remark"_s, u"施工中"_s}},
         "tz_kudian",
         ""},
        {"warehouse photo missing",
         {{u"kdbm"_s, u"001"_s}, {u"cfbm"_s, u"002"_s}, {u"cfmc"_s, u"2号仓"_s}, {u"cflxbh"_s, u"01"_s}},
         "tz_cangfang",
         "仓房编码为002,且仓房名称为2号仓的仓房照片没有上传图片也没有在备注栏填写理由，请您确认后，再次生成上报文件。"},
        {"type 03 needs no photo",
         {{u"kdbm"_s, u"001"_s}, {u"cfbm"_s, u"002"_s}, {u"cflxbh"_s, u"03"_s}},
         "tz_cangfang",
         ""},
        {"tank photo empty",
         {{u"kdbm"_s, u"001"_s}, {u"ygbm"_s, u"002"_s}, {u"ygmc"_s, u"罐"_s}, {u"ygzppath"_s, u""_s}},
         "tz_youguan",
         "油罐编码为002,且油罐名称为罐的油罐照片没有上传图片也没有在备注栏填写理由，请您确认后，再次生成上报文件。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        extest::everyKindOfValue(kCode).plant(*home.c);
        // The extra row belongs to the sample enterprise, so it is exported with it.
        extest::Values row = c.row;
        row[u"qyzzjgdm"_s] = kCode;
        testsupport::SampleEnterprise::plantRow(*home.c, QString::fromLatin1(c.table), row);
        const QString path = wbtest::outputFile(u"exchange-photo.xlsx"_s);
        QFile::copy(home.file(u"template/SB.xlsx"_s), path);
        // The template bytes before the export, to prove a stopped export wrote nothing.
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        const exchange::ExportResult r = exchange::fillDataWorkbook(*home.c, home.path(), path);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.answer, *c.message ? -1 : 1);
        if (*c.message) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), before);  // nothing written
        }
    }
}

// A mapping workbook with no sheets lists no tables, and the export answers 0.
TEST(Exchange, ExportAnswersZeroWhenTheMappingListsNothing) {
    Home home;
    xlsx::Workbook mapping = xlsx::Workbook::create();
    mapping.saveAs(home.file(u"template/configuration.xlsx"_s));
    const QString path = wbtest::outputFile(u"exchange-nothing.xlsx"_s);
    QFile::copy(home.file(u"template/SB.xlsx"_s), path);
    EXPECT_EQ(exchange::fillDataWorkbook(*home.c, home.path(), path).answer, 0);
}

// Imports a hand-made bay sheet in which ajmc is not exported. A row with a known key updates, a
// new key inserts, an empty row is skipped, and the unexported column is left out of both the
// update and the insert.
TEST(Exchange, ImportUpdatesByKeyLeavesUnexportedColumnsAndSkipsEmptyRows) {
    Home home;
    extest::everyKindOfValue(kCode).plant(*home.c);
    extest::setMappingCell(home, u"tz_aojian"_s, u"ajmc"_s, 3, u"0"_s);
    const int remark = extest::mappingRow(home, u"tz_aojian"_s, u"remark"_s);
    const int ajbh = extest::mappingRow(home, u"tz_aojian"_s, u"ajbh"_s);
    // A workbook made by hand: only bays, one matching a stored bay, one
    // new, one row of empty (but formatted) cells between them.
    const QString path = wbtest::outputFile(u"exchange-bays.xlsx"_s);
    QFile::copy(home.file(u"template/SB.xlsx"_s), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        xlsx::Worksheet& s = book.sheet(u"廒间"_s);
        // Rows 2 and 4 share the enterprise, storage area and warehouse keys in columns 2 to 4 and
        // differ only in ajbh: 001 matches the stored bay and 002 is new.
        for (int row : {2, 4}) {
            s.setText(row, 2, kCode);
            s.setText(row, 3, u"001"_s);
            s.setText(row, 4, u"001"_s);
            s.setText(row, remark, u"改过"_s);
        }
        s.setText(2, ajbh, u"001"_s);
        s.setText(4, ajbh, u"002"_s);
        // Row 3 has formats but no text; it must be counted as skipped, not stored as an empty
        // bay.
        s.setRowNumberFormat(3, u"@"_s);
        s.setNumberFormat(xlsx::Range(3, 2), u"@"_s);
        book.save();
    }
    const QList<exchange::TableCounts> counts = importInto(home, path);
    // Index 4 is tz_aojian, the fifth table in the order the counts come in.
    const exchange::TableCounts bays = counts[4];
    EXPECT_EQ(bays.table, u"tz_aojian"_s);
    EXPECT_EQ(bays.updated, 1);
    EXPECT_EQ(bays.inserted, 1);
    EXPECT_EQ(bays.skipped, 1);
    db::Connection& c = *home.c;
    EXPECT_EQ(c.scalar(u"SELECT count(*) FROM tz_aojian"_s).toInt(), 2);
    // The unexported name is neither blanked in the update nor written in the insert.
    EXPECT_EQ(c.scalar(u"SELECT ajmc FROM tz_aojian WHERE ajbh = '001'"_s).toString(), u"东廒"_s);
    EXPECT_EQ(c.scalar(u"SELECT remark FROM tz_aojian WHERE ajbh = '001'"_s).toString(), u"改过"_s);
    // The inserted bay gets NULL for the unexported name.
    EXPECT_TRUE(c.scalar(u"SELECT ajmc FROM tz_aojian WHERE ajbh = '002'"_s).isNull());
}

// The workbook holds kCode with a new name and two storage areas, plus a second enterprise. Each
// home already stores kCode with old names. Cancel must leave every kCode row in every table as it
// was; OK must replace them.
TEST(Exchange, RefusedOverwriteLeavesThatEnterpriseUntouchedInEveryTable) {
    Home source;
    extest::everyKindOfValue(kCode, u"新名称"_s).plant(*source.c);
    testsupport::SampleEnterprise::plantRow(*source.c, u"tz_kudian"_s,
                                            {{u"qyzzjgdm"_s, kCode},
               {u"kdbm"_s, u"002"_s},
               {u"kdmc"_s, u"新库区"_s},
               {u"kdsypath"_s, u"a"_s},
               {u"kdqmpath"_s, u"b"_s}});
    extest::everyKindOfValue(u"555555555"_s, u"另一企业"_s).plant(*source.c);
    const QString path = exportFrom(source, u"exchange-overwrite.xlsx"_s);

    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "OK" : "Cancel");
        Home home;
        extest::everyKindOfValue(kCode, u"旧名称"_s).plant(*home.c);
        home.c->exec(u"UPDATE tz_kudian SET kdmc = '旧库区'"_s);
        const auto before = extest::snapshot(*home.c);
        QStringList asked;
        const QList<exchange::TableCounts> counts = importInto(home, path, overwrite, &asked);
        // Exactly one question, for kCode; 555555555 is not stored, so nothing is asked about it.
        EXPECT_EQ(asked, QStringList{kCode + u"的企业信息已经存在,是否覆盖原有信息？"_s});
        db::Connection& c = *home.c;
        const QVariantList code{kCode};
        EXPECT_EQ(c.scalar(u"SELECT qymc FROM tz_qiye WHERE qyzzjgdm = ?"_s, code).toString(),
                  overwrite ? u"新名称"_s : u"旧名称"_s);
        EXPECT_EQ(c.scalar(u"SELECT count(*) FROM tz_kudian WHERE qyzzjgdm = ?"_s, code).toInt(), overwrite ? 2 : 1);
        EXPECT_EQ(c.scalar(u"SELECT group_concat(kdmc) FROM tz_kudian WHERE qyzzjgdm = ?"_s, code).toString(),
                  overwrite ? u"东库区,新库区"_s : u"旧库区"_s);
        // One cargo position either way: kept under Cancel, replaced by the workbook's one under
        // OK.
        EXPECT_EQ(c.scalar(u"SELECT count(*) FROM tz_huowei WHERE qyzzjgdm = ?"_s, code).toInt(), 1);
        // The other enterprise arrives either way.
        EXPECT_EQ(c.scalar(u"SELECT count(*) FROM tz_kudian WHERE qyzzjgdm = '555555555'"_s).toInt(), 1);
        // Under Cancel, both of kCode's storage rows in the workbook are skipped.
        EXPECT_EQ(counts[1].skipped, overwrite ? 0 : 2);
        if (!overwrite) {
            // Compares only rows containing kCode, since the other enterprise's rows were added in
            // both runs.
            QList<QVariantList> ours;
            for (const QVariantList& row : extest::snapshot(c))
                if (row.contains(QVariant(kCode)))
                    ours << row;
            QList<QVariantList> was;
            for (const QVariantList& row : before)
                if (row.contains(QVariant(kCode)))
                    was << row;
            EXPECT_EQ(ours, was);
        }
    }
}

// Spoils a valid export, or the home's mapping or database, in one way per case. Each import must
// fail with a message starting 导入失败 and containing the listed parts, and every table must be as it
// was before.
TEST(Exchange, RefusedImportsSayWhatFailedAndChangeNothing) {
    auto setCell = [](const QString& path, const QString& sheet, int row, int column, const QString& text) {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        book.sheet(sheet).setText(row, column, text);
        book.save();
    };
    struct Case {
        const char* name;
        std::function<void(Home&, const QString&)> spoil;
        QStringList expected;  // parts of the message
    };
    const Case cases[] = {
        {"text in a number column",
         [&](Home& h, const QString& p) {
             setCell(p, u"企业"_s, 2, extest::mappingRow(h, u"tz_qiye"_s, u"zdmj"_s), u"12亩"_s);
         },
         {u"工作表“企业”第 2 行"_s, u"（zdmj）"_s, u"“12亩”不是数字"_s}},
        {"text in a whole-number column",
         [&](Home& h, const QString& p) {
             setCell(p, u"仓房"_s, 2, extest::mappingRow(h, u"tz_cangfang"_s, u"jsnd"_s), u"1998年"_s);
         },
         {u"工作表“仓房”第 2 行"_s, u"（jsnd）"_s, u"“1998年”不是数字"_s}},
        {"mapping without a key",
         [](Home& h, const QString&) {
             // Empties mapping column 5 on the rows of all four key columns, leaving tz_aojian
             // with no key.
             for (const QString& k : {u"qyzzjgdm"_s, u"kdbm"_s, u"cfbm"_s, u"ajbh"_s})
                 extest::setMappingCell(h, u"tz_aojian"_s, k, 5, u""_s);
         },
         {u"tz_aojian"_s, u"主键"_s}},
        {"column the table does not have",
         [](Home& h, const QString&) {
             // Replaces the column name in the mapping with a text that is not a column of the
             // table; the message must quote it as written.
             extest::setMappingCell(h, u"tz_huowei"_s, u"hwmc"_s, 1, u"hwmc=1;DROP TABLE tz_qiye"_s);
         },
         {u"tz_huowei"_s, u"hwmc=1;DROP TABLE tz_qiye"_s}},
        {"table that is not a survey table",
         [](Home& h, const QString&) { extest::setMappingCell(h, u"tables"_s, QString(), 1, u"userinfo"_s, 5); },
         {u"userinfo"_s}},
        {"sheet missing from the workbook",
         [](Home& h, const QString&) { extest::setMappingCell(h, u"tables"_s, QString(), 2, u"别的油罐"_s, 5); },
         {u"别的油罐"_s}},
        {"database refuses a row half-way",
         [](Home& h, const QString&) {
             // The trigger aborts every insert into tz_huowei. The message must name the sheet row
             // and carry the database's text, and the snapshot check shows that the rows written
             // earlier in the import were undone.
             h.c->execScript(
                 u"CREATE TRIGGER no_positions BEFORE INSERT ON tz_huowei BEGIN SELECT RAISE(ABORT, '货位已锁定'); END;"_s);
         },
         {u"工作表“货位”第 2 行"_s, u"货位已锁定"_s}},
    };
    Home source;
    extest::everyKindOfValue(u"777777777"_s).plant(*source.c);
    // The export comes from a different enterprise than the one each home stores.
    const QString exported = exportFrom(source, u"exchange-refused-source.xlsx"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        extest::everyKindOfValue(kCode).plant(*home.c);
        const QString path = wbtest::outputFile(u"exchange-refused.xlsx"_s);
        QFile::copy(exported, path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        c.spoil(home, path);
        const auto before = extest::snapshot(*home.c);
        const QString message = importFailure(home, path);
        EXPECT_TRUE(message.startsWith(u"导入失败"_s)) << message.toStdString();
        for (const QString& part : c.expected)
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
        EXPECT_EQ(extest::snapshot(*home.c), before);
    }
}

// A formula cell with no stored result must be refused, with a message naming its sheet, row,
// column letter and mapped column, and no enterprise may be stored.
TEST(Exchange, FormulaWithoutItsResultIsRefusedWithTheCellNamed) {
    Home home;
    // Only the enterprise sheet, named as the hand-made package names it.
    extest::setMappingCell(home, u"tables"_s, QString(), 2, u"Data"_s, 2);
    for (int row = 3; row <= 7; ++row)
        extest::setMappingCell(home, u"tables"_s, QString(), 3, u"0"_s, row);
    // From a tool that writes formulas without results, and a legacy
    // workbook (exchange-formula.xls, saved by Calc from the .fods beside it),
    // whose formula results the reader does not have.
    const std::string sheet =
        "<row r=\"2\"><c r=\"B2\"><f>CONCATENATE(\"a\",\"b\")</f></c>"
        "<c r=\"C2\" t=\"inlineStr\"><is><t>000123456</t></is></c></row>";
    const QString path = wbtest::outputFile(u"exchange-formula.xlsx"_s);
    wbtest::writeZip(path, wbtest::package(sheet, "", ""));
    for (const QString& file : {path, wbtest::fixture(u"exchange-formula.xls"_s)}) {
        SCOPED_TRACE(file.toStdString());
        const QString message = importFailure(home, file);
        EXPECT_TRUE(message.contains(u"工作表“Data”第 2 行第 B 列（qymc）"_s)) << message.toStdString();
        EXPECT_EQ(home.c->scalar(u"SELECT count(*) FROM tz_qiye"_s).toInt(), 0);
    }
}

// Imports our export and the two fixture files into three empty homes. Every table in each home
// must match the source, which holds the same enterprises with zdmj left NULL to match the
// fixtures.
TEST(Exchange, WorkbookSavedByCalcImportsTheSame) {
    // exchange-calc-saved.xlsx is our export of the round-trip enterprises,
    // opened and saved again by LibreOffice Calc; the .xls the same saved as
    // a legacy workbook. They were saved with no area given.
    Home source;
    const SampleEnterprise::Values noArea{{u"zdmj"_s, QVariant()}};
    extest::everyKindOfValue(kCode).amend(u"tz_kudian"_s, noArea).plant(*source.c);
    extest::everyKindOfValue(u"987654321"_s, u"第二企业"_s).amend(u"tz_kudian"_s, noArea).plant(*source.c);
    Home ours, calc, legacy;
    importInto(ours, exportFrom(source, u"exchange-before-calc.xlsx"_s));
    importInto(calc, wbtest::fixture(u"exchange-calc-saved.xlsx"_s));
    importInto(legacy, wbtest::fixture(u"exchange-calc-saved.xls"_s));
    for (const QString& table : exchange::exchangeTables()) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(extest::exportedRows(*ours.c, table), extest::exportedRows(*source.c, table));
        EXPECT_EQ(extest::exportedRows(*calc.c, table), extest::exportedRows(*source.c, table));
        EXPECT_EQ(extest::exportedRows(*legacy.c, table), extest::exportedRows(*source.c, table));
    }
}

// Calls cellValue directly. The stored type follows the column: numbers are trimmed and parsed,
// whole numbers become qint64, an empty number becomes NULL and an empty text ''. The mapping's
// date flag only changes text columns.
TEST(Exchange, ACellBecomesWhatItsColumnHoldsWhateverTheMappingTypeSays) {
    struct Case {
        const char* table;
        const char* column;
        bool mappedAsDate;
        const char* text;
        QVariant expected;  // a null QVariant: NULL
        bool refused;
    };
    const Case cases[] = {
        {"tz_qiye", "zdmj", false, "", QVariant(), false},  // empty number: NULL, never ''
        {"tz_qiye", "zdmj", false, " 12.5 ", QVariant(12.5), false},
        {"tz_kudian", "qyjd", false, "116.3912", QVariant(116.3912), false},
        {"tz_youguan", "zj", false, "-0.75", QVariant(-0.75), false},
        {"tz_qiye", "cyry", false, "12", QVariant(qint64(12)), false},
        {"tz_qiye", "cyry", false, "十二", QVariant(), true},
        {"tz_qiye", "zdmj", true, "2024-02-29", QVariant(), true},  // "Date" does not make a number a text
        {"tz_qiye", "qymc", false, "", QVariant(u""_s), false},     // empty text: ''
        {"tz_qiye", "lxdh", false, "012345678901234567", QVariant(u"012345678901234567"_s), false},
        {"tz_qiye", "tbsj", true, "2024-02-29 13:05:09", QVariant(survey::dateTimeText(kWhen)), false},
        {"tz_qiye", "tbsj", true, "去年", QVariant(u"去年"_s), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        exchange::MappedColumn m;
        m.column = *exchange::findExchangeColumn(QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        // isDate is set by hand, so the case can claim a date mapping for a number column.
        m.isDate = c.mappedAsDate;
        QString problem;
        const QVariant value = exchange::cellValue(QString::fromUtf8(c.text), m, &problem);
        // A non-empty problem is what refusal means here; the value is only checked for accepted
        // cells.
        EXPECT_EQ(!problem.isEmpty(), c.refused) << problem.toStdString();
        if (!c.refused) {
            EXPECT_EQ(value.isNull(), c.expected.isNull());
            EXPECT_EQ(value, c.expected);
        }
    }
}

// A long sheet is turned into rows on two threads: every row still arrives,
// and what is wrong is reported for the first wrong row of the sheet,
// wherever the halves are cut.
TEST(Exchange, LongSheetReportsItsFirstWrongRowAndKeepsEveryRow) {
    // Fills the warehouse sheet with kRows rows and plants non-numeric years in chosen rows. The
    // reported row must be the lowest wrong one; with no wrong row, all kRows rows must be stored.
    constexpr int kRows = 5000;
    Home source;
    extest::everyKindOfValue(kCode).plant(*source.c);
    const QString exported = exportFrom(source, u"exchange-long-source.xlsx"_s);
    struct Case {
        const char* name;
        QList<int> wrongRows;
        int reported;  // 0: imports
    };
    const Case cases[] = {
        {"every row good", {}, 0},
        {"wrong in the later half", {4500}, 4500},
        {"wrong in both halves", {1200, 4500}, 1200},
        {"wrong at the cut", {kRows / 2 + 1, kRows / 2 + 2}, kRows / 2 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Home home;
        const QString path = wbtest::outputFile(u"exchange-long.xlsx"_s);
        QFile::remove(path);
        QFile::copy(exported, path);
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        {
            xlsx::Workbook book = xlsx::Workbook::open(path);
            xlsx::Worksheet& sheet = book.sheet(u"仓房"_s);
            // Codes are three digits: the rows spread over storage areas 001 to 005.
            const int area = extest::mappingRow(home, u"tz_cangfang"_s, u"kdbm"_s);
            const int code = extest::mappingRow(home, u"tz_cangfang"_s, u"cfbm"_s);
            const int year = extest::mappingRow(home, u"tz_cangfang"_s, u"jsnd"_s);
            // Rows 3 to kRows+1 copy row 2's filled cells among columns 1 to 40, so together with
            // row 2 there are kRows data rows. Each then gets a distinct storage area and
            // warehouse code pair: row 4321 gets 1 + 4321/1000 = 5, so 005, and 4321 % 1000 = 321.
            for (int row = 3; row <= kRows + 1; ++row) {
                for (int column = 1; column <= 40; ++column)
                    if (!sheet.text(2, column).isEmpty())
                        sheet.setText(row, column, sheet.text(2, column));
                sheet.setText(row, area, QString::number(1 + row / 1000).rightJustified(3, u'0'));
                sheet.setText(row, code, QString::number(row % 1000).rightJustified(3, u'0'));
                // The year is written as a numeric cell, 1990 + row % 30; for row 4321 that is
                // 1990 + 1 = 1991, the value checked below.
                sheet.setNumber(row, year, 1990 + row % 30);
            }
            // A text year such as 1998年 in these rows makes the import fail.
            for (int row : c.wrongRows)
                sheet.setText(row, year, u"1998年"_s);
            book.save();
        }
        if (c.reported == 0) {
            const QList<exchange::TableCounts> counts = importInto(home, path);
            EXPECT_EQ(home.c->scalar(u"SELECT count(*) FROM tz_cangfang"_s).toInt(), kRows);
            EXPECT_EQ(counts[2].inserted, kRows) << counts[2].table.toStdString();
            EXPECT_EQ(home.c->scalar(u"SELECT jsnd FROM tz_cangfang WHERE kdbm = '005' AND cfbm = '321'"_s).toInt(),
                      1990 + 4321 % 30);
            continue;
        }
        const auto before = extest::snapshot(*home.c);
        const QString message = importFailure(home, path);
        // The reported row is the sheet's row number, the same numbering the wrong rows were
        // planted with.
        EXPECT_TRUE(message.contains(u"工作表“仓房”第 %1 行"_s.arg(c.reported))) << message.toStdString();
        EXPECT_EQ(extest::snapshot(*home.c), before);
    }
}
