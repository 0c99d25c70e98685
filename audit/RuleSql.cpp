/*
 * Builds and reads back a table's key for the rule queries: the key columns as a select list,
 * their count, the parts read back from a statement, and a message label made of a table caption
 * and key parts.
 */
#include "audit/RuleSql.h"

#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

QString keySelect(const survey::Table& table, const QString& alias) {
    QStringList out;
    for (const QString& k : table.keyColumns())
        out << (alias.isEmpty() ? k : alias + QLatin1Char('.') + k);
    return out.join(QStringLiteral(", "));
}

int keyCount(const survey::Table& table) { return int(table.keyColumns().size()); }

QStringList keyTail(const db::Statement& s, int first, int count) {
    QStringList key;
    // Starts one past `first`, skipping the code column there, and stops before first+count, so it
    // yields count-1 parts; with first 0 and count 3 it reads columns 1 and 2.
    for (int i = first + 1; i < first + count; ++i)
        key << s.text(i);
    return key;
}

QString recordText(const QString& table, const QStringList& key) {
    const QString caption = survey::table(table).caption;
    return key.isEmpty() ? caption : caption + QLatin1Char(' ') + key.join(QLatin1Char('/'));
}

}  // namespace audit
