#pragma once
// A database made before the report indexes were part of the schema gets
// them once, the first time it is opened for the summary tables, while a
// progress dialog says why the program waits (minutes on a national
// database); a current database shows nothing.
class QWidget;

namespace db {
class Connection;
}

namespace reports {

// True when indexes were added. A database that cannot take them (read
// only, busy) is left as it is: the tables are right without them, only
// slower.
bool addMissingReportIndexes(QWidget* parent, db::Connection& c);

}  // namespace reports
