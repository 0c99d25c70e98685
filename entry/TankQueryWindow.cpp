#include "entry/TankQueryWindow.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "entry/CodeList.h"
#include "entry/ConfirmDelete.h"
#include "entry/ListFilters.h"
#include "entry/QueryList.h"
#include "entry/FacilityDelete.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");
const QString kUploaded = QStringLiteral("已上传图片");
const QString kNotUploaded = QStringLiteral("未上传图片");

struct ListColumn {
    const char* heading;
    int width;
};

// The county code travels in a ninth column the clerk does not see.
const ListColumn kColumns[] = {
    {"库区名称", 200}, {"油罐编号", 100}, {"油罐名称", 100}, {"油罐规格", 100}, {"使用情况", 100},
    {"油罐状态", 100}, {"实际罐容", 100}, {"油罐照片", 100}, {"", 0},
};
constexpr int kColumnCount = int(std::size(kColumns));

const QString kSelect = QStringLiteral(
    "SELECT kd.kdmc, yg.ygbm, yg.ygmc, yg.ygggmc, yg.ygsyqkmc, yg.ygztmc, yg.shjgr, yg.ygzppath, kd.xzqhdm "
    "FROM tz_youguan AS yg LEFT JOIN tz_kudian AS kd ON yg.qyzzjgdm = kd.qyzzjgdm AND kd.kdbm = yg.kdbm "
    "WHERE kd.qyzzjgdm = ? AND kd.kdbm = ?");
const QString kOrder = QStringLiteral(" ORDER BY yg.qyzzjgdm, yg.kdbm, yg.ygbm");

}  // namespace

