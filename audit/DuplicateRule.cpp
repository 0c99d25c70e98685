// R14: one enterprise recorded under two organisation codes would be summed
// twice. Names and addresses are compared trimmed.
#include <QHash>
#include <QStringList>

#include "audit/AuditRun.h"
#include "audit/Rules.h"
#include "db/Connection.h"

namespace audit {

void findDuplicateEnterprises(AuditRun& run) {
    QHash<QString, QStringList> codesByPlace;  // name and address -> codes, in code order
    db::Statement s = run.db().prepare(
        QStringLiteral("SELECT DISTINCT qyzzjgdm, trim(ifnull(qymc, '')), trim(ifnull(xxdz, '')) FROM tz_qiye "
                       "WHERE trim(ifnull(qymc, '')) <> '' ORDER BY qyzzjgdm"));
    while (s.next()) {
        QStringList& codes = codesByPlace[s.text(1) + QChar(0x1f) + s.text(2)];
        if (!codes.contains(s.text(0)))
            codes << s.text(0);
    }
    QStringList shared;
    for (auto it = codesByPlace.cbegin(); it != codesByPlace.cend(); ++it)
        if (it->size() > 1)
            shared << it.key();
    shared.sort();
    for (const QString& place : shared) {
        const QStringList codes = codesByPlace.value(place);
        for (const QString& code : codes) {
            QStringList others = codes;
            others.removeAll(code);
            run.add(code, QStringLiteral("tz_qiye"), {}, QString(),
                    QStringLiteral("与企业 %1 的名称和详细地址相同").arg(others.join(QStringLiteral("、"))));
        }
    }
}

}  // namespace audit
