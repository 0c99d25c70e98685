#include "survey/DateText.h"

#include <QLocale>
#include <QRegularExpression>

namespace survey {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Earlier versions wrote the user's short date, widened to four year digits,
// a blank and the long time without its zone; rows written so stay readable.
QString oldLocaleFormat(const QLocale& locale) {
    QString date = locale.dateFormat(QLocale::ShortFormat);
    if (!date.contains(QLatin1String("yyyy")))
        date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    QString time = locale.timeFormat(QLocale::LongFormat);
    time.remove(zone);
    time = time.trimmed();
    if (!time.contains(QLatin1Char('s')))
        time += QStringLiteral(":ss");
    return date + QLatin1Char(' ') + time;
}

}  // namespace

// QLocale::c() and not the default locale: another language would bring its
// own digits, and the text must not change with the machine.
QString dateTimeText(const QDateTime& when) {
    if (!when.isValid())
        return {};
    return QLocale::c().toString(when.toLocalTime(), kDateTimeFormat);
}

QString dateText(const QDate& day) { return day.isValid() ? QLocale::c().toString(day, kDateFormat) : QString(); }

QDateTime readDateTimeText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm:ss", "yyyy/M/d", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    // The program's own language first, then the machine's, as the old
    // writer used whichever was the default; C and American English are
    // what a machine without a Chinese locale most likely wrote. The order
    // decides where "01/02/2026" could be read two ways.
    QStringList tried;
    for (const QLocale& locale :
         {QLocale(), QLocale::system(), QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const QString format = oldLocaleFormat(locale);
        const QString key = locale.name() + QLatin1Char('|') + format;
        if (tried.contains(key))
            continue;
        tried << key;
        const QDateTime dt = locale.toDateTime(t, format);
        if (dt.isValid())
            return dt;
    }
    return QDateTime::fromString(t, Qt::ISODate);
}

}  // namespace survey
