/*
 * Locates the search-catalogue workbook under the template folder and turns one named sheet of it
 * into a list of indicators, row by row.
 */
#include "entry/SearchCatalog.h"

#include "settings/Glob.h"
#include "xlsx/Workbook.h"

namespace entry {

QString searchCatalogPath() { return settings::glob().templateFolder() + QStringLiteral("searchConfig.xlsx"); }

QList<Indicator> loadSearchCatalog(const QString& path, const QString& table, QString* error) {
    QList<Indicator> list;
    try {
        xlsx::Workbook book = xlsx::Workbook::open(path);
        xlsx::Worksheet& sheet = book.sheet(table);
        const int rows = sheet.usedRowCount();
        // Rows are 1-based. A C cell that is empty or not a whole number fails toInt, so that row
        // is still kept with numeric 0 and the reading stops; a literal 0 in C keeps the reading
        // going.
        for (int r = 1; r <= rows; ++r) {
            Indicator indicator;
            indicator.displayName = sheet.text(r, 2);
            indicator.column = sheet.text(r, 1).trimmed();
            bool ok = false;
            indicator.numeric = sheet.text(r, 3).trimmed().toInt(&ok);
            list << indicator;
            if (!ok)
                break;
        }
    } catch (const xlsx::Error& e) {
        if (error)
            *error = e.message();
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
    }
    return list;
}

}  // namespace entry
