// The enterprise workbook's template: the enterprise sheet, the
// storage-area sheet copied once per area, and the three list sheets. Every
// caption sits beside the cell the export fills, read from the same cell
// lists and the survey tables' own captions.
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "enterprisebook/EnterpriseLists.h"
#include "enterprisebook/EnterpriseSheets.h"
#include "enterprisebook/EnterpriseStatistics.h"
#include "xlsx/PrintLayout.h"
#include "xlsx/Workbook.h"
#include "survey/Tables.h"
#include "tools/templates/CodeLists.h"
#include "tools/templates/Templates.h"

namespace templates {

using namespace Qt::StringLiterals;

namespace {

QString withUnit(const QString& caption, const survey::Column& c) {
    if (c.unit.isEmpty() || c.kind == survey::Kind::HasOrNot)
        return caption;
    return caption + u"（"_s + c.unit + u"）"_s;
}

// A caption that reads on its own beside a single cell.
QString label(const QString& table, const QString& column) {
    const survey::Column& c = survey::column(table, column);
    if (!c.longCaption.isEmpty())
        return withUnit(c.longCaption, c);
    if (!c.group.isEmpty() && c.kind != survey::Kind::HasOrNot)
        return withUnit(c.group + u"_"_s + c.caption, c);
    return withUnit(c.caption, c);
}

QString cellLabel(const QString& table, const enterprisebook::SheetCell& cell) {
    using R = enterprisebook::CellRule;
    switch (cell.rule) {
        case R::AnySubsidy:
        case R::Functions:
            return survey::column(table, cell.source).group;
        case R::WarehouseCount:
            return u"仓房数（个）"_s;
        case R::TankCount:
            return u"油罐数（个）"_s;
        case R::HasOrNot:
            return survey::column(table, cell.source).caption;
        default:
            return label(table, cell.source);
    }
}

// Codes, postcodes and telephone numbers keep their leading zeros; the
// coordinates show their four decimals.
QString cellFormat(const QString& table, const enterprisebook::SheetCell& cell) {
    if (cell.rule == enterprisebook::CellRule::FourDecimals)
        return u"0.0000"_s;
    if (cell.rule == enterprisebook::CellRule::Value &&
        survey::column(table, cell.source).type == survey::SqlType::Text)
        return u"@"_s;
    return u"General"_s;
}

// The width a text needs, in the digit widths a column is measured in: a
// Chinese character takes two, and one more keeps it off the next cell.
double textWidth(const QString& text) {
    double width = 1;
    for (const QChar ch : text)
        width += ch.unicode() >= 0x2E80 ? 2 : 1;
    return width;
}

// Widens every column to the longest text the template puts in it below the
// title, so no caption is cut off by the value beside it.
void fitColumnsToText(xlsx::Worksheet& s) {
    for (int column = 1; column <= s.lastUsedColumn(); ++column) {
        double needed = 0;
        for (int row = 2; row <= s.lastUsedRow(); ++row)
            needed = std::max(needed, textWidth(s.text(row, column)));
        if (needed > s.columnWidth(column))
            s.setColumnWidth(column, needed);
    }
}

void drawGrid(xlsx::Worksheet& s, const xlsx::Range& range) {
    for (auto item : {xlsx::BorderItem::Left, xlsx::BorderItem::Top, xlsx::BorderItem::Right, xlsx::BorderItem::Bottom})
        s.setBorder(range, item, xlsx::LineStyle::Continuous, xlsx::BorderWeight::Thin);
}

// Every caption with its value, every statistics block with its headings,
// ruled as the paper return is.
void drawFacilityGrids(xlsx::Worksheet& s, const QList<enterprisebook::SheetCell>& cells) {
    for (const enterprisebook::SheetCell& cell : cells)
        drawGrid(s, xlsx::Range(cell.row, cell.column - 1, cell.row, cell.column));
    for (const enterprisebook::StatisticsBlock& b : enterprisebook::statisticsBlocks()) {
        int last = b.captionColumn;
        for (const auto& column : b.columns)
            last = std::max(last, column.second);
        const int top = std::min(b.titleRow, b.baseRow - 1);
        drawGrid(s, xlsx::Range(top, b.captionColumn, b.baseRow + int(b.rowCaptions.size()) - 1, last));
    }
    for (const enterprisebook::StatisticsSumLine& l : enterprisebook::statisticsSumLines())
        drawGrid(s, xlsx::Range(l.row - 1, l.captionColumn, l.row, l.firstColumn + int(l.flags.size()) - 1));
}

// A facility sheet is wide and short: one landscape page across.
void setFacilityPrint(xlsx::Workbook& book, xlsx::Worksheet& s) {
    xlsx::PrintLayout layout;
    layout.landscape = true;
    layout.fitToWidth = 1;
    xlsx::setPrintLayout(book, s, layout);
}

// A list is one page wide and as many pages long as it has lines, its title
// and column headings on top of every page.
void setListPrint(xlsx::Workbook& book, xlsx::Worksheet& s, const enterprisebook::ListSheet& list, bool landscape) {
    xlsx::PrintLayout layout;
    layout.landscape = landscape;
    layout.fitToWidth = 1;
    layout.titleFirstRow = 1;
    layout.titleLastRow = list.firstRow - 1;
    xlsx::setPrintLayout(book, s, layout);
}

// The cargo position code joins every key part of the position.
double positionCodeWidth() {
    int length = 0;
    const survey::Table& positions = survey::table(u"tz_huowei"_s);
    for (const QString& key : positions.keyColumns())
        length += positions.column(key).exactLength;
    return length + 2;
}

void writeTitle(xlsx::Worksheet& s, const QString& title) {
    s.setValue(1, 1, title);
    s.setFont(xlsx::Range(1, 1), u"宋体"_s, 16);
    s.setBold(xlsx::Range(1, 1), true);
}

void writeStatisticsHeadings(xlsx::Worksheet& s, const QMap<QString, QMap<QString, QString>>& codes) {
    const QMap<QString, QString> storageModes = {{u"0"_s, u"散装"_s}, {u"1"_s, u"包装"_s}};
    for (const enterprisebook::StatisticsBlock& b : enterprisebook::statisticsBlocks()) {
        s.setValue(b.titleRow, b.titleColumn, b.title);
        s.setBold(xlsx::Range(b.titleRow, b.titleColumn), true);
        const QMap<QString, QString>& names = b.codeTable.isEmpty() ? storageModes : codes.value(b.codeTable);
        for (const auto& [code, column] : b.columns)
            s.setValue(b.baseRow - 1, column, names.value(code, code));
        for (int i = 0; i < b.rowCaptions.size(); ++i)
            s.setValue(b.baseRow + i, b.captionColumn, b.rowCaptions[i]);
    }
    for (const enterprisebook::StatisticsSumLine& l : enterprisebook::statisticsSumLines()) {
        s.setValue(l.row - 1, l.captionColumn, l.title);
        s.setBold(xlsx::Range(l.row - 1, l.captionColumn), true);
        s.setValue(l.row, l.captionColumn, l.caption);
        for (int i = 0; i < l.flags.size(); ++i)
            s.setValue(l.row - 1, l.firstColumn + i, survey::column(l.table, l.flags[i]).caption);
    }
}

void writeFacilitySheet(xlsx::Worksheet& s, const QString& title, const QString& table,
                        const QList<enterprisebook::SheetCell>& cells,
                        const QMap<QString, QMap<QString, QString>>& codes) {
    writeTitle(s, title);
    for (const enterprisebook::SheetCell& cell : cells) {
        s.setValue(cell.row, cell.column - 1, cellLabel(table, cell) + u"："_s);
        s.setNumberFormat(xlsx::Range(cell.row, cell.column), cellFormat(table, cell));
    }
    s.setValue(9, 3, u"指标"_s);
    writeStatisticsHeadings(s, codes);
    s.setColumnWidth(1, 12);
    s.setColumnWidth(2, 24);
    for (int c = 3; c <= 20; ++c)
        s.setColumnWidth(c, c == 3 || c == 6 || c == 9 ? 22 : 12);
    fitColumnsToText(s);
    drawFacilityGrids(s, cells);
}

void writeListSheet(xlsx::Worksheet& s, const enterprisebook::ListSheet& list, const QString& title,
                    const QStringList& headings) {
    writeTitle(s, title);
    s.setValue(3, 2, u"企业名称："_s);
    s.setValue(3, list.codeColumn - 1, u"组织机构代码："_s);
    s.setNumberFormat(xlsx::Range(3, list.codeColumn), u"@"_s);
    const int row = list.firstRow - 1;
    s.setValue(row, 1, u"序号"_s);
    for (int i = 0; i < headings.size(); ++i)
        s.setValue(row, 2 + i, headings[i]);
    const xlsx::Range heading(row, 1, row, list.lastColumn);
    s.setBold(heading, true);
    s.setWrapText(heading, true);
    s.setAlignment(heading, xlsx::HAlign::Center, xlsx::VAlign::Center);
    drawGrid(s, heading);
    s.setColumnWidth(1, 6);
    for (int c = 2; c <= list.lastColumn; ++c)
        s.setColumnWidth(c, 14);
    // A ticked technique or fitting shows only "有": its column is as narrow
    // as its wrapped heading allows, which leaves the wide lists larger print.
    for (int i = 0; i < list.flags.size(); ++i)
        s.setColumnWidth(2 + list.plainFields + i, 10);
    // Calc shows a row of a loaded workbook one line high unless the row
    // says otherwise: the heading row is as tall as its longest heading.
    int lines = 1;
    for (int c = 1; c <= list.lastColumn; ++c)
        lines = std::max(lines, int(std::ceil((textWidth(s.text(row, c)) - 1) / (s.columnWidth(c) - 1))));
    s.setRowHeight(row, 14.25 * lines);
}

QStringList captions(const QList<QPair<QString, QString>>& columns) {
    QStringList out;
    for (const auto& [table, column] : columns)
        out << label(table, column);
    return out;
}

}  // namespace

void writeEnterpriseTemplate(const QString& path) {
    const auto codes = readCodeLists(QStringLiteral(SKELVAR_SEED_FOLDER));
    xlsx::Workbook book = xlsx::Workbook::create();
    xlsx::Worksheet& enterprise = book.sheet(1);
    enterprise.setName(u"企业汇总表"_s);
    writeFacilitySheet(enterprise, u"企业仓储设施汇总表"_s, u"tz_qiye"_s, enterprisebook::enterpriseCells(), codes);
    writeFacilitySheet(book.addSheet(u"库区汇总表"_s), u"库区仓储设施汇总表"_s, u"tz_kudian"_s,
                       enterprisebook::storageAreaCells(), codes);

    const QString kd = u"tz_kudian"_s, cf = u"tz_cangfang"_s, aj = u"tz_aojian"_s, hw = u"tz_huowei"_s,
                  yg = u"tz_youguan"_s;
    const QList<enterprisebook::ListSheet>& lists = enterprisebook::listSheets();
    const QStringList positionHeadings = {label(kd, u"kdmc"_s),  label(kd, u"kdbm"_s), u"仓房（油罐）名称"_s,
                                          u"仓房（油罐）编号"_s, label(aj, u"ajmc"_s), label(aj, u"ajbh"_s),
                                          label(hw, u"hwmc"_s),  label(hw, u"hwbh"_s), u"货位代码"_s};
    xlsx::Worksheet& positions = book.addSheet(u"货位油罐清单"_s);
    writeListSheet(positions, lists[0], u"货位（油罐）清单"_s, positionHeadings);
    // The headings start in column 2.
    positions.setColumnWidth(2 + int(positionHeadings.indexOf(u"货位代码"_s)), positionCodeWidth());
    writeListSheet(book.addSheet(u"仓房清单"_s), lists[1], u"仓房清单"_s,
                   captions({{kd, u"kdmc"_s},      {cf, u"cfmc"_s},      {cf, u"cfbm"_s},      {cf, u"jsnd"_s},
                             {cf, u"cflxmc"_s},    {cf, u"zyywmc"_s},    {cf, u"sjcr"_s},      {cf, u"shjcr"_s},
                             {cf, u"cncd"_s},      {cf, u"cnkd"_s},      {cf, u"cnzj"_s},      {cf, u"ykgd"_s},
                             {cf, u"cfjgmc_dm"_s}, {cf, u"cfjgmc_qt"_s}, {cf, u"cfjgmc_wd"_s}, {cf, u"cfztmc"_s},
                             {cf, u"cfsyqkmc"_s},  {cf, u"jsjcw"_s},     {cf, u"jxtf"_s},      {cf, u"hlxz"_s},
                             {cf, u"dwcl"_s},      {cf, u"qtcl"_s},      {cf, u"qtjs"_s}}));
    writeListSheet(book.addSheet(u"油罐清单"_s), lists[2], u"油罐清单"_s,
                   captions({{kd, u"kdmc"_s},
                             {yg, u"ygmc"_s},
                             {yg, u"ygbm"_s},
                             {yg, u"jsnd"_s},
                             {yg, u"ygggmc"_s},
                             {yg, u"zyywmc"_s},
                             {yg, u"sjgr"_s},
                             {yg, u"shjgr"_s},
                             {yg, u"zj"_s},
                             {yg, u"zgd"_s},
                             {yg, u"zygd"_s},
                             {yg, u"ygztmc"_s},
                             {yg, u"ygsyqkmc"_s},
                             {yg, u"jrzz"_s},
                             {yg, u"cwzz"_s},
                             {yg, u"ywzz"_s},
                             {yg, u"qtzz"_s}}));
    setFacilityPrint(book, book.sheet(1));
    setFacilityPrint(book, book.sheet(2));
    // The position list has ten columns and prints upright; the other two are wide.
    setListPrint(book, book.sheet(3), lists[0], false);
    setListPrint(book, book.sheet(4), lists[1], true);
    setListPrint(book, book.sheet(5), lists[2], true);
    book.activate(1);
    book.saveAs(path);
}

}  // namespace templates
