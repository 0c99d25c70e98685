// Summary tables as PDF: A4 landscape pages, the headings at the top of
// every page of a table, its chart on a page of its own, the Chinese font
// embedded; `report N|all --out FILE.pdf` and its refusals. The pages are
// drawn to pictures under build/test-output/pdf/ for people to look at
// (with Ghostscript where it is installed); the text is read back per page
// through the fonts' own Unicode maps, as a reader's search finds it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>

#include "PdfText.h"
#include "ReportFixture.h"
#include "db/Connection.h"
#include "reports/ReportCatalogue.h"
#include "reports/output/ReportCommand.h"
#include "reports/ReportEngine.h"
#include "reports/output/ReportPdf.h"
#include "support/TestHome.h"

namespace {

using reports::ReportGrid;

const reports::SummaryScope kNational{QStringLiteral("国家汇总"), {}, {}, {}, {}};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pageCount(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return int(QString::fromLatin1(pdf).count(page));
}

// Each page as a picture, for people to look at.
void keepPictures(const QString& pdf, const QString& prefix) {
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (!pdftoppm.isEmpty()) {
        QProcess::execute(pdftoppm, {"-png", "-r", "90", pdf, testsupport::outputFolder(QStringLiteral("pdf")) + prefix});
        return;
    }
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        return;
    const QString folder = testsupport::outputFolder(QStringLiteral("pdf"));
    QProcess::execute(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r60",
                           "-sOutputFile=" + folder + prefix + "-page%02d.png", pdf});
}

class ReportPdf : public ::testing::Test {
  protected:
    void SetUp() override {
        db::Connection c;
        reporttest::writeSurvey(c, 120);
    }
    testsupport::TestHome home;
};

TEST_F(ReportPdf, ANationalTableRunsOverPagesWithItsHeadingsOnEachAndItsChartAfter) {
    db::Connection c;
    const ReportGrid g = reports::buildReport(c, *reports::reportByNumber(1), kNational);
    const QString path = testsupport::outputFolder(QStringLiteral("pdf")) + QStringLiteral("table1-national.pdf");
    QFile::remove(path);
    reports::writeReportPdf({g}, {}, path);
    const QByteArray pdf = readAll(path);
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    // A4 landscape: 842 x 595 points.
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)"));
    const QRegularExpressionMatch m = box.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(m.hasMatch());
    EXPECT_NEAR(m.captured(1).toDouble(), 842, 1);
    EXPECT_NEAR(m.captured(2).toDouble(), 595, 1);
    // Every font used is embedded, and one of them carries the Chinese.
    const int fonts = int(pdf.count("/Type /FontDescriptor"));
    EXPECT_GT(fonts, 0);
    EXPECT_EQ(int(pdf.count("/FontFile2")) + int(pdf.count("/FontFile3")), fonts);
    EXPECT_TRUE(pdf.contains("CJK") || pdf.contains("Droid"));

    const int pages = pageCount(pdf);
    EXPECT_GE(pages, 3);  // 31 provinces do not fit one page, then the chart
    keepPictures(path, QStringLiteral("table1-national"));
    const QStringList texts = pdftext::pages(pdf);
    ASSERT_EQ(texts.size(), pages);
    auto squeezed = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    QString tableText;
    for (int i = 0; i < pages - 1; ++i) {
        SCOPED_TRACE(i + 1);
        const QString t = squeezed(texts[i]);
        for (const char* heading :
             {"表1", "单位性质情况表", "地区", "国有企业", "港澳台商投资企业", "企业数量", "单位:户、万吨"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(heading))) << heading << "\n" << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("第%1页").arg(i + 1)));
        tableText += t;
    }
    for (int r = g.totalRow; r < g.cells.size(); ++r)
        EXPECT_TRUE(tableText.contains(squeezed(g.cells[r][0]))) << g.cells[r][0].toStdString();
    EXPECT_TRUE(tableText.contains(QStringLiteral("汇总人：")));
    // Copied or searched text reads as printed: no radical stands in for an
    // ideograph that shares its glyph (⼭西省 for 山西省).
    for (const QString& t : texts)
        for (const QChar ch : t)
            EXPECT_FALSE(ch.unicode() >= 0x2E80 && ch.unicode() <= 0x2FDF) << t.toStdString();
    const QString chart = squeezed(texts.last());
    EXPECT_TRUE(chart.contains(QStringLiteral("新疆维吾尔自治区")));
    EXPECT_TRUE(chart.contains(QStringLiteral("户")));
}

