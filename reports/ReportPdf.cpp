/*
 * Draws computed summary grids as a PDF: each grid becomes a table on A4 landscape pages followed
 * by a chart page, all painted through one QPainter onto a QPdfWriter that writes into a memory
 * buffer. drawTable measures columns and row heights once with layoutTable. On every page it then
 * repeats the table number, title, unit line and heading rows, and fills as many figure rows as
 * fit above the page-number footer. Pages counts pages and starts a new one on every call but the
 * first. Only after the painter ends are the bytes handed to writeWholeFile.
 */
#include "reports/ReportPdf.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QBuffer>

#include <algorithm>

#include "reports/ReportChart.h"
#include "reports/ReportFonts.h"
#include "reports/ReportSheet.h"
#include "settings/WholeFile.h"

namespace reports {

namespace {

// All sizes below are in dots at this resolution: fonts are measured through the writer as paint
// device, so point sizes become dot heights.
constexpr int kResolution = 300;  // dots per inch of the page's coordinates
constexpr double kMarginMm = 12;
constexpr int kTextPoints = 9;
constexpr int kTitlePoints = 14;
constexpr double kRowLines = 1.7;        // a figure row is this many text lines high
// Caps the region column at this share of the page width; a longer name wraps instead, and its row
// grows taller.
constexpr double kFirstColumnMax = 0.3;  // of the page width, for very long names

QFont pageFont(int points) {
    QFont f = reportFont();
    f.setPointSize(points);
    return f;
}

// Where one table's columns and heading rows go on a page.
struct TableLayout {
    // Holds columnCount() + 1 entries, so left[c + span] is the right edge of a cell spanning span
    // columns.
    QList<double> left;  // x of each column, and the right edge last
    // One entry per heading row, grid rows 3 to totalRow - 1; entry 0 is grid row 3.
    QList<double> headingHeights;
    QList<double> rowHeights;  // by grid row; a long name wraps and makes its row taller
    double width() const { return left.last() - left.first(); }
    double columnWidth(int c) const { return left[c + 1] - left[c]; }
    double spanWidth(int c, int span) const { return left[c + span] - left[c]; }
};

// Linear search of the spans; returns the span whose top-left cell is (row, column), or null when
// none starts there.
const GridSpan* spanAt(const ReportGrid& g, int row, int column) {
    for (const GridSpan& s : g.spans)
        if (s.row == row && s.column == column)
            return &s;
    return nullptr;
}

// True for every cell a span covers except its own top-left cell, which carries the text and is
// drawn over the whole span.
bool coveredBySpan(const ReportGrid& g, int row, int column) {
    for (const GridSpan& s : g.spans)
        if (row >= s.row && row < s.row + s.rowSpan && column >= s.column && column < s.column + s.columnSpan &&
            !(row == s.row && column == s.column))
            return true;
    return false;
}

// Height of a heading box spanning rowSpan rows from headingRow, summed from headingHeights and
// clipped at the last heading row.
double spanHeight(const TableLayout& t, int headingRow, int rowSpan) {
    double h = 0;
    for (int k = headingRow; k < headingRow + rowSpan && k < t.headingHeights.size(); ++k)
        h += t.headingHeights[k];
    return h;
}

TableLayout layoutTable(QPainter& p, const ReportGrid& g, const QRectF& page) {
    TableLayout t;
    const QFontMetricsF fm(pageFont(kTextPoints), p.device());
    const double pad = fm.height() * 0.4;
    // The region column is at least as wide as the 地区 heading, grows to the longest region name of
    // the figure rows (from totalRow), then is capped; e.g. on a page 3000 dots wide the cap is
    // 900, and with 5 columns each figure column gets (3000 - 900) / 4 = 525 dots.
    double first = fm.horizontalAdvance(QStringLiteral("地区")) + 2 * pad;
    for (int r = g.totalRow; r < g.cells.size(); ++r)
        first = std::max(first, fm.horizontalAdvance(g.cells[r][0]) + 2 * pad);
    first = std::min(first, page.width() * kFirstColumnMax);
    const int n = g.columnCount();
    // With a single column there are no figure columns to share the rest, and the region column
    // keeps only its measured width.
    const double each = n > 1 ? (page.width() - first) / (n - 1) : 0;
    t.left << page.left() << page.left() + first;
    for (int c = 1; c < n; ++c)
        t.left << page.left() + first + each * c;
    // Heading rows as tall as their longest wrapped heading.
    for (int r = 3; r < g.totalRow; ++r) {
        double h = fm.height() * kRowLines;
        for (int c = 0; c < n; ++c) {
            const GridSpan* s = spanAt(g, r, c);
            // Covered cells and cells spanning several rows do not set this row's height; an empty
            // cell needs no more than the minimum.
            if (coveredBySpan(g, r, c) || (s && s->rowSpan > 1) || g.cells[r][c].isEmpty())
                continue;
            const double w = t.spanWidth(c, s ? s->columnSpan : 1) - 2 * pad;
            // Text is measured wrapped to the box width less padding, in an unbounded height, so a
            // long heading takes as many lines as it needs.
            h = std::max(h, fm.boundingRect(QRectF(0, 0, w, 1e6), Qt::TextWordWrap, g.cells[r][c]).height() + 2 * pad);
        }
        t.headingHeights << h;
    }
    // Heights are kept for every grid row so drawRow can index them by grid row; only the text in
    // column 0 is measured, and figure cells get the minimum height.
    for (int r = 0; r < g.cells.size(); ++r) {
        const double name =
            fm.boundingRect(QRectF(0, 0, t.columnWidth(0) - 2 * pad, 1e6), Qt::TextWordWrap, g.cells[r][0]).height();
        t.rowHeights << std::max(fm.height() * kRowLines, name + 2 * pad);
    }
    return t;
}

// Draws the border with the current pen, then the text padded on both sides, vertically centred
// and wrapped within the box.
void cell(QPainter& p, const QRectF& r, const QString& text, Qt::Alignment align) {
    p.drawRect(r);
    const double pad = p.fontMetrics().height() * 0.3;
    p.drawText(r.adjusted(pad, 0, -pad, 0), int(align | Qt::AlignVCenter | Qt::TextWordWrap), text);
}

// Table number, title, and the summary-unit line with the unit text at the
// right; returns the y below them.
double drawTitle(QPainter& p, const ReportGrid& g, const TableLayout& t, double top) {
    p.setFont(pageFont(kTextPoints));
    const double line = p.fontMetrics().height();
    const double left = t.left.first(), width = t.width();
    // Grid row 0 holds the table number, row 1 the title, row 2 the summary unit in column 0 and
    // the unit text in a later column.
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
    // The unit text is the last non-empty cell of row 2 after column 0; it stays empty when there
    // is none.
    for (int c = 1; c < g.columnCount(); ++c)
        if (!g.cells[2][c].isEmpty())
            unit = g.cells[2][c];
    p.drawText(QRectF(left, top, width, line * 2), Qt::AlignLeft | Qt::AlignVCenter, g.cells[2][0]);
    p.drawText(QRectF(left, top, width, line * 2), Qt::AlignRight | Qt::AlignVCenter, unit);
    return top + line * 2;
}

double drawHeadings(QPainter& p, const ReportGrid& g, const TableLayout& t, double top) {
    p.setFont(pageFont(kTextPoints));
    double y = top;
    for (int r = 3; r < g.totalRow; ++r) {
        // Heading grid row r is entry r - 3 of headingHeights.
        const int hr = r - 3;
        for (int c = 0; c < g.columnCount(); ++c) {
            if (coveredBySpan(g, r, c))
                continue;
            const GridSpan* s = spanAt(g, r, c);
            // A spanning cell is drawn once, at its top-left, with the combined width and height;
            // the cells it covers were skipped above.
            const QRectF box(t.left[c], y, t.spanWidth(c, s ? s->columnSpan : 1),
                             spanHeight(t, hr, s ? s->rowSpan : 1));
            cell(p, box, g.cells[r][c], Qt::AlignHCenter);
        }
        y += t.headingHeights[hr];
    }
    return y;
}

void drawRow(QPainter& p, const ReportGrid& g, const TableLayout& t, int row, double top) {
    for (int c = 0; c < g.columnCount(); ++c)
        cell(p, QRectF(t.left[c], top, t.columnWidth(c), t.rowHeights[row]), g.cells[row][c],
             c == 0 ? Qt::AlignLeft : Qt::AlignHCenter);
}

void drawPageNumber(QPainter& p, const QRectF& page, int number) {
    p.setFont(pageFont(kTextPoints));
    const double line = p.fontMetrics().height();
    p.drawText(QRectF(page.left(), page.bottom() - line, page.width(), line), Qt::AlignCenter,
               QStringLiteral("第 %1 页").arg(number));
}

class Pages {
  public:
    explicit Pages(QPdfWriter& writer) : writer_(writer) {}
    // The first call uses the page the painter opened on.
    void next() {
        if (started_)
            writer_.newPage();
        started_ = true;
        // number() is then the page just started, counting from 1.
        ++number_;
    }
    int number() const { return number_; }

