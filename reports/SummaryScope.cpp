/*
 * Classifies level names and builds the display texts of a scope. Names are trimmed before
 * comparison, so spaces around a stored level change neither its kind nor its label.
 */
#include "reports/SummaryScope.h"

namespace reports {

LevelKind levelKind(const QString& level) {
    const QString l = level.trimmed();
    if (l == kNationalLevel)
        return LevelKind::National;
    if (l == kProvinceLevel)
        return LevelKind::Province;
    if (l == kCityLevel)
        return LevelKind::City;
    if (l == kCountyLevel)
        return LevelKind::County;
    // Both corps names share one kind, for which needsRegion is false.
    if (l == kBingtuanLevel || l == kNongkenLevel)
        return LevelKind::Corps;
    return LevelKind::None;
}

bool needsRegion(LevelKind kind) {
    return kind == LevelKind::Province || kind == LevelKind::City || kind == LevelKind::County;
}

QString summaryUnitLabel(const QString& level, const QString& province, const QString& city, const QString& county) {
    const QString l = level.trimmed();
    if (l == kNationalLevel)
        return QStringLiteral("汇总单位：Quorvel");
    if (l == kBingtuanLevel || l == kNongkenLevel)
        return QStringLiteral("汇总单位：") + l;
    // Every other name, unknown or blank ones included, gets the three region names joined by
    // single spaces; empty names leave the spaces in place.
    return QStringLiteral("汇总单位：") + province + QLatin1Char(' ') + city + QLatin1Char(' ') + county;
}

QString summaryCaption(const SummaryScope& s) {
    QString caption = QStringLiteral("Skelvar[") + s.level;
    // The region part is added only for a non-blank code, so a scope without a region shows just
    // the level.
    if (!s.regionCode.trimmed().isEmpty())
        caption += QLatin1Char('-') + s.province + QLatin1Char(' ') + s.city + QLatin1Char(' ') + s.county;
    return caption + QLatin1Char(']');
}

}  // namespace reports
