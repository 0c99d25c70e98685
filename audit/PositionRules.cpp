// R07 and R12: positions, deciphered as the editors show them, against the
// country's extent and against the storage area they belong to.
#include <QHash>

#include <cmath>

#include "audit/AuditRun.h"
#include "audit/RuleSql.h"
#include "audit/RulePass.h"
#include "audit/Rules.h"
#include "db/Connection.h"
#include "survey/Tables.h"

namespace audit {

namespace {

constexpr double kWest = 73, kEast = 136, kSouth = 3, kNorth = 54;
constexpr double kFarKm = 20;
constexpr double kEarthRadiusKm = 6371.0088;

// The longitude and latitude columns of a table with a position.
const QStringList& coordinateColumns(const QString& table) {
    static const QStringList area = {QStringLiteral("qyjd"), QStringLiteral("qywd")};
    static const QStringList warehouse = {QStringLiteral("cfjd"), QStringLiteral("cfwd")};
    static const QStringList tank = {QStringLiteral("ygjd"), QStringLiteral("ygwd")};
    return table == QLatin1String("tz_kudian") ? area : table == QLatin1String("tz_cangfang") ? warehouse : tank;
}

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
void checkCoordinate(AuditRun& run, const TableRow& row, const QString& column, const Axis& axis, const QString& text,
                     std::optional<double> value) {
    if (text.isEmpty() || (value && *value >= axis.low && *value <= axis.high))
        return;
    const QString code = row.code(), table = row.table().name;
    const QStringList key = row.key();
    if (!value)
        run.add(code, table, key, column,
                readable(text) ? QStringLiteral("%1“%2”不是数").arg(QString::fromUtf8(axis.caption), text.left(40))
                               : QStringLiteral("%1无法用 conf.ini 中的密钥解密").arg(QString::fromUtf8(axis.caption)));
    else if (*value < axis.low || *value > axis.high)
        run.add(code, table, key, column,
                QStringLiteral("%1 %2 不在%3之内")
                    .arg(QString::fromUtf8(axis.caption), text, QString::fromUtf8(axis.range)));
}

// A coordinate as the editors show it: storage areas store decimals,
// warehouses and tanks enciphered text.
QString coordinateText(AuditRun& run, const TableRow& row, int i, const QString& column) {
    if (row.table().name == QLatin1String("tz_kudian"))
        return row.text(i).trimmed();
    // Valid UTF-8 is what the text reads as; anything else goes the long way.
    const survey::StoredValue v = row.stored(i);
    if (v.storage == survey::StoredValue::Text && v.bytes.isValidUtf8())
        return run.deciphered(column, v.bytes).trimmed();
    return run.deciphered(column, row.text(i)).trimmed();
}

// Columns: longitude, latitude. Each check of positions reads the same two
// columns of a row, so the row is deciphered once for all of them.
const Position& positionOf(AuditRun& run, const TableRow& row) {
    AuditRun::RowPosition& last = run.lastRowPosition();
    if (last.table == &row.table() && last.serial == row.serial())
        return last.position;
    const QStringList& names = coordinateColumns(row.table().name);
    Position p;
    p.longitudeText = coordinateText(run, row, 0, names[0]);
    p.latitudeText = coordinateText(run, row, 1, names[1]);
    p.longitude = decimalValue(p.longitudeText);
    p.latitude = decimalValue(p.latitudeText);
    last = {&row.table(), row.serial(), std::move(p)};
    return last.position;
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

// Without sines: the distance is at most the flat distance over the degrees
// of latitude and longitude (a degree of longitude is never longer than one
// of latitude) and a millionth more at these angles, so anything that far
// inside the limit needs no great circle.
bool surelyNear(double lon1, double lat1, double lon2, double lat2) {
    const double dLat = radians(lat2 - lat1), dLon = radians(lon2 - lon1);
    const double flat = kEarthRadiusKm * std::sqrt(dLat * dLat + dLon * dLon);
    return flat < kFarKm * 0.9;
}

bool complete(const Position& p) { return p.longitude && p.latitude; }

// The storage area a row is or belongs to: qyzzjgdm and kdbm as text.
QString storageAreaOf(const TableRow& row) { return row.code() + QChar(0x1f) + row.keyText(1); }

// The position of the storage area a warehouse or tank belongs to, if known.
// A row whose code and kdbm are the same plain text as the row before it
// takes the same storage area without building and hashing its name.
const Position* storageAreaPosition(AuditRun& run, const TableRow& row) {
    QHash<QString, Position>& areas = run.storageAreaPositions();
    AuditRun::AreaInUse& last = run.areaInUse();
    const RowKey& key = row.rowKey();
    const bool plain = key.plain && key.parts >= 2 && !key.hasNull(2);
    if (plain && last.table == &row.table() && last.areas == areas.size() && last.key == key.exactPrefix(2))
        return last.position;
    const auto found = areas.constFind(storageAreaOf(row));
    const Position* position = found == areas.constEnd() ? nullptr : &*found;
    if (plain)
        last = {&row.table(), areas.size(), QByteArray(key.exactPrefix(2).constData(), key.exactPrefix(2).size()),
                position};
    else
        last = {};
    return position;
}

}  // namespace

// Columns: longitude, latitude.
void checkPositionInChina(AuditRun& run, const TableRow& row) {
    if (row.stored(0).storage == survey::StoredValue::Null && row.stored(1).storage == survey::StoredValue::Null)
        return;
    const Position& p = positionOf(run, row);
    const QStringList& names = coordinateColumns(row.table().name);
    checkCoordinate(run, row, names[0], kLongitude, p.longitudeText, p.longitude);
    checkCoordinate(run, row, names[1], kLatitude, p.latitudeText, p.latitude);
}

// Columns: qyjd, qywd. The storage areas are read before their warehouses
// and tanks.
void rememberStorageAreaPosition(AuditRun& run, const TableRow& row) {
    const Position p = positionOf(run, row);
    if (complete(p))
        run.storageAreaPositions().insert(storageAreaOf(row), p);
}

// Columns: longitude, latitude.
void checkNearStorageArea(AuditRun& run, const TableRow& row) {
    if (row.readsEmpty(0) && row.readsEmpty(1))
        return;
    const Position& f = positionOf(run, row);
    if (!complete(f))
        return;
    const Position* area = storageAreaPosition(run, row);
    if (!area)
        return;
    if (surelyNear(*f.longitude, *f.latitude, *area->longitude, *area->latitude))
        return;
    const double km = distanceKm(*f.longitude, *f.latitude, *area->longitude, *area->latitude);
    if (km > kFarKm)
        run.add(row.code(), row.table().name, row.key(), QString(),
                QStringLiteral("距所属库区 %1 公里，超过%2公里").arg(QString::number(km, 'f', 1)).arg(kFarKm));
}

}  // namespace audit
