#include "entry/StorageAreaQueryWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "entry/CustomCondition.h"
#include "entry/ConfirmDelete.h"
#include "entry/ListFilters.h"
#include "entry/QueryList.h"
#include "entry/SearchCondition.h"
#include "entry/CustomSearchDialog.h"
#include "entry/FacilityDelete.h"
#include "settings/Glob.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");
const QString kError = QStringLiteral("错误");
const QString kUploaded = QStringLiteral("已上传");
const QString kNotUploaded = QStringLiteral("未上传");

struct ListColumn {
    const char* column;
    int width;
    const char* heading;
};

const ListColumn kColumns[] = {
    {"kdmc", 200, "库区名称"}, {"qyzzjgdm", 100, "组织机构代码"},   {"kdbm", 100, "库区编码"},
    {"xxdz", 150, "详细地址"}, {"kdsypath", 150, "库区平面示意图"}, {"kdqmpath", 150, "主要出入口照片"},
};
constexpr int kCodeColumn = 2;

QString listSelect() {
    QStringList names;
    for (const ListColumn& c : kColumns)
        names << QString::fromLatin1(c.column);
    return QStringLiteral("SELECT %1 FROM tz_kudian WHERE qyzzjgdm = ?").arg(names.join(QLatin1Char(',')));
}

}  // namespace

StorageAreaQueryWindow::StorageAreaQueryWindow(const QString& qyzzjgdm, QWidget* parent)
    : QDialog(parent), qyzzjgdm_(qyzzjgdm) {
    setWindowTitle(QStringLiteral("库区信息查询"));
    setObjectName(QStringLiteral("KdForm"));

    QToolBar* toolBar = tools_.build(this, {{"添加"}, {"修改"}, {"删除"}, {"返回"}}, QStringLiteral("工具栏"));
    connect(action(QStringLiteral("添加")), &QAction::triggered, this, &StorageAreaQueryWindow::addStorageArea);
    connect(action(QStringLiteral("修改")), &QAction::triggered, this, &StorageAreaQueryWindow::editStorageArea);
    connect(action(QStringLiteral("删除")), &QAction::triggered, this, &StorageAreaQueryWindow::deleteStorageArea);
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, &QDialog::reject);

    auto* filters = new QGroupBox(QStringLiteral("库区信息查询"), this);
    auto* grid = new QGridLayout(filters);
    codeFilter_ = filterEdit(QStringLiteral("CodeFilter"), filters);
    nameFilter_ = filterEdit(QStringLiteral("NameFilter"), filters);
    addressFilter_ = filterEdit(QStringLiteral("AddressFilter"), filters);
    planFilter_ = photoFilterCombo(QStringLiteral("PlanFilter"), kUploaded, kNotUploaded, filters);
    entranceFilter_ = photoFilterCombo(QStringLiteral("EntranceFilter"), kUploaded, kNotUploaded, filters);
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("库区编码："), codeFilter_},         {QStringLiteral("库区名称："), nameFilter_},
        {QStringLiteral("库区地址："), addressFilter_},      {QStringLiteral("库区平面示意图："), planFilter_},
        {QStringLiteral("主要入口照片："), entranceFilter_},
    };
    layOutFilters(grid, fields, filters);
    // Enter in a filter box runs the query.
    for (QLineEdit* edit : {codeFilter_, nameFilter_, addressFilter_})
        connect(edit, &QLineEdit::returnPressed, this, &StorageAreaQueryWindow::search);
    auto* searchButton = filterButton(QStringLiteral("查询"), QStringLiteral("SearchButton"), filters);
    customButton_ = filterButton(QStringLiteral("自定义查询"), QStringLiteral("CustomSearchButton"), filters);
    grid->addWidget(searchButton, 0, 6);
    grid->addWidget(customButton_, 1, 6);
    connect(searchButton, &QPushButton::clicked, this, &StorageAreaQueryWindow::search);
    connect(customButton_, &QPushButton::clicked, this, &StorageAreaQueryWindow::customSearch);

    list_ = new QTableWidget(this);
    setUpList(list_);
    connect(list_, &QTableWidget::cellClicked, this,
            [this](int row, int) { selected_ = cellText(list_, row, kCodeColumn); });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        selected_ = cellText(list_, row, kCodeColumn);
        editStorageArea();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(filters);
    layout->addWidget(list_, 1);
    resize(1000, 600);

    customButton_->setVisible(settings::glob().config.summaryEdition());
    refreshList();
}

