/*
 * Exercises WarehouseQueryWindow and WarehouseEditor against the fixture's storage area. It covers
 * listing and filtering the area's warehouses, the messages for a missing selection, the refresh
 * after an editor save, and the two-step delete confirmation with everything a delete removes. It
 * also covers rollback when a database trigger aborts a save or a delete part-way, and where a
 * chosen photo ends up. Questions and file dialogs are scripted: answers queued with
 * Messages::setNextAnswers and names queued with Dialogs::setNextFileNames are used in order by
 * the calls under test, and Messages::shown() records what was displayed. Exiv2::setProgram is
 * pointed at a nonexistent path around every photo save and reset after it.
 */
#include <QComboBox>
#include <QDir>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "entry/WarehouseQueryWindow.h"
#include "fields/Photo.h"
#include "widgets/Dialogs.h"
#include "tests/entry/WarehouseFixture.h"

using namespace entrytest;
using entry::WarehouseEditor;
using entry::WarehouseQueryWindow;
using Icon = widgets::Messages::Icon;

namespace {

// Column 1 holds the warehouse code; column 0 holds the area name, as
// ListsTheWarehousesOfItsStorageAreaOnly checks.
QStringList listedCodes(const WarehouseQueryWindow& f) {
    QStringList codes;
    for (int r = 0; r < f.list()->model()->rowCount(); ++r)
        codes << f.list()->model()->index(r, 1).data().toString();
    return codes;
}

class WarehouseQueryTest : public WarehouseTest {
  protected:
    // Plants the row directly, skipping the editor's checks. `photo` is a QVariant so a test can
    // store either an empty string or NULL, which the photo filter must treat alike.
    void store(const char* code, const char* name, const QVariant& photo) {
        testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_cangfang"),
                  {{QStringLiteral("qyzzjgdm"), kEnterprise},
                   {QStringLiteral("kdbm"), kArea},
                   {QStringLiteral("cfbm"), QString::fromLatin1(code)},
                   {QStringLiteral("cfmc"), QString::fromUtf8(name)},
                   {QStringLiteral("cflxmc"), QStringLiteral("平房仓")},
                   {QStringLiteral("cfztmc"), QStringLiteral("完好可用")},
                   {QStringLiteral("cfsyqkmc"), QStringLiteral("已装粮")},
                   {QStringLiteral("shjcr"), 1000},
                   {QStringLiteral("cfzppath"), photo}});
    }
    // A photo file in its stored place, and a JPEG anywhere to choose.
    QString jpeg(const QString& path) {
        // The image save fails when the folder is missing, so the parent path is created first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::green);
        // EXPECT rather than ASSERT: the path is returned even when the save failed, and the
        // failure is still reported.
        EXPECT_TRUE(image.save(path, "JPG"));
        return path;
    }
};

}  // namespace

