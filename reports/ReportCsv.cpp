#include "reports/ReportCsv.h"

#include <QStringList>

namespace reports {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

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
        for (const QStringList& row : grids[i].cells) {
            QStringList fields;
            for (const QString& cell : row)
                fields << csvField(cell);
            out += fields.join(QLatin1Char(',')) + kLineEnd;
        }
    }
    return out;
}

}  // namespace reports
