// R14: one enterprise recorded under two organisation codes would be summed
// twice. Names and addresses are compared trimmed.
#include <QHash>
#include <QStringList>

#include "audit/AuditRun.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "survey/Schema.h"

namespace audit {

namespace {

// The index that finds the enterprises of one name and address; its
// expressions are the ones the statements below compare.
const QString kPlaceIndex = QStringLiteral("ix_qiye_place");

// Up to this many enterprises, the audit asks the index for each one's
// name and address instead of reading every enterprise (an enterprise
// audited again when its editor closes, a small region).
constexpr qsizetype kLookedUpOneByOne = 64;

// Name and address -> the codes recorded with them, in code order.
using CodesByPlace = QHash<QString, QStringList>;

QString placeKey(const QString& name, const QString& address) { return name + QChar(0x1f) + address; }

// Rows of (code, trimmed name, trimmed address), in code order.
void addCodes(db::Statement& s, CodesByPlace& codesByPlace) {
    while (s.next()) {
        QStringList& codes = codesByPlace[placeKey(s.text(1), s.text(2))];
        if (!codes.contains(s.text(0)))
            codes << s.text(0);
    }
}

void readEveryEnterprise(AuditRun& run, CodesByPlace& codesByPlace) {
    db::Statement s = run.db().prepare(
        QStringLiteral("SELECT DISTINCT qyzzjgdm, trim(ifnull(qymc, '')), trim(ifnull(xxdz, '')) FROM tz_qiye "
                       "WHERE trim(ifnull(qymc, '')) <> '' ORDER BY qyzzjgdm"));
    addCodes(s, codesByPlace);
}

// The same rows as readEveryEnterprise for the names and addresses of the
// scope's enterprises only.
void readScopesPlaces(AuditRun& run, CodesByPlace& codesByPlace) {
    db::Statement places = run.db().prepare(
        QStringLiteral("SELECT DISTINCT trim(ifnull(qymc, '')), trim(ifnull(xxdz, '')) FROM tz_qiye "
                       "WHERE qyzzjgdm = ? AND trim(ifnull(qymc, '')) <> ''"));
    db::Statement sharing = run.db().prepare(
        QStringLiteral("SELECT DISTINCT qyzzjgdm, trim(ifnull(qymc, '')), trim(ifnull(xxdz, '')) FROM tz_qiye "
                       "WHERE trim(ifnull(qymc, '')) = ? AND trim(ifnull(xxdz, '')) = ? ORDER BY qyzzjgdm"));
    for (auto it = run.members().enterprises.cbegin(); it != run.members().enterprises.cend(); ++it) {
        places.reset();
        places.bind(1, it.key());
        while (places.next()) {
            if (codesByPlace.contains(placeKey(places.text(0), places.text(1))))
                continue;
            sharing.reset();
            sharing.bind(1, places.text(0));
            sharing.bind(2, places.text(1));
            addCodes(sharing, codesByPlace);
        }
    }
}

}  // namespace

void findDuplicateEnterprises(AuditRun& run) {
    CodesByPlace codesByPlace;
    const ScopeMembers& members = run.members();
    if (!members.coversUnowned && members.enterprises.size() <= kLookedUpOneByOne)
        readScopesPlaces(run, codesByPlace);
    else
        readEveryEnterprise(run, codesByPlace);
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

void prepareEnterpriseAudits(db::Connection& c) {
    if (const survey::LaterIndex* index = survey::laterIndex(kPlaceIndex)) {
        try {
            if (!db::hasIndex(c, kPlaceIndex))
                c.exec(index->statement());
        } catch (const db::Error&) {
            // Read only or busy: the audit of one enterprise is right without
            // the index, only slower.
        }
    }
}

}  // namespace audit
