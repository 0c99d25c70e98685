#include "entry/BayCargoWindow.h"

#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include "entry/ConfirmDelete.h"
#include "entry/FacilityDelete.h"
#include "entry/QueryList.h"
#include "facilities/Store.h"
#include "survey/BayCargoChecks.h"
#include "survey/DateText.h"
#include "widgets/CheckRunner.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");

// The list columns holding the codes the buttons act on.
constexpr int kBayCodeColumn = 2;
constexpr int kCargoCodeColumn = 3;

QString col(const char* name) { return QString::fromLatin1(name); }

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

// The rows in place of what was listed, nothing highlighted; the list says
// nothing of it, since no one chose a row.
void fill(QTableWidget* t, const QList<db::Row>& rows, const QList<GridColumn>& columns) {
    const QSignalBlocker quiet(t);
    showRows(t, rows, int(columns.size()));
    for (int column = 0; column < columns.size(); ++column) {
        t->setHorizontalHeaderItem(column, new QTableWidgetItem(QString::fromUtf8(columns.at(column).heading)));
        t->setColumnWidth(column, columns.at(column).width);
    }
    t->setColumnHidden(0, true);  // the engine's row number
    t->setCurrentCell(-1, -1);
    t->clearSelection();
}

// Highlights the row whose `codeColumn` holds `code`, or no row when `code`
// is empty or not listed; true when a row was found. Set by the window, not
// chosen by the clerk, so the list says nothing of it.
bool highlight(QTableWidget* t, int codeColumn, const QString& code) {
    const QSignalBlocker quiet(t);
    if (!code.isEmpty())
        for (int row = 0; row < t->rowCount(); ++row)
            if (cellText(t, row, codeColumn) == code) {
                t->setCurrentCell(row, 1);
                return true;
            }
    t->setCurrentCell(-1, -1);
    t->clearSelection();
    return false;
}

// The row the clerk highlighted, or -1.
int highlightedRow(const QTableWidget* t) {
    const QList<QTableWidgetItem*> items = t->selectedItems();
    return items.isEmpty() ? -1 : items.first()->row();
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
PanelButtons layOutPanel(QGroupBox* panel, QTableWidget* list, widgets::FieldView& boxes, const char* saveCaption,
                         const char* deleteCaption) {
    QGridLayout* form = boxes.build(panel, 1);
    const PanelButtons made{button(saveCaption, panel), button(deleteCaption, panel)};
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(made.save);
    buttons->addWidget(made.remove);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(list, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    return made;
}

// Saves one row through the store, its change time written only when it
// exists already. A failure is shown and nothing is written; true when saved.
// Bays and cargo positions keep no photos, so nothing can follow the commit.
bool saveRow(QWidget* parent, db::Connection& c, const QString& table, const survey::Values& values,
             const QList<facilities::RowChange>& whenNew = {}) {
    try {
        facilities::Store store(c, widgets::photoSettings());
        (void)store.save(
            {table, values, {{col("xgsj"), survey::dateTimeText(QDateTime::currentDateTime())}}, {}, whenNew});
        return true;
    } catch (const errors::Error& e) {
        widgets::showFailure(parent, e);
        return false;
    }
}

}  // namespace

BayCargoWindow::BayCargoWindow(const QString& qyzzjgdm, const QString& kdbm, const QString& cfbm, QWidget* parent)
    : QDialog(parent),
      e_(qyzzjgdm),
      k_(kdbm),
      b_(cfbm),
      bayFields_(survey::table(col("tz_aojian")),
                 {{"ajmc"}, {"ajbh"}, {"remark", nullptr, widgets::Control::Auto, "ajremark"}}),
      cargoFields_(survey::table(col("tz_huowei")),
                   {{"hwmc"}, {"hwbh"}, {"remark", nullptr, widgets::Control::Auto, "hwremark"}}) {
    setWindowTitle(QStringLiteral("廒间货位"));
    setObjectName(QStringLiteral("AJHWForm"));

    auto* bayPanel = new QGroupBox(QStringLiteral("廒间信息一览"), this);
    bays_ = grid("BayGrid", bayPanel);
    const PanelButtons bayButtons = layOutPanel(bayPanel, bays_, bayFields_, "保存廒间信息", "删除廒间信息");

    auto* cargoPanel = new QGroupBox(QStringLiteral("货位信息一览"), this);
    cargo_ = grid("CargoGrid", cargoPanel);
    const PanelButtons cargoButtons = layOutPanel(cargoPanel, cargo_, cargoFields_, "保存货位信息", "删除货位信息");

    auto* back = button("返回", this);
    auto* panels = new QHBoxLayout;
    panels->addWidget(bayPanel);
    panels->addWidget(cargoPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels, 1);
    layout->addWidget(back, 0, Qt::AlignRight);
    resize(900, 500);

    connect(bayButtons.save, &QPushButton::clicked, this, &BayCargoWindow::saveBay);
    connect(bayButtons.remove, &QPushButton::clicked, this, &BayCargoWindow::deleteBay);
    connect(cargoButtons.save, &QPushButton::clicked, this, &BayCargoWindow::saveCargo);
    connect(cargoButtons.remove, &QPushButton::clicked, this, &BayCargoWindow::deleteCargo);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    // A click shows the row, also the one shown already (back to what is
    // stored). The arrow keys move the highlight without a click: the row
    // they reach becomes the chosen one too, and a Ctrl+click that takes the
    // highlight away leaves it on the chosen row, so the two never part.
    connect(bays_, &QTableWidget::cellClicked, this, [this](int row, int) { bayClicked(row); });
    connect(cargo_, &QTableWidget::cellClicked, this, [this](int row, int) { cargoClicked(row); });
    connect(bays_, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = highlightedRow(bays_);
        if (row < 0)
            highlight(bays_, kBayCodeColumn, selectedBay_);
        else if (cellText(bays_, row, kBayCodeColumn) != selectedBay_)
            bayClicked(row);
    });
    connect(cargo_, &QTableWidget::itemSelectionChanged, this, [this] {
        const int row = highlightedRow(cargo_);
        if (row < 0)
            highlight(cargo_, kCargoCodeColumn, selectedCargo_);
        else if (cellText(cargo_, row, kCargoCodeColumn) != selectedCargo_)
            cargoClicked(row);
    });

    if (e_.isEmpty() || k_.isEmpty() || b_.isEmpty())
        return;
    try {
        listBays();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
        return;
    }
    if (bays_->rowCount() > 0)
        bayClicked(0);
}

