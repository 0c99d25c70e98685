#include "reports/output/ReportPdf.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

#include "reports/output/ReportChart.h"
#include "reports/output/ReportFonts.h"
#include "reports/ReportSheet.h"
#include "settings/WholeFile.h"

namespace reports {

namespace {

constexpr int kResolution = 300;  // dots per inch of the page's coordinates
constexpr double kMarginMm = 12;
constexpr double kTextPoints = 9;
constexpr double kSmallestPoints = 7;  // a wide table's text shrinks no further; it continues on the next page
constexpr double kPointStep = 0.5;
constexpr int kTitlePoints = 14;
constexpr double kRowLines = 1.7;        // a figure row is this many text lines high
constexpr double kPadLines = 0.3;        // room left and right of a cell's text, in text lines
constexpr double kFirstColumnMax = 0.3;  // of the page width, for very long names

QFont pageFont(double points) {
    QFont f = reportFont();
    f.setPointSizeF(points);
    return f;
}

// The span a cell belongs to: its own 1 x 1 when none covers it.
GridSpan spanCovering(const ReportGrid& g, int row, int column) {
    for (const GridSpan& s : g.spans)
        if (row >= s.row && row < s.row + s.rowSpan && column >= s.column && column < s.column + s.columnSpan)
            return s;
    return GridSpan{row, column, 1, 1};
}

// The widest run a heading cannot be wrapped inside ("5000-10000吨" breaks
// only at its dash; Chinese text breaks between any two characters).
double widestUnbreakable(const QFontMetricsF& fm, const QString& text) {
    static const QRegularExpression run(QStringLiteral("[0-9A-Za-z.%]+"));
    double widest = 0;
    for (const QRegularExpressionMatch& m : run.globalMatch(text))
        widest = std::max(widest, fm.horizontalAdvance(m.captured()));
    for (const QChar c : text)
        widest = std::max(widest, fm.horizontalAdvance(c));
    return widest;
}

// The columns of a table that go on one page: the region column, then a run
// of figure columns.
struct TablePart {
    QList<int> columns;        // grid columns, 0 first
    QList<double> left;        // x of each of them, and the right edge last
    QList<double> headingHeights;
    double width() const { return left.last() - left.first(); }
    int indexOf(int column) const { return int(columns.indexOf(column)); }
    // The x range of grid columns first..last that lie in this part.
    std::pair<double, double> range(int first, int last) const {
        double from = -1, to = -1;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i] >= first && columns[i] <= last) {
                if (from < 0)
                    from = left[i];
                to = left[i + 1];
            }
        return {from, to};
    }
};

// Where one table's text goes: the font size chosen, the pages its columns
// take, and the rows' heights.
struct TableLayout {
    double points = kTextPoints;
    double pad = 0;
    QList<TablePart> parts;
    QList<double> rowHeights;  // by grid row; a long name wraps and makes its row taller
};

// Each column as wide as its widest figure, row name or unbreakable part of
// a heading needs at the font, with room on either side.
QList<double> neededWidths(const QFontMetricsF& fm, const ReportGrid& g, double pad, double firstMax) {
    const int n = g.columnCount();
    QList<double> widths(n, 0);
    widths[0] = fm.horizontalAdvance(QStringLiteral("地区"));
    for (int r = g.totalRow; r < g.cells.size(); ++r) {
        widths[0] = std::max(widths[0], fm.horizontalAdvance(g.cells[r][0]));
        for (int c = 1; c < n; ++c)
            widths[c] = std::max(widths[c], fm.horizontalAdvance(g.cells[r][c]));
    }
    for (int r = 3; r < g.totalRow; ++r)
        for (int c = 1; c < n; ++c)
            widths[c] = std::max(widths[c], widestUnbreakable(fm, g.cells[r][c]));
    for (double& w : widths)
        w += 2 * pad;
    widths[0] = std::min(widths[0], firstMax);
    return widths;
}

