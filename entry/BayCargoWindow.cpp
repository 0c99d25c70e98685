#include "entry/BayCargoWindow.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QHelpEvent>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include "entry/ConfirmDelete.h"
#include "entry/FacilityDelete.h"
#include "facilities/Store.h"
#include "survey/BayCargoChecks.h"
#include "survey/DateText.h"
#include "widgets/CheckRunner.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "widgets/PhotoPicker.h"
#include "widgets/TextTableModel.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");

// The list columns holding the codes the buttons act on.
constexpr int kBayCodeColumn = 2;
constexpr int kCargoCodeColumn = 3;

QString col(const char* name) { return QString::fromLatin1(name); }

// How a list column takes its width: a code as wide as its heading, a
// name sharing what is left with the remark; the remark, last, takes the
// rest and elides what does not fit (its whole text shows as a tooltip).
enum class Width { Hidden, Code, Name, Rest };

struct GridColumn {
    const char* heading;
    Width width;
};

// Column 0 of both lists is the engine's row number, carried but not shown.
const QList<GridColumn> kBayColumns = {
    {"ID", Width::Hidden}, {"廒间名称", Width::Name}, {"廒间编号", Width::Code}, {"备注", Width::Rest}};
const QList<GridColumn> kCargoColumns = {{"ID", Width::Hidden},
                                         {"廒间编号", Width::Code},
                                         {"货位名称", Width::Name},
                                         {"货位编号", Width::Code},
                                         {"备注", Width::Rest}};

// Shows the whole text of a cell the list elides, when the mouse rests on it.
class ElidedTips : public QObject {
  public:
    explicit ElidedTips(QTableView* list) : QObject(list), list_(list) { list->viewport()->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip)
            return QObject::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = list_->indexAt(help->pos());
        const QString text = index.data().toString();
        const int room = list_->visualRect(index).width() - 8;
        if (index.isValid() && list_->fontMetrics().horizontalAdvance(text) > room)
            QToolTip::showText(help->globalPos(), text, list_->viewport());
        else
            QToolTip::hideText();
        return true;
    }

  private:
    QTableView* list_;
};

