#pragma once
// The tables of the import journal: what each import did, and the rows it
// replaced or removed, kept as they were so that the import can be taken
// back. They live in the survey database beside the rows, so an import and
// its journal entry are written in one transaction and a backup carries
// both; a report package empties them in its copy.
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace survey {

// The journal table that keeps the replaced rows of survey table `table`.
QString journalCopyTable(const QString& table);

// Every journal table, the copies of the survey tables included.
QStringList journalTables();

// CREATE TABLE IF NOT EXISTS statements (and their indexes) of every journal table.
QString journalTablesSql();

// Brings an older database up to the journal: creates the tables it lacks
// and adds to the row copies the survey columns they lack. Cheap when there
// is nothing to do (one look at the schema).
void upgradeJournalTables(db::Connection& c);

}  // namespace survey
