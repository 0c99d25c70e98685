// R07 and R12: positions, deciphered as the editors show them, against the
// country's extent and against the storage area they belong to.
#include <QHash>

#include <cmath>

#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/Rules.h"
#include "db/Connection.h"

namespace audit {

namespace {

constexpr double kWest = 73, kEast = 136, kSouth = 3, kNorth = 54;
constexpr double kFarKm = 20;
constexpr double kEarthRadiusKm = 6371.0088;

struct Axis {
    const char* caption;
    double low;
    double high;
    const char* range;
};
const Axis kLongitude{"经度", kWest, kEast, "东经73–136度"};
const Axis kLatitude{"纬度", kSouth, kNorth, "北纬3–54度"};

// A coordinate enciphered with another key deciphers to bytes that are no
// text; showing them would only garble the list.
bool readable(const QString& text) {
    for (const QChar ch : text)
        if (!ch.isPrint() || ch == QChar::ReplacementCharacter)
            return false;
    return true;
}

// A finding when a given coordinate is no number or lies outside its range.
void checkCoordinate(AuditRun& run, const QString& code, const QString& table, const QStringList& key,
                     const QString& column, const Axis& axis, const QString& text, std::optional<double> value) {
    if (text.isEmpty())
        return;
    if (!value)
        run.add(code, table, key, column,
                readable(text) ? QStringLiteral("%1“%2”不是数").arg(QString::fromUtf8(axis.caption), text.left(40))
                               : QStringLiteral("%1无法用 conf.ini 中的密钥解密").arg(QString::fromUtf8(axis.caption)));
    else if (*value < axis.low || *value > axis.high)
        run.add(code, table, key, column,
                QStringLiteral("%1 %2 不在%3之内")
                    .arg(QString::fromUtf8(axis.caption), text, QString::fromUtf8(axis.range)));
}

struct AreaPosition {
    QString code;
    QString kdbm;
    Position position;
};

QList<AreaPosition> storageAreaPositions(AuditRun& run) {
    QList<AreaPosition> out;
    db::Statement s = run.db().prepare(
        QStringLiteral(
            "SELECT qyzzjgdm, kdbm, qyjd, qywd FROM tz_kudian WHERE (qyjd IS NOT NULL OR qywd IS NOT NULL) AND %1")
            .arg(run.inScope(QStringLiteral("qyzzjgdm"))));
    while (s.next()) {
        if (!run.covers(s.text(0)))
            continue;
        AreaPosition a{s.text(0), s.text(1), {}};
        a.position.longitudeText = s.text(2).trimmed();
        a.position.latitudeText = s.text(3).trimmed();
        a.position.longitude = decimalValue(a.position.longitudeText);
        a.position.latitude = decimalValue(a.position.latitudeText);
        out.append(a);
    }
    return out;
}

double radians(double degrees) { return degrees * 3.141592653589793 / 180.0; }

// Great-circle distance (haversine).
double distanceKm(double lon1, double lat1, double lon2, double lat2) {
    const double dLat = radians(lat2 - lat1);
    const double dLon = radians(lon2 - lon1);
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(radians(lat1)) * std::cos(radians(lat2)) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

bool complete(const Position& p) { return p.longitude && p.latitude; }

}  // namespace

void findPositionsOutsideChina(AuditRun& run) {
    for (const AreaPosition& a : storageAreaPositions(run)) {
        checkCoordinate(run, a.code, QStringLiteral("tz_kudian"), {a.kdbm}, QStringLiteral("qyjd"), kLongitude,
                        a.position.longitudeText, a.position.longitude);
        checkCoordinate(run, a.code, QStringLiteral("tz_kudian"), {a.kdbm}, QStringLiteral("qywd"), kLatitude,
                        a.position.latitudeText, a.position.latitude);
    }
    for (const FacilityPosition& f : run.facilityPositions()) {
        const bool warehouse = f.table == QLatin1String("tz_cangfang");
        checkCoordinate(run, f.qyzzjgdm, f.table, f.key, warehouse ? QStringLiteral("cfjd") : QStringLiteral("ygjd"),
                        kLongitude, f.position.longitudeText, f.position.longitude);
        checkCoordinate(run, f.qyzzjgdm, f.table, f.key, warehouse ? QStringLiteral("cfwd") : QStringLiteral("ygwd"),
                        kLatitude, f.position.latitudeText, f.position.latitude);
    }
}

void findFarFacilities(AuditRun& run) {
    QHash<QString, Position> areas;
    for (const AreaPosition& a : storageAreaPositions(run))
        if (complete(a.position))
            areas.insert(a.code + QChar(0x1f) + a.kdbm, a.position);
    for (const FacilityPosition& f : run.facilityPositions()) {
        if (!complete(f.position))
            continue;
        const auto area = areas.constFind(f.qyzzjgdm + QChar(0x1f) + f.key.value(0));
        if (area == areas.constEnd())
            continue;
        const double km = distanceKm(*f.position.longitude, *f.position.latitude, *area->longitude, *area->latitude);
        if (km > kFarKm)
            run.add(f.qyzzjgdm, f.table, f.key, QString(),
                    QStringLiteral("距所属库区 %1 公里，超过%2公里").arg(QString::number(km, 'f', 1)).arg(kFarKm));
    }
}

}  // namespace audit