QAction* StorageAreaQueryWindow::action(const QString& caption) const { return tools_.action(caption); }

void StorageAreaQueryWindow::openList(const QString& where, const QVariantList& params) {
    const QList<db::Row> rows = c_.query(listSelect() + where + QStringLiteral(" ORDER BY xzqhdm, qyzzjgdm, kdbm"),
                                         QVariantList{qyzzjgdm_} + params);
    where_ = where;
    whereParams_ = params;
    showRows(list_, rows, int(std::size(kColumns)));
    for (int col = 0; col < int(std::size(kColumns)); ++col) {
        list_->setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromUtf8(kColumns[col].heading)));
        list_->setColumnWidth(col, kColumns[col].width);
    }
    if (!rows.isEmpty())
        list_->setCurrentCell(0, 0);
    selected_ = rows.isEmpty() ? QString() : rows.first().text(kCodeColumn);
}

void StorageAreaQueryWindow::refreshList() {
    try {
        openList(where_, whereParams_);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void StorageAreaQueryWindow::search() {
    ListFilter filter;
    filter.contains("kdbm", codeFilter_->text());
    filter.contains("kdmc", nameFilter_->text());
    filter.contains("xxdz", addressFilter_->text());
    filter.photo("kdsypath", planFilter_->currentText(), kUploaded, kNotUploaded);
    filter.photo("kdqmpath", entranceFilter_->currentText(), kUploaded, kNotUploaded);
    const QString& where = filter.where;
    const QVariantList& params = filter.params;
    try {
        openList(where, params);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void StorageAreaQueryWindow::customSearch() {
    CustomSearchDialog form(QStringLiteral("tz_kudian"), this);
    connect(&form, &CustomSearchDialog::conditionChosen, this, &StorageAreaQueryWindow::applyCondition);
    form.exec();
}

void StorageAreaQueryWindow::applyCondition(const SearchCondition& condition) {
    // In brackets: an "or" of the condition must not reach past this
    // enterprise's own storage areas.
    applyCustomCondition(this, c_, QStringLiteral("tz_kudian"), condition,
                         [this](const QString& sql, const QVariantList& params) {
                             openList(QStringLiteral(" AND (") + sql + QStringLiteral(")"), params);
                         });
}

void StorageAreaQueryWindow::editorChanged() {
    refreshList();
    emit totalsChanged();
}

StorageAreaEditor* StorageAreaQueryWindow::openEditor(const QString& kdbm) {
    auto* editor = new StorageAreaEditor(qyzzjgdm_, kdbm, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(Qt::ApplicationModal);
    connect(editor, &StorageAreaEditor::saved, this, &StorageAreaQueryWindow::editorChanged);
    connect(editor, &StorageAreaEditor::closed, this, &StorageAreaQueryWindow::editorChanged);
    editor_ = editor;
    emit editorOpened(editor);
    editor->show();
    return editor;
}

void StorageAreaQueryWindow::addStorageArea() {
    if (qyzzjgdm_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("企业信息为空，请先添加企业信息或选择已有企业！"));
        return;
    }
    openEditor(QString());
}

void StorageAreaQueryWindow::editStorageArea() {
    if (qyzzjgdm_.isEmpty() || selected_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择已有库区！"));
        return;
    }
    openEditor(selected_);
}

void StorageAreaQueryWindow::deleteStorageArea() {
    const QString code = selected_;
    if (!confirmDelete(
            this, code,
            {QStringLiteral("请确认是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为："),
             QStringLiteral("请再次确认是是否删除该库区信息及其附带的油罐、仓房、廒间、货位信息，编号为：")}))
        return;
    (void)deleteFacility(this, c_, QStringLiteral("tz_kudian"),
                         {{QStringLiteral("qyzzjgdm"), qyzzjgdm_}, {QStringLiteral("kdbm"), code}});
    refreshList();
    emit totalsChanged();
}

void StorageAreaQueryWindow::done(int result) {
    c_.close();
    emit closed();
    emit totalsChanged();
    QDialog::done(result);
}

}  // namespace entry
