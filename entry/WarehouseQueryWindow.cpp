#include "entry/WarehouseQueryWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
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
const QString kError = QStringLiteral("错误");
const QString kUploaded = QStringLiteral("已上传图片");
const QString kNotUploaded = QStringLiteral("未上传图片");

struct ListColumn {
    const char* select;
    const char* heading;
    int width;
};

const ListColumn kColumns[] = {
    {"kd.kdmc", "库区名称", 200},   {"cf.cfbm", "仓房编号", 100},     {"cf.cfmc", "仓房名称", 100},
    {"cf.cflxmc", "仓房类型", 100}, {"cf.cfsyqkmc", "使用情况", 100}, {"cf.cfztmc", "仓房状态", 100},
    {"cf.shjcr", "实际仓容", 100},  {"cf.cfzppath", "仓房照片", 100}, {"kd.xzqhdm", "xzqhdm", 0},
};

QString listSelect() {
    QStringList names;
    for (const ListColumn& c : kColumns)
        names << QString::fromLatin1(c.select);
    return QStringLiteral(
               "SELECT %1 FROM tz_cangfang AS cf LEFT JOIN tz_kudian AS kd "
               "ON cf.qyzzjgdm = kd.qyzzjgdm AND cf.kdbm = kd.kdbm "
               "WHERE cf.qyzzjgdm = ? AND cf.kdbm = ?")
        .arg(names.join(QLatin1Char(',')));
}

}  // namespace

WarehouseQueryWindow::WarehouseQueryWindow(const StorageAreaRef& area, QWidget* parent) : QDialog(parent), area_(area) {
    setWindowTitle(QStringLiteral("仓房信息查询"));
    setObjectName(QStringLiteral("CFForm"));
    QToolBar* toolBar = tools_.build(this, {{"添加"}, {"修改"}, {"删除"}, {"返回"}});
    connect(action(QStringLiteral("添加")), &QAction::triggered, this, &WarehouseQueryWindow::addWarehouse);
    connect(action(QStringLiteral("修改")), &QAction::triggered, this, &WarehouseQueryWindow::editWarehouse);
    connect(action(QStringLiteral("删除")), &QAction::triggered, this, &WarehouseQueryWindow::deleteWarehouse);
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, &QDialog::reject);

    auto* filters = new QGroupBox(QStringLiteral("仓房信息查询"), this);
    auto* grid = new QGridLayout(filters);
    codeFilter_ = filterEdit(QStringLiteral("CodeFilter"), filters);
    nameFilter_ = filterEdit(QStringLiteral("NameFilter"), filters);
    typeFilter_ = filterCombo(QStringLiteral("TypeFilter"), filters);
    useFilter_ = filterCombo(QStringLiteral("UseFilter"), filters);
    statusFilter_ = filterCombo(QStringLiteral("StatusFilter"), filters);
    photoFilter_ = photoFilterCombo(QStringLiteral("PhotoFilter"), kUploaded, kNotUploaded, filters);
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("仓房编号："), codeFilter_},   {QStringLiteral("仓房名称："), nameFilter_},
        {QStringLiteral("仓房类型："), typeFilter_},   {QStringLiteral("使用情况："), useFilter_},
        {QStringLiteral("仓房状态："), statusFilter_}, {QStringLiteral("仓房照片："), photoFilter_},
    };
    layOutFilters(grid, fields, filters);
    auto* searchButton = filterButton(QStringLiteral("查询"), QStringLiteral("SearchButton"), filters);
    grid->addWidget(searchButton, 0, 6);
    connect(searchButton, &QPushButton::clicked, this, &WarehouseQueryWindow::search);
    // Enter in a filter field runs the query.
    for (QLineEdit* edit :
         {codeFilter_, nameFilter_, typeFilter_->lineEdit(), useFilter_->lineEdit(), statusFilter_->lineEdit()})
        connect(edit, &QLineEdit::returnPressed, this, &WarehouseQueryWindow::search);

    list_ = new QTableWidget(this);
    setUpList(list_);
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { selected_ = cellText(list_, row, 1); });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        selected_ = cellText(list_, row, 1);
        editWarehouse();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(filters);
    layout->addWidget(list_, 1);
    resize(1000, 600);

    try {
        CodeList::load(c_, QStringLiteral("dm_cflx"), QStringLiteral("TAB")).fill(typeFilter_);
        CodeList::load(c_, QStringLiteral("dm_cfsyqk")).fill(useFilter_);
        CodeList::load(c_, QStringLiteral("dm_cfzt")).fill(statusFilter_);
        openList(QString(), {});
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

QAction* WarehouseQueryWindow::action(const QString& caption) const { return tools_.action(caption); }

void WarehouseQueryWindow::openList(const QString& where, const QVariantList& params) {
    const QList<db::Row> rows =
        c_.query(listSelect() + where + QStringLiteral(" ORDER BY cf.qyzzjgdm, cf.kdbm, cf.cfbm"),
                 QVariantList{area_.qyzzjgdm, area_.kdbm} + params);
    where_ = where;
    whereParams_ = params;
    const int columns = int(std::size(kColumns));
    showRows(list_, rows, columns);
    for (int col = 0; col < columns; ++col) {
        list_->setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromUtf8(kColumns[col].heading)));
        list_->setColumnWidth(col, kColumns[col].width);
    }
    list_->setColumnHidden(columns - 1, true);
    if (!rows.isEmpty())
        list_->setCurrentCell(0, 1);
    selected_ = rows.isEmpty() ? QString() : rows.first().text(1);
}

