/*
 * Puts the enterprise changes of a PackageOutcome into preview text: either one enterprise's
 * count, found by code, or the field-by-field lines of all replaced enterprises.
 */
#include "exchange/PreviewChanges.h"

#include <QStringList>

namespace exchange {

namespace {

// Codes match without regard to case and the first match wins; null means the package names no
// such code.
const facilities::EnterpriseChange* changeOf(const PackageOutcome& o, const QString& code) {
    for (const facilities::EnterpriseChange& e : o.changes)
        if (e.code.compare(code, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

}  // namespace

QString changeCount(const PackageOutcome& o, const QString& code) {
    const facilities::EnterpriseChange* e = changeOf(o, code);
    if (!e)
        return QString();
    if (e->outcome == facilities::JournalOutcome::Unchanged)
        return QStringLiteral("数据没有改动");
    return e->summary();
}

QString changeDetails(const PackageOutcome& o) {
    QStringList lines;
    for (const facilities::EnterpriseChange& e : o.changes) {
        // Any outcome other than Replaced adds no lines.
        if (e.outcome != facilities::JournalOutcome::Replaced)
            continue;
        lines << QStringLiteral("%1 %2（%3）：").arg(e.code, e.name, e.summary());
        for (const facilities::FieldChange& f : e.changes)
            lines << QStringLiteral("  ") + f.text();
    }
    return lines.join(u'\n');
}

}  // namespace exchange