  private:
    QPdfWriter& writer_;
    bool started_ = false;
    int number_ = 0;
};

void drawTable(QPainter& p, Pages& pages, const ReportGrid& g, const QRectF& page) {
    const TableLayout t = layoutTable(p, g, page);
    // Room kept at the page bottom for the page number: two text lines in the font current on
    // entry.
    const double footer = p.fontMetrics().height() * 2;
    int row = g.totalRow;
    const int last = int(g.cells.size());
    do {
        pages.next();
        p.setPen(QPen(Qt::black, 2));
        double y = drawTitle(p, g, t, page.top());
        y = drawHeadings(p, g, t, y);
        p.setFont(pageFont(kTextPoints));
        // At least one row per page, however small the page; the last row
        // goes over with the signature line rather than leave it alone on a
        // page of its own.
        const double signature = p.fontMetrics().height() * 2;
        // A row fits when it ends above the footer; the last row must also leave room for the
        // signature line below it.
        auto fits = [&](int r, double at) {
            return at + t.rowHeights[r] + (r == last - 1 ? signature : 0) <= page.bottom() - footer;
        };
        do {
            drawRow(p, g, t, row, y);
            y += t.rowHeights[row];
            ++row;
        } while (row < last && fits(row, y));
        if (row == last) {
            // Only reachable when the last row was drawn without fitting; the signature line then
            // goes to the top of a fresh page, without repeated headings.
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

void drawChartPage(QPainter& p, Pages& pages, const ReportGrid& g, int figure, const QRectF& page) {
    pages.next();
    // The chart fills the page above the same two-line footer the tables keep.
    const double footer = p.fontMetrics().height() * 2;
    drawReportChart(p, QRectF(page.left(), page.top(), page.width(), page.height() - footer), g, figure);
    drawPageNumber(p, page, pages.number());
}

}  // namespace

void writeReportPdf(const QList<ReportGrid>& grids, const QList<int>& chartFigures, const QString& target) {
    // Drawn into memory, then written whole: the painter does not tell when
    // a write of the file fails, and a cut PDF must never pass for a whole one.
    QByteArray document;
    QBuffer file(&document);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                         QPageLayout::Millimeter));
        // A single table names the document after its title; several tables, or a grid without a
        // definition, get the common name.
        writer.setTitle(grids.size() == 1 && grids.first().definition ? grids.first().definition->title
                                                                      : QStringLiteral("Skelvar汇总表"));
        writer.setCreator(QStringLiteral("Skelvar"));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportPdfError(QStringLiteral("无法写入 %1").arg(target));
        // Layout is relative to this rectangle: the writer's origin, width and height in dots.
        const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
        Pages pages(writer);
        for (int i = 0; i < grids.size(); ++i) {
            const ReportGrid& g = grids[i];
            drawTable(painter, pages, g, page);
            // A grid with no entry in chartFigures gets its definition's default chart figure.
            drawChartPage(painter, pages, g, chartFigures.value(i, defaultChartFigure(*g.definition)), page);
        }
        // Ending the painter completes the PDF in the buffer; the closing brace then releases the
        // writer before the bytes are written out.
        painter.end();
    }
    QString error;
    // The finished bytes go to writeWholeFile at once, and its error text becomes the thrown
    // message.
    if (!settings::writeWholeFile(target, document, &error))
        throw ReportPdfError(error);
}

}  // namespace reports