// The figure columns in runs that fit the page beside the region column.
QList<QList<int>> splitColumns(const QList<double>& widths, double pageWidth) {
    QList<QList<int>> runs{{}};
    double used = widths[0];
    for (int c = 1; c < widths.size(); ++c) {
        if (!runs.last().isEmpty() && used + widths[c] > pageWidth) {
            runs.append(QList<int>{});
            used = widths[0];
        }
        runs.last() << c;
        used += widths[c];
    }
    return runs;
}

double headingHeight(const QFontMetricsF& fm, const ReportGrid& g, const TablePart& part, int row, double pad) {
    double h = fm.height() * kRowLines;
    for (int c : part.columns) {
        const GridSpan s = spanCovering(g, row, c);
        if (s.row != row || s.rowSpan > 1 || g.cells[s.row][s.column].isEmpty())
            continue;
        const auto [from, to] = part.range(s.column, s.column + s.columnSpan - 1);
        const double w = to - from - 2 * pad;
        h = std::max(h, fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, g.cells[s.row][s.column]).height() +
                            2 * pad);
    }
    return h;
}

TableLayout layoutTable(QPaintDevice* device, const ReportGrid& g, const QRectF& page) {
    TableLayout t;
    QList<double> widths;
    QList<QList<int>> runs;
    // The largest font at which every column fits the page; at the smallest,
    // the columns that do not fit continue on further pages.
    for (double points = kTextPoints; points >= kSmallestPoints; points -= kPointStep) {
        const QFontMetricsF fm(pageFont(points), device);
        t.points = points;
        t.pad = fm.height() * kPadLines;
        widths = neededWidths(fm, g, t.pad, page.width() * kFirstColumnMax);
        runs = splitColumns(widths, page.width());
        if (runs.size() == 1)
            break;
    }
    const QFontMetricsF fm(pageFont(t.points), device);
    for (const QList<int>& run : runs) {
        TablePart part;
        part.columns << 0 << run;
        double needed = 0;
        for (int c : part.columns)
            needed += widths[c];
        // What the page has to spare goes to the figure columns alike.
        const double extra = run.isEmpty() ? 0 : (page.width() - needed) / run.size();
        double x = page.left();
        for (int c : part.columns) {
            part.left << x;
            x += widths[c] + (c == 0 ? 0 : extra);
        }
        part.left << x;
        for (int r = 3; r < g.totalRow; ++r)
            part.headingHeights << headingHeight(fm, g, part, r, t.pad);
        t.parts << part;
    }
    for (int r = 0; r < g.cells.size(); ++r) {
        const double name =
            fm.boundingRect(QRectF(0, 0, widths[0] - 2 * t.pad, 1e6), Qt::TextWordWrap, g.cells[r][0]).height();
        t.rowHeights << std::max(fm.height() * kRowLines, name + 2 * t.pad);
    }
    return t;
}

// Writes the text of the cells drawn, for the layout check.
class CellLog {
  public:
    explicit CellLog(QList<PdfCellText>* into) : into_(into) {}
    void add(int page, const QString& text, const QRectF& cell, const QRectF& drawn) const {
        if (into_ && !text.isEmpty())
            into_->append({page, text, cell, drawn});
    }

  private:
    QList<PdfCellText>* into_;
};

class Pages {
  public:
    explicit Pages(QPdfWriter& writer) : writer_(writer) {}
    // The first call uses the page the painter opened on.
    void next() {
        if (started_)
            writer_.newPage();
        started_ = true;
        ++number_;
    }
    int number() const { return number_; }

  private:
    QPdfWriter& writer_;
    bool started_ = false;
    int number_ = 0;
};

void cell(QPainter& p, const TableLayout& t, const QRectF& r, const QString& text, Qt::Alignment align,
          const CellLog& log, int page) {
    p.drawRect(r);
    const QRectF inner = r.adjusted(t.pad, 0, -t.pad, 0);
    const int flags = int(align | Qt::AlignVCenter | Qt::TextWordWrap);
    QRectF drawn;
    p.drawText(inner, flags | Qt::TextDontClip, text, &drawn);
    log.add(page, text, r, drawn);
}

