#pragma once
// The 27 summary tables: how the menu names them, how their windows and
// workbooks are named, and what every figure column computes. The report
// engine, the report window, the main menu and the command line all read
// this one list.
#include <QList>
#include <QString>
#include <QVariant>

namespace reports {

// The survey table a figure reads. Warehouse and tank figures reach their
// region through the enterprise they belong to.
enum class Source { Enterprise, Warehouse, Tank };

// Which rows of the source a figure takes; no column means every row.
struct Condition {
    enum class Kind {
        Equals,      // column = value (text codes compared as text, flags as numbers)
        AtLeastOne,  // column > 0, numbers only
        Range,       // low < column (or <=) and column < high (or <=), numbers only
    };
    Kind kind = Kind::Equals;
    QString column;
    QVariant value;  // Equals
    double low = 0;
    bool lowInclusive = false;
    double high = 0;  // Range; a high of 0 means no upper bound
    bool highInclusive = false;
};

struct Figure {
    QString group;    // heading of the first heading row in two-row tables
    QString heading;  // the column's own heading
    Source source = Source::Enterprise;
    QString sumColumn;  // empty: the figure counts rows
    Condition condition;
    double divisor = 1;    // the stored value is divided by this for display (1: shown as stored)
    bool isTotal = false;  // "合计": the sum of the row's other figures of the same kind
    // The column's own unit where the table's unit line lists several that
    // the kind of figure cannot tell apart (table 9); empty otherwise.
    QString unit;
};

struct ReportDefinition {
    int number = 0;         // 1..27, as the menu numbers them
    QString menuCaption;    // "11.按仓房类型分仓房容量表"
    QString title;          // "Skelvar汇总表--按仓房类型分仓房容量表"
    QString windowCaption;  // "按仓房类型分仓容数量表"
    QString className;      // "THzForm6_12": the window's objectName
    QString unitText;       // "单位:万吨"
    bool twoHeadingRows = false;
    QList<Figure> figures;  // grid columns 1.., in order

    QString tableText() const { return QStringLiteral("表 %1").arg(number); }
    int columnCount() const { return 1 + figures.size(); }
    // "6-12" for THzForm6_12: the workbook template's base name.
    QString templateName() const;
    // The spreadsheet letter of the last grid column ("G" for 7 columns).
    QString lastColumnLetter() const;
};

// The 27 tables in menu order (index = number - 1).
const QList<ReportDefinition>& reportCatalogue();
// The table of menu number `number`; nullptr outside 1..27.
const ReportDefinition* reportByNumber(int number);

}  // namespace reports
