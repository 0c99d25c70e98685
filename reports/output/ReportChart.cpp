#include "reports/output/ReportChart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "reports/output/ReportFonts.h"

namespace reports {

namespace {

constexpr int kLabelPixels = 13;  // row names and value labels
constexpr int kTitlePixels = 16;
constexpr int kBarPitch = 26;    // pixels per row: a bar and a line of text
constexpr int kChrome = 170;     // two title lines, value axis with its title, margins
constexpr int kNameMargin = 60;  // between the chart's edge, the names and the bars
constexpr int kMinimumHeight = 400;
constexpr int kMinimumBeyondPlot = 160;

QFont labelFont() {
    QFont f = reportFont();
    f.setPixelSize(kLabelPixels);
    return f;
}

QFont titleFont() {
    QFont f = reportFont();
    f.setPixelSize(kTitlePixels);
    f.setBold(true);
    return f;
}

QStringList chartTitleLines(const ReportDefinition& d, int figure) {
    const Figure f = d.figures.value(figure);
    return {d.title, f.group.isEmpty() ? f.heading : f.group + QLatin1Char(' ') + f.heading};
}

struct ChartRows {
    QStringList names;
    QList<double> values;
};

// values[0] is the "总计" row; heading rows have no values.
ChartRows chartRows(const ReportGrid& grid, int figure) {
    ChartRows out;
    for (int i = 1; i < grid.values.size(); ++i) {
        const QList<double>& row = grid.values[i];
        if (row.isEmpty() || figure < 0 || figure >= row.size())
            continue;
        out.names << grid.cells[grid.totalRow + i][0].trimmed();
        out.values << row[figure];
    }
    return out;
}

// A step of 1, 2 or 5 times a power of ten, and at least 1, so that about
// five ticks cover `top` and every tick is a whole number.
double wholeStep(double top) {
    const double raw = top / 5;
    if (raw <= 1)
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

void setValueRange(QValueAxis* axis, double top, bool whole) {
    if (!whole) {
        axis->setRange(0, top > 0 ? top * 1.1 : 1);
        axis->applyNiceNumbers();
        return;
    }
    // Counts: "0.50 户" means nothing, so ticks fall on whole numbers only.
    const double step = wholeStep(top);
    const int steps = std::max(1, int(std::ceil(top / step)));
    axis->setRange(0, steps * step);
    axis->setTickCount(steps + 1);
    axis->setLabelFormat(QStringLiteral("%.0f"));
}

}  // namespace

int defaultChartFigure(const ReportDefinition& report) {
    for (int i = 0; i < report.figures.size(); ++i)
        if (report.figures[i].isTotal)
            return i;
    return 0;
}

QString figureUnit(const ReportDefinition& report, int figure) {
    if (figure >= 0 && figure < report.figures.size() && !report.figures[figure].unit.isEmpty())
        return report.figures[figure].unit;
    QString units = report.unitText;
    units.remove(QRegularExpression(QStringLiteral("^单位[:：]")));
    const QStringList parts = units.split(QStringLiteral("、"));
    if (parts.size() == 1)
        return parts.first();
    // Tables counting enterprises beside their capacity: "户、万吨".
    if (parts.size() == 2 && figure >= 0 && figure < report.figures.size())
        return report.figures[figure].divisor != 1 ? parts[1] : parts[0];
    return units;
}

bool isWholeFigure(const ReportDefinition& report, int figure) {
    return figure >= 0 && figure < report.figures.size() && report.figures[figure].divisor == 1;
}

QSize reportChartSize(const ReportGrid& grid, int figure, int plotWidth, bool wholeTitle) {
    const ChartRows rows = chartRows(grid, figure);
    const QFontMetrics metrics(labelFont());
    int widest = 0;
    for (const QString& name : rows.names)
        widest = std::max(widest, metrics.horizontalAdvance(name));
    const QFontMetrics titleMetrics(titleFont());
    int title = 0;
    for (const QString& line : chartTitleLines(*grid.definition, figure))
        if (wholeTitle)
            title = std::max(title, titleMetrics.horizontalAdvance(line) + kNameMargin);
    return {std::max({plotWidth + kMinimumBeyondPlot, widest + kNameMargin + plotWidth, title}),
            std::max(kMinimumHeight, kChrome + kBarPitch * int(rows.names.size()))};
}

QChart* makeReportChart(const ReportGrid& grid, int figure) {
    const ReportDefinition& d = *grid.definition;
    const ChartRows rows = chartRows(grid, figure);
    // A horizontal bar chart draws its first category at the bottom; the
    // rows go in from the last so the chart reads top-down like the grid.
    auto* set = new QBarSet(d.figures.value(figure).heading);
    QStringList names;
    for (qsizetype i = rows.values.size() - 1; i >= 0; --i) {
        *set << rows.values[i];
        names << rows.names[i];
    }
    const double top = rows.values.isEmpty() ? 0 : *std::max_element(rows.values.begin(), rows.values.end());
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    // The table's title over the column's name, on two lines, so neither is
    // cut in a narrow pane.
    chart->setTitle(chartTitleLines(d, figure).join(QStringLiteral("<br>")));
    chart->setTitleFont(titleFont());
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);

    // Names down the left, never cut: the chart is made wide enough for the
    // longest.
    auto* axis = new QBarCategoryAxis;
    axis->append(names);
    axis->setTruncateLabels(false);
    axis->setLabelsFont(labelFont());
    chart->addAxis(axis, Qt::AlignLeft);
    series->attachAxis(axis);

    auto* values = new QValueAxis;
    values->setTitleText(figureUnit(d, figure));
    values->setTitleFont(labelFont());
    values->setLabelsFont(labelFont());
    values->setTruncateLabels(false);
    setValueRange(values, std::max(top, 0.0), isWholeFigure(d, figure));
    chart->addAxis(values, Qt::AlignBottom);
    series->attachAxis(values);
    return chart;
}

void drawReportChart(QPainter& painter, const QRectF& target, const ReportGrid& grid, int figure) {
    // Laid out in the target's proportions (never below its own size), so a
    // page is filled and its text is as large as the page allows.
    QSizeF size = reportChartSize(grid, figure);
    if (!target.isEmpty()) {
        const double aspect = target.width() / target.height();
        if (size.width() / size.height() < aspect)
            size.setWidth(size.height() * aspect);
        else
            size.setHeight(size.width() / aspect);
    }
    QGraphicsScene scene;
    QChart* chart = makeReportChart(grid, figure);
    scene.addItem(chart);  // the scene owns the chart
    chart->setGeometry(QRectF(QPointF(0, 0), size));
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    QCoreApplication::sendPostedEvents();
    if (QGraphicsLayout* layout = chart->layout())
        layout->activate();
    scene.render(&painter, target, scene.sceneRect(), Qt::KeepAspectRatio);
}

QByteArray reportChartPng(const ReportGrid& grid, int figure) {
    const QSize size = reportChartSize(grid, figure);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawReportChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), grid, figure);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace reports