TEST_F(ReportPdf, TheCommandWritesOneOrEveryTableAndRefusesWhatItCannotWrite) {
    struct Case {
        QStringList args;
        int code;
        int minPages;
        const char* error;
    };
    const QString folder = testsupport::outputFolder(QStringLiteral("pdf"));
    const Case cases[] = {
        {{"11", "--out", folder + "command-table11.PDF"}, 0, 2, ""},
        {{"all", "--level", "省级汇总", "--region", "420000", "--out", folder + "command-all-hubei.pdf"}, 0, 54, ""},
        {{"11", "--out", home.file("no-such-folder/x.pdf")}, 1, 0, "无法写入"},
        {{"11", "--out", home.file("x.pdfx")}, 2, 0, ".pdf"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args.join(' ').toStdString());
        const QString target = k.args.last();
        QFile::remove(target);
        QString out, err;
        QTextStream o(&out), e(&err);
        db::Connection c;
        EXPECT_EQ(reports::reportCommand(c, k.args, o, e), k.code);
        e.flush();
        if (k.code == 0) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            EXPECT_GE(pageCount(readAll(target)), k.minPages);
            // The signature line never stands alone on a page: it keeps the
            // table's last row, and with it the headings, company.
            for (const QString& text : pdftext::pages(readAll(target))) {
                if (text.contains(QStringLiteral("汇总人："))) {
                    EXPECT_TRUE(text.contains(QStringLiteral("地区"))) << text.toStdString();
                }
            }
        } else {
            EXPECT_TRUE(err.contains(QString::fromUtf8(k.error))) << err.toStdString();
            EXPECT_FALSE(QFile::exists(target));
        }
    }
    EXPECT_TRUE(QString::fromUtf8(reports::kReportUsage).contains(QStringLiteral("文件.pdf")));
}

}  // namespace

