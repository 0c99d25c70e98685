/*
 * A dialog that edits the bays of one warehouse, keyed by the enterprise, storage-area and
 * warehouse codes passed in, and the cargo positions of the selected bay. showBay sets
 * selectedBay_, which listCargo, saveCargo and deleteCargo use as the fourth key part.
 * selectedCargo_ plays the same role in deleteCargo. A save updates the row when its key already
 * exists and inserts it otherwise; a new bay also gets cargo position '01'. Deleting a bay removes
 * its positions in the same transaction. Database errors become messages and leave the dialog
 * open.
 */
#include "entry/AJHWFrm.h"

#include <QDateTime>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "entry/QueryList.h"
#include "survey/DateText.h"
#include "widgets/InputFilters.h"
#include "widgets/Messages.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");
const QString kError = QStringLiteral("错误");

// A maxLength of 0 keeps the edit's own limit. digits adds a key filter and a validator that
// accepts only 0–9, including empty text.
QLineEdit* box(const char* name, int maxLength, bool digits, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    if (digits) {
        new widgets::KeyFilter(edit, widgets::isDigitKey);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
    return edit;
}

// A read-only grid with single, whole-row selection, so a click picks exactly one record.
QTableWidget* grid(const char* name, QWidget* parent) {
    auto* t = new QTableWidget(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    return t;
}

struct GridColumn {
    const char* heading;
    int width;
};

// showRows fills the cells first, then the headings and widths are set. The columns list must
// follow the query's column order, with column 0 the hidden ID. A non-empty list gets its first
// row made current at column 1, the first visible column.
void fill(QTableWidget* t, const QList<db::Row>& rows, const QList<GridColumn>& columns) {
    showRows(t, rows, int(columns.size()));
    for (int col = 0; col < columns.size(); ++col) {
        t->setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromUtf8(columns.at(col).heading)));
        t->setColumnWidth(col, columns.at(col).width);
    }
    t->setColumnHidden(0, true);  // the engine's row number
    if (!rows.isEmpty())
        t->setCurrentCell(0, 1);
}

QPushButton* button(const char* caption, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setAutoDefault(false);
    return b;
}

struct PanelButtons {
    QPushButton* save;
    QPushButton* remove;
};

// Bays and cargo positions are kept alike: the list, under it the name,
// code and remark boxes with their captions, then the save and delete
// buttons.
PanelButtons layOutPanel(QGroupBox* panel, QTableWidget* list, const QList<QPair<QString, QLineEdit*>>& boxes,
                         const char* saveCaption, const char* deleteCaption) {
    auto* form = new QFormLayout;
    for (const auto& [caption, edit] : boxes)
        form->addRow(caption, edit);
    // The buttons are parented to the panel; the layouts built below only place them.
    const PanelButtons made{button(saveCaption, panel), button(deleteCaption, panel)};
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(made.save);
    buttons->addWidget(made.remove);
    auto* layout = new QVBoxLayout(panel);
    // Stretch 1 gives the list all spare height, with the boxes and buttons below it.
    layout->addWidget(list, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return made;
}

}  // namespace