survey::Values BayCargoWindow::warehouseKey() const {
    return {{col("qyzzjgdm"), e_}, {col("kdbm"), k_}, {col("cfbm"), b_}};
}

survey::Values BayCargoWindow::bayKey(const QString& ajbh) const {
    survey::Values key = warehouseKey();
    key.insert(col("ajbh"), ajbh);
    return key;
}

survey::Values BayCargoWindow::cargoKey(const QString& ajbh, const QString& hwbh) const {
    survey::Values key = bayKey(ajbh);
    key.insert(col("hwbh"), hwbh);
    return key;
}

void BayCargoWindow::listBays() {
    fill(bays_,
         c_.query(QStringLiteral("SELECT ID, ajmc, ajbh, remark FROM tz_aojian WHERE qyzzjgdm = ? AND kdbm = ? "
                                 "AND cfbm = ? ORDER BY ajbh"),
                  {e_, k_, b_}),
         {{"ID", 0}, {"廒间名称", 100}, {"廒间编号", 150}, {"备注", 150}});
    if (!highlight(bays_, kBayCodeColumn, selectedBay_))
        selectedBay_.clear();
}

void BayCargoWindow::listCargo() {
    fill(cargo_,
         c_.query(QStringLiteral("SELECT ID, ajbh, hwmc, hwbh, remark FROM tz_huowei WHERE qyzzjgdm = ? AND kdbm = ? "
                                 "AND cfbm = ? AND ajbh = ? ORDER BY hwbh"),
                  {e_, k_, b_, selectedBay_}),
         {{"ID", 0}, {"廒间编号", 100}, {"货位名称", 100}, {"货位编号", 150}, {"备注", 150}});
    if (!highlight(cargo_, kCargoCodeColumn, selectedCargo_))
        selectedCargo_.clear();
}

