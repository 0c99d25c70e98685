/*
 * Fills the survey tables with reproducible benchmark data. generateSurvey first reads counties
 * and branches, then handles each enterprise in turn. For each one it inserts warehouses, tanks,
 * storage areas, bays and cargo positions, and last the enterprise row, all through prepared
 * statements in one transaction. Two seeded streams feed it: d draws the tables that existed
 * before, and d2 draws areas, bays and cargo positions, so the older tables keep their values
 * whether or not the new ones are generated. Positions decides whether facility coordinates stay
 * random hex or become enciphered positions near their area, and the same draws are taken either
 * way. Warehouse and tank figures are summed per area for the storage-area rows, and in clean data
 * the enterprise figures are then rolled up by SQL.
 */
#include "SurveyGenerator.h"

#include <QFile>

#include <QList>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <vector>
#include <random>

#include "db/Connection.h"
#include "fields/NewDES.h"
#include "survey/Tables.h"

namespace benchgen {

namespace {

// One county reference row, in the column order of the query that loads it.
struct County {
    QString code, province, city, name;
};

struct Branch {
    QString company, branch;
};

// Each call builds a fresh distribution and draws from the shared engine. Output therefore depends
// on the seed and on the exact sequence of calls, and adding, removing or reordering a call shifts
// every later value.
class Draw {
  public:
    explicit Draw(unsigned seed) : rng_(seed) {}
    // Inclusive at both ends: between(1, 3) can return 1, 2 or 3.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    // Half-open range: low can be returned, high cannot.
    double real(double low, double high) { return std::uniform_real_distribution<double>(low, high)(rng_); }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    template <typename T>
    const T& pick(const QList<T>& list) {
        // The list must not be empty. The index is uniform, so a value listed twice is drawn twice
        // as often.
        return list.at(between(0, list.size() - 1));
    }
    // A code from `codes`, now and then missing.
    QVariant code(const QStringList& codes) {
        // One draw decides a null, about 2 in 100 times. Only the non-null path takes a second
        // draw for the pick.
        if (chance(0.02))
            return QVariant();
        return pick(codes);
    }
    QString hex(int length) {
        // Upper-case digits, one draw per character, so hex(32) takes 32 draws.
        static const char digits[] = "0123456789ABCDEF";
        QString s;
        for (int i = 0; i < length; ++i)
            s += QLatin1Char(digits[between(0, 15)]);
        return s;
    }

  private:
    std::mt19937 rng_;
};

// Where the positions of a clean survey come from: the storage area's
// position follows from its enterprise and number alone (so warehouses drawn
// before it can lie near it), and a facility's from its storage area and the
// 32 hex digits the unclean data would have stored.
class Positions {
  public:
    // The data counts as clean as soon as any key is given. Each column name gets its own cipher,
    // built from its key text.
    explicit Positions(const QHash<QString, QByteArray>& keys) : clean_(!keys.isEmpty()) {
        for (auto it = keys.cbegin(); it != keys.cend(); ++it)
            ciphers_.insert(it.key(), fields::NewDES::Cipher(it.value()));
    }
    bool clean() const { return clean_; }

    static double areaLongitude(int enterprise, int area) {
        // Depends only on the enterprise index and the area number, never on a draw, and fmod
        // keeps it in [75, 134). Index 1, area 0: 0.6180339887 * 59 ≈ 36.464, giving about
        // 111.464.
        return 75 + std::fmod(enterprise * 0.6180339887 * 59 + area * 0.013, 59.0);
    }
    static double areaLatitude(int enterprise, int area) {
        // Same scheme within [20, 51). Index 1, area 0 gives about 20 + 12.841 = 32.841.
        return 20 + std::fmod(enterprise * 0.4142135624 * 31 + area * 0.011, 31.0);
    }

    // The stored text of a facility's coordinate `column` near `centre`.
    QVariant facility(const QString& column, double centre, const QString& drawn) const {
        // Unclean data stores the drawn hex as it is. Clean data also keeps it when it begins with
        // FF, which is 1 in 256 uniform hex strings.
        if (!clean_ || drawn.startsWith(QLatin1String("FF")))
            return drawn;
        // Hex digits 3 to 8 set the offset from the area's centre: 000000 gives -0.04 and FFFFFF
        // +0.04 degrees. A cipher for `column` must exist, so the keys must cover every column
        // passed here.
        const double offset = (drawn.mid(2, 6).toInt(nullptr, 16) / double(0xffffff) - 0.5) * 0.08;
        return ciphers_.constFind(column)->encryptColumn(QString::number(centre + offset, 'f', 6));
    }