namespace {

bool isFigure(const QString& text) {
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// The words `pdftotext -bbox` reads from page `page`: text and box in points.
QList<std::pair<QString, QRectF>> pdfWords(const QString& pdf, int page) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    QList<std::pair<QString, QRectF>> words;
    if (tool.isEmpty())
        return words;
    QProcess p;
    p.start(tool, {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(60000);
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QRegularExpressionMatch& m : word.globalMatch(QString::fromUtf8(p.readAllStandardOutput())))
        words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                            QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    return words;
}

}  // namespace

// No figure is ever cut: every text of every table lies inside its cell, for
// all 27 tables nationally and for a county, at a font of at least 7 pt; a
// table too wide for the page goes on with the region column on each page.
TEST_F(ReportPdf, EveryTextLiesInsideItsCellForEveryTableNationallyAndForACounty) {
    db::Connection c;
    // Capacities as a whole country's run to six whole places and four decimals.
    c.exec(QStringLiteral("UPDATE tz_qiye SET cfzcr = cfzcr * 2000 + 0.5405, ygzcr = ygzcr * 2000 + 0.5405"));
    c.exec(QStringLiteral("UPDATE tz_cangfang SET shjcr = shjcr * 2000 + 0.5405"));
    c.exec(QStringLiteral("UPDATE tz_youguan SET shjgr = shjgr * 2000 + 0.5405"));
    QList<const reports::ReportDefinition*> all;
    for (const reports::ReportDefinition& d : reports::reportCatalogue())
        all << &d;
    const reports::SummaryScope county{QStringLiteral("县级汇总"), QStringLiteral("320106"), QStringLiteral("江苏省"),
                                       QStringLiteral("南京市"), QStringLiteral("鼓楼区")};
    constexpr double kSevenPoints = 7.0 / 72 * 300;  // in the page's 300 dots an inch
    for (const reports::SummaryScope& scope : {kNational, county}) {
        SCOPED_TRACE(scope.level.toStdString());
        const QList<ReportGrid> grids = reports::buildReports(c, all, scope);
        int expectedFigures = 0;
        for (const ReportGrid& g : grids)
            for (int r = g.totalRow; r < g.cells.size(); ++r)
                for (int col = 1; col < g.columnCount(); ++col)
                    expectedFigures += isFigure(g.cells[r][col]) ? 1 : 0;
        const QList<reports::PdfCellText> cells = reports::reportPdfCells(grids);
        int figures = 0;
        QMap<int, QStringList> pageTexts;
        for (const reports::PdfCellText& t : cells) {
            pageTexts[t.page] << t.text;
            EXPECT_TRUE(t.cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(t.drawn))
                << "page " << t.page << " \"" << t.text.toStdString() << "\" drawn " << t.drawn.width() << " wide in "
                << t.cell.width();
            if (isFigure(t.text)) {
                ++figures;
                EXPECT_GE(t.drawn.height(), kSevenPoints) << t.text.toStdString();
            }
        }
        EXPECT_EQ(figures, expectedFigures);
        // Every page of a table starts with the region column.
        for (auto it = pageTexts.cbegin(); it != pageTexts.cend(); ++it)
            EXPECT_TRUE(it.value().contains(QStringLiteral("地区"))) << "page " << it.key();
    }

    // Table 1 nationally, checked in the written file's own text layer too:
    // each figure on its first page lies inside the cell the layout gave it.
    const QList<ReportGrid> one = reports::buildReports(c, {reports::reportByNumber(1)}, kNational);
    // The longest figure of the 总计 row, the one a narrow column cut short.
    QString total;
    for (const QString& figure : one.first().cells[one.first().totalRow])
        if (isFigure(figure) && figure.size() > total.size())
            total = figure;
    const QString path = testsupport::outputFolder(QStringLiteral("pdf")) + QStringLiteral("table1-national-whole.pdf");
    QFile::remove(path);
    reports::writeReportPdf(one, {}, path);
    keepPictures(path, QStringLiteral("table1-national-whole"));
    const QList<reports::PdfCellText> layout = reports::reportPdfCells(one);
    const double margin = 12 / 25.4 * 72;  // points
    // The table number above the table and the page number under it are no cell's.
    double tableTop = 1e9, tableBottom = 0;
    for (const reports::PdfCellText& t : layout)
        if (t.page == 1) {
            tableTop = std::min(tableTop, t.cell.top() * 72 / 300 + margin);
            tableBottom = std::max(tableBottom, t.cell.bottom() * 72 / 300 + margin);
        }
    int checked = 0;
    for (const auto& [word, box] : pdfWords(path, 1)) {
        if (!isFigure(word) || box.top() > tableBottom || box.bottom() < tableTop)
            continue;
        bool inside = false;
        for (const reports::PdfCellText& t : layout) {
            if (t.page != 1 || t.text != word)
                continue;
            const QRectF cell(t.cell.x() * 72 / 300 + margin, t.cell.y() * 72 / 300 + margin,
                              t.cell.width() * 72 / 300, t.cell.height() * 72 / 300);
            inside = inside || cell.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box);
        }
        EXPECT_TRUE(inside) << word.toStdString();
        ++checked;
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        EXPECT_GT(checked, 30);
        bool totalFound = false;
        for (const auto& [word, box] : pdfWords(path, 1))
            totalFound = totalFound || word == total;
        EXPECT_TRUE(totalFound) << total.toStdString();
    }
    EXPECT_GE(total.size(), 11) << total.toStdString();  // six whole places and four decimals
}
