/*
 * Fills a database with generated survey rows. For each enterprise it inserts the warehouse rows,
 * then the tank rows, then one enterprise row whose two capacity totals are the sums drawn for
 * those warehouses and tanks. Every random value comes from one seeded Draw, taken in a fixed
 * order, so the same seed and sizes give the same rows. County and branch rows are read from the
 * database first and only picked from. All inserts run inside one transaction that is committed at
 * the end.
 */
#include "SurveyGenerator.h"

#include <QList>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <random>

#include "db/Connection.h"

namespace benchgen {

namespace {

// One county row's code, province, city and name, copied into the region columns of an enterprise.
struct County {
    QString code, province, city, name;
};

// A company and branch pair; about 30% of enterprises get one, and the rest leave both columns
// empty.
struct Branch {
    QString company, branch;
};

// One mt19937 feeds every draw, and each call builds a fresh distribution, so values depend on the
// exact order of calls. Adding, removing or reordering a draw changes every later value for the
// same seed.
class Draw {
public:
    explicit Draw(unsigned seed) : rng_(seed) {}
    // Both bounds are inclusive: between(1, 40) can return 1 and 40.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    // The list must not be empty.
    template <typename T>
    const T& pick(const QList<T>& list) { return list.at(between(0, list.size() - 1)); }
    // A code from `codes`, now and then missing.
    QVariant code(const QStringList& codes) {
        // About 2% of codes come back as a null QVariant, so the column is bound as NULL.
        if (chance(0.02))
            return QVariant();
        return pick(codes);
    }
    // Builds an uppercase hex string of the given length; hex(32) gives 32 characters, each from
    // 0-9 or A-F.
    QString hex(int length) {
        static const char digits[] = "0123456789ABCDEF";
        QString s;
        for (int i = 0; i < length; ++i)
            s += QLatin1Char(digits[between(0, 15)]);
        return s;
    }

private:
    std::mt19937 rng_;
};

// Pads to at least three digits: three(7) gives "007", while three(1000) gives "1000".
QString three(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Binds an integer 1 with probability p, otherwise 0.
QVariant flag(Draw& d, double p) { return d.chance(p) ? 1 : 0; }

// About 3% of years are 0; the rest fall between 1955 and 2014 inclusive.
QVariant year(Draw& d) {
    if (d.chance(0.03))
        return 0;
    return d.between(1955, 2014);
}

// The value list passed to bindAll must follow this column list in count and order; a shift
// silently stores values in the wrong columns.
const char* kInsertQiye =
    "INSERT INTO tz_qiye (qymc, qyzzjgdm, xzqhdm, sheng, shi, xian, xxdz, qyxzbh, qyxzmc, jyywlxbh, jyywlxmc, lsgx, "
    "yqmc, fgs, gnsx_wljd, gnsx_zxlk, gnsx_qt, fddbr, lxdh, tbr, tbsj, xgsj, cfzcr, ygzcr, cyry, bgy, czlybgy, jhyy, "
    "czlyzljyy, tlzyx, yxcd, zymt, dp, hgsbsl, hgnl, js_tl, js_gl, js_sl, js_qt, fs_tl, fs_gl, fs_sl, fs_qt, gwlqj, "
    "ywglxt_y, ccbgxt_y, zdhzyxt_y, ycjgxt_y, qtxt_y, sbbs) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* kInsertCangfang =
    "INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cflxbh, cflxmc, szbj, cfsyqkbh, cfsyqkmc, cfztbh, cfztmc, "
    "hlxz, jxtf, jsjcw, dwcl, qtcl, qtjs, remark, xgsj, jsnd, cfzppath, cfjd, cfwd, zyywbh, zyywmc, sjcr, shjcr, "
    "cncd, cnkd, ykgd, sbbs) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* kInsertYouguan =
    "INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc, ygggbh, ygggmc, sjgr, shjgr, zj, zgd, jsnd, ygsyqkbh, "
    "ygsyqkmc, ygztbh, ygztmc, jrzz, cwzz, ywzz, qtzz, remark, xgsj, ygzppath, ygjd, ygwd, zyywbh, zyywmc) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

}  // namespace

void generateSurvey(db::Connection& c, const Sizes& sizes, unsigned seed) {
    Draw d(seed);
    QList<County> counties;
    // Ordering by code keeps the list stable, so a given seed always picks the same county.
    for (const db::Row& r : c.query(QStringLiteral("SELECT 代码, 省, 市, 名称 FROM county ORDER BY 代码")))
        counties.append({r.text(0), r.text(1), r.text(2), r.text(3)});
    QList<Branch> branches;
    for (const db::Row& r : c.query(QStringLiteral("SELECT 公司, 分公司 FROM 分公司 ORDER BY rowid")))
        branches.append({r.text(0), r.text(1)});
    const QStringList ownership = {"01", "01", "02", "03", "04", "05", "99"};
    const QStringList business = {"01", "01", "02", "03", "04", "05"};
    const QStringList relation = {QStringLiteral("中央企业"), QStringLiteral("地方企业"), QStringLiteral("地方企业"),
                                  QStringLiteral("其他")};
    const QStringList warehouseTypes = {"01", "01", "01", "02", "03", "04", "05", "06", "07", "08", "09", "99"};
    const QStringList states = {"01", "01", "01", "02", "03", "04", "05", "06"};
    const QStringList uses = {"01", "01", "02", "03", "04"};
    const QStringList mainBusiness = {"01", "02", "03", "04", "05", "06"};
    const QStringList tankSizes = {"01", "02", "03", "04", "05"};
    const QString stamp = QStringLiteral("2014-06-30 10:00:00");

    // Prepared statements are reused across every enterprise; everything becomes visible only at
    // commit.
    db::Connection::Transaction t(c);
    db::Statement qiye = c.prepare(QString::fromLatin1(kInsertQiye));
    db::Statement cangfang = c.prepare(QString::fromLatin1(kInsertCangfang));
    db::Statement youguan = c.prepare(QString::fromLatin1(kInsertYouguan));
    for (int e = 0; e < sizes.enterprises; ++e) {
        // Codes count from e + 1 with eight digits: e = 0 gives G00000001.
        const QString code = QStringLiteral("G%1").arg(e + 1, 8, 10, QLatin1Char('0'));
        const County& county = d.pick(counties);
        QString group, branch;
        if (d.chance(0.3)) {
            const Branch& b = d.pick(branches);
            group = b.company;
            branch = b.branch;
        }
        double grain = 0;
        for (int w = 0; w < sizes.warehousesPerEnterprise; ++w) {
            // About 1% of warehouses get zero capacity; the others get a whole number from 500 to
            // 12000.
            const double capacity = d.chance(0.01) ? 0.0 : std::round(d.real(500, 12000));
            grain += capacity;
            const QVariant type = d.code(warehouseTypes);
            // Resets the reused statement before new values are bound.
            cangfang.reset();
            // Ten warehouses share one storage area. For w = 23 the area is "003", the warehouse
            // "024", and the last column is G00000001003024. The design capacity is bound as 1.1
            // times the drawn capacity.
            cangfang.bindAll({code, three(w / 10 + 1), three(w + 1), QStringLiteral("%1号仓").arg(w + 1), type,
                              QStringLiteral("仓型"), flag(d, 0.2), d.code(uses), QStringLiteral("使用情况"),
                              d.code(states), QStringLiteral("状态"), flag(d, 0.3), flag(d, 0.7), flag(d, 0.6),
                              flag(d, 0.2), flag(d, 0.1), flag(d, 0.05), QString(), stamp, year(d),
                              QStringLiteral("upload\\images\\cf\\%1.jpg").arg(code), d.hex(32), d.hex(32),
                              d.code(mainBusiness), QStringLiteral("业务"), capacity * 1.1, capacity,
                              d.real(20, 60), d.real(15, 30), d.real(5, 8), code + three(w / 10 + 1) + three(w + 1)});
            cangfang.run();
        }
        double oil = 0;
        for (int k = 0; k < sizes.tanksPerEnterprise; ++k) {
            const double capacity = std::round(d.real(200, 8000));
            oil += capacity;
            youguan.reset();
            // Every tank is placed in storage area "001", numbered from "001" up by k.
            youguan.bindAll({code, QStringLiteral("001"), three(k + 1), QStringLiteral("%1号罐").arg(k + 1),
                             d.code(tankSizes), QStringLiteral("规格"), capacity * 1.05, capacity, d.real(5, 30),
                             d.real(5, 25), year(d), d.code(uses), QStringLiteral("使用情况"), d.code(states),
                             QStringLiteral("状态"), flag(d, 0.4), flag(d, 0.5), flag(d, 0.5), flag(d, 0.1), QString(),
                             stamp, QStringLiteral("upload\\images\\yg\\%1.jpg").arg(code), d.hex(32), d.hex(32),
                             d.code(mainBusiness), QStringLiteral("业务")});
            youguan.run();
        }
        // The enterprise row comes last because its grain and oil totals are known only after its
        // warehouses and tanks are drawn.
        qiye.reset();
        qiye.bindAll({QStringLiteral("第%1粮库").arg(e + 1), code, county.code, county.province, county.city,
                      county.name, QStringLiteral("粮库路%1号").arg(e + 1), d.code(ownership), QStringLiteral("性质"),
                      d.code(business), QStringLiteral("业务"), d.pick(relation), group, branch, flag(d, 0.3),
                      flag(d, 0.2), flag(d, 0.1), QStringLiteral("法人"), QStringLiteral("010-12345678"),
                      QStringLiteral("填表人"), stamp, stamp, grain, oil, d.between(5, 300), d.between(1, 40),
                      d.between(0, 30), d.between(0, 10), d.between(0, 8), d.real(0, 5000), d.real(0, 4000),
                      d.between(0, 3), d.real(0, 80000), d.between(0, 6), d.real(0, 500), d.real(0, 3000),
                      d.real(0, 3000), d.real(0, 3000), d.real(0, 500), d.real(0, 3000), d.real(0, 3000),
                      d.real(0, 3000), d.real(0, 500), d.between(0, 20), flag(d, 0.6), flag(d, 0.5), flag(d, 0.2),
                      flag(d, 0.3), flag(d, 0.1), code});
        qiye.run();
    }
    t.commit();
}

}  // namespace benchgen