void BayCargoWindow::showBay(int row) {
    selectedBay_ = cellText(bays_, row, kBayCodeColumn);
    bayFields_.setText(col("ajmc"), cellText(bays_, row, 1));
    bayFields_.setText(col("ajbh"), selectedBay_);
    bayFields_.setText(col("remark"), cellText(bays_, row, 3));
    highlight(bays_, kBayCodeColumn, selectedBay_);
}

void BayCargoWindow::showCargo(int row) {
    selectedCargo_ = cellText(cargo_, row, kCargoCodeColumn);
    cargoFields_.setText(col("hwmc"), cellText(cargo_, row, 2));
    cargoFields_.setText(col("hwbh"), selectedCargo_);
    cargoFields_.setText(col("remark"), cellText(cargo_, row, 4));
    highlight(cargo_, kCargoCodeColumn, selectedCargo_);
}

void BayCargoWindow::clearBay() {
    selectedBay_.clear();
    bayFields_.reset();
    highlight(bays_, kBayCodeColumn, selectedBay_);
}

void BayCargoWindow::clearCargo() {
    selectedCargo_.clear();
    cargoFields_.reset();
    highlight(cargo_, kCargoCodeColumn, selectedCargo_);
}

void BayCargoWindow::bayClicked(int row) {
    if (row < 0 || row >= bays_->rowCount())
        return;
    showBay(row);
    try {
        listCargo();
        if (cargo_->rowCount() > 0)
            showCargo(0);
        else
            clearCargo();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void BayCargoWindow::cargoClicked(int row) {
    if (row >= 0 && row < cargo_->rowCount())
        showCargo(row);
}

void BayCargoWindow::saveBay() {
    const survey::Values typed = bayFields_.values();
    if (!widgets::runChecks(this, survey::bayChecks(), typed, bayFields_))
        return;
    const QString code = survey::trimmed(typed, col("ajbh"));
    survey::Values bay = bayKey(code);
    bay.insert(col("ajmc"), typed.value(col("ajmc")));
    bay.insert(col("remark"), typed.value(col("remark")));
    // Every bay has at least its first cargo position, named like the bay.
    survey::Values cargoOne = cargoKey(code, QStringLiteral("01"));
    cargoOne.insert(col("hwmc"), typed.value(col("ajmc")));
    if (!saveRow(this, c_, col("tz_aojian"), bay, {{col("tz_huowei"), cargoOne, {}, {}, {}}}))
        return;
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    // The first bay is shown again, with its cargo positions and none chosen.
    try {
        clearCargo();
        listBays();
        if (bays_->rowCount() > 0)
            showBay(0);
        else
            clearBay();
        listCargo();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void BayCargoWindow::deleteBay() {
    if (selectedBay_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择要删除的廒间信息"));
        return;
    }
    if (!confirmDelete(this, selectedBay_, {QStringLiteral("请确认是否删除廒间信息和附带的货位信息，编号为：")}))
        return;
    // The store takes the bay's cargo positions along, in one transaction.
    if (!deleteFacility(this, c_, col("tz_aojian"), bayKey(selectedBay_)))
        return;
    clearBay();
    clearCargo();
    try {
        listBays();
        listCargo();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void BayCargoWindow::saveCargo() {
    survey::Values typed = cargoFields_.values();
    typed.insert(col("ajbh"), selectedBay_);
    if (!widgets::runChecks(this, survey::cargoPositionChecks(), typed, cargoFields_))
        return;
    survey::Values cargo = cargoKey(selectedBay_, survey::trimmed(typed, col("hwbh")));
    cargo.insert(col("hwmc"), typed.value(col("hwmc")));
    cargo.insert(col("remark"), typed.value(col("remark")));
    if (!saveRow(this, c_, col("tz_huowei"), cargo))
        return;
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    try {
        listCargo();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void BayCargoWindow::deleteCargo() {
    if (selectedCargo_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择要删除的货位信息"));
        return;
    }
    if (!confirmDelete(this, selectedCargo_, {QStringLiteral("请确认是否删除货位信息，编号为：")}))
        return;
    if (!deleteFacility(this, c_, col("tz_huowei"), cargoKey(selectedBay_, selectedCargo_)))
        return;
    clearCargo();
    try {
        listCargo();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void BayCargoWindow::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
