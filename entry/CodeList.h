#pragma once
// A code list of a dm_ table: names for a drop-down and, in the same order,
// the codes a record stores beside the name.
#include <QString>
#include <QStringList>

class QComboBox;

namespace db {
class Connection;
}

namespace entry {

struct CodeList {
    QStringList names;
    QStringList codes;

    // All rows of `table` ordered by `orderBy` (bh, or TAB for dm_cflx).
    // Table and column are the program's own names, never typed ones.
    static CodeList load(db::Connection& c, const QString& table, const QString& orderBy = QStringLiteral("bh"));
    // Replaces the drop-down's items by the names, with nothing selected.
    void fill(QComboBox* combo) const;
    // Position of a name that is exactly one of the items; -1 otherwise.
    int indexOf(const QString& name) const { return names.indexOf(name); }
    QString codeAt(int index) const { return codes.value(index); }
};

// Replaces the drop-down's items by the texts of the first column of `sql`
// run with `params`, with nothing selected.
void fillCombo(QComboBox* combo, db::Connection& c, const QString& sql, const QVariantList& params = {});

}  // namespace entry