// Table number, title, and the summary-unit line with the unit text at the
// right; returns the y below them.
double drawTitle(QPainter& p, const ReportGrid& g, const QRectF& page, double top) {
    p.setFont(pageFont(kTextPoints));
    const double line = p.fontMetrics().height();
    const double left = page.left(), width = page.width();
    p.drawText(QRectF(left, top, width, line * 1.2), Qt::AlignLeft | Qt::AlignVCenter, g.cells[0][0]);
    top += line * 1.2;
    p.setFont(pageFont(kTitlePoints));
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    const double titleLine = p.fontMetrics().height() * 1.8;
    p.drawText(QRectF(left, top, width, titleLine), Qt::AlignCenter, g.cells[1][0]);
    top += titleLine;
    p.setFont(pageFont(kTextPoints));
    QString unit;
    for (int c = 1; c < g.columnCount(); ++c)
        if (!g.cells[2][c].isEmpty())
            unit = g.cells[2][c];
    p.drawText(QRectF(left, top, width, line * 2), Qt::AlignLeft | Qt::AlignVCenter, g.cells[2][0]);
    p.drawText(QRectF(left, top, width, line * 2), Qt::AlignRight | Qt::AlignVCenter, unit);
    return top + line * 2;
}

// The heading rows over the part's columns; a group heading over columns of
// several pages is repeated over its columns on each.
double drawHeadings(QPainter& p, const ReportGrid& g, const TableLayout& t, const TablePart& part, double top,
                    const CellLog& log, int page) {
    p.setFont(pageFont(t.points));
    double y = top;
    for (int r = 3; r < g.totalRow; ++r) {
        const int hr = r - 3;
        for (int i = 0; i < part.columns.size(); ++i) {
            const int c = part.columns[i];
            const GridSpan s = spanCovering(g, r, c);
            // Drawn once, from its first row and its first column on this page.
            if (s.row != r || (i > 0 && part.columns[i - 1] >= s.column))
                continue;
            const auto [from, to] = part.range(s.column, s.column + s.columnSpan - 1);
            double height = 0;
            for (int k = hr; k < hr + s.rowSpan && k < part.headingHeights.size(); ++k)
                height += part.headingHeights[k];
            cell(p, t, QRectF(from, y, to - from, height), g.cells[s.row][s.column], Qt::AlignHCenter, log, page);
        }
        y += part.headingHeights[hr];
    }
    return y;
}

void drawRow(QPainter& p, const ReportGrid& g, const TableLayout& t, const TablePart& part, int row, double top,
             const CellLog& log, int page) {
    for (int i = 0; i < part.columns.size(); ++i) {
        const int c = part.columns[i];
        cell(p, t, QRectF(part.left[i], top, part.left[i + 1] - part.left[i], t.rowHeights[row]), g.cells[row][c],
             c == 0 ? Qt::AlignLeft : Qt::AlignHCenter, log, page);
    }
}

void drawPageNumber(QPainter& p, const QRectF& page, int number) {
    p.setFont(pageFont(kTextPoints));
    const double line = p.fontMetrics().height();
    p.drawText(QRectF(page.left(), page.bottom() - line, page.width(), line), Qt::AlignCenter,
               QStringLiteral("第 %1 页").arg(number));
}

