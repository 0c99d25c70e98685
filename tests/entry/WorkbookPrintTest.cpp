// What the enterprise windows' 打印汇总表 and 生成二维码 do: propose a file
// name, write the workbook there and say how it went, leaving an earlier file
// whole when the export fails.
#include <QDir>
#include <QDirIterator>

#include "enterprisebook/QrCards.h"
#include "enterprisebook/QrSymbol.h"
#include "entry/WorkbookPrint.h"
#include "tests/enterprisebook/CardsFixture.h"
#include "widgets/Dialogs.h"
#include "xlsx/Workbook.h"

using namespace cardstest;
using entrytest::lastMessage;

namespace {

class WorkbookPrintTest : public entrytest::EntryTest {
  protected:
    WorkbookPrintTest() {
        widgets::Messages::setTestMode(true);
        widgets::Dialogs::setTestMode(true);
    }
};

TEST_F(WorkbookPrintTest, KeyTextFromAnImportNamesNoFileAndStillScans) {
    ASSERT_TRUE(haveZbar());
    // Codes such as ../ and /.. come from an import. Exporting them must still succeed, still
    // scan, and write nothing outside the allowed folders.
    sampleEnterprise(kCode).storageArea(storageArea(u"001"_s, u"库"_s, 0)).plant(c);
    plantRaw(c, kCode, u"tz_cangfang"_s, warehouse(u"001"_s, u"../"_s, u"01"_s, 1, false));
    plantRaw(c, kCode, u"tz_aojian"_s, bay(u"001"_s, u"../"_s, u"/.."_s));
    plantRaw(c, kCode, u"tz_huowei"_s, position(u"001"_s, u"../"_s, u"/.."_s, u"..\\x"_s));
    // Chosen without a suffix, so the workbook is read back from chosen plus .xlsx.
    const QString chosen = output(u"qr-odd-keys"_s);
    widgets::Dialogs::setNextFileNames({chosen});
    entry::printQrCards(nullptr, kCode);
    EXPECT_EQ(lastMessage(), u"二维码导出成功！"_s);
    const auto pictures = picturesByCell(chosen + u".xlsx"_s);
    ASSERT_EQ(pictures.size(), 1);
    // The scanned text must equal the first card's text in cp936.
    EXPECT_EQ(decodeQr(pictures.first()),
              enterprisebook::cp936(enterprisebook::cardText(enterprisebook::readCards(c, kCode).first())));
    // Nothing was written in the program folder on the way.
    QStringList written;
    // Every file under the program folder except template/, doc/, names beginning with ccdata.db,
    // and conf.ini counts as written by the export.
    for (QDirIterator it(home.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString f = QDir(home.path()).relativeFilePath(it.next());
        if (!f.startsWith(u"template/"_s) && !f.startsWith(u"doc/"_s) && !f.startsWith(u"ccdata.db"_s) &&
            f != u"conf.ini"_s)
            written << f;
    }
    EXPECT_EQ(written, QStringList());
}

TEST_F(WorkbookPrintTest, AnEncoderFailureSaysSoAndLeavesTheEarlierFileWhole) {
    sampleEnterprise(kCode).plant(c);
    plantRaw(c, kCode, u"tz_aojian"_s, bay(u"001"_s, u"001"_s, u"001"_s));
    plantRaw(c, kCode, u"tz_huowei"_s, position(u"001"_s, u"001"_s, u"001"_s, u"01"_s));
    // Longer than any QR symbol holds.
    plantRaw(c, kCode, u"tz_huowei"_s, position(u"001"_s, u"001"_s, u"001"_s, QString(3000, u'9')));
    const QString target = output(u"qr-too-long.xlsx"_s);
    // An earlier file at the target must survive the failure byte for byte, and no .saving file
    // may be left beside it.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the clerk's earlier cards");
    f.close();
    widgets::Dialogs::setNextFileNames({target});
    entry::printQrCards(nullptr, kCode);
    EXPECT_EQ(lastMessage(), u"二维码导出失败！"_s);
    EXPECT_EQ(fileBytes(target), QByteArray("the clerk's earlier cards"));
    EXPECT_FALSE(QFile::exists(target + u".saving"_s));
    QFile::remove(target);
}

TEST_F(WorkbookPrintTest, TheDialogProposesCodeAndDateAndTheNameGetsOneSuffix) {
    // The date is written without zero padding: 2024, 5, 6 gives 2024年5月6日.
    EXPECT_EQ(entry::qrWorkbookName(kCode, QDate(2024, 5, 6)), u"012345678_二维码_2024年5月6日.xlsx"_s);
    // Slashes and backslashes in the enterprise name become underscores.
    EXPECT_EQ(entry::enterpriseWorkbookName(u"示范粮库/东区\\北"_s, QDate(2024, 12, 31)),
              u"示范粮库_东区_北_汇总报表_2024年12月31日.xlsx"_s);
    // .xlsx is added unless the name already ends with it in any case; .xls alone is not enough
    // and becomes .xls.xlsx.
    const QPair<QString, QString> names[] = {{u"/a/b"_s, u"/a/b.xlsx"_s},
                                             {u"/a/b.xlsx"_s, u"/a/b.xlsx"_s},
                                             {u"/a/b.XLSX"_s, u"/a/b.XLSX"_s},
                                             {u"/a/b.xls"_s, u"/a/b.xls.xlsx"_s}};
    for (const auto& [chosen, written] : names)
        EXPECT_EQ(entry::withWorkbookSuffix(chosen), written) << chosen.toStdString();

    wholeEnterprise(c);
    const QString target = output(u"qr-named.xlsx"_s);
    widgets::Dialogs::setNextFileNames({target});
    entry::printQrCards(nullptr, kCode);
    ASSERT_EQ(widgets::Dialogs::askedPaths().size(), 1);
    // The dialog opened on a path ending in today's proposed name.
    EXPECT_TRUE(widgets::Dialogs::askedPaths().first().endsWith(entry::qrWorkbookName(kCode, QDate::currentDate())));
    EXPECT_TRUE(QFile::exists(target));
    // The target already ends in .xlsx, so no second suffix is added.
    EXPECT_FALSE(QFile::exists(target + u".xlsx"_s));
    EXPECT_EQ(lastMessage(), u"二维码导出成功！"_s);
}

TEST_F(WorkbookPrintTest, NoEnterpriseOrCancelWritesNothing) {
    // An empty enterprise code stops the export with one Critical message, before any file dialog
    // is opened.
    entry::printQrCards(nullptr, QString());
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().first().text, u"企业信息为空，请先添加企业信息或选择已有企业！"_s);
    EXPECT_EQ(widgets::Messages::shown().first().icon, widgets::Messages::Icon::Critical);
    EXPECT_TRUE(widgets::Dialogs::askedPaths().isEmpty());
    widgets::Messages::clearShown();
    wholeEnterprise(c);
    // An empty name from the dialog counts as a cancel, and nothing at all is shown.
    widgets::Dialogs::setNextFileNames({QString()});
    entry::printQrCards(nullptr, kCode);
    EXPECT_TRUE(widgets::Messages::shown().isEmpty());
}

TEST_F(WorkbookPrintTest, AFailedExportLeavesTheChosenFileAsItWas) {
    wholeEnterprise(c);
    // An imported storage-area code no sheet name may hold.
    plantRaw(c, kCode, u"tz_kudian"_s, storageArea(u"0/3"_s, u"坏库区"_s, 0));
    const QString target = output(u"enterprise-failed.xlsx"_s);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("last year's return");
    f.close();
    widgets::Dialogs::setNextFileNames({target});
    entry::printEnterpriseWorkbook(nullptr, kCode);
    EXPECT_EQ(lastMessage(), u"报表导出失败！"_s);
    EXPECT_EQ(widgets::Messages::shown().last().title, u"操作提示"_s);
    EXPECT_EQ(fileBytes(target), QByteArray("last year's return"));
    QFile::remove(target);
}

TEST_F(WorkbookPrintTest, TheWindowsProposeNameAndDateAndReportSuccess) {
    wholeEnterprise(c);
    const QString chosen = output(u"enterprise-window"_s);
    // The earlier output is removed so the sheet count reads this run's file.
    QFile::remove(chosen + u".xlsx"_s);
    widgets::Dialogs::setNextFileNames({chosen});
    entry::printEnterpriseWorkbook(nullptr, kCode);
    EXPECT_EQ(lastMessage(), u"报表导出成功！"_s);
    // Success is shown with the Warning icon.
    EXPECT_EQ(widgets::Messages::shown().last().icon, widgets::Messages::Icon::Warning);
    ASSERT_EQ(widgets::Dialogs::askedPaths().size(), 1);
    EXPECT_TRUE(widgets::Dialogs::askedPaths().first().endsWith(
        entry::enterpriseWorkbookName(u"示范粮库/东区"_s, QDate::currentDate())));
    EXPECT_EQ(xlsx::Workbook::open(chosen + u".xlsx"_s).sheetCount(), 6);
}

}  // namespace
