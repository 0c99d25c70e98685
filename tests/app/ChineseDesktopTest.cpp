// Qt's own texts in Chinese, and message boxes wide enough for their titles.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTranslator>

#include "app/Commands.h"
#include "widgets/Messages.h"

namespace {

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
        const int needed = QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + widgets::Messages::kTitleFrameAllowance;
        EXPECT_GE(box.width(), needed) << title;
    }
}

}  // namespace