// One part of the table on as many pages as its rows need, each with the
// title and the part's headings; the signature line under the last row of
// the last part.
void drawPart(QPainter& p, Pages& pages, const ReportGrid& g, const TableLayout& t, const TablePart& part,
              bool lastPart, const QRectF& page, const CellLog& log) {
    p.setFont(pageFont(kTextPoints));
    const double footer = p.fontMetrics().height() * 2;
    const double signature = p.fontMetrics().height() * 2;
    int row = g.totalRow;
    const int last = int(g.cells.size());
    do {
        pages.next();
        p.setPen(QPen(Qt::black, 2));
        double y = drawTitle(p, g, page, page.top());
        y = drawHeadings(p, g, t, part, y, log, pages.number());
        p.setFont(pageFont(t.points));
        // At least one row per page, however small the page; the last row
        // goes over with the signature line rather than leave it alone on a
        // page of its own.
        auto fits = [&](int r, double at) {
            return at + t.rowHeights[r] + (lastPart && r == last - 1 ? signature : 0) <= page.bottom() - footer;
        };
        do {
            drawRow(p, g, t, part, row, y, log, pages.number());
            y += t.rowHeights[row];
            ++row;
        } while (row < last && fits(row, y));
        if (row == last && lastPart) {
            p.setFont(pageFont(kTextPoints));
            if (y + signature > page.bottom() - footer) {  // one row taller than the page
                drawPageNumber(p, page, pages.number());
                pages.next();
                y = page.top();
            }
            const double line = p.fontMetrics().height();
            p.drawText(QRectF(page.left(), y + line * 0.5, page.width(), line * 1.5), Qt::AlignLeft | Qt::AlignVCenter,
                       signatureLine(g.definition->number));
        }
        drawPageNumber(p, page, pages.number());
    } while (row < last);
}

void drawTable(QPainter& p, Pages& pages, const ReportGrid& g, const QRectF& page, const CellLog& log) {
    const TableLayout t = layoutTable(p.device(), g, page);
    for (int i = 0; i < t.parts.size(); ++i)
        drawPart(p, pages, g, t, t.parts[i], i == t.parts.size() - 1, page, log);
}

void drawChartPage(QPainter& p, Pages& pages, const ReportGrid& g, int figure, const QRectF& page) {
    pages.next();
    p.setFont(pageFont(kTextPoints));
    const double footer = p.fontMetrics().height() * 2;
    drawReportChart(p, QRectF(page.left(), page.top(), page.width(), page.height() - footer), g, figure);
    drawPageNumber(p, page, pages.number());
}

// Every table and chart onto `device`'s pages.
void render(QIODevice& device, const QList<ReportGrid>& grids, const QList<int>& chartFigures,
            const OutputProgress& progress, QList<PdfCellText>* cells, const QString& target) {
    QPdfWriter writer(&device);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                     QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter));
    writer.setTitle(grids.size() == 1 && grids.first().definition ? grids.first().definition->title
                                                                  : QStringLiteral("Skelvar汇总表"));
    writer.setCreator(QStringLiteral("Skelvar"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportPdfError(QStringLiteral("无法写入 %1").arg(target));
    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    Pages pages(writer);
    const CellLog log(cells);
    for (int i = 0; i < grids.size(); ++i) {
        if (progress)
            progress(i, int(grids.size()));
        const ReportGrid& g = grids[i];
        drawTable(painter, pages, g, page, log);
        drawChartPage(painter, pages, g, chartFigures.value(i, defaultChartFigure(*g.definition)), page);
    }
    painter.end();
}

}  // namespace

void writeReportPdf(const QList<ReportGrid>& grids, const QList<int>& chartFigures, const QString& target,
                    const OutputProgress& progress) {
    // Drawn into memory, then written whole: the painter does not tell when
    // a write of the file fails, and a cut PDF must never pass for a whole one.
    QByteArray document;
    QBuffer file(&document);
    file.open(QIODevice::WriteOnly);
    render(file, grids, chartFigures, progress, nullptr, target);
    file.close();
    QString error;
    if (!settings::writeWholeFile(target, document, &error))
        throw ReportPdfError(error);
}

QList<PdfCellText> reportPdfCells(const QList<ReportGrid>& grids) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QList<PdfCellText> cells;
    render(buffer, grids, {}, {}, &cells, QStringLiteral("(memory)"));
    return cells;
}

}  // namespace reports