TankQueryWindow::TankQueryWindow(const StorageAreaRef& area, QWidget* parent) : QDialog(parent), area_(area) {
    setWindowTitle(QStringLiteral("油罐信息查询"));
    setObjectName(QStringLiteral("YGForm"));

    auto* filters = new QGroupBox(QStringLiteral("油罐信息查询"), this);
    buildFilters(filters);

    list_ = new QTableWidget(this);
    setUpList(list_);
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { selected_ = cellText(list_, row, 1); });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { editTank(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(list_, 1);
    resize(1000, 560);

    try {
        CodeList::load(c_, QStringLiteral("dm_yggg")).fill(sizeFilter_);
        CodeList::load(c_, QStringLiteral("dm_ygsyqk")).fill(useFilter_);
        CodeList::load(c_, QStringLiteral("dm_ygzt")).fill(stateFilter_);
        openList(QString(), {});
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void TankQueryWindow::buildFilters(QWidget* parent) {
    auto* grid = new QGridLayout(parent);
    // Each filter is made beside its caption, in the order Tab goes through them.
    filters_ = {
        {QStringLiteral("油罐编号："), numberFilter_ = filterEdit(QStringLiteral("NumberFilter"), parent)},
        {QStringLiteral("油罐名称："), nameFilter_ = filterEdit(QStringLiteral("NameFilter"), parent)},
        {QStringLiteral("油罐规格："), sizeFilter_ = filterCombo(QStringLiteral("SizeFilter"), parent)},
        {QStringLiteral("使用情况："), useFilter_ = filterCombo(QStringLiteral("UseFilter"), parent)},
        {QStringLiteral("油罐状态："), stateFilter_ = filterCombo(QStringLiteral("StateFilter"), parent)},
        {QStringLiteral("油罐照片："),
         photoFilter_ = photoFilterCombo(QStringLiteral("PhotoFilter"), kUploaded, kNotUploaded, parent)},
    };
    layOutFilters(grid, filters_, parent);
    // Enter in a filter runs the query, as in every query window.
    for (QLineEdit* edit :
         {numberFilter_, nameFilter_, sizeFilter_->lineEdit(), useFilter_->lineEdit(), stateFilter_->lineEdit()})
        connect(edit, &QLineEdit::returnPressed, this, &TankQueryWindow::search);

    auto* row = new QHBoxLayout;
    const struct {
        const char* caption;
        const char* name;
        void (TankQueryWindow::*slot)();
    } buttons[] = {
        {"查询", "SearchButton", &TankQueryWindow::search},
        {"添加", "AddButton", &TankQueryWindow::addTank},
        {"修改", "EditButton", &TankQueryWindow::editTank},
        {"删除", "DeleteButton", &TankQueryWindow::deleteTank},
        {"返回", "BackButton", nullptr},
    };
    for (const auto& b : buttons) {
        QPushButton* button = filterButton(QString::fromUtf8(b.caption), QString::fromLatin1(b.name), parent);
        if (b.slot)
            connect(button, &QPushButton::clicked, this, b.slot);
        else
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
        row->addWidget(button);
        buttons_ << button;
    }
    row->addStretch();
    grid->addLayout(row, 2, 0, 1, 6);
}

QPushButton* TankQueryWindow::button(const QString& caption) const {
    for (QPushButton* b : buttons_)
        if (b->text() == caption)
            return b;
    return nullptr;
}

QWidget* TankQueryWindow::filter(const QString& caption) const {
    for (const auto& f : filters_)
        if (f.first == caption)
            return f.second;
    return nullptr;
}

void TankQueryWindow::openList(const QString& where, const QVariantList& params) {
    const QList<db::Row> rows = c_.query(kSelect + where + kOrder, QVariantList{area_.qyzzjgdm, area_.kdbm} + params);
    where_ = where;
    whereParams_ = params;
    showRows(list_, rows, kColumnCount);
    for (int col = 0; col < kColumnCount; ++col) {
        list_->setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromUtf8(kColumns[col].heading)));
        list_->setColumnWidth(col, kColumns[col].width);
    }
    list_->setColumnHidden(kColumnCount - 1, true);
    if (!rows.isEmpty())
        list_->setCurrentCell(0, 0);
    selected_ = rows.isEmpty() ? QString() : rows.first().text(1);
}

void TankQueryWindow::refreshList() {
    try {
        openList(where_, whereParams_);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void TankQueryWindow::search() {
    ListFilter filter;
    filter.contains("yg.ygbm", numberFilter_->text());
    filter.contains("yg.ygmc", nameFilter_->text());
    filter.contains("yg.ygggmc", sizeFilter_->currentText());
    filter.contains("yg.ygsyqkmc", useFilter_->currentText());
    filter.contains("yg.ygztmc", stateFilter_->currentText());
    filter.photo("yg.ygzppath", photoFilter_->currentText(), kUploaded, kNotUploaded);
    const QString& where = filter.where;
    const QVariantList& params = filter.params;
    try {
        openList(where, params);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void TankQueryWindow::openEditor(const QString& ygbm) {
    auto* editor = new TankEditor(area_, ygbm, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &TankEditor::saved, this, &TankQueryWindow::tankSaved);
    editor_ = editor;
    editor->open();
}

void TankQueryWindow::tankSaved() {
    refreshList();
    emit totalsChanged();
}

void TankQueryWindow::addTank() { openEditor(QString()); }

void TankQueryWindow::editTank() {
    if (selected_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择油罐！"));
        return;
    }
    openEditor(selected_);
}

void TankQueryWindow::deleteTank() {
    if (!confirmDelete(this, selected_, {QStringLiteral("请确认是否删除油罐信息，编号为：")}))
        return;
    if (!deleteFacility(this, c_, QStringLiteral("tz_youguan"),
                        {{QStringLiteral("qyzzjgdm"), area_.qyzzjgdm},
                         {QStringLiteral("kdbm"), area_.kdbm},
                         {QStringLiteral("ygbm"), selected_}})) {
        refreshList();
        return;
    }
    refreshList();
    emit totalsChanged();
}

void TankQueryWindow::done(int result) {
    c_.close();
    emit closed();
    QDialog::done(result);
}

}  // namespace entry
