// Qt's own texts in Chinese, and message boxes wide enough for their titles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QLocale>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>
#include <QWidget>

#include "app/Commands.h"
#include "survey/Tables.h"
#include "widgets/FieldView.h"
#include "widgets/Messages.h"

#include "support/DefaultLocale.h"

namespace {

using MachineLocale = testsupport::DefaultLocale;

// What the calendar of a picker shows: the month and a day heading.
struct CalendarTexts {
    QString month;
    QString firstDay;
};

CalendarTexts calendarTexts(QCalendarWidget* calendar) {
    auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
    auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
    return {month ? month->text() : QString(), days ? days->model()->index(0, 1).data().toString() : QString()};
}

TEST(ChineseDesktop, QtStandardTextsAreTranslated) {
    QTranslator* translator = app::installQtTranslations(*qApp);
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    QApplication::removeTranslator(translator);
    delete translator;
}

TEST(ChineseDesktop, ShortMessagesShowTheirWholeTitle) {
    for (const char* title : {"操作提示", "输入错误提示", "消息！"}) {
        QMessageBox box(QMessageBox::Information, QString::fromUtf8(title), QStringLiteral("是"), QMessageBox::Ok);
        widgets::Messages::prepareForTitle(box);
        box.show();
        QCoreApplication::processEvents();
        const int needed =
            QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + widgets::Messages::kTitleFrameAllowance;
        EXPECT_GE(box.width(), needed) << title;
    }
}

// An editor's date picker on a machine set to another language: the
// calendar names months and days in Chinese and the field shows the date in
// the form it is stored in.
TEST(ChineseDesktop, DatePickerSpeaksChineseOnAnyMachine) {
    for (const QLocale& machine :
         {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(machine.name().toStdString());
        const MachineLocale use(machine);
        QWidget editor;
        widgets::FieldView view(survey::table(QStringLiteral("tz_qiye")), {{"tbsj"}});
        view.build(&editor, 1);
        QDateTimeEdit* picker = view.dateEdit(QStringLiteral("tbsj"));
        ASSERT_NE(picker, nullptr);
        picker->setDateTime(QDateTime(QDate(2026, 12, 13), QTime(16, 50, 12)));
        EXPECT_EQ(picker->text().toStdString(), "2026-12-13 16:50:12");
        EXPECT_EQ(view.text(QStringLiteral("tbsj")).toStdString(), "2026-12-13 16:50:12");
        ASSERT_NE(picker->calendarWidget(), nullptr);
        const CalendarTexts shown = calendarTexts(picker->calendarWidget());
        EXPECT_EQ(shown.month.toStdString(), "十二月");
        EXPECT_TRUE(shown.firstDay.startsWith(QStringLiteral("周"))) << shown.firstDay.toStdString();
    }
}

// The program sets its language before it does anything else, for the
// desktop and for every command alike: a calendar made afterwards, without
// a locale of its own, speaks Chinese too.
TEST(ChineseDesktop, ProgramSpeaksChineseWhateverTheMachineSpeaks) {
    const MachineLocale use(QLocale(QLocale::English, QLocale::UnitedStates));
    char program[] = "skelvar";
    char version[] = "--version";
    char* argv[] = {program, version, nullptr};
    EXPECT_EQ(app::runMain(2, argv), 0);
    EXPECT_EQ(QLocale().name().toStdString(), "zh_CN");
    QCalendarWidget calendar;
    calendar.setCurrentPage(2026, 12);
    EXPECT_EQ(calendarTexts(&calendar).month.toStdString(), "十二月");
}

}  // namespace