  private:
    bool clean_;
    QHash<QString, fields::NewDES::Cipher> ciphers_;
};

// A storage area's coordinate: the drawn one, or where its enterprise lies.
double areaCoordinate(const Positions& positions, double drawn, double clean) {
    // The caller computes both candidates, so the storage-area draws happen either way. The result
    // is rounded to four decimals: 111.46412 becomes 111.4641.
    return std::round((positions.clean() ? clean : drawn) * 1e4) / 1e4;
}

// Zero-pads to three digits, so 7 becomes 007. Numbers of 1000 and above come out longer.
QString three(int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); }

// Bound as the integer 1 or 0.
QVariant flag(Draw& d, double p) { return d.chance(p) ? 1 : 0; }

QVariant year(Draw& d) {
    // About 3 in 100 years are 0; the rest fall between 1955 and 2014 inclusive.
    if (d.chance(0.03))
        return 0;
    return d.between(1955, 2014);
}

// Each column list fixes the order of the values bound below. A value added to a bindAll list
// needs its column and placeholder here, in the same position.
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
// The same with the three structure names a real warehouse has.
const char* kInsertCleanCangfang =
    "INSERT INTO tz_cangfang (qyzzjgdm, kdbm, cfbm, cfmc, cflxbh, cflxmc, szbj, cfsyqkbh, cfsyqkmc, cfztbh, cfztmc, "
    "hlxz, jxtf, jsjcw, dwcl, qtcl, qtjs, remark, xgsj, jsnd, cfzppath, cfjd, cfwd, zyywbh, zyywmc, sjcr, shjcr, "
    "cncd, cnkd, ykgd, sbbs, cfjgmc_wd, cfjgmc_qt, cfjgmc_dm) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* kInsertYouguan =
    "INSERT INTO tz_youguan (qyzzjgdm, kdbm, ygbm, ygmc, ygggbh, ygggmc, sjgr, shjgr, zj, zgd, jsnd, ygsyqkbh, "
    "ygsyqkmc, ygztbh, ygztmc, jrzz, cwzz, ywzz, qtzz, remark, xgsj, ygzppath, ygjd, ygwd, zyywbh, zyywmc) "
    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
const char* kInsertKudian =
    "INSERT INTO tz_kudian (kdmc, qyzzjgdm, kdbm, kdysbm, xzqhdm, sheng, shi, xian, yzbm, xxdz, qyjd, qywd, xgsj, "
    "tbr, shr, tbsj, remark, zdmj, tdxz_hb, tdxz_cr, tdxz_qt, kdmj, tdjz, ccssyz, kqh, cfzcr, ygzcr, tlzyx, yxcd, "
    "zymt, dp, hgsbsl, hgnl, synx, jsnl, js_tl, js_gl, js_sl, js_qt, fsnl, fs_tl, fs_gl, fs_sl, fs_qt, gwlqj, "
    "ywglxt_y, ccbgxt_y, zdhzyxt_y, ycjgxt_y, qtxt_y, kdsypath, kdqmpath, jsjcw, jxtf, hlxz, dwcl, qtcl, qt, tdxz, "
    "sbbs) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,"
    "?,?,?,?,?,?,?,?,?,?,?,?)";
const char* kInsertAojian =
    "INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc, remark, xgsj, sbbs) VALUES (?,?,?,?,?,?,?,?)";
const char* kInsertHuowei =
    "INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc, remark, xgsj, sbbs) VALUES (?,?,?,?,?,?,?,?,?)";

// The two-digit counterpart of three, used for cargo position numbers.
QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// What a storage area adds up from its warehouses and tanks.
struct AreaTotals {
    // Grain capacity comes from warehouses and oil from tanks. The counts add up each warehouse's
    // 0/1 treatment flags.
    double grain = 0, oil = 0;
    int cooled = 0, aerated = 0, fumigated = 0, lowTemperature = 0, controlledAtmosphere = 0, other = 0;
};

}  // namespace

int baysFor(int warehouses, int cargoPositions) {
    // At least one bay per warehouse, and enough bays that none holds more than
    // kCargoPositionsPerBay positions (a rounded-up division). 20 warehouses with 2000 positions
    // need 40 bays; with 500 positions the 10 needed rise to 20.
    return std::max(warehouses, (cargoPositions + kCargoPositionsPerBay - 1) / kCargoPositionsPerBay);
}

