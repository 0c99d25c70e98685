#include "reports/ReportCsv.h"

#include <QStringList>

namespace reports {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// A spreadsheet opening the file takes a text starting with one of these as
// a formula (a name like "=HYPERLINK(...)" would become a live link); a
// leading apostrophe keeps it text.
bool readsAsFormula(const QString& text) {
    if (text.isEmpty())
        return false;
    switch (text.front().unicode()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

QString csvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString reportCsv(const QList<ReportGrid>& grids) {
    QString out;
    for (int i = 0; i < grids.size(); ++i) {
        if (i > 0)
            out += kLineEnd;
        const ReportGrid& g = grids[i];
        for (int r = 0; r < g.cells.size(); ++r) {
            QStringList fields;
            for (int c = 0; c < g.cells[r].size(); ++c) {
                const QString& cell = g.cells[r][c];
                // Figures (the "总计" row down, after the region column) are
                // written by us and stay as they are, a negative one too;
                // every other cell may carry a name from the data.
                const bool figure = r >= g.totalRow && c >= 1;
                fields << csvField(!figure && readsAsFormula(cell) ? QLatin1Char('\'') + cell : cell);
            }
            out += fields.join(QLatin1Char(',')) + kLineEnd;
        }
    }
    return out;
}

}  // namespace reports
