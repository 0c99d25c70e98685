/*
 * Turns a generated survey into a messy one by blanking required non-key columns. Each survey
 * table gets one UPDATE, and all of them run in a single transaction. A row's value is blanked
 * when a hash of its rowid and the column's position falls under a per-mille threshold. Only
 * enterprises whose code number modulo 20 falls under a second threshold are affected.
 */
#include "MessySurvey.h"

#include <QStringList>

#include "db/Connection.h"
#include "survey/Tables.h"

namespace benchgen {

void leaveRequiredValuesEmpty(db::Connection& c, const Messiness& m) {
    db::Connection::Transaction t(c);
    for (const survey::Table& table : survey::tables()) {
        const QStringList keys = table.keyColumns();
        QStringList sets;
        int salt = 0;
        for (const survey::Column& column : table.columns) {
            // The salt counts skipped columns too, so each column's salt is its position in the
            // table.
            ++salt;
            if (column.required.isEmpty() || keys.contains(column.name, Qt::CaseInsensitive))
                continue;
            // A hash of the row and the column decides, so every run empties
            // the same values.
            sets << QStringLiteral("%1 = CASE WHEN abs((rowid * 2654435761 + %2 * 40503) % 1000) < ? THEN '' ELSE %1 END")
                        .arg(column.name)
                        .arg(salt);
        }
        // A table with no column to blank would give an UPDATE with an empty SET, so it is
        // skipped.
        if (sets.isEmpty())
            continue;
        // Values are bound in placeholder order: one emptyPerMille for each SET clause, then
        // messyPerTwenty for the WHERE.
        QVariantList params;
        for (qsizetype i = 0; i < sets.size(); ++i)
            params << m.emptyPerMille;
        params << m.messyPerTwenty;
        // substr drops the leading letter. G00000017 gives 17, and 17 is not under the default 17,
        // so it stays clean.
        c.exec(QStringLiteral("UPDATE %1 SET %2 WHERE CAST(substr(qyzzjgdm, 2) AS INTEGER) % 20 < ?")
                   .arg(table.name, sets.join(QStringLiteral(", "))),
               params);
    }
    t.commit();
}

}  // namespace benchgen
