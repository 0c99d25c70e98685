#include "survey/DateText.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QRegularExpression>

#include <optional>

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

// The format an old version wrote under `locale`, built once per locale:
// building it asks the locale for two formats and edits them.
QString cachedOldLocaleFormat(const QLocale& locale) {
    static QMutex mutex;
    static QHash<QString, QString> formats;
    const QString name = QStringLiteral("%1|%2|%3").arg(locale.language()).arg(locale.script()).arg(locale.territory());
    QMutexLocker lock(&mutex);
    auto it = formats.constFind(name);
    if (it == formats.constEnd())
        it = formats.insert(name, oldLocaleFormat(locale));
    return *it;
}

// A run of 1 to `most` digits at `pos`; advances `pos`.
std::optional<int> digits(QStringView t, qsizetype& pos, int least, int most) {
    int value = 0, n = 0;
    while (pos < t.size() && n < most && t[pos] >= u'0' && t[pos] <= u'9') {
        value = value * 10 + (t[pos].unicode() - u'0');
        ++pos;
        ++n;
    }
    if (n < least)
        return std::nullopt;
    return value;
}

bool take(QStringView t, qsizetype& pos, QChar c) {
    if (pos < t.size() && t[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// The numeric forms, read by hand: "yyyy-MM-dd HH:mm:ss" (the stored form),
// "yyyy/M/d H:mm:ss", "yyyy-M-d H:mm:ss", "yyyy/M/d" and "yyyy-MM-dd".
// Building a date-time from a format text costs far more than the work.
std::optional<std::pair<QDate, QTime>> numericForm(QStringView t) {
    qsizetype pos = 0;
    const std::optional<int> year = digits(t, pos, 4, 4);
    if (!year || pos >= t.size() || (t[pos] != u'-' && t[pos] != u'/'))
        return std::nullopt;
    const QChar separator = t[pos++];
    const bool slash = separator == u'/';
    const std::optional<int> month = digits(t, pos, 1, 2);
    if (!month || !take(t, pos, separator))
        return std::nullopt;
    const std::optional<int> day = digits(t, pos, 1, 2);
    if (!day)
        return std::nullopt;
    const QDate date(*year, *month, *day);
    if (!date.isValid())
        return std::nullopt;
    if (pos == t.size()) {
        // A date alone: only with two-digit month and day after dashes.
        if (!slash && t.size() != 10)
            return std::nullopt;
        return std::make_pair(date, QTime(0, 0));
    }
    if (!take(t, pos, u' '))
        return std::nullopt;
    const std::optional<int> hour = digits(t, pos, 1, 2);
    if (!hour || !take(t, pos, u':'))
        return std::nullopt;
    const std::optional<int> minute = digits(t, pos, 2, 2);
    if (!minute || !take(t, pos, u':'))
        return std::nullopt;
    const std::optional<int> second = digits(t, pos, 2, 2);
    if (!second || pos != t.size())
        return std::nullopt;
    const QTime time(*hour, *minute, *second);
    if (!time.isValid())
        return std::nullopt;
    return std::make_pair(date, time);
}

// Whether `t` is exactly the stored form of a valid date-time.
bool isStoredForm(QStringView t) {
    if (t.size() != 19 || t[4] != u'-' || t[7] != u'-' || t[10] != u' ' || t[13] != u':' || t[16] != u':')
        return false;
    return numericForm(t).has_value();
}

void appendNumber(QString& out, int value, int width) {
    QChar buffer[4];
    for (int i = width - 1; i >= 0; --i) {
        buffer[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    out.append(buffer, width);
}

// "yyyy-MM-dd HH:mm:ss" of the date and time as they stand.
QString storedForm(const QDate& d, const QTime& t) {
    QString out;
    out.reserve(19);
    appendNumber(out, d.year(), 4);
    out += u'-';
    appendNumber(out, d.month(), 2);
    out += u'-';
    appendNumber(out, d.day(), 2);
    out += u' ';
    appendNumber(out, t.hour(), 2);
    out += u':';
    appendNumber(out, t.minute(), 2);
    out += u':';
    appendNumber(out, t.second(), 2);
    return out;
}

}  // namespace

// QLocale::c() and not the default locale: another language would bring its
// own digits, and the text must not change with the machine.
QString dateTimeText(const QDateTime& when) {
    if (!when.isValid())
        return {};
    // A local time is written as it stands; any other is first turned into
    // the time on the wall here.
    const QDateTime local = when.timeSpec() == Qt::LocalTime ? when : when.toLocalTime();
    if (local.date().year() < 1000 || local.date().year() > 9999)
        return QLocale::c().toString(local, kDateTimeFormat);
    return storedForm(local.date(), local.time());
}

QString dateText(const QDate& day) { return day.isValid() ? QLocale::c().toString(day, kDateFormat) : QString(); }

QDateTime readDateTimeText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (const std::optional<std::pair<QDate, QTime>> parts = numericForm(t)) {
        const QDateTime dt(parts->first, parts->second);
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
        const QString format = cachedOldLocaleFormat(locale);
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

QString storedDateTimeText(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    if (isStoredForm(t))
        return t.toString();
    // The other numeric forms are wall-clock time as well: written again as
    // they stand, without asking the local clock (which stats the zone file).
    if (const std::optional<std::pair<QDate, QTime>> parts = numericForm(t); parts && parts->first.year() >= 1000)
        return storedForm(parts->first, parts->second);
    return dateTimeText(readDateTimeText(text));
}

}  // namespace survey
