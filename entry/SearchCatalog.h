#pragma once
// The catalogue of indicators a custom search offers, read from the workbook
// template/searchConfig.xlsx: one sheet per table, column A the column
// name, B the display name, C the numeric flag.
#include <QList>
#include <QString>

#include "entry/SearchCondition.h"

namespace entry {

// template/searchConfig.xlsx of the program folder.
QString searchCatalogPath();

// The indicators of the sheet named `table`. Rows are read from the first
// to the used row count; a row whose C is not a whole number is listed as a
// text indicator and ends the reading. A missing or unreadable workbook or
// sheet gives an empty list (with the reason in `error` when asked).
QList<Indicator> loadSearchCatalog(const QString& path, const QString& table, QString* error = nullptr);

}  // namespace entry
