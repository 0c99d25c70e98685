/*
 * Fills the enterprise sheet and the storage-area sheet, each from one database row. Each sheet is
 * described by a static list of SheetCell entries; writeCell turns an entry's rule into text, read
 * from the row or counted through the connection, and writes it to that cell. Both lists end with
 * the same indicator and system cells, then writeStatistics fills the rest of the sheet. shortDate
 * reformats stored dates for display.
 */
#include "enterprisebook/EnterpriseSheets.h"

#include "db/Connection.h"
#include "survey/DateText.h"
#include "enterprisebook/EnterpriseStatistics.h"
#include "xlsx/Worksheet.h"

namespace enterprisebook {

using namespace Qt::StringLiterals;

namespace {

// Rows 10 to 32 of column 4: the same indicators on both sheets.
const char* const kIndicators[] = {"tdxz_hb", "tdxz_cr", "tdxz_qt", "zdmj",   "tdjz",  "kdmj",  "kqh",  "tlzyx",
                                   "yxcd",    "jsnl",    "js_tl",   "js_gl",  "js_sl", "js_qt", "fsnl", "fs_tl",
                                   "fs_gl",   "fs_sl",   "fs_qt",   "hgsbsl", "hgnl",  "synx",  "gwlqj"};
// Rows 21 to 25 of column 7.
const char* const kSystems[] = {"ywglxt_y", "ccbgxt_y", "zdhzyxt_y", "ycjgxt_y", "qtxt_y"};

// kIndicators fill column 4 from row 10, one row each, so the 23 names end at row 32. kSystems
// fill column 7 from row 21 and end at row 25.
void addIndicators(QList<SheetCell>& cells) {
    int row = 10;
    for (const char* name : kIndicators)
        cells.append({row++, 4, CellRule::Value, QString::fromLatin1(name)});
    row = 21;
    for (const char* name : kSystems)
        cells.append({row++, 7, CellRule::HasOrNot, QString::fromLatin1(name)});
}

// Compares text forms, so through valueText a stored 1 and 1.0 both read as "1".
bool anyIs(const db::Row& row, std::initializer_list<const char*> columns, const QString& value) {
    for (const char* c : columns)
        if (row.text(QString::fromLatin1(c)) == value)
            return true;
    return false;
}

// Joins the labels of the flags that equal 1, so wljd and qt give "物流节点,其它". chop drops the
// trailing comma; with no flags the text stays empty.
QString functions(const db::Row& row) {
    QString text;
    if (row.text(u"gnsx_wljd"_s) == u"1"_s)
        text += u"物流节点,"_s;
    if (row.text(u"gnsx_zxlk"_s) == u"1"_s)
        text += u"中心粮库,"_s;
    if (row.text(u"gnsx_qt"_s) == u"1"_s)
        text += u"其它,"_s;
    text.chop(1);
    return text;
}

// perArea adds the kdbm condition, so a storage-area sheet counts only its own rows, while the
// enterprise sheet counts across all its storage areas.
QString count(db::Connection& c, const char* table, const db::Row& row, bool perArea) {
    const QString sql = u"SELECT count(*) FROM %1 WHERE qyzzjgdm = ?"_s.arg(QLatin1String(table));
    if (!perArea)
        return c.scalar(sql, {row.text(u"qyzzjgdm"_s)}).toString();
    return c.scalar(sql + u" AND kdbm = ?"_s, {row.text(u"qyzzjgdm"_s), row.text(u"kdbm"_s)}).toString();
}

void writeCell(db::Connection& c, xlsx::Worksheet& sheet, const SheetCell& cell, const db::Row& row, bool perArea) {
    QString text;
    switch (cell.rule) {
        case CellRule::Value:
            text = row.text(cell.source);
            break;
        case CellRule::ShortDate:
            text = shortDate(row.text(cell.source));
            break;
        case CellRule::FourDecimals:
            // A value of 0 leaves the cell unwritten. Anything else prints with four decimals, so
            // 116.4 becomes 116.4000.
            if (row.real(cell.source) == 0)
                return;
            text = QString::asprintf("%.4f", row.real(cell.source));
            break;
        case CellRule::AnySubsidy:
            // cell.source is not read here; the four subsidy columns are fixed.
            text = anyIs(row, {"bzzj_gj", "bzzj_sheng", "bzzj_shi", "bzzj_xian"}, u"1"_s) ? u"是"_s : u"否"_s;
            break;
        case CellRule::Functions:
            text = functions(row);
            break;
        case CellRule::WarehouseCount:
            text = count(c, "tz_cangfang", row, perArea);
            break;
        case CellRule::TankCount:
            text = count(c, "tz_youguan", row, perArea);
            break;
        case CellRule::HasOrNot:
            // Any value of 1 or more reads as present.
            text = row.integer(cell.source) >= 1 ? u"有"_s : u"没有"_s;
            break;
    }
    // Every case except a zero FourDecimals writes the cell, even when the text is empty.
    sheet.setValue(cell.row, cell.column, text);
}

}  // namespace

const QList<SheetCell>& enterpriseCells() {
    // Built once, on the first call, by the lambda.
    static const QList<SheetCell> cells = [] {
        using R = CellRule;
        QList<SheetCell> c = {
            {3, 2, R::Value, u"qymc"_s},
            {3, 9, R::Value, u"qyzzjgdm"_s},
            {4, 2, R::Value, u"xxdz"_s},
            {4, 13, R::Value, u"qyxzmc"_s},
            {4, 18, R::AnySubsidy, u"bzzj_gj"_s},
            {5, 2, R::Value, u"lsgx"_s},
            {5, 13, R::Functions, u"gnsx_wljd"_s},
            {6, 2, R::Value, u"yzbm"_s},
            {6, 9, R::Value, u"lxdh"_s},
            {6, 13, R::Value, u"fax"_s},
            {6, 18, R::Value, u"qyyx"_s},
            {7, 2, R::Value, u"jyywlxmc"_s},
            {7, 9, R::Value, u"fddbr"_s},
            {33, 2, R::Value, u"tbr"_s},
            {33, 7, R::Value, u"shr"_s},
            {33, 10, R::ShortDate, u"tbsj"_s},
            {9, 7, R::Value, u"ccssyz"_s},
            {10, 7, R::Value, u"cyry"_s},
            {11, 7, R::Value, u"bgy"_s},
            {12, 7, R::Value, u"czlybgy"_s},
            {13, 7, R::Value, u"jhyy"_s},
            {14, 7, R::Value, u"czlyzljyy"_s},
            {15, 7, R::Value, u"dp"_s},
            {16, 7, R::Value, u"zymt"_s},
            {17, 7, R::Value, u"cfzcr"_s},
            {18, 7, R::WarehouseCount, {}},
            {19, 7, R::Value, u"ygzcr"_s},
            {20, 7, R::TankCount, {}},
        };
        addIndicators(c);
        return c;
    }();
    return cells;
}

const QList<SheetCell>& storageAreaCells() {
    static const QList<SheetCell> cells = [] {
        using R = CellRule;
        // Rows 10 to 14 of column 7 (staff) belong to the enterprise only.
        QList<SheetCell> c = {
            {3, 2, R::Value, u"kdmc"_s},        {3, 7, R::Value, u"kdbm"_s},         {4, 2, R::Value, u"xxdz"_s},
            {4, 7, R::FourDecimals, u"qyjd"_s}, {4, 10, R::FourDecimals, u"qywd"_s}, {33, 2, R::Value, u"tbr"_s},
            {33, 7, R::Value, u"shr"_s},        {33, 10, R::ShortDate, u"tbsj"_s},   {9, 7, R::Value, u"ccssyz"_s},
            {15, 7, R::Value, u"dp"_s},         {16, 7, R::Value, u"zymt"_s},        {17, 7, R::Value, u"cfzcr"_s},
            {18, 7, R::WarehouseCount, {}},     {19, 7, R::Value, u"ygzcr"_s},       {20, 7, R::TankCount, {}},
        };
        addIndicators(c);
        return c;
    }();
    return cells;
}

void writeEnterpriseSheet(db::Connection& c, xlsx::Worksheet& sheet, const db::Row& enterprise) {
    for (const SheetCell& cell : enterpriseCells())
        writeCell(c, sheet, cell, enterprise, false);
    writeStatistics(c, sheet, enterprise.text(u"qyzzjgdm"_s));
}

void writeStorageAreaSheet(db::Connection& c, xlsx::Worksheet& sheet, const db::Row& area) {
    for (const SheetCell& cell : storageAreaCells())
        writeCell(c, sheet, cell, area, true);
    writeStatistics(c, sheet, area.text(u"qyzzjgdm"_s), area.text(u"kdbm"_s));
}

// Blank text gives an empty result. Text that readDateTimeText cannot read is returned as stored
// rather than dropped.
QString shortDate(const QString& stored) {
    if (stored.trimmed().isEmpty())
        return {};
    const QDateTime when = survey::readDateTimeText(stored);
    return when.isValid() ? survey::dateText(when.date()) : stored;
}

}  // namespace enterprisebook
