#include "db/Schema.h"

#include "db/Connection.h"

namespace db {

QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList columnNames(Connection& c, const QString& table) {
    QStringList names;
    Statement s = c.prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(table)));
    while (s.next())
        names << s.text(1);
    return names;
}

bool hasColumn(Connection& c, const QString& table, const QString& column) {
    return columnNames(c, table).contains(column, Qt::CaseInsensitive);
}

}  // namespace db
