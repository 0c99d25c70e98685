#pragma once
// Small pieces the rule functions share: a table's key as a select list and
// read back, read from the table description.
#include <QString>
#include <QStringList>

namespace db {
class Statement;
}
namespace survey {
struct Table;
}

namespace audit {

// "qyzzjgdm, kdbm, cfbm" with `alias.` before each when given.
QString keySelect(const survey::Table& table, const QString& alias = {});
// Number of key columns of `table`.
int keyCount(const survey::Table& table);
// The key parts after qyzzjgdm from columns first+1 .. first+count-1 of `s`.
QStringList keyTail(const db::Statement& s, int first, int count);
// "库区 001/002": the table's caption and the key, for messages.
QString recordText(const QString& table, const QStringList& key);

}  // namespace audit
