#pragma once
// The summary level of a summary office and the region it covers: the six
// level names that carry meaning, and the texts built from a scope (the
// summary-unit line of the reports, the main window's caption).
#include <QString>

namespace reports {

inline const QString kNationalLevel = QStringLiteral("国家汇总");
inline const QString kProvinceLevel = QStringLiteral("省级汇总");
inline const QString kCityLevel = QStringLiteral("地级汇总");
inline const QString kCountyLevel = QStringLiteral("县级汇总");
inline const QString kBingtuanLevel = QStringLiteral("新疆生产建设兵团");
inline const QString kNongkenLevel = QStringLiteral("黑龙江省农垦总局");

enum class LevelKind { None, National, Province, City, County, Corps };

// What a level name means; blank and unknown names mean no rows.
LevelKind levelKind(const QString& level);
// The levels that need a region code.
bool needsRegion(LevelKind kind);

// Level, region code and region names as the office chose them.
struct SummaryScope {
    QString level;
    QString regionCode;
    QString province;
    QString city;
    QString county;
};

// "汇总单位：..." shown on every summary table.
QString summaryUnitLabel(const QString& level, const QString& province, const QString& city, const QString& county);
inline QString summaryUnitLabel(const SummaryScope& s) {
    return summaryUnitLabel(s.level, s.province, s.city, s.county);
}

// "Skelvar[level]" or "Skelvar[level-province city county]".
QString summaryCaption(const SummaryScope& s);

}  // namespace reports
