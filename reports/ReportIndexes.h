#pragma once
// What the summary tables read through the schema's report indexes (one per
// facility table, led by the enterprise code and holding every column a
// figure reads, so a table is computed from the index alone). The indexes
// themselves are part of the survey schema; these lists let the tests hold
// the schema to what the catalogue reads.
#include <QStringList>

#include "reports/ReportCatalogue.h"

namespace db {
class Connection;
}

namespace reports {

// The names of those indexes: enterprises, warehouses, tanks.
QStringList reportIndexNames();

// The columns the figures of the catalogue read from `source`, the
// enterprise code first and the summed capacity last.
QStringList columnsRead(Source source);

// The statements of the indexes the database lacks (the schema's upgrade
// steps; none on a database made from the blank database of this version).
QStringList missingReportIndexStatements(db::Connection& c);

}  // namespace reports
