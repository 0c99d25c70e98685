#pragma once
// The six survey tables as data: their columns in table order (which is the
// order a report package carries them), their keys, and lookups that fail
// loudly, so a mistyped table or column name is an exception naming it
// rather than a null pointer found later.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <stdexcept>

#include "survey/Column.h"

namespace survey {

// A table or column name the description does not know.
class UnknownName : public std::logic_error {
  public:
    explicit UnknownName(const QString& what) : std::logic_error(what.toStdString()) {}
};

// A row that comes with every new row of its parent table: a warehouse
// never stands without its first bay and cargo position, a bay without its
// first cargo position. It takes the new row's key, the `fixed` values of
// its own key, and its name (`name`) from the new row's `nameFrom`.
struct FirstChild {
    QString table;
    QList<QPair<QString, QString>> fixed;
    QString name;
    QString nameFrom;
};

struct Table {
    QString name;
    QString caption;        // "企业", "库区", ...
    QList<Column> columns;  // table order; package columns come in package order
    bool hasId = false;     // engine row number ID
    bool hasSbbs = false;   // concatenated key, refreshed in bulk
    QString parent;         // the table whose row owns a row of this one; empty for tz_qiye
    QList<FirstChild> firstChildren;  // rows every new row of this table comes with

    // Throws UnknownName.
    const Column& column(const QString& name) const;
    bool has(const QString& name) const;
    // The key columns, in key order.
    QStringList keyColumns() const;
    // The columns a report package carries, in package order (no ID, no sbbs).
    QStringList packageColumns() const;
    // Every stored column name, in table order.
    QStringList columnNames() const;
    // The columns kept as totals of the rows this table owns.
    QList<Column> rolledUpColumns() const;
    // The columns that hold a photo path.
    QStringList photoColumns() const;
    // The column a save of a stored row stamps with the time; empty: none.
    QString changeTimeColumn() const;
};

// The six tables, in the order a cascade delete walks them:
// tz_qiye, tz_kudian, tz_cangfang, tz_aojian, tz_huowei, tz_youguan.
const QList<Table>& tables();
// Throws UnknownName (case-insensitive lookup, as the engine's).
const Table& table(const QString& name);
// The tables whose rows a row of `name` owns, directly or further down, in
// the order of tables().
QList<const Table*> descendants(const QString& name);
// The tables above `name`, nearest first (tz_cangfang: tz_kudian, tz_qiye).
QList<const Table*> ancestors(const QString& name);
// Short for table(t).column(c).
const Column& column(const QString& table, const QString& column);

}  // namespace survey