// The letter G and eight zero-padded digits, so 1 gives G00000001. The fixed width makes text
// order match number order, which the code-range conditions rely on.
QString enterpriseCode(int n) { return QStringLiteral("G%1").arg(n, 8, 10, QLatin1Char('0')); }

namespace {

// The enterprise totals of its storage areas' figures as the store keeps
// them (drawn for the enterprise alone they disagree with every area).
void rollUpEnterpriseTotals(db::Connection& c, const Sizes& sizes) {
    // Each tz_qiye column rolled up from tz_kudian becomes a correlated subquery. It takes the MAX
    // or SUM of the source column over that enterprise's storage areas.
    QStringList set;
    for (const survey::Column& column : survey::table(QStringLiteral("tz_qiye")).rolledUpColumns())
        if (column.fromTable == QLatin1String("tz_kudian"))
            set << QStringLiteral("%1 = (SELECT %2(k.%3) FROM tz_kudian k WHERE k.qyzzjgdm = tz_qiye.qyzzjgdm)")
                       .arg(column.name, column.largest ? QStringLiteral("MAX") : QStringLiteral("SUM"),
                            column.fromColumn);
    // Limited to the codes this call generated, from the first enterprise number to the last.
    c.exec(QStringLiteral("UPDATE tz_qiye SET %1 WHERE qyzzjgdm >= ? AND qyzzjgdm <= ?")
               .arg(set.join(QStringLiteral(", "))),
           {enterpriseCode(sizes.firstEnterprise), enterpriseCode(sizes.firstEnterprise + sizes.enterprises - 1)});
}

}  // namespace

