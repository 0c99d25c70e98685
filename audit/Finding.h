#pragma once
// What the data audit finds: one record (or one column of it) that breaks a
// rule, with enough to find the record again (enterprise, table, key) and to
// sort it into the office's regions.
#include <QList>
#include <QString>
#include <QStringList>

namespace audit {

enum class Severity { Error, Warning };

// "错误" or "警告", as lists, files and the command write it.
QString severityText(Severity s);

struct Finding {
    QString rule;  // "R01" ...
    Severity severity = Severity::Error;
    QString qyzzjgdm;
    QString qymc;     // the enterprise's name; empty when it has no row
    QString region;   // the region (or branch) it counts in at the scope's level
    QString table;    // tz_...
    QStringList key;  // the key parts after qyzzjgdm; empty for an enterprise row
    QString column;   // the column it is about; empty when about the row
    QString message;

    // "001/002", the key as one text.
    QString keyText() const { return key.join(QLatin1Char('/')); }
};

using Findings = QList<Finding>;

// Whether any finding is an error.
bool hasErrors(const Findings& findings);

}  // namespace audit
