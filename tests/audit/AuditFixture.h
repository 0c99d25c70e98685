#pragma once
// A small survey for the audit tests: clean enterprises that must raise
// nothing (in a city district, a directly administered county and another
// province), and enterprises with one planted fault each, named after the
// rule that must find it. Every clean row fills what its editor requires,
// keeps its totals as the store computes them, has its photos and a position
// a few hundred metres from its storage area.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

#include "db/Connection.h"
#include "facilities/Hierarchy.h"
#include "fields/NewDES.h"
#include "settings/Glob.h"
#include "support/SampleEnterprise.h"
#include "survey/Tables.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace audittest {

using Row = QList<QPair<QString, QVariant>>;

struct County {
    QString code, province, city, name;
};
inline const County kJiangan{"420102", "湖北省", "武汉市", "江岸区"};
inline const County kXiantao{"429004", "湖北省", "省直辖县", "仙桃市"};
inline const County kGulou{"320106", "江苏省", "南京市", "鼓楼区"};

// The storage area's position; facilities sit a few hundred metres away.
inline constexpr double kAreaLongitude = 114.3;
inline constexpr double kAreaLatitude = 30.6;

inline QString enciphered(const char* column, double degrees) {
    return fields::NewDES::encryptColumn(settings::glob().config.cipherKey(QString::fromLatin1(column)),
                                         QString::number(degrees, 'f', 6));
}

inline QString photoPath(const QString& county, const QString& name) {
    return QStringLiteral("upload\\images\\%1\\%2.jpg").arg(county, name);
}

// `row` with every column the description requires and the row does not
// name filled with a value an editor accepts.
inline Row completed(const QString& table, Row row) {
    QStringList named;
    for (const auto& [column, value] : row)
        named << column;
    for (const survey::Column& col : survey::table(table).columns)
        if (!col.required.isEmpty() && !named.contains(col.name))
            row.append({col.name, col.isNumber() ? QVariant(1) : QVariant(QStringLiteral("甲"))});
    return row;
}

inline survey::Values valuesOf(const Row& row) {
    survey::Values values;
    for (const auto& [column, value] : row)
        values.insert(column, value);
    return values;
}

// Inserts the completed `row` as it is, past the store: an orphan, a second
// warehouse whose first bay would be a finding of its own, a stale total.
inline void insert(db::Connection& c, const QString& table, const Row& row) {
    testsupport::SampleEnterprise::plantRawRow(c, table, valuesOf(completed(table, row)));
}

// Replaces the named columns of a row (or adds them).
inline Row with(Row row, const Row& changes) {
    for (const auto& [column, value] : changes) {
        bool replaced = false;
        for (auto& entry : row)
            if (entry.first == column) {
                entry.second = value;
                replaced = true;
            }
        if (!replaced)
            row.append({column, value});
    }
    return row;
}

inline Row enterpriseRow(const QString& code, const County& county) {
    return {{"qymc", QStringLiteral("粮库") + code},
            {"qyzzjgdm", code},
            {"xzqhdm", county.code},
            {"sheng", county.province},
            {"shi", county.city},
            {"xian", county.name},
            {"yzbm", "430000"},
            {"xxdz", QStringLiteral("路") + code},
            {"qyxzbh", "1"},
            {"qyxzmc", "国有"}};
}

inline Row storageAreaRow(const QString& code, const QString& kdbm, const County& county) {
    return {{"qyzzjgdm", code},
            {"kdbm", kdbm},
            {"kdmc", QStringLiteral("库区") + kdbm},
            {"xzqhdm", county.code},
            {"sheng", county.province},
            {"shi", county.city},
            {"xian", county.name},
            {"yzbm", "430000"},
            {"qyjd", kAreaLongitude},
            {"qywd", kAreaLatitude},
            {"kqh", 1},
            {"kdsypath", photoPath(county.code, code + QStringLiteral("_p"))},
            {"kdqmpath", photoPath(county.code, code + QStringLiteral("_n"))}};
}

