// "打印汇总表"/"打印汇总报表" and "生成二维码" in the enterprise windows: the
// query window acts on its selected enterprise, the editor on the one it edits.
#include <QAction>

#include "widgets/Dialogs.h"
#include "entry/EnterpriseEditor.h"
#include "entry/EnterpriseQueryWindow.h"
#include "xlsx/Workbook.h"
#include "tests/enterprisebook/CardsFixture.h"

using namespace cardstest;
using entrytest::lastMessage;

namespace {

class WorkbookButtonsTest : public entrytest::EntryTest {
  protected:
    WorkbookButtonsTest() {
        widgets::Messages::setTestMode(true);
        widgets::Dialogs::setTestMode(true);
        wholeEnterprise(c);
    }
    // Triggers the button with `file` chosen; the sheets of what was written.
    QStringList press(QAction* button, const QString& file) {
        // Removing first ensures that a file left by an earlier run cannot count as written; when
        // nothing is written, an empty list is returned.
        QFile::remove(file);
        widgets::Dialogs::setNextFileNames({file});
        button->trigger();
        return QFile::exists(file) ? xlsx::Workbook::open(file).sheetNames() : QStringList();
    }
};

TEST_F(WorkbookButtonsTest, QueryWindowWritesTheSelectedEnterprisesWorkbooks) {
    entry::EnterpriseQueryWindow f;
    ASSERT_EQ(f.selectedCode(), kCode);
    // The summary workbook has six sheets and the QR workbook one.
    EXPECT_EQ(press(f.action(u"打印汇总表"_s), output(u"button-query-summary.xlsx"_s)).size(), 6);
    EXPECT_EQ(lastMessage(), u"报表导出成功！"_s);
    EXPECT_EQ(press(f.action(u"生成二维码"_s), output(u"button-query-qr.xlsx"_s)).size(), 1);
    EXPECT_EQ(lastMessage(), u"二维码导出成功！"_s);
}

TEST_F(WorkbookButtonsTest, EditorWritesTheEditedEnterprisesWorkbooks) {
    entry::EnterpriseEditor f(kCode);
    EXPECT_EQ(press(f.action(u"打印汇总报表"_s), output(u"button-editor-summary.xlsx"_s)).size(), 6);
    EXPECT_EQ(lastMessage(), u"报表导出成功！"_s);
    EXPECT_EQ(press(f.action(u"生成二维码"_s), output(u"button-editor-qr.xlsx"_s)).size(), 1);
    EXPECT_EQ(lastMessage(), u"二维码导出成功！"_s);
}

TEST_F(WorkbookButtonsTest, ANewEnterpriseInTheEditorHasNothingToPrintYet) {
    // A new editor has no enterprise yet, so both buttons must show the empty-enterprise message.
    entry::EnterpriseEditor f;
    for (const QString& caption : {u"打印汇总报表"_s, u"生成二维码"_s}) {
        widgets::Messages::clearShown();
        f.action(caption)->trigger();
        EXPECT_EQ(lastMessage(), u"企业信息为空，请先添加企业信息或选择已有企业！"_s) << caption.toStdString();
        // askedPaths is never cleared in this loop, so it must stay empty across both buttons.
        EXPECT_TRUE(widgets::Dialogs::askedPaths().isEmpty());
    }
}

}  // namespace
