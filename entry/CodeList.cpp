/*
 * Loads dm_ code tables into parallel name and code lists, and fills drop-downs from them or from
 * any one-column query.
 */
#include "entry/CodeList.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "db/Connection.h"
#include "db/Schema.h"

namespace entry {

// Table and order column are quoted as identifiers. Row i gives codes[i] and names[i], so a
// drop-down index is also an index into codes.
CodeList CodeList::load(db::Connection& c, const QString& table, const QString& orderBy) {
    CodeList list;
    const QString sql = QStringLiteral("SELECT bh, mc FROM %1 ORDER BY %2")
                            .arg(db::quoteIdentifier(table), db::quoteIdentifier(orderBy));
    for (const db::Row& row : c.query(sql)) {
        list.codes << row.text(0);
        list.names << row.text(1);
    }
    return list;
}

// Signals are blocked, so clearing and refilling fire no selection handlers; index -1 leaves
// nothing chosen.
void CodeList::fill(QComboBox* combo) const {
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(names);
    combo->setCurrentIndex(-1);
}

// The query runs before the drop-down is touched, so a failing query leaves it unchanged.
void fillCombo(QComboBox* combo, db::Connection& c, const QString& sql, const QVariantList& params) {
    QStringList items;
    for (const db::Row& row : c.query(sql, params))
        items << row.text(0);
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

}  // namespace entry