inline Row warehouseRow(const QString& code, const QString& kdbm, const QString& cfbm, const County& county) {
    return {{"qyzzjgdm", code},
            {"kdbm", kdbm},
            {"cfbm", cfbm},
            {"cflxbh", "01"},
            {"cflxmc", "平房仓"},
            {"jsnd", 2000},
            {"sjcr", 6000},
            {"shjcr", 5000},
            {"cncd", 60},
            {"cnkd", 24},
            {"zlxgd", 6},  // holds 60 x 24 x 6 x 0.85 = 7344 t
            {"jsjcw", 1},
            {"cfzppath", photoPath(county.code, code + QStringLiteral("_f") + cfbm)},
            {"cfjd", enciphered("cfjd", kAreaLongitude + 0.002)},
            {"cfwd", enciphered("cfwd", kAreaLatitude + 0.001)}};
}

inline Row tankRow(const QString& code, const QString& kdbm, const QString& ygbm, const County& county) {
    return {{"qyzzjgdm", code},
            {"kdbm", kdbm},
            {"ygbm", ygbm},
            {"ygggbh", "03"},
            {"ygggmc", "1000-5000吨"},
            {"sjgr", 1200},
            {"shjgr", 1000},
            {"zj", 12},
            {"zygd", 10},  // holds pi x 6 x 6 x 10 x 0.95 = 1074 t
            {"jsnd", 2005},
            {"ygzppath", photoPath(county.code, code + QStringLiteral("_y") + ygbm)},
            {"ygjd", enciphered("ygjd", kAreaLongitude - 0.002)},
            {"ygwd", enciphered("ygwd", kAreaLatitude - 0.001)}};
}

// Changes to the clean rows of one enterprise, by table.
struct Plant {
    Row enterprise = {};
    Row storageArea = {};
    Row warehouse = {};
    Row tank = {};
};

// One enterprise with a storage area "001" holding warehouse "001" (with
// bay "001" and cargo position "01") and tank "001", saved through the
// store, so its totals are as the store keeps them.
inline void writeEnterprise(db::Connection& c, const QString& code, const County& county, const Plant& plant = {}) {
    const QString kd = QStringLiteral("001");
    const auto clean = [](const QString& table, const Row& row) { return valuesOf(completed(table, row)); };
    testsupport::SampleEnterprise(code, clean("tz_qiye", with(enterpriseRow(code, county), plant.enterprise)))
        .storageArea(clean("tz_kudian", with(storageAreaRow(code, kd, county), plant.storageArea)))
        .warehouse(clean("tz_cangfang", with(warehouseRow(code, kd, "001", county), plant.warehouse)))
        .bay(clean("tz_aojian", {{"qyzzjgdm", code}, {"kdbm", kd}, {"cfbm", "001"}, {"ajbh", "001"}}))
        .cargoPosition(
            clean("tz_huowei", {{"qyzzjgdm", code}, {"kdbm", kd}, {"cfbm", "001"}, {"ajbh", "001"}, {"hwbh", "01"}}))
        .tank(clean("tz_youguan", with(tankRow(code, kd, "001", county), plant.tank)))
        .plant(c);
}

// Creates the photo files the clean rows of `code` name, below `home`.
inline void writePhotoFiles(const QString& home, db::Connection& c, const QString& code) {
    for (const char* sql :
         {"SELECT kdsypath FROM tz_kudian WHERE qyzzjgdm = ?", "SELECT kdqmpath FROM tz_kudian WHERE qyzzjgdm = ?",
          "SELECT cfzppath FROM tz_cangfang WHERE qyzzjgdm = ?", "SELECT ygzppath FROM tz_youguan WHERE qyzzjgdm = ?"})
        for (const db::Row& r : c.query(QString::fromLatin1(sql), {code})) {
            const QString file = home + r.text(0).replace(QLatin1Char('\\'), QLatin1Char('/'));
            QDir().mkpath(QFileInfo(file).path());
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write("jpeg");
        }
}

// What a finding is about, for comparing sets.
struct Place {
    QString rule, code, table, key, column;
    bool operator==(const Place&) const = default;
    bool operator<(const Place& o) const {
        return std::tie(rule, code, table, key, column) < std::tie(o.rule, o.code, o.table, o.key, o.column);
    }
};

inline void PrintTo(const Place& p, std::ostream* os) {
    *os << (p.rule + " " + p.code + " " + p.table + " [" + p.key + "] " + p.column).toStdString();
}

}  // namespace audittest