TEST_F(WarehouseQueryTest, ListsTheWarehousesOfItsStorageAreaOnly) {
    // 002 is stored before 001, yet 001 is expected first, so the list comes back ordered by code,
    // not by insertion.
    store("002", "乙仓", QStringLiteral("p.jpg"));
    store("001", "甲仓", QString());
    // Same enterprise but area 002, so this row must stay out of the list.
    testsupport::SampleEnterprise::plantRawRow(c, QStringLiteral("tz_cangfang"),
              {{QStringLiteral("qyzzjgdm"), kEnterprise},
               {QStringLiteral("kdbm"), QStringLiteral("002")},
               {QStringLiteral("cfbm"), QStringLiteral("009")},
               {QStringLiteral("cfmc"), QStringLiteral("别处")}});
    WarehouseQueryWindow f(storageArea());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("仓房信息查询"));
    EXPECT_EQ(listedCodes(f), (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
    EXPECT_EQ(f.list()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("库区名称"));
    EXPECT_EQ(f.list()->model()->index(0, 0).data().toString(), QStringLiteral("东库区"));
    EXPECT_EQ(f.list()->columnWidth(0), 200);
    EXPECT_TRUE(f.list()->isColumnHidden(8));
    // The first listed row is selected as soon as the window opens.
    EXPECT_EQ(f.selectedCode(), QStringLiteral("001"));
}

TEST_F(WarehouseQueryTest, FiltersAndPhotoChoice) {
    store("001", "甲仓", QStringLiteral("upload\\images\\a.jpg"));
    store("002", "乙仓", QString());
    // 002 holds an empty string and 003 holds NULL; the 未上传图片 case expects both.
    store("003", "丙\"仓", QVariant());  // never uploaded: NULL
    WarehouseQueryWindow f(storageArea());
    struct Case {
        QString name;
        QString photo;
        QStringList codes;
    };
    // Each case is the name filter text, the photo filter text and the codes expected in order.
    // The lone quote must match only 丙"仓, so the quote is taken as plain text.
    const QList<Case> cases = {
        {QString(), QString(), {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}},
        {QString(), QStringLiteral("已上传图片"), {QStringLiteral("001")}},
        {QString(), QStringLiteral("未上传图片"), {QStringLiteral("002"), QStringLiteral("003")}},
        {QStringLiteral("\""), QString(), {QStringLiteral("003")}},
        {QStringLiteral("乙"), QStringLiteral("未上传图片"), {QStringLiteral("002")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name.toStdString() + " " + k.photo.toStdString());
        f.nameFilter()->setText(k.name);
        f.photoFilter()->setCurrentText(k.photo);
        // Enter in a filter field runs the query.
        QTest::keyClick(f.nameFilter(), Qt::Key_Return);
        EXPECT_EQ(listedCodes(f), k.codes);
        // value(0) would give an empty code for an empty list; every case here lists rows, so this
        // checks that the first row is selected after each query.
        EXPECT_EQ(f.selectedCode(), k.codes.value(0));
    }
}

TEST_F(WarehouseQueryTest, EditWithoutSelectionAndDeleteWithoutSelection) {
    WarehouseQueryWindow f(storageArea());
    f.editRecord();
    // Editing with nothing selected shows exactly one message, with the Critical icon; deleting
    // shows its own text with the Warning icon.
    ASSERT_EQ(widgets::Messages::shown().size(), 1);
    EXPECT_EQ(widgets::Messages::shown().last().text, QStringLiteral("请选择仓房！"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
    f.deleteRecord();
    EXPECT_EQ(widgets::Messages::shown().last().text, QStringLiteral("请选择要删除的记录！"));
    EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Warning);
    // Neither call may open an editor.
    EXPECT_EQ(f.editor(), nullptr);
}

TEST_F(WarehouseQueryTest, SavingInTheEditorRefreshesListAndTotals) {
    WarehouseQueryWindow f(storageArea());
    // The spy exists before addRecord, so a count of 1 means one emission for the one save.
    QSignalSpy totals(&f, &WarehouseQueryWindow::totalsChanged);
    f.addRecord();
    ASSERT_NE(f.editor(), nullptr);
    fillWarehouse(*f.editor());
    // Saving inside the window's editor refreshes the window's list without any further call.
    ASSERT_TRUE(f.editor()->save());
    EXPECT_EQ(listedCodes(f), QStringList{QStringLiteral("005")});
    EXPECT_EQ(totals.count(), 1);
    // Closing with reject must still emit finished exactly once.
    QSignalSpy closed(&f, &QDialog::finished);
    f.reject();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(WarehouseQueryTest, DeleteTakesBaysCargoPositionsPhotoAndTotals) {
    // technique true makes saveNew store jsjcw as 1, which the delete is later expected to clear
    // from the area.
    ASSERT_TRUE(saveNew(QStringLiteral("001"), QStringLiteral("甲"), QStringLiteral("1000"), true));
    const QString photoFile = jpeg(home.file(QStringLiteral("upload/images/w.jpg")));
    // The stored path uses backslashes while the file was written with slashes, so the delete has
    // to map one onto the other.
    c.exec(QStringLiteral("UPDATE tz_cangfang SET cfzppath = 'upload\\images\\w.jpg'"));
    WarehouseQueryWindow f(storageArea());
    QSignalSpy totals(&f, &WarehouseQueryWindow::totalsChanged);
    // Round one refuses the first question; round two accepts the first and refuses the second.
    // Both rounds must leave the warehouse in place.
    for (const QList<bool>& answers : {QList<bool>{false}, QList<bool>{true, false}}) {
        // Clearing before each round means that after the loop shown() holds only round two's two
        // questions.
        widgets::Messages::clearShown();
        widgets::Messages::setNextAnswers(answers);
        f.deleteRecord();
        EXPECT_EQ(rows("tz_cangfang"), 1);
    }
    EXPECT_EQ(widgets::Messages::shown().at(0).text,
              QStringLiteral("请确认是否删除仓房信息和附带的廒间、货位信息，编号为：001！"));
    EXPECT_EQ(widgets::Messages::shown().at(1).text,
              QStringLiteral("请再次确认是否删除仓房信息和附带的廒间、货位信息，编号为：001！"));
    // Both questions answered yes: only this call may delete anything or emit totalsChanged.
    widgets::Messages::setNextAnswers({true, true});
    f.deleteRecord();
    EXPECT_EQ(rows("tz_cangfang"), 0);
    EXPECT_EQ(rows("tz_aojian"), 0);
    EXPECT_EQ(rows("tz_huowei"), 0);
    EXPECT_FALSE(QFile::exists(photoFile));
    // The area's cfzcr and jsjcw and the enterprise's cfzcr go back to NULL, not to zero.
    EXPECT_TRUE(areaValue("cfzcr").isNull());
    EXPECT_TRUE(areaValue("jsjcw").isNull());
    EXPECT_TRUE(enterpriseValue("cfzcr").isNull());
    EXPECT_EQ(totals.count(), 1);
    EXPECT_TRUE(listedCodes(f).isEmpty());
    // With no rows left, nothing is selected.
    EXPECT_TRUE(f.selectedCode().isEmpty());
}

// A statement failing half-way leaves rows, totals and photos as they were.
TEST_F(WarehouseQueryTest, AFailingStatementHalfWayLosesNothing) {
    ASSERT_TRUE(saveNew(QStringLiteral("001"), QStringLiteral("甲"), QStringLiteral("1000")));
    // Any statement that inserts into or deletes from tz_huowei now aborts, so a save or delete
    // touching cargo positions fails part-way.
    c.execScript(QStringLiteral(
        "CREATE TRIGGER no_cargo_insert BEFORE INSERT ON tz_huowei BEGIN SELECT RAISE(ABORT, 'cargo refused'); END;"
        "CREATE TRIGGER no_cargo_delete BEFORE DELETE ON tz_huowei BEGIN SELECT RAISE(ABORT, 'cargo kept'); END;"));
    fields::Exiv2::setProgram(QStringLiteral("/nonexistent/exiv2"));
    {
        // The editor is scoped so it is destroyed before the database and folder are checked.
        WarehouseEditor f(storageArea());
        fillWarehouse(f, QStringLiteral("002"), QStringLiteral("乙"), QStringLiteral("2500"));
        widgets::Dialogs::setNextFileNames({jpeg(home.file(QStringLiteral("chosen/new.jpg")))});
        f.choosePhoto();
        // After choosing, the field shows only the chosen file's name, not its folder.
        ASSERT_EQ(f.fields().text(QStringLiteral("cfzppath")), QStringLiteral("new.jpg"));
        widgets::Messages::clearShown();
        EXPECT_FALSE(f.save());
        EXPECT_EQ(widgets::Messages::shown().last().icon, Icon::Critical);
        // A failed save reports no saved code.
        EXPECT_TRUE(f.savedCode().isEmpty());
    }
    fields::Exiv2::setProgram(QString());
    EXPECT_EQ(rows("tz_cangfang"), 1);
    EXPECT_EQ(rows("tz_aojian"), 1);
    // Still the 1000 of warehouse 001 alone: the 2500 given to 002 left no trace.
    EXPECT_EQ(areaValue("cfzcr").toLongLong(), 1000);
    // The folder that ChosenPhotoIsStoredUnderItsNameAfterTheSave shows photos of this area going
    // to; it must hold no copy of the chosen photo.
    const QString folder = home.file(QStringLiteral("upload/images/北京市/市辖区/东城区"));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());

    WarehouseQueryWindow list(storageArea());
    widgets::Messages::setNextAnswers({true, true});
    // Both confirmations are accepted, yet the trigger on tz_huowei makes the delete fail and
    // keeps every row and total.
    list.deleteRecord();
    EXPECT_EQ(rows("tz_cangfang"), 1);
    EXPECT_EQ(rows("tz_aojian"), 1);
    EXPECT_EQ(areaValue("cfzcr").toLongLong(), 1000);
}

TEST_F(WarehouseQueryTest, ChosenPhotoIsStoredUnderItsNameAfterTheSave) {
    fields::Exiv2::setProgram(QStringLiteral("/nonexistent/exiv2"));
    WarehouseEditor f(storageArea());
    fillWarehouse(f);
    widgets::Dialogs::setNextFileNames({jpeg(home.file(QStringLiteral("chosen/new.jpg")))});
    f.choosePhoto();
    f.fields().setText(QStringLiteral("cfjd"), QStringLiteral("116.397128"));
    f.fields().setText(QStringLiteral("cfwd"), QStringLiteral("39.916527"));
    ASSERT_TRUE(f.save());
    fields::Exiv2::setProgram(QString());
    // Built from the area's 110101, kEnterprise, kArea and fillWarehouse's default code 005,
    // giving 110101_12345678X_001_005_f.jpg, under a folder named for that area.
    const QString stored = QStringLiteral("upload\\images\\北京市\\市辖区\\东城区\\110101_12345678X_001_005_f.jpg");
    EXPECT_EQ(warehouse().first().text(QStringLiteral("cfzppath")), stored);
    // storedPhotoFile turns the stored backslash path into a file under the program folder.
    EXPECT_TRUE(QFile::exists(fields::storedPhotoFile(home.path(), stored)));
    // Exactly one file: the photo is copied once, under its new name.
    EXPECT_EQ(QDir(home.file(QStringLiteral("upload/images/北京市/市辖区/东城区"))).entryList(QDir::Files).size(), 1);
}

// Passing through the code box of a new warehouse keeps the photo chosen.
TEST_F(WarehouseQueryTest, LeavingTheCodeBoxKeepsTheChosenPhoto) {
    fields::Exiv2::setProgram(QStringLiteral("/nonexistent/exiv2"));
    WarehouseEditor f(storageArea());
    fillWarehouse(f);
    widgets::Dialogs::setNextFileNames({jpeg(home.file(QStringLiteral("chosen/new.jpg")))});
    f.choosePhoto();
    // Stands for leaving the code box; for a new warehouse it must not drop the chosen photo.
    f.lookUpCode();
    EXPECT_TRUE(f.photo().isNew());
    ASSERT_TRUE(f.save());
    fields::Exiv2::setProgram(QString());
    EXPECT_FALSE(warehouse().first().text(QStringLiteral("cfzppath")).isEmpty());
}

// Every choice of a filter shows whole in its box (仓房类型 named the longest
// kinds cut off).
TEST_F(WarehouseQueryTest, FilterChoicesShowWhole) {
    WarehouseQueryWindow f(storageArea());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    // For each combo box, the style's size for the box's contents around each item's text gives
    // the width that item needs, and the box must be at least that wide.
    for (QComboBox* box : f.findChildren<QComboBox*>()) {
        SCOPED_TRACE(box->objectName().toStdString());
        QStyleOptionComboBox option;
        option.initFrom(box);
        for (int i = 0; i < box->count(); ++i) {
            const QSize text(box->fontMetrics().horizontalAdvance(box->itemText(i)), box->fontMetrics().height());
            const QSize needed = box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, box);
            EXPECT_GE(box->width(), needed.width()) << box->itemText(i).toStdString();
        }
    }
    // For people to look at beside the tank window's picture.
    QDir().mkpath(QStringLiteral(SKELVAR_TEST_OUTPUT "/entry"));
    // The picture is only saved for viewing, never compared.
    f.grab().save(QStringLiteral(SKELVAR_TEST_OUTPUT "/entry/warehouse-query-window.png"));
}