void generateSurvey(db::Connection& c, const Sizes& sizes, unsigned seed) {
    Draw d(seed);
    QList<County> counties;
    // ORDER BY fixes the list order, so pick returns the same county and branch for the same seed
    // on every run.
    for (const db::Row& r : c.query(QStringLiteral("SELECT 代码, 省, 市, 名称 FROM county ORDER BY 代码")))
        counties.append({r.text(0), r.text(1), r.text(2), r.text(3)});
    QList<Branch> branches;
    for (const db::Row& r : c.query(QStringLiteral("SELECT 公司, 分公司 FROM 分公司 ORDER BY rowid")))
        branches.append({r.text(0), r.text(1)});
    // Repeated codes weight the draw: 01 is two of the seven ownership entries.
    const QStringList ownership = {"01", "01", "02", "03", "04", "05", "99"};
    const QStringList business = {"01", "01", "02", "03", "04", "05"};
    const QStringList relation = {QStringLiteral("中央企业"), QStringLiteral("地方企业"), QStringLiteral("地方企业"),
                                  QStringLiteral("其他")};
    const QStringList warehouseTypes = {"01", "01", "01", "02", "03", "04", "05", "06", "07", "08", "09", "99"};
    const QStringList states = {"01", "01", "01", "02", "03", "04", "05", "06"};
    const QStringList uses = {"01", "01", "02", "03", "04"};
    const QStringList mainBusiness = {"01", "02", "03", "04", "05", "06"};
    const QStringList tankSizes = {"01", "02", "03", "04", "05"};
    // A fixed timestamp keeps the output identical for the same seed.
    const QString stamp = QStringLiteral("2014-06-30 10:00:00");

    const int areas = sizes.storageAreasPerEnterprise;
    const int warehouses = sizes.warehousesPerEnterprise;
    // Draws for the storage areas, bays and cargo positions come from a
    // stream of their own, so the other tables are drawn as they always were.
    Draw d2(seed ^ 0x5a5a5a5au);

    // Every insert and update below runs inside this one transaction, which is committed at the
    // end.
    db::Connection::Transaction t(c);
    db::Statement qiye = c.prepare(QString::fromLatin1(kInsertQiye));
    // Built before the warehouse statement because that statement's text depends on whether the
    // data is clean.
    const Positions positions(sizes.cipherKeys);
    db::Statement cangfang =
        c.prepare(positions.clean() ? QString::fromLatin1(kInsertCleanCangfang) : QString::fromLatin1(kInsertCangfang));
    db::Statement youguan = c.prepare(QString::fromLatin1(kInsertYouguan));
    db::Statement kudian = c.prepare(QString::fromLatin1(kInsertKudian));
    db::Statement aojian = c.prepare(QString::fromLatin1(kInsertAojian));
    db::Statement huowei = c.prepare(QString::fromLatin1(kInsertHuowei));
    for (int e = 0; e < sizes.enterprises; ++e) {
        const QString code = enterpriseCode(sizes.firstEnterprise + e);
        const County& county = d.pick(counties);
        QString group, branch;
        // About 3 in 10 enterprises belong to a group; the rest keep empty group and branch names.
        if (d.chance(0.3)) {
            const Branch& b = d.pick(branches);
            group = b.company;
            branch = b.branch;
        }
        // Sized to at least one slot even without storage areas, because each tank then adds its
        // capacity to totals[0].
        std::vector<AreaTotals> totals(std::max(areas, 1));
        std::vector<int> warehousesIn(std::max(areas, 1)), tanksIn(std::max(areas, 1));
        QStringList warehouseArea, warehouseNumber;  // of each warehouse, for its bays
        double grain = 0;
        for (int w = 0; w < warehouses; ++w) {
            // With areas, warehouses fall into contiguous blocks: 20 warehouses over 3 areas give
            // 7, 7 and 6, since w = 7 gives 21 / 20 = 1. Without areas, every ten warehouses share
            // one area number.
            const int area = areas > 0 ? w * areas / warehouses : w / 10;
            const QString kdbm = three(area + 1);
            // With areas, warehouse numbers restart at 001 in each area; without them they run
            // through the whole enterprise.
            const QString cfbm = three(areas > 0 ? ++warehousesIn[area] : w + 1);
            warehouseArea << kdbm;
            warehouseNumber << cfbm;
            // About 1 in 100 warehouses has zero capacity; the rest get whole numbers from 500 to
            // 12000.
            const double capacity = d.chance(0.01) ? 0.0 : std::round(d.real(500, 12000));
            grain += capacity;
            const QVariant type = d.code(warehouseTypes);
            // Drawn one by one in the order the columns always took them.
            const QVariant silo = flag(d, 0.2);
            const QVariant use = d.code(uses);
            const QVariant state = d.code(states);
            const QVariant fumigated = flag(d, 0.3);
            const QVariant aerated = flag(d, 0.7);
            const QVariant cooled = flag(d, 0.6);
            const QVariant lowTemperature = flag(d, 0.2);
            const QVariant atmosphere = flag(d, 0.1);
            const QVariant other = flag(d, 0.05);
            // Only with areas: without them area reaches w / 10, while totals has a single slot.
            if (areas > 0) {
                AreaTotals& a = totals[area];
                a.grain += capacity;
                a.fumigated += fumigated.toInt();
                a.aerated += aerated.toInt();
                a.cooled += cooled.toInt();
                a.lowTemperature += lowTemperature.toInt();
                a.controlledAtmosphere += atmosphere.toInt();
                a.other += other.toInt();
            }
            cangfang.reset();
            // A braced list is evaluated left to right, so the draws inside it keep their order.
            // Both coordinates take 32 hex digits each, in clean and unclean data alike.
            QVariantList row{code,
                             kdbm,
                             cfbm,
                             QStringLiteral("%1号仓").arg(w + 1),
                             type,
                             QStringLiteral("仓型"),
                             silo,
                             use,
                             QStringLiteral("使用情况"),
                             state,
                             QStringLiteral("状态"),
                             fumigated,
                             aerated,
                             cooled,
                             lowTemperature,
                             atmosphere,
                             other,
                             QString(),
                             stamp,
                             year(d),
                             QStringLiteral("upload\\images\\cf\\%1.jpg").arg(code),
                             positions.facility(QStringLiteral("cfjd"), Positions::areaLongitude(e, area), d.hex(32)),
                             positions.facility(QStringLiteral("cfwd"), Positions::areaLatitude(e, area), d.hex(32)),
                             d.code(mainBusiness),
                             QStringLiteral("业务"),
                             capacity * 1.1,
                             capacity,
                             d.real(20, 60),
                             d.real(15, 30),
                             d.real(5, 8),
                             code + kdbm + cfbm};
            // Appended last to match the three extra columns at the end of the clean insert.
            if (positions.clean())
                row << QStringLiteral("钢筋混凝土") << QStringLiteral("砖混") << QStringLiteral("混凝土");
            cangfang.bindAll(row);
            cangfang.run();
        }
        double oil = 0;
        for (int k = 0; k < sizes.tanksPerEnterprise; ++k) {
            // Tanks go round-robin over the areas, so 4 tanks over 3 areas land in areas 001, 002,
            // 003, 001. Without areas, every tank is in area 001.
            const int area = areas > 0 ? k % areas : 0;
            const QString ygbm = three(areas > 0 ? ++tanksIn[area] : k + 1);
            const double capacity = std::round(d.real(200, 8000));
            oil += capacity;
            totals[area].oil += capacity;
            youguan.reset();
            youguan.bindAll({code,
                             three(area + 1),
                             ygbm,
                             QStringLiteral("%1号罐").arg(k + 1),
                             d.code(tankSizes),
                             QStringLiteral("规格"),
                             capacity * 1.05,
                             capacity,
                             d.real(5, 30),
                             d.real(5, 25),
                             year(d),
                             d.code(uses),
                             QStringLiteral("使用情况"),
                             d.code(states),
                             QStringLiteral("状态"),
                             flag(d, 0.4),
                             flag(d, 0.5),
                             flag(d, 0.5),
                             flag(d, 0.1),
                             QString(),
                             stamp,
                             QStringLiteral("upload\\images\\yg\\%1.jpg").arg(code),
                             positions.facility(QStringLiteral("ygjd"), Positions::areaLongitude(e, area), d.hex(32)),
                             positions.facility(QStringLiteral("ygwd"), Positions::areaLatitude(e, area), d.hex(32)),
                             d.code(mainBusiness),
                             QStringLiteral("业务")});
            youguan.run();
        }
        // Storage areas are written after the warehouses and tanks because they carry those
        // totals. They draw only from d2, so the d sequence is the same as in the layout without
        // areas.
        for (int a = 0; a < areas; ++a) {
            const AreaTotals& s = totals[a];
            const QString kdbm = three(a + 1);
            const double land = std::round(d2.real(5000, 200000));
            // The allocated part is a uniform fraction of the land, and the following column gets
            // the remainder.
            const double allocated = std::round(land * d2.real(0, 1));
            const double railIn = std::round(d2.real(0, 500)), roadIn = std::round(d2.real(50, 800));
            const double railOut = std::round(d2.real(0, 500)), roadOut = std::round(d2.real(50, 800));
            kudian.reset();
            kudian.bindAll({QStringLiteral("第%1库区").arg(a + 1),
                            code,
                            kdbm,
                            d2.chance(0.5) ? QVariant(kdbm) : QVariant(),
                            county.code,
                            county.province,
                            county.city,
                            county.name,
                            QStringLiteral("100000"),
                            QStringLiteral("库区路%1号").arg(a + 1),
                            areaCoordinate(positions, d2.real(73, 135), Positions::areaLongitude(e, a)),
                            areaCoordinate(positions, d2.real(18, 53), Positions::areaLatitude(e, a)),
                            stamp,
                            QStringLiteral("填表人"),
                            QStringLiteral("审核人"),
                            stamp,
                            QString(),
                            land,
                            allocated,
                            land - allocated,
                            0.0,
                            std::round(d2.real(0, land / 10)),
                            std::round(d2.real(0, 5000)),
                            std::round(d2.real(0, 20000)),
                            1,
                            s.grain,
                            s.oil,
                            d2.between(0, 3000),
                            d2.between(0, 2000),
                            d2.between(0, 3),
                            d2.between(0, 50000),
                            d2.between(0, 6),
                            d2.between(0, 500),
                            d2.between(0, 40),
                            railIn + roadIn,
                            railIn,
                            roadIn,
                            0,
                            0,
                            railOut + roadOut,
                            railOut,
                            roadOut,
                            0,
                            0,
                            d2.between(0, 10),
                            flag(d2, 0.6),
                            flag(d2, 0.5),
                            flag(d2, 0.2),
                            flag(d2, 0.3),
                            flag(d2, 0.1),
                            QStringLiteral("upload\\images\\kd\\%1%2_p.jpg").arg(code, kdbm),
                            QStringLiteral("upload\\images\\kd\\%1%2_n.jpg").arg(code, kdbm),
                            s.cooled,
                            s.aerated,
                            s.fumigated,
                            s.lowTemperature,
                            s.controlledAtmosphere,
                            s.other,
                            QStringLiteral("划拨"),
                            code + kdbm});
            kudian.run();
        }
        // Bays go round-robin over the warehouses and are numbered within each one. With 20
        // warehouses, bay 0 is 001 of warehouse 0 and bay 20 is 002 of the same warehouse.
        if (areas > 0 && warehouses > 0) {
            const int bays = sizes.baysPerEnterprise;
            QStringList bayNumber;
            for (int b = 0; b < bays; ++b) {
                const int w = b % warehouses;
                const QString ajbh = three(b / warehouses + 1);
                bayNumber << ajbh;
                aojian.reset();
                aojian.bindAll({code, warehouseArea[w], warehouseNumber[w], ajbh,
                                QStringLiteral("%1号廒间").arg(b / warehouses + 1), QString(), stamp,
                                code + warehouseArea[w] + warehouseNumber[w] + ajbh});
                aojian.run();
            }
            // Cargo positions go round-robin over the bays, and bays > 0 keeps the modulo from
            // dividing by zero. With 40 bays, position 45 is number 02 of bay 5. w is computed as
            // in the bay loop, so each position lies in the same warehouse as its bay.
            for (int p = 0; bays > 0 && p < sizes.cargoPositionsPerEnterprise; ++p) {
                const int b = p % bays;
                const int w = b % warehouses;
                const QString hwbh = two(p / bays + 1);
                huowei.reset();
                huowei.bindAll({code, warehouseArea[w], warehouseNumber[w], bayNumber[b], hwbh,
                                QStringLiteral("%1号货位").arg(p / bays + 1),
                                d2.chance(0.05) ? QStringLiteral("空仓") : QString(), stamp,
                                code + warehouseArea[w] + warehouseNumber[w] + bayNumber[b] + hwbh});
                huowei.run();
            }
        }
        // Written last, once grain and oil hold the sums over the warehouses and tanks. Its draws
        // come from d after every facility draw.
        qiye.reset();
        qiye.bindAll({QStringLiteral("第%1粮库").arg(e + 1),
                      code,
                      county.code,
                      county.province,
                      county.city,
                      county.name,
                      QStringLiteral("粮库路%1号").arg(e + 1),
                      d.code(ownership),
                      QStringLiteral("性质"),
                      d.code(business),
                      QStringLiteral("业务"),
                      d.pick(relation),
                      group,
                      branch,
                      flag(d, 0.3),
                      flag(d, 0.2),
                      flag(d, 0.1),
                      QStringLiteral("法人"),
                      QStringLiteral("010-12345678"),
                      QStringLiteral("填表人"),
                      stamp,
                      stamp,
                      grain,
                      oil,
                      d.between(5, 300),
                      d.between(1, 40),
                      d.between(0, 30),
                      d.between(0, 10),
                      d.between(0, 8),
                      d.real(0, 5000),
                      d.real(0, 4000),
                      d.between(0, 3),
                      d.real(0, 80000),
                      d.between(0, 6),
                      d.real(0, 500),
                      d.real(0, 3000),
                      d.real(0, 3000),
                      d.real(0, 3000),
                      d.real(0, 500),
                      d.real(0, 3000),
                      d.real(0, 3000),
                      d.real(0, 3000),
                      d.real(0, 500),
                      d.between(0, 20),
                      flag(d, 0.6),
                      flag(d, 0.5),
                      flag(d, 0.2),
                      flag(d, 0.3),
                      flag(d, 0.1),
                      code});
        qiye.run();
    }
    // After the loop, one UPDATE sets the area count, postcode and reviewer on every generated
    // enterprise. The enterprise insert therefore stays the same with or without areas.
    if (areas > 0)
        c.exec(QStringLiteral(
                   "UPDATE tz_qiye SET kqh = ?, yzbm = '100000', shr = '审核人' WHERE qyzzjgdm >= ? AND qyzzjgdm <= ?"),
               {areas, enterpriseCode(sizes.firstEnterprise),
                enterpriseCode(sizes.firstEnterprise + sizes.enterprises - 1)});
    // Replaces the drawn enterprise figures with totals over its storage areas, only for clean
    // data with areas.
    if (areas > 0 && positions.clean())
        rollUpEnterpriseTotals(c, sizes);
    t.commit();
}

bool copyBlankDatabase(const QString& blank, const QString& path) {
    // QFile::copy fails when the target exists, so any old file is removed first.
    QFile::remove(path);
    if (!QFile::copy(blank, path))
        return false;
    // Owner read and write, so even a read-only blank yields a writable copy.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

}  // namespace benchgen