void WarehouseQueryWindow::refreshList() {
    try {
        openList(where_, whereParams_);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void WarehouseQueryWindow::search() {
    // A warehouse whose type, use or state was never written still shows
    // while those boxes are empty.
    ListFilter filter;
    filter.contains("cf.cfbm", codeFilter_->text(), true);
    filter.contains("cf.cfmc", nameFilter_->text(), true);
    filter.contains("cf.cflxmc", typeFilter_->currentText(), true);
    filter.contains("cf.cfsyqkmc", useFilter_->currentText(), true);
    filter.contains("cf.cfztmc", statusFilter_->currentText(), true);
    filter.photo("cf.cfzppath", photoFilter_->currentText(), kUploaded, kNotUploaded);
    const QString& where = filter.where;
    const QVariantList& params = filter.params;
    try {
        openList(where, params);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void WarehouseQueryWindow::openEditor(const QString& cfbm) {
    auto* editor = new WarehouseEditor(area_, cfbm, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &WarehouseEditor::saved, this, [this] {
        refreshList();
        emit totalsChanged();
    });
    connect(editor, &WarehouseEditor::closed, this, &WarehouseQueryWindow::refreshList);
    editor_ = editor;
    editor->open();
}

void WarehouseQueryWindow::addWarehouse() { openEditor(QString()); }

void WarehouseQueryWindow::editWarehouse() {
    if (selected_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择仓房！"));
        return;
    }
    openEditor(selected_);
}

void WarehouseQueryWindow::deleteWarehouse() {
    const QString code = selected_;
    if (!confirmDelete(this, code,
                       {QStringLiteral("请确认是否删除仓房信息和附带的廒间、货位信息，编号为："),
                        QStringLiteral("请再次确认是否删除仓房信息和附带的廒间、货位信息，编号为：")}))
        return;
    if (!deleteFacility(this, c_, QStringLiteral("tz_cangfang"),
                        {{QStringLiteral("qyzzjgdm"), area_.qyzzjgdm},
                         {QStringLiteral("kdbm"), area_.kdbm},
                         {QStringLiteral("cfbm"), code}}))
        return;
    emit totalsChanged();
    refreshList();
}

void WarehouseQueryWindow::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
