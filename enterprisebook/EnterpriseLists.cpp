/*
 * Writes the list sheets of the enterprise workbook. Each ListSheet pairs a query keyed by the
 * enterprise code with the layout numbers that writeListSheet uses. writeListSheet runs the query,
 * formats the data area only when there are rows, writes one numbered line per row from firstRow,
 * fills the heading, and puts the footer on the row after the last line, or on firstRow itself
 * when there are no rows. Query columns are read by position, so each SELECT must list its plain
 * fields first and its flags after them.
 */
#include "enterprisebook/EnterpriseLists.h"

#include "db/Connection.h"
#include "enterprisebook/EnterpriseSheets.h"
#include "xlsx/Worksheet.h"

namespace enterprisebook {

using namespace Qt::StringLiterals;

namespace {

// Cargo positions, then each storage area's tanks as positions of their own
// (bay "000", position "01"). Keys are compared part by part.
const char* const kPositions =
    "SELECT kd.kdmc, kd.kdbm, cf.cfmc, cf.cfbm AS bh, aj.ajmc, aj.ajbh, hw.hwmc, hw.hwbh, "
    "kd.qyzzjgdm || kd.kdbm || cf.cfbm || aj.ajbh || hw.hwbh AS H, kd.qyzzjgdm AS q, kd.kdbm AS k, '0' AS T "
    "FROM tz_kudian kd "
    "LEFT JOIN tz_cangfang cf ON cf.qyzzjgdm = kd.qyzzjgdm AND cf.kdbm = kd.kdbm "
    "LEFT JOIN tz_aojian aj ON aj.qyzzjgdm = cf.qyzzjgdm AND aj.kdbm = cf.kdbm AND aj.cfbm = cf.cfbm "
    "LEFT JOIN tz_huowei hw ON hw.qyzzjgdm = aj.qyzzjgdm AND hw.kdbm = aj.kdbm AND hw.cfbm = aj.cfbm "
    "AND hw.ajbh = aj.ajbh "
    "WHERE kd.qyzzjgdm = ?1 AND hw.hwbh IS NOT NULL "
    "UNION ALL "
    "SELECT kd.kdmc, kd.kdbm, yg.ygmc, yg.ygbm AS bh, yg.ygmc, '000', yg.ygmc, '01', "
    "kd.qyzzjgdm || kd.kdbm || yg.ygbm || '00001' AS H, kd.qyzzjgdm AS q, kd.kdbm AS k, '1' AS T "
    "FROM tz_kudian kd INNER JOIN tz_youguan yg ON yg.kdbm = kd.kdbm AND yg.qyzzjgdm = kd.qyzzjgdm "
    "WHERE kd.qyzzjgdm = ?1 "
    "ORDER BY q, k, T, bh, H";

// 17 plain columns followed by 6 flags, matching the second entry of listSheets.
const char* const kWarehouses =
    "SELECT kd.kdmc, cfmc, cfbm, cf.jsnd, cf.cflxmc, cf.zyywmc, cf.sjcr, cf.shjcr, cf.cncd, cf.cnkd, cf.cnzj, "
    "cf.ykgd, cf.cfjgmc_dm, cf.cfjgmc_qt, cf.cfjgmc_wd, cf.cfztmc, cf.cfsyqkmc, "
    "cf.jsjcw, cf.jxtf, cf.hlxz, cf.dwcl, cf.qtcl, cf.qtjs "
    "FROM tz_kudian kd INNER JOIN tz_cangfang cf ON kd.qyzzjgdm = cf.qyzzjgdm AND kd.kdbm = cf.kdbm "
    "WHERE kd.qyzzjgdm = ? ORDER BY kd.kdbm, cf.cfbm";

// 13 plain columns followed by 4 flags, matching the third entry of listSheets.
const char* const kTanks =
    "SELECT kd.kdmc, yg.ygmc, yg.ygbm, yg.jsnd, yg.ygggmc, yg.zyywmc, yg.sjgr, yg.shjgr, yg.zj, yg.zgd, yg.zygd, "
    "yg.ygztmc, yg.ygsyqkmc, yg.jrzz, yg.cwzz, yg.ywzz, yg.qtzz "
    "FROM tz_kudian kd INNER JOIN tz_youguan yg ON kd.qyzzjgdm = yg.qyzzjgdm AND kd.kdbm = yg.kdbm "
    "WHERE kd.qyzzjgdm = ? ORDER BY kd.kdbm, yg.ygbm";

// The data area the way the printed return has always looked: text cells,
// centred vertically, 宋体 11, a thin line under every row and between columns.
void formatDataArea(xlsx::Worksheet& sheet, const ListSheet& list, int count) {
    // With firstRow 6 and 3 rows, last is 8. count must be at least 1, which writeListSheet
    // checks. The first range always spans columns 1 to 26, whatever lastColumn is.
    const int last = list.firstRow + count - 1;
    const xlsx::Range all(list.firstRow, 1, last, 26);
    sheet.setNumberFormat(all, u"@"_s);
    sheet.setAlignment(all, *xlsx::hAlignFromConstant(1), *xlsx::vAlignFromConstant(2));
    sheet.setFont(all, u"宋体"_s, 11);
    sheet.setRowHeight(all, 18.75);
    const auto style = *xlsx::lineStyleFromConstant(1);
    const auto weight = *xlsx::borderWeightFromConstant(2);
    // Columns 1 and 2 get one border item and columns 2 to lastColumn get two, so column 2 is
    // covered by both calls.
    sheet.setBorder(xlsx::Range(list.firstRow, 1, last, 2), *xlsx::borderItemFromConstant(4), style, weight);
    const xlsx::Range rest(list.firstRow, 2, last, list.lastColumn);
    sheet.setBorder(rest, *xlsx::borderItemFromConstant(1), style, weight);
    sheet.setBorder(rest, *xlsx::borderItemFromConstant(4), style, weight);
}

// Column 1 takes the 1-based line number, and query column i goes to sheet column 2+i. A flag cell
// is written only when its text is exactly 1, so 0 or NULL leaves it empty. Only the size of
// list.flags matters here, not the names in it.
void writeLine(xlsx::Worksheet& sheet, const ListSheet& list, int row, int number, const db::Row& data) {
    sheet.setValue(row, 1, QString::number(number));
    for (int i = 0; i < list.plainFields; ++i)
        sheet.setValue(row, 2 + i, data.text(i));
    for (int i = 0; i < list.flags.size(); ++i) {
        if (data.text(list.plainFields + i) == u"1"_s)
            sheet.setValue(row, 2 + list.plainFields + i, u"有"_s);
    }
}

void writeFooter(xlsx::Worksheet& sheet, const ListSheet& list, int row, const db::Row& enterprise) {
    sheet.setRowNumberFormat(row, u"@"_s);
    // Nine texts for the nine footerColumns entries. The 调查人 value is written as empty text, and
    // 调查日期 gets its label only.
    const QStringList texts = {u"填报人："_s,   enterprise.text(u"tbr"_s),
                               u"审核人："_s,   enterprise.text(u"shr"_s),
                               u"填报日期："_s, shortDate(enterprise.text(u"tbsj"_s)),
                               u"调查人："_s,   QString(),
                               u"调查日期："_s};
    for (int i = 0; i < texts.size(); ++i)
        sheet.setValue(row, list.footerColumns[i], texts[i]);
}

}  // namespace

// For the positions query, only the first 9 of its 12 columns are written; q, k and T exist for
// the ORDER BY of the UNION.
const QList<ListSheet>& listSheets() {
    static const QList<ListSheet> lists = {
        {QString::fromLatin1(kPositions), 5, 9, {}, 9, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {QString::fromLatin1(kWarehouses),
         6,
         17,
         {u"jsjcw"_s, u"jxtf"_s, u"hlxz"_s, u"dwcl"_s, u"qtcl"_s, u"qtjs"_s},
         15,
         24,
         {2, 3, 5, 6, 8, 9, 11, 12, 14}},
        {QString::fromLatin1(kTanks),
         6,
         13,
         {u"jrzz"_s, u"cwzz"_s, u"ywzz"_s, u"qtzz"_s},
         14,
         18,
         {2, 3, 4, 5, 7, 8, 11, 12, 14}},
    };
    return lists;
}

void writeListSheet(db::Connection& c, xlsx::Worksheet& sheet, const ListSheet& list, const db::Row& enterprise) {
    const QString code = enterprise.text(u"qyzzjgdm"_s);
    // All rows are loaded first, because their count sets both the formatted range and the footer
    // row.
    const QList<db::Row> rows = c.query(list.sql, {code});
    if (!rows.isEmpty())
        formatDataArea(sheet, list, int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        writeLine(sheet, list, list.firstRow + i, i + 1, rows[i]);
    // Row 3 takes the name in column 3 on every list sheet, and the code in that sheet's
    // codeColumn.
    sheet.setValue(3, 3, enterprise.text(u"qymc"_s));
    sheet.setValue(3, list.codeColumn, code);
    writeFooter(sheet, list, list.firstRow + int(rows.size()), enterprise);
}

}  // namespace enterprisebook
