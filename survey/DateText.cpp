#include "survey/DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace survey {

namespace {

QString dateFormat() {
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString timeFormat() {
    // The long time format may end with the time zone, which cannot be read back.
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    f = f.trimmed();
    if (!f.contains(QLatin1Char('s')))
        f += QStringLiteral(":ss");
    return f;
}

}  // namespace

QString dateTimeText(const QDateTime& when) {
    const QLocale locale;
    return locale.toString(when.date(), dateFormat()) + QLatin1Char(' ') + locale.toString(when.time(), timeFormat());
}

QString dateText(const QDate& day) { return QLocale().toString(day, dateFormat()); }

QDateTime readDateTimeText(const QString& text) {
    const QString t = text.trimmed();
    QDateTime dt = QLocale().toDateTime(t, dateFormat() + QLatin1Char(' ') + timeFormat());
    if (dt.isValid())
        return dt;
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm:ss", "yyyy/M/d", "yyyy-MM-dd"}) {
        dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(t, Qt::ISODate);
}

}  // namespace survey
