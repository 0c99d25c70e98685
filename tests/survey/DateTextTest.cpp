#include <gtest/gtest.h>

#include <QLocale>

#include <cstdlib>
#include <ctime>

#include "survey/DateText.h"

#include "support/DefaultLocale.h"

namespace {

using DefaultLocale = testsupport::DefaultLocale;

const QLocale kChinese(QLocale::Chinese, QLocale::China);
const QLocale kAmerican(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kArabic(QLocale::Arabic, QLocale::Egypt);

}  // namespace

// tbsj and xgsj are read back by the summary workbook: whatever the user's
// locale, the written text must give the same date and time again.
TEST(DateText, ReadsBackInEveryLocale) {
    const QLocale saved;
    const QDateTime when(QDate(2026, 1, 9), QTime(7, 5, 3));
    for (const QLocale& locale :
         {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const QString text = survey::dateTimeText(when);
        EXPECT_TRUE(text.contains(QStringLiteral("2026"))) << text.toStdString();
        EXPECT_EQ(survey::readDateTimeText(text), when) << text.toStdString();
    }
    QLocale::setDefault(saved);
    EXPECT_EQ(survey::readDateTimeText(QStringLiteral("2026-01-09 07:05:03")), when);
    EXPECT_FALSE(survey::readDateTimeText(QStringLiteral("gestern")).isValid());
}

// A database moves between machines: the stored text is one form whatever
// language the machine that wrote it speaks, with Western digits and a
// 24-hour clock.
TEST(DateText, WritesOneFormInEveryLocale) {
    struct Case {
        QDateTime when;
        const char* dateTime;
        const char* date;
    };
    const QList<Case> cases = {
        {QDateTime(QDate(2026, 12, 13), QTime(4, 50, 12)), "2026-12-13 04:50:12", "2026-12-13"},
        {QDateTime(QDate(2026, 12, 13), QTime(16, 50, 12)), "2026-12-13 16:50:12", "2026-12-13"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "2024-02-29 00:00:00", "2024-02-29"},
        {QDateTime(QDate(2026, 1, 9), QTime(23, 59, 59)), "2026-01-09 23:59:59", "2026-01-09"},
    };
    for (const QLocale& locale : {kChinese, kAmerican, kGerman, kArabic, QLocale::c()}) {
        const DefaultLocale use(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.dateTime);
            EXPECT_EQ(survey::dateTimeText(c.when).toStdString(), c.dateTime);
            EXPECT_EQ(survey::dateText(c.when.date()).toStdString(), c.date);
        }
    }
    EXPECT_EQ(survey::dateTimeText(QDateTime()), QString());
    EXPECT_EQ(survey::dateText(QDate()), QString());
}

// A time handed over in another zone is stored as the clock on the wall here.
TEST(DateText, WritesLocalWallClockTime) {
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "CST-8");  // eight hours ahead of UTC, no zone files needed
    tzset();
    const QString fromUtc = survey::dateTimeText(QDateTime(QDate(2026, 12, 12), QTime(20, 50, 12), Qt::UTC));
    const QString local = survey::dateTimeText(QDateTime(QDate(2026, 12, 13), QTime(4, 50, 12)));
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(fromUtc.toStdString(), "2026-12-13 04:50:12");
    EXPECT_EQ(local.toStdString(), "2026-12-13 04:50:12");
}