TAJHWForm::TAJHWForm(const QString& qyzzjgdm, const QString& kdbm, const QString& cfbm, QWidget* parent)
    : QDialog(parent), e_(qyzzjgdm), k_(kdbm), b_(cfbm) {
    setWindowTitle(QStringLiteral("廒间货位"));
    setObjectName(QStringLiteral("AJHWForm"));

    auto* bayPanel = new QGroupBox(QStringLiteral("廒间信息一览"), this);
    bays_ = grid("BayGrid", bayPanel);
    bayName_ = box("ajmc", 50, false, bayPanel);
    // The bay code takes up to three digits and the cargo code up to two. The save methods also
    // demand the exact length and reject all zeros.
    bayCode_ = box("ajbh", 3, true, bayPanel);
    bayRemark_ = box("ajremark", 255, false, bayPanel);
    const PanelButtons bayButtons = layOutPanel(bayPanel, bays_,
                                                {{QStringLiteral("廒间名称："), bayName_},
                                                 {QStringLiteral("廒间编号："), bayCode_},
                                                 {QStringLiteral("备注："), bayRemark_}},
                                                "保存廒间信息", "删除廒间信息");

    auto* cargoPanel = new QGroupBox(QStringLiteral("货位信息一览"), this);
    cargo_ = grid("CargoGrid", cargoPanel);
    // A 0 maximum leaves the name and remark boxes at the edit's default limit.
    cargoName_ = box("hwmc", 0, false, cargoPanel);
    cargoCode_ = box("hwbh", 2, true, cargoPanel);
    cargoRemark_ = box("hwremark", 0, false, cargoPanel);
    const PanelButtons cargoButtons = layOutPanel(cargoPanel, cargo_,
                                                  {{QStringLiteral("货位名称："), cargoName_},
                                                   {QStringLiteral("货位编号："), cargoCode_},
                                                   {QStringLiteral("备注："), cargoRemark_}},
                                                  "保存货位信息", "删除货位信息");

    auto* back = button("返回", this);
    auto* panels = new QHBoxLayout;
    panels->addWidget(bayPanel);
    panels->addWidget(cargoPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels, 1);
    layout->addWidget(back, 0, Qt::AlignRight);
    resize(900, 500);

    connect(bayButtons.save, &QPushButton::clicked, this, &TAJHWForm::saveBay);
    connect(bayButtons.remove, &QPushButton::clicked, this, &TAJHWForm::deleteBay);
    connect(cargoButtons.save, &QPushButton::clicked, this, &TAJHWForm::saveCargo);
    connect(cargoButtons.remove, &QPushButton::clicked, this, &TAJHWForm::deleteCargo);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // cellClicked gives row and column; only the row is used.
    connect(bays_, &QTableWidget::cellClicked, this, [this](int row, int) { bayClicked(row); });
    connect(cargo_, &QTableWidget::cellClicked, this, [this](int row, int) { cargoClicked(row); });

    // With any key part empty, no query runs and both grids stay unfilled.
    if (e_.isEmpty() || k_.isEmpty() || b_.isEmpty())
        return;
    // On opening, the first bay is shown and its positions are listed, with the first position
    // shown.
    try {
        listBays();
        if (bays_->rowCount() > 0) {
            showBay(0);
            listCargo();
            if (cargo_->rowCount() > 0)
                showCargo(0);
        }
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

// The warehouse key in the order of the first three placeholders of every query here; callers
// append the bay, then the position.
QVariantList TAJHWForm::warehouseKey() const { return {e_, k_, b_}; }

void TAJHWForm::listBays() {
    fill(bays_,
         c_.query(QStringLiteral("SELECT ID, ajmc, ajbh, remark FROM tz_aojian WHERE qyzzjgdm = ? AND kdbm = ? "
                                 "AND cfbm = ? ORDER BY ajbh"),
                  warehouseKey()),
         {{"ID", 0}, {"廒间名称", 100}, {"廒间编号", 150}, {"备注", 150}});
}

// The bay comes from selectedBay_, so showBay must have run for the wanted bay beforehand.
void TAJHWForm::listCargo() {
    fill(cargo_,
         c_.query(QStringLiteral("SELECT ID, ajbh, hwmc, hwbh, remark FROM tz_huowei WHERE qyzzjgdm = ? AND kdbm = ? "
                                 "AND cfbm = ? AND ajbh = ? ORDER BY hwbh"),
                  warehouseKey() << selectedBay_),
         {{"ID", 0}, {"廒间编号", 100}, {"货位名称", 100}, {"货位编号", 150}, {"备注", 150}});
}

// Grid columns follow listBays' SELECT: 1 is the name, 2 the code and 3 the remark.
void TAJHWForm::showBay(int row) {
    selectedBay_ = cellText(bays_, row, 2);
    bayName_->setText(cellText(bays_, row, 1));
    bayCode_->setText(selectedBay_);
    bayRemark_->setText(cellText(bays_, row, 3));
}

// Columns follow listCargo's SELECT: 2 is the name, 3 the code and 4 the remark. Column 1 holds
// the bay code.
void TAJHWForm::showCargo(int row) {
    selectedCargo_ = cellText(cargo_, row, 3);
    cargoName_->setText(cellText(cargo_, row, 2));
    cargoCode_->setText(selectedCargo_);
    cargoRemark_->setText(cellText(cargo_, row, 4));
}

void TAJHWForm::clearCargoBoxes() {
    selectedCargo_.clear();
    cargoName_->clear();
    cargoCode_->clear();
    cargoRemark_->clear();
}

void TAJHWForm::bayClicked(int row) {
    // Guards against rows outside the grid before any boxes or lists change.
    if (row < 0 || row >= bays_->rowCount())
        return;
    showBay(row);
    try {
        listCargo();
        if (cargo_->rowCount() > 0)
            showCargo(0);
        else
            clearCargoBoxes();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

void TAJHWForm::cargoClicked(int row) {
    if (row >= 0 && row < cargo_->rowCount())
        showCargo(row);
}

// Returns true when the check failed, after telling the user and focusing the box. Checks can
// therefore be chained with || and stop at the first failure.
bool TAJHWForm::refuse(bool failed, const char* message, QLineEdit* focus) {
    if (!failed)
        return false;
    widgets::Messages::information(this, QStringLiteral("输入错误提示"), QString::fromUtf8(message));
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return true;
}

void TAJHWForm::saveBay() {
    const QString name = bayName_->text().trimmed();
    const QString code = bayCode_->text().trimmed();
    // Example: code '7' passes the empty check and fails the length check. '000' passes all checks
    // but the last.
    if (refuse(name.isEmpty(), "请输入廒间名称", bayName_) || refuse(code.isEmpty(), "请输入廒间编号", bayCode_) ||
        refuse(code.size() != 3, "廒间编号应为三位", bayCode_) ||
        refuse(code == QLatin1String("000"), "廒间编号无效，廒间编号从001开始", bayCode_))
        return;
    QVariantList key = warehouseKey();
    key << bayCode_->text();
    try {
        // Groups the existence check and the writes, including the '01' position for a new bay.
        // Without commit, t leaves them uncommitted.
        db::Connection::Transaction t(c_);
        const QString where = QStringLiteral(" WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ?");
        // A valid scalar means the bay exists, so it is updated with a fresh xgsj. Otherwise the
        // bay is inserted.
        if (c_.scalar(QStringLiteral("SELECT 1 FROM tz_aojian") + where, key).isValid()) {
            c_.exec(QStringLiteral("UPDATE tz_aojian SET ajmc = ?, remark = ?, xgsj = ?") + where,
                    QVariantList{bayName_->text(), bayRemark_->text(),
                                 survey::dateTimeText(QDateTime::currentDateTime())} +
                        key);
        } else {
            c_.exec(QStringLiteral("INSERT INTO tz_aojian (qyzzjgdm, kdbm, cfbm, ajbh, ajmc, remark) "
                                   "VALUES (?, ?, ?, ?, ?, ?)"),
                    QVariantList(key) << bayName_->text() << bayRemark_->text());
            // Every bay has at least its first cargo position.
            c_.exec(QStringLiteral("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc) "
                                   "VALUES (?, ?, ?, ?, '01', ?)"),
                    warehouseKey() << bayCode_->text() << bayName_->text());
        }
        t.commit();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
        return;
    }
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    // After a save the first bay is reselected, not necessarily the one saved, and the cargo boxes
    // are cleared.
    try {
        listBays();
        if (bays_->rowCount() > 0) {
            showBay(0);
            listCargo();
        }
        clearCargoBoxes();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

void TAJHWForm::deleteBay() {
    // Deleting needs a bay chosen in the grid, not just a code typed into the box.
    if (selectedBay_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择要删除的廒间信息"));
        return;
    }
    QVariantList key = warehouseKey();
    key << selectedBay_;
    try {
        // A bay never leaves cargo positions behind.
        db::Connection::Transaction t(c_);
        // The bay row and all its positions share the four-part key, so one statement per table
        // removes them.
        for (const char* table : {"tz_aojian", "tz_huowei"})
            c_.exec(QStringLiteral("DELETE FROM %1 WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ?")
                        .arg(QString::fromLatin1(table)),
                    key);
        t.commit();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
        return;
    }
    // The selection and every box are cleared so that no stale key remains for a later delete or
    // save.
    selectedBay_.clear();
    bayName_->clear();
    bayCode_->clear();
    bayRemark_->clear();
    clearCargoBoxes();
    try {
        listBays();
        // Runs with selectedBay_ cleared.
        listCargo();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

void TAJHWForm::saveCargo() {
    const QString name = cargoName_->text().trimmed();
    const QString code = cargoCode_->text().trimmed();
    // A position needs a selected bay. '00' is rejected; '01' and above are accepted.
    if (refuse(selectedBay_.isEmpty(), "请选择廒间", nullptr) || refuse(name.isEmpty(), "请输入货位名称", cargoName_) ||
        refuse(code.isEmpty(), "请输入货位编号", cargoCode_) || refuse(code.size() != 2, "货位编号应为二位", cargoCode_) ||
        refuse(code == QLatin1String("00"), "货位编号无效，货位编号从01开始", cargoCode_))
        return;
    QVariantList key = warehouseKey();
    key << selectedBay_ << cargoCode_->text();
    try {
        // Unlike saveBay, there is no transaction: one existence check, then one write.
        const QString where = QStringLiteral(" WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ? AND hwbh = ?");
        if (c_.scalar(QStringLiteral("SELECT 1 FROM tz_huowei") + where, key).isValid())
            c_.exec(QStringLiteral("UPDATE tz_huowei SET hwmc = ?, remark = ?, xgsj = ?") + where,
                    QVariantList{cargoName_->text(), cargoRemark_->text(),
                                 survey::dateTimeText(QDateTime::currentDateTime())} +
                        key);
        else
            c_.exec(QStringLiteral("INSERT INTO tz_huowei (qyzzjgdm, kdbm, cfbm, ajbh, hwbh, hwmc, remark) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    QVariantList(key) << cargoName_->text() << cargoRemark_->text());
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
        return;
    }
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    try {
        // Only the cargo list is refreshed; the selected bay and its boxes stay as they were.
        listCargo();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

void TAJHWForm::deleteCargo() {
    if (selectedCargo_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择要删除的货位信息"));
        return;
    }
    try {
        // The five-part key: the warehouse, the selected bay and the selected position.
        c_.exec(QStringLiteral("DELETE FROM tz_huowei WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? AND ajbh = ? "
                               "AND hwbh = ?"),
                warehouseKey() << selectedBay_ << selectedCargo_);
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
        return;
    }
    // Clears selectedCargo_ so that a second delete is refused until a position is selected again.
    clearCargoBoxes();
    try {
        listCargo();
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

void TAJHWForm::done(int result) {
    // Emitted before the connection closes and the dialog ends.
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
