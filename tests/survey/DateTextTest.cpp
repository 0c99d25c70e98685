#include <gtest/gtest.h>

#include <QLocale>

#include "survey/DateText.h"

// tbsj and xgsj are read back by the summary workbook: whatever the user's
// locale, the written text must give the same date and time again.
TEST(DateText, ReadsBackInEveryLocale) {
    const QLocale saved;
    const QDateTime when(QDate(2026, 1, 9), QTime(7, 5, 3));
    for (const QLocale& locale : {QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::English, QLocale::UnitedStates),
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
