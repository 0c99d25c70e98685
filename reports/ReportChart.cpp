/*
 * Draws one figure column of a summary grid as a bar chart, either as a live chart object or
 * rendered off screen to PNG bytes. defaultChartFigure picks the column to show first, and
 * figureUnit turns the table's unit text into the value-axis title. makeReportChart reads bar
 * labels from the grid's text cells and bar heights from its numeric values. reportChartPng puts
 * that chart in a private scene and lets its layout settle before painting it onto a white image.
 */
#include "reports/ReportChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QBuffer>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QValueAxis>

#include <algorithm>

namespace reports {

int defaultChartFigure(const ReportDefinition& report) {
    for (int i = 0; i < report.figures.size(); ++i)
        if (report.figures[i].isTotal)
            return i;
    // Also the answer when the table has no figures at all.
    return 0;
}

QString figureUnit(const ReportDefinition& report, int figure) {
    QString units = report.unitText;
    // Both the half-width and full-width colon are stripped, so "单位：户、万吨" and "单位:户、万吨" both leave
    // "户、万吨".
    units.remove(QRegularExpression(QStringLiteral("^单位[:：]")));
    const QStringList parts = units.split(QStringLiteral("、"));
    if (parts.size() == 1)
        return parts.first();
    // Tables counting enterprises beside their capacity: "户、万吨".
    if (parts.size() == 2 && figure >= 0 && figure < report.figures.size())
        return report.figures[figure].divisor != 1 ? parts[1] : parts[0];
    // Three or more units, or an out-of-range figure, fall back to the whole text without its
    // prefix.
    return units;
}

QChart* makeReportChart(const ReportGrid& grid, int figure) {
    const ReportDefinition& d = *grid.definition;
    // value() yields a default Figure with an empty heading when `figure` is out of range, so the
    // set is still created.
    auto* set = new QBarSet(d.figures.value(figure).heading);
    QStringList categories;
    double top = 0;
    // values[0] is the "总计" row; heading rows have no values.
    for (int i = 1; i < grid.values.size(); ++i) {
        const QList<double>& row = grid.values[i];
        // An out-of-range figure skips every row, giving a chart with no bars.
        if (row.isEmpty() || figure < 0 || figure >= row.size())
            continue;
        // values[i] lines up with cells[totalRow + i], because values[0] is the total row; column
        // 0 holds the region name.
        categories << grid.cells[grid.totalRow + i][0].trimmed();
        *set << row[figure];
        // top starts at 0, so negative values never pull the axis top below zero.
        top = std::max(top, row[figure]);
    }
    auto* series = new QBarSeries;
    series->append(set);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(d.title + QStringLiteral(" — ") + set->label());
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* x = new QBarCategoryAxis;
    x->append(categories);
    // Labels are tilted once there are more than 8 bars, so long names do not overlap.
    x->setLabelsAngle(categories.size() > 8 ? -60 : 0);
    chart->addAxis(x, Qt::AlignBottom);
    series->attachAxis(x);
    auto* y = new QValueAxis;
    y->setTitleText(figureUnit(d, figure));
    // 10% headroom above the tallest bar; when no bar is above zero, the range is 0..1 so the axis
    // is never empty.
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->applyNiceNumbers();
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    return chart;
}

QByteArray reportChartPng(const ReportGrid& grid, int figure, const QSize& size) {
    // Drawn from a scene of its own that is never shown; the chart lays
    // itself out on posted events, so those run before it is painted.
    QGraphicsScene scene;
    QChart* chart = makeReportChart(grid, figure);
    scene.addItem(chart);  // the scene owns the chart
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(size)));
    scene.setSceneRect(QRectF(QPointF(0, 0), QSizeF(size)));
    QCoreApplication::sendPostedEvents();
    if (QGraphicsLayout* layout = chart->layout())
        layout->activate();
    // Without the white fill, Format_ARGB32 would show uninitialized or transparent pixels around
    // the chart.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), scene.sceneRect());
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

}  // namespace reports
