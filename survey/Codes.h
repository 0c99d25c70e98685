#pragma once
// The code lists the survey tables take their coded attributes from. Each
// is a dm_ table of (bh, mc); the editors read it whole, in `orderBy` order.
#include <QList>
#include <QString>

namespace survey {

struct CodeTable {
    QString name;     // dm_...
    QString caption;  // what it codes
    QString orderBy;  // bh, or TAB for the warehouse types
};

const QList<CodeTable>& codeTables();
// Throws UnknownName.
const CodeTable& codeTable(const QString& name);

}  // namespace survey
