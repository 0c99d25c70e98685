/*
 * Keeps stored totals on tz_kudian and tz_qiye rows in step with their detail rows, using UPDATE
 * statements whose SET clauses are correlated subqueries over tz_youguan, tz_cangfang or
 * tz_kudian. Each public function opens a Savepoint before its first statement. If any statement
 * throws, the destructor rolls back to that point, and a transaction the caller already had stays
 * open and untouched. The fixed column tables in this file are turned into a single SET clause, so
 * each target row is rewritten by one statement.
 */
#include "db/Rollup.h"

#include <QStringList>

#include "db/Connection.h"

namespace db {

namespace {

// Null-terminated, so rollUpStorageAreas and callers of storageAreaIndicators can walk it without
// a count. Each name is used both as the tz_kudian column summed and as the tz_qiye column set, so
// every entry must exist under the same name in both tables.
const char* const kStorageAreaIndicators[] = {
    "zdmj",   "tdxz_hb", "tdxz_cr",  "tdxz_qt",   "kdmj",     "tdjz",     "ccssyz", "kqh",  "cfzcr", "ygzcr",
    "zymt",   "tlzyx",   "yxcd",     "dp",        "hgsbsl",   "hgnl",     "jsnl",   "js_tl", "js_gl", "js_sl",
    "js_qt",  "fsnl",    "fs_tl",    "fs_gl",     "fs_sl",    "fs_qt",    "gwlqj",  "ywglxt_y", "ccbgxt_y",
    "zdhzyxt_y", "ycjgxt_y", "qtxt_y", "jsjcw",   "jxtf",     "hlxz",     "dwcl",   "qtcl", "qt",    nullptr};

// Warehouse column summed into each storage-area/enterprise column.
const char* const kWarehouseTotals[][2] = {{"cfzcr", "shjcr"}, {"jsjcw", "jsjcw"}, {"jxtf", "jxtf"},
                                           {"hlxz", "hlxz"},   {"dwcl", "dwcl"},   {"qtcl", "qtcl"},
                                           {"qt", "qtjs"}};

// A savepoint nests inside a caller's transaction and stands alone outside.
class Savepoint {
public:
    // The savepoint opens in the constructor, so the object has to exist before the first UPDATE
    // if that UPDATE is to be undone on failure.
    explicit Savepoint(Connection& c) : c_(c) { c_.execScript(QStringLiteral("SAVEPOINT rollup")); }
    ~Savepoint() {
        // Reached without release() only when something threw. Rolling back and then releasing
        // restores the state from before the constructor and removes the savepoint. Errors are
        // swallowed because a destructor that throws during unwinding would end the program.
        if (!done_) {
            try {
                c_.execScript(QStringLiteral("ROLLBACK TO rollup; RELEASE rollup"));
            } catch (const Error&) {
            }
        }
    }
    // Must be the last call of a successful function. If RELEASE itself throws, done_ stays false
    // and the destructor still tries the rollback.
    void release() {
        c_.execScript(QStringLiteral("RELEASE rollup"));
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

// Builds one assignment per kWarehouseTotals pair, correlated with the row being updated in
// `outer`. For tz_kudian with byStorageArea, the first pair gives cfzcr = (SELECT SUM(cf.shjcr)
// FROM tz_cangfang cf WHERE cf.qyzzjgdm = tz_kudian.qyzzjgdm AND cf.kdbm = tz_kudian.kdbm).
// Without byStorageArea the match is on qyzzjgdm alone, so the sum covers every warehouse of the
// enterprise.
QString warehouseSums(const QString& outer, bool byStorageArea) {
    QStringList sets;
    for (const auto& pair : kWarehouseTotals) {
        QString where = QStringLiteral("cf.qyzzjgdm = %1.qyzzjgdm").arg(outer);
        if (byStorageArea)
            where += QStringLiteral(" AND cf.kdbm = %1.kdbm").arg(outer);
        sets << QStringLiteral("%1 = (SELECT SUM(cf.%2) FROM tz_cangfang cf WHERE %3)")
                    .arg(QLatin1String(pair[0]), QLatin1String(pair[1]), where);
    }
    return sets.join(QStringLiteral(", "));
}

}  // namespace

const char* const* storageAreaIndicators() { return kStorageAreaIndicators; }

// The enterprise total is summed straight from tz_youguan, so it does not depend on other storage
// areas' ygzcr being current. Both UPDATEs share one savepoint: either both totals change or
// neither does.
void rollUpTanks(Connection& c, const QString& qyzzjgdm, const QString& kdbm) {
    Savepoint sp(c);
    c.exec(QStringLiteral("UPDATE tz_kudian SET ygzcr = (SELECT SUM(yg.shjgr) FROM tz_youguan yg "
                          "WHERE yg.qyzzjgdm = tz_kudian.qyzzjgdm AND yg.kdbm = tz_kudian.kdbm) "
                          "WHERE qyzzjgdm = ? AND kdbm = ?"),
           {qyzzjgdm, kdbm});
    c.exec(QStringLiteral("UPDATE tz_qiye SET ygzcr = (SELECT SUM(yg.shjgr) FROM tz_youguan yg "
                          "WHERE yg.qyzzjgdm = tz_qiye.qyzzjgdm) WHERE qyzzjgdm = ?"),
           {qyzzjgdm});
    sp.release();
}

void rollUpWarehouses(Connection& c, const QString& qyzzjgdm, const QString& kdbm) {
    Savepoint sp(c);
    c.exec(QStringLiteral("UPDATE tz_kudian SET %1 WHERE qyzzjgdm = ? AND kdbm = ?")
               .arg(warehouseSums(QStringLiteral("tz_kudian"), true)),
           {qyzzjgdm, kdbm});
    c.exec(QStringLiteral("UPDATE tz_qiye SET %1 WHERE qyzzjgdm = ?").arg(warehouseSums(QStringLiteral("tz_qiye"), false)),
           {qyzzjgdm});
    sp.release();
}

void rollUpStorageAreas(Connection& c, const QString& qyzzjgdm) {
    QStringList sets;
    // %1 appears twice, as the tz_qiye column set and as the kd column summed.
    for (const char* const* col = kStorageAreaIndicators; *col; ++col)
        sets << QStringLiteral("%1 = (SELECT SUM(kd.%1) FROM tz_kudian kd WHERE kd.qyzzjgdm = tz_qiye.qyzzjgdm)")
                    .arg(QLatin1String(*col));
    // synx takes the largest value rather than a sum; MAX skips storage areas whose synx is NULL.
    sets << QStringLiteral("synx = (SELECT MAX(kd.synx) FROM tz_kudian kd WHERE kd.qyzzjgdm = tz_qiye.qyzzjgdm)");
    Savepoint sp(c);
    c.exec(QStringLiteral("UPDATE tz_qiye SET %1 WHERE qyzzjgdm = ?").arg(sets.join(QStringLiteral(", "))), {qyzzjgdm});
    sp.release();
}

// Keys are joined with ||, so a NULL key part makes that row's sbbs NULL. Every row of all five
// tables is rewritten, whether or not it changed.
void refreshSbbs(Connection& c) {
    Savepoint sp(c);
    c.execScript(QStringLiteral(
        "UPDATE tz_qiye SET sbbs = qyzzjgdm;"
        "UPDATE tz_kudian SET sbbs = qyzzjgdm || kdbm;"
        "UPDATE tz_cangfang SET sbbs = qyzzjgdm || kdbm || cfbm;"
        "UPDATE tz_aojian SET sbbs = qyzzjgdm || kdbm || cfbm || ajbh;"
        "UPDATE tz_huowei SET sbbs = qyzzjgdm || kdbm || cfbm || ajbh || hwbh;"));
    sp.release();
}

}  // namespace db
