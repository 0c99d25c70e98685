/*
 * Fills the statistics cells of an enterprise or storage-area sheet from two fixed tables, the
 * blocks and the sum lines, each built once into a function-local static. The template generator
 * reads the same lists to write the headings. writeStatistics walks all blocks, then all sum
 * lines. Each block statement gets the optional storage-area condition and then its GROUP BY
 * appended, and is run with the enterprise code (and the area, if one is given). Each result row
 * goes to the block's row for that statement, in the column mapped to its code. Each sum line runs
 * one sum query per flag and writes the first cell of the result.
 */
#include "enterprisebook/EnterpriseStatistics.h"

#include <QMap>

#include "db/Connection.h"
#include "xlsx/Worksheet.h"

namespace enterprisebook {

using namespace Qt::StringLiterals;

// Entries follow StatisticsBlock's field order. Row captions and statements pair by index: the
// first dm_cflx statement counts warehouses into row 10, and the second sums shjcr into row 11.
// Several blocks share a base row and split its columns. The three dm_cfjg blocks share row 17,
// with ground in columns 10–12, wall in 13–16 and roof in 17–20, each joining a different
// tz_cangfang column. Likewise 仓房状态 (10–15) and the storage mode (18–19) share row 13.
const QList<StatisticsBlock>& statisticsBlocks() {
    using C = QList<QPair<QString, int>>;
    // Captions shared by several blocks' rowCaptions; entry i names what statement i fills.
    const QString warehouses = QStringLiteral("仓房数（个）");
    const QString tanks = QStringLiteral("油罐数（个）");
    const QString stores = QStringLiteral("仓容（吨）");
    const QString holds = QStringLiteral("罐容（吨）");
    // The statement texts are plain ASCII, so Latin-1 reads them unchanged.
    auto sql = [](const char* s) { return QString::fromLatin1(s); };
    // Initialised only on the first call. The locals above only seed it, so every later call
    // returns this same list.
    static const QList<StatisticsBlock> list = {
        {u"dm_cflx"_s,
         u"仓房类型"_s,
         9,
         9,
         9,
         {warehouses, stores},
         {sql("SELECT dm_cflx.BH, count(tz_cangfang.ID) AS C FROM dm_cflx LEFT JOIN tz_cangfang ON dm_cflx.BH = "
              "tz_cangfang.cflxbh WHERE qyzzjgdm = ?"),
          sql("SELECT dm_cflx.BH, sum(shjcr) AS C FROM dm_cflx LEFT JOIN tz_cangfang ON dm_cflx.BH = "
              "tz_cangfang.cflxbh WHERE qyzzjgdm = ?")},
         u" GROUP BY dm_cflx.BH"_s,
         10,
         C{{u"01"_s, 10},
           {u"02"_s, 11},
           {u"03"_s, 12},
           {u"04"_s, 13},
           {u"05"_s, 14},
           {u"07"_s, 15},
           {u"08"_s, 16},
           {u"09"_s, 17},
           {u"99"_s, 18},
           {u"06"_s, 19}}},
        {u"dm_cfzt"_s,
         u"仓房状态"_s,
         12,
         9,
         9,
         {warehouses, stores},
         {sql("SELECT dm_cfzt.BH, count(tz_cangfang.ID) AS C FROM dm_cfzt LEFT JOIN tz_cangfang ON dm_cfzt.BH = "
              "tz_cangfang.cfztbh WHERE qyzzjgdm = ?"),
          sql("SELECT dm_cfzt.BH, sum(shjcr) AS C FROM dm_cfzt LEFT JOIN tz_cangfang ON dm_cfzt.BH = "
              "tz_cangfang.cfztbh WHERE qyzzjgdm = ?")},
         u" GROUP BY dm_cfzt.BH"_s,
         13,
         C{{u"01"_s, 10}, {u"02"_s, 11}, {u"03"_s, 12}, {u"04"_s, 13}, {u"05"_s, 14}, {u"06"_s, 15}}},
        // The storage mode is a flag, not a code list: 0 bulk, 1 bagged.
        {QString(),
         u"储粮方式"_s,
         12,
         17,
         17,
         {stores},
         {sql("SELECT szbj AS BH, sum(shjcr) AS C FROM tz_cangfang WHERE qyzzjgdm = ?")},
         u" GROUP BY szbj"_s,
         13,
         C{{u"0"_s, 18}, {u"1"_s, 19}}},
        {u"dm_cfjg"_s,
         u"地面结构"_s,
         15,
         10,
         9,
         {stores},
         {sql("SELECT a.BH, sum(shjcr) AS C FROM dm_cfjg a LEFT JOIN tz_cangfang b ON a.BH = b.cfjgbh_dm WHERE a.BH <> "
              "'03' AND qyzzjgdm = ?")},
         u" GROUP BY a.BH"_s,
         17,
         C{{u"01"_s, 10}, {u"04"_s, 11}, {u"99"_s, 12}}},
        {u"dm_cfjg"_s,
         u"墙体结构"_s,
         15,
         13,
         9,
         {stores},
         {sql("SELECT a.BH, sum(shjcr) AS C FROM dm_cfjg a LEFT JOIN tz_cangfang b ON a.BH = b.cfjgbh_qt WHERE "
              "qyzzjgdm = ?")},
         u" GROUP BY a.BH"_s,
         17,
         C{{u"01"_s, 13}, {u"03"_s, 14}, {u"02"_s, 15}, {u"99"_s, 16}}},
        {u"dm_cfjg"_s,
         u"屋面结构"_s,
         15,
         17,
         9,
         {stores},
         {sql("SELECT a.BH, sum(shjcr) AS C FROM dm_cfjg a LEFT JOIN tz_cangfang b ON a.BH = b.cfjgbh_wd WHERE "
              "qyzzjgdm = ?")},
         u" GROUP BY a.BH"_s,
         17,
         C{{u"01"_s, 17}, {u"03"_s, 18}, {u"02"_s, 19}, {u"99"_s, 20}}},
        {u"dm_zyyw"_s,
         u"仓房主要业务"_s,
         18,
         9,
         9,
         {stores},
         {sql("SELECT a.BH, sum(shjcr) AS C FROM dm_zyyw a LEFT JOIN tz_cangfang b ON a.BH = b.zyywbh WHERE qyzzjgdm = "
              "?")},
         u" GROUP BY a.BH"_s,
         19,
         C{{u"01"_s, 10}, {u"02"_s, 11}, {u"03"_s, 12}, {u"04"_s, 13}, {u"05"_s, 14}, {u"06"_s, 15}}},
        {u"dm_cfsyqk"_s,
         u"仓房使用情况"_s,
         18,
         16,
         16,
         {stores},
         {sql("SELECT a.BH, sum(shjcr) AS C FROM dm_cfsyqk a LEFT JOIN tz_cangfang b ON a.BH = b.cfsyqkbh WHERE "
              "qyzzjgdm = ?")},
         u" GROUP BY a.BH"_s,
         19,
         C{{u"01"_s, 17}, {u"02"_s, 18}, {u"03"_s, 19}, {u"04"_s, 20}}},
        {u"dm_yggg"_s,
         u"油罐规格"_s,
         23,
         9,
         9,
         {tanks, holds},
         {sql("SELECT a.BH, count(b.ID) AS C FROM dm_yggg a LEFT JOIN tz_youguan b ON a.BH = b.ygggbh WHERE qyzzjgdm = "
              "?"),
          sql("SELECT a.BH, sum(shjgr) AS C FROM dm_yggg a LEFT JOIN tz_youguan b ON a.BH = b.ygggbh WHERE qyzzjgdm = "
              "?")},
         u" GROUP BY a.BH"_s,
         24,
         C{{u"01"_s, 10}, {u"02"_s, 11}, {u"03"_s, 12}, {u"04"_s, 13}, {u"05"_s, 14}}},
        {u"dm_ygsyqk"_s,
         u"油罐使用情况"_s,
         23,
         16,
         16,
         {holds},
         {sql("SELECT a.BH, sum(shjgr) AS C FROM dm_ygsyqk a LEFT JOIN tz_youguan b ON a.BH = b.ygsyqkbh WHERE "
              "qyzzjgdm = ?")},
         u" GROUP BY a.BH"_s,
         24,
         C{{u"01"_s, 17}, {u"02"_s, 18}, {u"03"_s, 19}, {u"04"_s, 20}}},
        {u"dm_ygzt"_s,
         u"油罐状态"_s,
         26,
         9,
         9,
         {tanks, holds},
         {sql("SELECT a.BH, count(b.ID) AS C FROM dm_ygzt a LEFT JOIN tz_youguan b ON a.BH = b.ygztbh WHERE qyzzjgdm = "
              "?"),
          sql("SELECT a.BH, sum(shjgr) AS C FROM dm_ygzt a LEFT JOIN tz_youguan b ON a.BH = b.ygztbh WHERE qyzzjgdm = "
              "?")},
         u" GROUP BY a.BH"_s,
         27,
         C{{u"01"_s, 10}, {u"02"_s, 11}, {u"03"_s, 12}, {u"04"_s, 13}, {u"05"_s, 14}, {u"06"_s, 15}}},
        {u"dm_zyyw"_s,
         u"油罐主要业务"_s,
         29,
         9,
         9,
         {holds},
         {sql("SELECT a.BH, sum(shjgr) AS C FROM dm_zyyw a LEFT JOIN tz_youguan b ON a.BH = b.zyywbh WHERE qyzzjgdm = "
              "?")},
         u" GROUP BY a.BH"_s,
         30,
         C{{u"01"_s, 10}, {u"02"_s, 11}, {u"03"_s, 12}, {u"04"_s, 13}, {u"05"_s, 14}, {u"06"_s, 15}}},
    };
    return list;
}

// Warehouse capacity shjcr goes to row 21, columns 10–15 (six flags). Tank capacity shjgr goes to
// row 30, columns 17–20 (four flags). The block with base row 30 uses only columns 10–15, so the
// cells do not overlap.
const QList<StatisticsSumLine>& statisticsSumLines() {
    static const QList<StatisticsSumLine> list = {
        {u"tz_cangfang"_s,
         u"shjcr"_s,
         u"保粮技术应用情况"_s,
         u"仓容（吨）"_s,
         21,
         10,
         9,
         {u"jsjcw"_s, u"jxtf"_s, u"hlxz"_s, u"dwcl"_s, u"qtcl"_s, u"qtjs"_s}},
        {u"tz_youguan"_s,
         u"shjgr"_s,
         u"装备情况"_s,
         u"罐容（吨）"_s,
         30,
         17,
         16,
         {u"jrzz"_s, u"cwzz"_s, u"ywzz"_s, u"qtzz"_s}},
    };
    return list;
}

namespace {

// The enterprise condition, narrowed to the storage area when one is given.
QString scoped(const QString& statement, const QString& storageArea) {
    // The area placeholder follows the enterprise one, which matches the order params gives. The
    // grouping is appended by the caller afterwards, because GROUP BY must follow the whole WHERE
    // clause.
    return storageArea.isEmpty() ? statement : statement + QStringLiteral(" AND kdbm = ?");
}

QVariantList params(const QString& code, const QString& storageArea) {
    // Values in placeholder order: the enterprise code, then the area only when scoped has added
    // its condition.
    return storageArea.isEmpty() ? QVariantList{code} : QVariantList{code, storageArea};
}

// A linear search over the block's code pairs. 0 means the code has no column; every mapped column
// in the tables is 10 or more, so 0 never clashes.
int columnOf(const StatisticsBlock& block, const QString& code) {
    for (const auto& [c, column] : block.columns)
        if (c == code)
            return column;
    return 0;
}

void writeBlock(db::Connection& c, xlsx::Worksheet& sheet, const StatisticsBlock& block, const QString& code,
                const QString& storageArea) {
    // Statement i writes to row baseRow + i. Example: in the dm_cflx block, a result row with BH
    // '07' goes to column 15, on row 10 for the count and row 11 for the sum.
    for (int i = 0; i < block.statements.size(); ++i) {
        // The order matters: the area condition, then the grouping, so that the SQL stays well
        // formed.
        const QString sql = scoped(block.statements[i], storageArea) + block.grouping;
        for (const db::Row& row : c.query(sql, params(code, storageArea))) {
            // A code with no column in the block is skipped; C is written as the text the query
            // returned.
            if (const int column = columnOf(block, row.text(u"BH"_s)))
                sheet.setValue(block.baseRow + i, column, row.text(u"C"_s));
        }
    }
}

void writeSumLine(db::Connection& c, xlsx::Worksheet& sheet, const StatisticsSumLine& line, const QString& code,
                  const QString& storageArea) {
    // Flag i has one query and one cell: column firstColumn + i of line.row.
    for (int i = 0; i < line.flags.size(); ++i) {
        // Names from the fixed list above, never from data.
        const QString sql = scoped(
            u"SELECT sum(%1) FROM %2 WHERE %3 = 1 AND qyzzjgdm = ?"_s.arg(line.capacity, line.table, line.flags[i]),
            storageArea);
        // An aggregate without GROUP BY yields one row even when nothing matches, with a NULL sum.
        // Only the first row's first column is used.
        const QList<db::Row> rows = c.query(sql, params(code, storageArea));
        if (!rows.isEmpty())
            sheet.setValue(line.row, line.firstColumn + i, rows.first().text(0));
    }
}

}  // namespace

void writeStatistics(db::Connection& c, xlsx::Worksheet& sheet, const QString& enterpriseCode,
                     const QString& storageArea) {
    // Blocks first, then sum lines. The tables give the two kinds separate cells, so this order
    // does not change the result.
    for (const StatisticsBlock& block : statisticsBlocks())
        writeBlock(c, sheet, block, enterpriseCode, storageArea);
    for (const StatisticsSumLine& line : statisticsSumLines())
        writeSumLine(c, sheet, line, enterpriseCode, storageArea);
}

}  // namespace enterprisebook
