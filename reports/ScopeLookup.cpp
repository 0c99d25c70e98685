/*
 * Finds the office's summary scope and tests enterprises against a scope. storedScope reads the
 * level and region from the first userinfo row. namedScope checks a level and region given on a
 * command line and fills in the province, city and county names from the region tables. inRegion
 * matches a county code or group name against a scope by code prefix or equality.
 */
#include "reports/ScopeLookup.h"

#include "db/Connection.h"

namespace reports {

SummaryScope storedScope(db::Connection& c) {
    SummaryScope s;
    const QList<db::Row> rows =
        c.query(QStringLiteral("SELECT hzjb, hzxzqh, sheng, shi, xian FROM userinfo ORDER BY rowid LIMIT 1"));
    if (!rows.isEmpty())
        s = {rows.first().text(0), rows.first().text(1), rows.first().text(2), rows.first().text(3),
             rows.first().text(4)};
    return s;
}

namespace {

// The names of the region `code` of `kind` (province, city, county), or
// nothing when there is no such region.
std::optional<db::Row> regionNames(db::Connection& c, LevelKind kind, const QString& code) {
    // Only 6-character codes are looked up; anything else counts as no such region.
    if (code.size() != 6)
        return std::nullopt;
    QList<db::Row> found;
    // Each query returns three names (province, city, county), with blanks for the levels below
    // the kind.
    if (kind == LevelKind::Province)
        found = c.query(QStringLiteral("SELECT 名称, '', '' FROM province WHERE 代码 = ?"), {code});
    else if (kind == LevelKind::City)
        found = c.query(QStringLiteral("SELECT 省, 名称, '' FROM city WHERE 代码 = ?"), {code});
    else
        found = c.query(QStringLiteral("SELECT 省, 市, 名称 FROM county WHERE 代码 = ?"), {code});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

QString regionWord(LevelKind kind) {
    return kind == LevelKind::Province ? QStringLiteral("省")
           : kind == LevelKind::City   ? QStringLiteral("地市")
                                       : QStringLiteral("县");
}

}  // namespace

std::optional<SummaryScope> namedScope(db::Connection& c, const QString& level, const std::optional<QString>& region,
                                       QString& error) {
    SummaryScope s;
    s.level = level;
    const LevelKind kind = levelKind(level);
    // A blank level is not an error here; only a non-blank level of no known kind is.
    if (kind == LevelKind::None && !level.trimmed().isEmpty()) {
        error = QStringLiteral("未知的汇总级别: %1").arg(level);
        return std::nullopt;
    }
    if (!needsRegion(kind)) {
        if (region) {
            error = QStringLiteral("汇总级别“%1”不接受 --region").arg(level);
            return std::nullopt;
        }
        return s;
    }
    if (!region) {
        error = QStringLiteral("汇总级别“%1”需要 --region 代码").arg(level);
        return std::nullopt;
    }
    // The code is trimmed for the lookup and stored trimmed, while the error message quotes it as
    // typed.
    const QString code = region->trimmed();
    const std::optional<db::Row> names = regionNames(c, kind, code);
    if (!names) {
        error = QStringLiteral("没有代码为 %1 的%2").arg(*region, regionWord(kind));
        return std::nullopt;
    }
    s.regionCode = code;
    s.province = names->text(0);
    s.city = names->text(1);
    s.county = names->text(2);
    return s;
}

bool inRegion(const SummaryScope& scope, const QString& xzqhdm, const QString& yqmc) {
    const QString region = scope.regionCode.trimmed();
    const LevelKind kind = levelKind(scope.level);
    // A level that needs a region but holds no 6-character code matches no enterprise.
    if (needsRegion(kind) && region.size() != 6)
        return false;
    const QString& county = xzqhdm;
    switch (kind) {
        case LevelKind::National:
            return true;
        case LevelKind::Province:
            // Matching is by prefix: region 110105 at province level takes every county code
            // starting with 11, and at city level every code starting with 1101.
            return county.startsWith(region.left(2));
        case LevelKind::City:
            return county.startsWith(region.left(4));
        case LevelKind::County:
            return county == region;
        case LevelKind::Corps:
            // For the corps, the group name is compared with the trimmed level text itself.
            return yqmc == scope.level.trimmed();
        case LevelKind::None:
            break;
    }
    return false;
}

}  // namespace reports
