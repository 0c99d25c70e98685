#pragma once
// The database a restore puts in place of ccdata.db. A backup file comes
// from outside the program (another machine, an earlier version, a mail
// attachment), so it is never taken as it stands: a new database is made
// from the blank one, and only the rows of the tables the blank database
// has are copied into it, column by named column. Triggers, views, indexes
// and tables of the chosen file never reach ccdata.db.
#include <QString>
#include <QStringList>

namespace app::maintenance {

struct Rebuilt {
    // False when the file is no database of ours at all (not a database,
    // another key).
    bool readable = true;
    // Why the file cannot stand in for ccdata.db, in the clerk's words
    // ("数据表 tz_qiye 缺少字段 sjdw"); empty when the database was built.
    QStringList refusals;
    // Values that an import would refuse but an earlier version let in
    // (a text over its limit): restored as they are and named here, the
    // first ones only; `listedTotal` counts them all.
    QStringList listed;
    int listedTotal = 0;
};

// How many of the values restored as they are get named one by one.
constexpr int kListedValues = 20;

// Builds at `staged` a database from the blank one holding the rows of the
// database file `source` (opened with the configured key). Nothing is left
// at `staged` unless the result has no refusals. Throws db::Error when
// `staged` cannot be written (a full disk).
Rebuilt rebuildFrom(const QString& source, const QString& staged);

}  // namespace app::maintenance
