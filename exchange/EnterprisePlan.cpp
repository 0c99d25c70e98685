/*
 * Decides, for each enterprise copy a package carries, whether it is written, kept as stored, or
 * left to a newer copy elsewhere in the run. storedCopies looks up each carried code in
 * main.tz_qiye. planEnterprises compares the carried copies with the stored ones, or with the view
 * a run hook supplies, and records what is added, replaced or older in the outcome. changeTime and
 * changedBefore order copies by change time, with an unreadable time counted as the earliest.
 */
#include "exchange/EnterprisePlan.h"

#include <QHash>
#include <QSet>

#include "survey/DateText.h"

namespace exchange {

namespace {

// The stored copies of the enterprises a package carries, by upper-case code.
QHash<QString, EnterpriseCopy> storedCopies(db::Connection& c, const QList<EnterpriseCopy>& carried) {
    QHash<QString, EnterpriseCopy> stored;
    for (const EnterpriseCopy& e : carried) {
        // When a code is stored twice, ORDER BY rowid LIMIT 1 takes the row inserted first.
        const QList<db::Row> rows = c.query(QStringLiteral("SELECT qyzzjgdm, qymc, xgsj, tbsj FROM main.tz_qiye "
                                                           "WHERE qyzzjgdm = ? ORDER BY rowid LIMIT 1"),
                                            {e.code});
        // Keys are upper-cased so that later lookups ignore the case of the code.
        if (!rows.isEmpty())
            stored.insert(e.code.toUpper(), {rows.first().text(0), rows.first().text(1),
                                             changeTime(rows.first().text(2), rows.first().text(3))});
    }
    return stored;
}

}  // namespace

EnterprisePlan planEnterprises(db::Connection& c, const QList<EnterpriseCopy>& carried, const RunHook& run,
                               bool overwrite, PackageOutcome& o) {
    o.carried = carried;
    const QHash<QString, EnterpriseCopy> storedNow = storedCopies(c, carried);
    RunView view;
    // A run hook may supply both the copies stored before the run and the codes to leave out.
    // Without a hook, the copies stored now serve as the before state and nothing is superseded.
    if (run) {
        view = run(carried, storedNow);
    } else {
        for (auto it = storedNow.cbegin(); it != storedNow.cend(); ++it)
            view.storedBefore.insert(it.key(), it.value());
    }
    EnterprisePlan plan;
    for (const EnterpriseCopy& e : carried) {
        const QString key = e.code.toUpper();
        const std::optional<EnterpriseCopy> before = view.storedBefore.value(key);
        // Order matters here: leaving a copy out wins over overwrite. A stored copy without
        // overwrite is kept, a code not yet stored is added, and a stored copy with overwrite is
        // replaced.
        if (view.leaveOut.contains(key)) {
            plan.superseded << e.code;
        } else if (before && !overwrite) {
            plan.kept << e.code;
        } else if (!before) {
            plan.write << e.code;
            o.added << e.code;
        } else {
            plan.write << e.code;
            o.replaced.append({before->code, before->name});
            // The stored copy is listed as older when the incoming change time is earlier. For
            // example, an incoming time that cannot be read against a valid stored time counts as
            // earlier.
            if (changedBefore(e.changed, before->changed))
                o.older.append(*before);
        }
    }
    return plan;
}

QStringList codesOf(const QList<EnterpriseCopy>& copies) {
    QStringList codes;
    for (const EnterpriseCopy& e : copies)
        codes << e.code;
    return codes;
}

QStringList without(QStringList codes, const QStringList& leftOut) {
    QSet<QString> out;
    for (const QString& code : leftOut)
        out.insert(code.toUpper());
    // Codes are trimmed and upper-cased before the test, while leftOut entries are only
    // upper-cased.
    codes.removeIf([&out](const QString& code) { return out.contains(code.trimmed().toUpper()); });
    return codes;
}

QDateTime changeTime(const QString& xgsj, const QString& tbsj) {
    const QDateTime changed = survey::readDateTimeText(xgsj.trimmed());
    // The change time xgsj is preferred, and the fill-in time tbsj is used only when xgsj does not
    // read as a date-time.
    return changed.isValid() ? changed : survey::readDateTimeText(tbsj.trimmed());
}

// An invalid time counts as earliest: invalid before valid gives true, valid before invalid gives
// false, and two invalid times give false.
bool changedBefore(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid())
        return b.isValid();
    return b.isValid() && a < b;
}

}  // namespace exchange