QTableView* grid(const char* name, widgets::TextTableModel* rows, const QList<GridColumn>& columns, QWidget* parent) {
    auto* t = new QTableView(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setModel(rows);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    // Every column in view on a 1366 x 768 screen: no sideways scrolling.
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setWordWrap(false);
    t->setTextElideMode(Qt::ElideRight);
    QHeaderView* header = t->horizontalHeader();
    header->setMinimumSectionSize(40);
    for (int column = 0; column < columns.size(); ++column) {
        const QString heading = QString::fromUtf8(columns.at(column).heading);
        switch (columns.at(column).width) {
            case Width::Hidden:
                t->setColumnHidden(column, true);
                break;
            case Width::Code:
                header->setSectionResizeMode(column, QHeaderView::Fixed);
                t->setColumnWidth(column, header->fontMetrics().horizontalAdvance(heading) + 24);
                break;
            case Width::Name:
                header->setSectionResizeMode(column, QHeaderView::Stretch);
                break;
            case Width::Rest:
                header->setSectionResizeMode(column, QHeaderView::Stretch);
                break;
        }
    }
    new ElidedTips(t);
    return t;
}

widgets::TextTableModel* rowsOf(const QList<GridColumn>& columns, QObject* parent) {
    QStringList headings;
    for (const GridColumn& c : columns)
        headings << QString::fromUtf8(c.heading);
    return new widgets::TextTableModel(headings, parent);
}

// Highlights the row whose `codeColumn` holds `code`, or no row when `code`
// is empty or not listed; true when a row was found. Set by the window, not
// chosen by the clerk, so the window does not follow it (`quiet`).
bool highlight(QTableView* t, const widgets::TextTableModel* rows, int codeColumn, const QString& code, bool& quiet) {
    const QScopedValueRollback<bool> setByWindow(quiet, true);
    const int row = code.isEmpty() ? -1 : rows->findRow(codeColumn, code);
    if (row >= 0) {
        t->setCurrentIndex(rows->index(row, 1));
        return true;
    }
    t->setCurrentIndex(QModelIndex());
    t->clearSelection();
    return false;
}

// The row the clerk highlighted, or -1.
int highlightedRow(const QTableView* t) {
    const QModelIndexList selected = t->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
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
PanelButtons layOutPanel(QGroupBox* panel, QTableView* list, widgets::FieldView& boxes, const char* saveCaption,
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

// Saves one row through the store (which stamps the change time of a stored
// row and gives a new bay its first cargo position). A failure is shown and
// nothing is written; true when saved. Bays and cargo positions keep no
// photos, so nothing can follow the commit.
bool saveRow(QWidget* parent, db::Connection& c, const QString& table, const survey::Values& values) {
    try {
        facilities::Store store(c, widgets::photoSettings());
        (void)store.save({table, values, {}});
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
    bayRows_ = rowsOf(kBayColumns, this);
    bays_ = grid("BayGrid", bayRows_, kBayColumns, bayPanel);
    const PanelButtons bayButtons = layOutPanel(bayPanel, bays_, bayFields_, "保存廒间信息", "删除廒间信息");

    auto* cargoPanel = new QGroupBox(QStringLiteral("货位信息一览"), this);
    cargoRows_ = rowsOf(kCargoColumns, this);
    cargo_ = grid("CargoGrid", cargoRows_, kCargoColumns, cargoPanel);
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
    connect(bays_, &QTableView::clicked, this, [this](const QModelIndex& index) { bayClicked(index.row()); });
    connect(cargo_, &QTableView::clicked, this, [this](const QModelIndex& index) { cargoClicked(index.row()); });
    connect(bays_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { followHighlight(bays_, bayRows_, kBayCodeColumn, selectedBay_, &BayCargoWindow::bayClicked); });
    connect(cargo_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        followHighlight(cargo_, cargoRows_, kCargoCodeColumn, selectedCargo_, &BayCargoWindow::cargoClicked);
    });

    if (e_.isEmpty() || k_.isEmpty() || b_.isEmpty())
        return;
    try {
        listBays();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
        return;
    }
    if (bayRows_->rowCount() > 0)
        bayClicked(0);
}

void BayCargoWindow::followHighlight(QTableView* list, const widgets::TextTableModel* rows, int codeColumn,
                                     const QString& chosen, void (BayCargoWindow::*choose)(int)) {
    if (highlighting_)
        return;
    const int row = highlightedRow(list);
    if (row < 0)
        highlight(list, rows, codeColumn, chosen, highlighting_);
    else if (rows->text(row, codeColumn) != chosen)
        (this->*choose)(row);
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
    db::Statement rows = c_.prepare(
        QStringLiteral("SELECT ID, ajmc, ajbh, remark FROM tz_aojian WHERE qyzzjgdm = ? AND kdbm = ? AND cfbm = ? "
                       "ORDER BY ajbh"));
    rows.bindAll({e_, k_, b_});
    fill(bays_, bayRows_, rows);
    if (!highlight(bays_, bayRows_, kBayCodeColumn, selectedBay_, highlighting_))
        selectedBay_.clear();
}

void BayCargoWindow::listCargo() {
    db::Statement rows =
        c_.prepare(QStringLiteral("SELECT ID, ajbh, hwmc, hwbh, remark FROM tz_huowei WHERE qyzzjgdm = ? AND kdbm = ? "
                                  "AND cfbm = ? AND ajbh = ? ORDER BY hwbh"));
    rows.bindAll({e_, k_, b_, selectedBay_});
    fill(cargo_, cargoRows_, rows);
    if (!highlight(cargo_, cargoRows_, kCargoCodeColumn, selectedCargo_, highlighting_))
        selectedCargo_.clear();
}

void BayCargoWindow::fill(QTableView* list, widgets::TextTableModel* rows, db::Statement& statement) {
    // The rows in place of what was listed, nothing highlighted; the window
    // does not follow it, since no one chose a row.
    const QScopedValueRollback<bool> setByWindow(highlighting_, true);
    rows->fill(statement);
    list->setCurrentIndex(QModelIndex());
    list->clearSelection();
}

void BayCargoWindow::showBay(int row) {
    selectedBay_ = bayRows_->text(row, kBayCodeColumn);
    bayFields_.setText(col("ajmc"), bayRows_->text(row, 1));
    bayFields_.setText(col("ajbh"), selectedBay_);
    bayFields_.setText(col("remark"), bayRows_->text(row, 3));
    highlight(bays_, bayRows_, kBayCodeColumn, selectedBay_, highlighting_);
}

void BayCargoWindow::showCargo(int row) {
    selectedCargo_ = cargoRows_->text(row, kCargoCodeColumn);
    cargoFields_.setText(col("hwmc"), cargoRows_->text(row, 2));
    cargoFields_.setText(col("hwbh"), selectedCargo_);
    cargoFields_.setText(col("remark"), cargoRows_->text(row, 4));
    highlight(cargo_, cargoRows_, kCargoCodeColumn, selectedCargo_, highlighting_);
}

void BayCargoWindow::clearBay() {
    selectedBay_.clear();
    bayFields_.reset();
    highlight(bays_, bayRows_, kBayCodeColumn, selectedBay_, highlighting_);
}

void BayCargoWindow::clearCargo() {
    selectedCargo_.clear();
    cargoFields_.reset();
    highlight(cargo_, cargoRows_, kCargoCodeColumn, selectedCargo_, highlighting_);
}

void BayCargoWindow::bayClicked(int row) {
    if (row < 0 || row >= bayRows_->rowCount())
        return;
    showBay(row);
    try {
        listCargo();
        if (cargoRows_->rowCount() > 0)
            showCargo(0);
        else
            clearCargo();
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void BayCargoWindow::cargoClicked(int row) {
    if (row >= 0 && row < cargoRows_->rowCount())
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
    if (!saveRow(this, c_, col("tz_aojian"), bay))
        return;
    widgets::Messages::warning(this, kAsk, QStringLiteral("数据保存成功！"));
    // The saved bay is chosen, shown in the boxes and highlighted, with its
    // cargo positions and the first of them chosen.
    try {
        listBays();
        const int row = bayRows_->findRow(kBayCodeColumn, code);
        if (row >= 0)
            bayClicked(row);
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
    // The saved cargo position is chosen, shown and highlighted.
    try {
        listCargo();
        const int row = cargoRows_->findRow(kCargoCodeColumn, cargo.value(col("hwbh")).toString());
        if (row >= 0)
            showCargo(row);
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
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
