/*
 * Collects the rows of one sample enterprise and saves them through facilities::Store. add merges
 * the enterprise code, a part's default key and the test's values into one row, and amend edits
 * rows already collected. plant saves the rows in order and remembers, by identity, the
 * first-child rows the store makes beside each inserted row; when the sample later names one of
 * those rows, it is removed and inserted afresh. plantRawRow goes past the store with a plain
 * INSERT.
 */
#include "support/SampleEnterprise.h"

#include <QSet>
#include <QStringList>

#include "db/Connection.h"
#include "facilities/Store.h"
#include "survey/Tables.h"

namespace testsupport {

namespace {

using Values = survey::Values;

// Default value for each key level of a part; cargo positions use "01" instead.
const QString kFirst = QStringLiteral("001");

// Takes only the table's key columns from values, in keyColumns order.
Values keyOf(const survey::Table& table, const Values& values) {
    Values key;
    for (const QString& column : table.keyColumns())
        key.insert(column, values.value(column));
    return key;
}

// A row's table and key as one text, to remember which rows the store made.
QString identity(const QString& table, const Values& key) {
    // The table name comes first, so equal keys in different tables never share an identity.
    QStringList parts{table};
    for (const QVariant& v : key)
        parts << v.toString().trimmed();
    return parts.join(QLatin1Char('\x1f'));
}

// The rows a newly inserted row of `table` came with, by identity.
QStringList firstChildrenOf(const survey::Table& table, const Values& values) {
    // For each first child, the parent's key is overlaid with the child's fixed values and then
    // cut down to the child table's own key columns.
    QStringList made;
    for (const survey::FirstChild& child : table.firstChildren) {
        Values key = keyOf(table, values);
        for (const auto& [column, value] : child.fixed)
            key.insert(column, value);
        made << identity(child.table, keyOf(survey::table(child.table), key));
    }
    return made;
}

}  // namespace

// The enterprise row has no key of its own beyond the code that add inserts.
SampleEnterprise::SampleEnterprise(const QString& code, const Values& enterprise) : code_(code) {
    add(QStringLiteral("tz_qiye"), {}, enterprise);
}

SampleEnterprise& SampleEnterprise::add(const QString& table, Values keys, const Values& values) {
    // The code goes in before values are merged, so a qyzzjgdm among the values replaces it.
    keys.insert(QStringLiteral("qyzzjgdm"), code_);
    for (auto it = values.begin(); it != values.end(); ++it)
        keys.insert(it.key(), it.value());
    // Rows are kept in call order, and plant saves them in that order.
    rows_.append({table, keys});
    return *this;
}

SampleEnterprise& SampleEnterprise::storageArea(const Values& values) {
    return add(QStringLiteral("tz_kudian"), {{QStringLiteral("kdbm"), kFirst}}, values);
}

SampleEnterprise& SampleEnterprise::warehouse(const Values& values) {
    return add(QStringLiteral("tz_cangfang"), {{QStringLiteral("kdbm"), kFirst}, {QStringLiteral("cfbm"), kFirst}},
               values);
}

SampleEnterprise& SampleEnterprise::bay(const Values& values) {
    return add(QStringLiteral("tz_aojian"),
               {{QStringLiteral("kdbm"), kFirst}, {QStringLiteral("cfbm"), kFirst}, {QStringLiteral("ajbh"), kFirst}},
               values);
}

SampleEnterprise& SampleEnterprise::cargoPosition(const Values& values) {
    return add(QStringLiteral("tz_huowei"),
               {{QStringLiteral("kdbm"), kFirst},
                {QStringLiteral("cfbm"), kFirst},
                {QStringLiteral("ajbh"), kFirst},
                {QStringLiteral("hwbh"), QStringLiteral("01")}},
               values);
}

SampleEnterprise& SampleEnterprise::tank(const Values& values) {
    return add(QStringLiteral("tz_youguan"), {{QStringLiteral("kdbm"), kFirst}, {QStringLiteral("ygbm"), kFirst}},
               values);
}

// Only rows of table collected so far change; later calls are not affected, and a table with no
// rows yet changes nothing.
SampleEnterprise& SampleEnterprise::amend(const QString& table, const Values& values) {
    for (auto& [rowTable, row] : rows_)
        if (rowTable == table)
            for (auto it = values.begin(); it != values.end(); ++it)
                row.insert(it.key(), it.value());
    return *this;
}

void SampleEnterprise::plant(db::Connection& c) const {
    facilities::Store store(c, fields::PhotoSettings{});
    QSet<QString> made;  // rows the store added beside a new row
    for (const auto& [tableName, values] : rows_) {
        const survey::Table& table = survey::table(tableName);
        const Values key = keyOf(table, values);
        // Saved over, the made row would carry a change time and the name
        // it got from its parent; removed first, the sample's row is new.
        if (made.remove(identity(tableName, key)))
            (void)store.remove(tableName, key);
        // Only an insertion brings first children, so an update of an existing row records none.
        if (store.save({tableName, values, {}}).written == survey::Written::Inserted)
            for (const QString& child : firstChildrenOf(table, values))
                made.insert(child);
    }
}

// The save result is dropped; anything save throws reaches the test.
void SampleEnterprise::plantRow(db::Connection& c, const QString& table, const Values& values) {
    (void)facilities::Store(c, fields::PhotoSettings{}).save({table, values, {}});
}

void SampleEnterprise::plantRawRow(db::Connection& c, const QString& table, const Values& values) {
    // keys() and values() of one container come in matching order, so each column lines up with
    // its value.
    plantRawRow(c, table, values.keys(), values.values());
}

void SampleEnterprise::plantRawRow(db::Connection& c, const QString& table, const QStringList& columns,
                                   const QVariantList& values) {
    // One ? per column, so columns a,b give "INSERT INTO t (a,b) VALUES (?,?)"; the values are
    // bound, while the table and column names go in as text.
    const QStringList marks(columns.size(), QStringLiteral("?"));
    c.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
           values);
}

}  // namespace testsupport
