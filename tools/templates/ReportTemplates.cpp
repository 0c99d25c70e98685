// The summary tables' templates, one per table class: the printed headings,
// widths and print set-up laid out from the report catalogue, so the window,
// the templates and the saved workbooks share one description.
#include <QDir>

#include "reports/ReportCatalogue.h"
#include "reports/ReportSheet.h"
#include "tools/templates/Templates.h"
#include "xlsx/Error.h"
#include "xlsx/Workbook.h"

namespace templates {

void writeReportTemplates(const QString& folder) {
    if (!QDir().mkpath(folder))
        throw xlsx::Error(QStringLiteral("cannot create %1").arg(folder));
    for (const reports::ReportDefinition& d : reports::reportCatalogue()) {
        xlsx::Workbook book = xlsx::Workbook::create();
        xlsx::Worksheet& s = book.sheet(1);
        s.setName(d.tableText().remove(QLatin1Char(' ')));
        reports::writeReportHeadings(book, s, d);
        book.saveAs(QDir(folder).filePath(d.templateName() + QStringLiteral(".xlsx")));
    }
}

}  // namespace templates