// Rows written before keep their dates: the locale forms older versions
// wrote (the machine's short date and long time), and forms other programs
// write, are read whatever the program's language is now.
TEST(DateText, ReadsEveryStoredForm) {
    const QDateTime afternoon(QDate(2026, 12, 13), QTime(16, 50, 12));
    const QDateTime morning(QDate(2026, 12, 13), QTime(4, 50, 12));
    const QDateTime midnight(QDate(2026, 12, 13), QTime(0, 0));
    struct Case {
        QLocale locale;  // the program's default when reading
        const char* text;
        QDateTime expected;
    };
    const QList<Case> cases = {
        // written now
        {kChinese, "2026-12-13 16:50:12", afternoon},
        {kAmerican, "2026-12-13 04:50:12", morning},
        {kArabic, "2026-12-13 04:50:12", morning},
        {kChinese, "  2026-12-13 04:50:12 ", morning},
        // written by older versions under Chinese, C, American and German
        {kChinese, "2026/12/13 16:50:12", afternoon},
        {kChinese, "13 Dec 2026 04:50:12", morning},
        {kChinese, "12/13/2026 4:50:12 PM", afternoon},
        {kChinese, "12/13/2026 4:50:12 AM", morning},
        {QLocale::c(), "13 Dec 2026 16:50:12", afternoon},
        {kAmerican, "12/13/2026 4:50:12 PM", afternoon},
        {kGerman, "13.12.2026 16:50:12", afternoon},
        // written elsewhere
        {kChinese, "2026/12/13 4:50:12", morning},
        {kAmerican, "2026-12-13T16:50:12", afternoon},
        {kChinese, "2026/12/13", midnight},
        {kChinese, "2026-12-13", midnight},
        // nothing a date
        {kChinese, "gestern", QDateTime()},
        {kChinese, "", QDateTime()},
        {kAmerican, "2026-13-01 00:00:00", QDateTime()},
        {kChinese, "13/13/2026 4:50:12 PM", QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " \"" + c.text + "\"");
        const DefaultLocale use(c.locale);
        const QDateTime read = survey::readDateTimeText(QString::fromLatin1(c.text));
        EXPECT_EQ(read.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(read.toString(Qt::ISODate).toStdString(), c.expected.toString(Qt::ISODate).toStdString());
        }
    }
}

// The numeric forms are read by hand: exactly what their formats allow.
TEST(DateText, ReadsTheNumericFormsExactly) {
    struct Case {
        const char* text;
        const char* expected;  // ISO, or "" when not a date-time
    };
    const Case cases[] = {
        {"2026-12-13 04:50:12", "2026-12-13T04:50:12"},
        {"2026-1-9 4:05:03", "2026-01-09T04:05:03"},
        {"2026/1/9 14:05:03", "2026-01-09T14:05:03"},
        {"2026/1/9", "2026-01-09T00:00:00"},
        {"2026-01-09", "2026-01-09T00:00:00"},
        {"2024-02-29 23:59:59", "2024-02-29T23:59:59"},
        {"2026-02-29 00:00:00", ""},  // not a leap year
        {"2026-04-31", ""},
        {"2026-12-13 25:00:00", ""},
        {"2026-12-13 23:60:00", ""},
        {"2026-12-13 04:50:12x", ""},
        {"26-12-13 04:50:12", ""},
        {"2026-123-1 04:50:12", ""},
    };
    const DefaultLocale use(QLocale::c());
    for (const Case& c : cases) {
        const QDateTime read = survey::readDateTimeText(QString::fromUtf8(c.text));
        EXPECT_EQ(read.isValid() ? read.toString(Qt::ISODate).toStdString() : std::string(), c.expected) << c.text;
    }
}

// An import writes every date cell in the stored form; a text already in
// it is kept as it stands, even a wall-clock time the local clock skips.
TEST(DateText, StoredFormKeepsTheFixedFormAndRewritesOthers) {
    struct Case {
        const char* text;
        const char* stored;
    };
    const Case cases[] = {
        {"2026-12-13 04:50:12", "2026-12-13 04:50:12"},
        {"  2026-12-13 04:50:12\t", "2026-12-13 04:50:12"},
        {"2026/12/13 4:50:12", "2026-12-13 04:50:12"},
        {"2026-12-13", "2026-12-13 00:00:00"},
        {"12/13/2026 4:50:12 PM", "2026-12-13 16:50:12"},
        {"2026-12-13T16:50:12", "2026-12-13 16:50:12"},
        {"2026-02-30 00:00:00", ""},
        {"gestern", ""},
        {"", ""},
    };
    const DefaultLocale use(kChinese);
    for (const Case& c : cases)
        EXPECT_EQ(survey::storedDateTimeText(QString::fromUtf8(c.text)).toStdString(), c.stored) << c.text;

    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "EST5EDT,M3.2.0,M11.1.0");  // clocks skip 02:00-03:00 on 2026-03-08
    tzset();
    const QString skipped = survey::storedDateTimeText(QStringLiteral("2026-03-08 02:30:00"));
    const QString skippedOtherForm = survey::storedDateTimeText(QStringLiteral("2026/3/8 2:30:00"));
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(skipped.toStdString(), "2026-03-08 02:30:00");
    EXPECT_EQ(skippedOtherForm.toStdString(), "2026-03-08 02:30:00");
}
