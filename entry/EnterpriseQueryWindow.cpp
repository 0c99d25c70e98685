#include "entry/EnterpriseQueryWindow.h"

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
#include "entry/CodeList.h"
#include "entry/ConfirmDelete.h"
#include "entry/FacilityDelete.h"
#include "entry/QueryList.h"
#include "entry/SearchCondition.h"
#include "entry/CustomSearchDialog.h"
#include "entry/WorkbookPrint.h"
#include "settings/Glob.h"
#include "survey/Tables.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");

struct ListColumn {
    const char* column;
    int width;
    const char* heading = nullptr;  // where the list words it differently from the editor
};

const ListColumn kColumns[] = {
    {"qyzzjgdm", 100}, {"qymc", 150}, {"xxdz", 200}, {"qyxzmc", 100, "企业性质"},
    {"jyywlxmc", 100}, {"lsgx", 100}, {"cfzcr", 90}, {"ygzcr", 90},
};

QString heading(const ListColumn& c) {
    if (c.heading)
        return QString::fromUtf8(c.heading);
    return survey::column(QStringLiteral("tz_qiye"), QString::fromLatin1(c.column)).standaloneCaption();
}

QString listSelect() {
    QStringList names;
    for (const ListColumn& c : kColumns)
        names << QString::fromLatin1(c.column);
    return QStringLiteral("SELECT %1 FROM tz_qiye").arg(names.join(QLatin1Char(',')));
}

}  // namespace

EnterpriseQueryWindow::EnterpriseQueryWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("企业信息查询"));
    setObjectName(QStringLiteral("QIYEForm"));

    QToolBar* toolBar = tools_.build(this,
                                     {{"添加", "AddAction"},
                                      {"修改", "EditAction"},
                                      {"删除", "DeleteAction"},
                                      {"打印汇总表", "SummaryAction"},
                                      {"返回", "BackAction"},
                                      {"生成二维码", "QrAction"}},
                                     QStringLiteral("工具栏"));
    connect(action(QStringLiteral("添加")), &QAction::triggered, this, &EnterpriseQueryWindow::addEnterprise);
    connect(action(QStringLiteral("修改")), &QAction::triggered, this, &EnterpriseQueryWindow::editEnterprise);
    connect(action(QStringLiteral("删除")), &QAction::triggered, this, &EnterpriseQueryWindow::deleteEnterprise);
    connect(action(QStringLiteral("打印汇总表")), &QAction::triggered, this,
            [this] { printEnterpriseWorkbook(this, selected_); });
    connect(action(QStringLiteral("生成二维码")), &QAction::triggered, this, [this] { printQrCards(this, selected_); });
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, &QDialog::reject);

    auto* filters = new QGroupBox(QStringLiteral("企业信息查询"), this);
    auto* grid = new QGridLayout(filters);
    codeFilter_ = filterEdit(QStringLiteral("CodeFilter"), filters);
    nameFilter_ = filterEdit(QStringLiteral("NameFilter"), filters);
    natureFilter_ = filterCombo(QStringLiteral("NatureFilter"), filters);
    addressFilter_ = filterEdit(QStringLiteral("AddressFilter"), filters);
    provinceFilter_ = filterCombo(QStringLiteral("ProvinceFilter"), filters);
    relationFilter_ = filterCombo(QStringLiteral("RelationFilter"), filters);
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("组织机构代码："), codeFilter_}, {QStringLiteral("企业名称："), nameFilter_},
        {QStringLiteral("单位性质："), natureFilter_},   {QStringLiteral("企业地址："), addressFilter_},
        {QStringLiteral("省："), provinceFilter_},       {QStringLiteral("隶属关系："), relationFilter_},
    };
    layOutFilters(grid, fields, filters);
    auto* searchButton = filterButton(QStringLiteral("查询"), QStringLiteral("SearchButton"), filters);
    customButton_ = filterButton(QStringLiteral("自定义查询"), QStringLiteral("CustomSearchButton"), filters);
    grid->addWidget(searchButton, 0, 6);
    grid->addWidget(customButton_, 1, 6);
    connect(searchButton, &QPushButton::clicked, this, &EnterpriseQueryWindow::search);
    // Enter in any filter runs "查询", as the button beside them.
    for (QLineEdit* filter : {codeFilter_, nameFilter_, addressFilter_})
        connect(filter, &QLineEdit::returnPressed, this, &EnterpriseQueryWindow::search);
    for (QComboBox* filter : {natureFilter_, provinceFilter_, relationFilter_})
        if (filter->lineEdit())
            connect(filter->lineEdit(), &QLineEdit::returnPressed, this, &EnterpriseQueryWindow::search);
    connect(customButton_, &QPushButton::clicked, this, &EnterpriseQueryWindow::customSearch);

    list_ = new QTableWidget(this);
    setUpList(list_);
    // Only a click picks the enterprise that 修改 works on; moving the
    // highlight with the keys or the wheel does not.
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) { selected_ = cellText(list_, row, 0); });
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this] { editEnterprise(); });

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(filters);
    layout->addWidget(list_, 1);
    resize(1000, 600);

    customButton_->setVisible(settings::glob().config.summaryEdition());

    try {
        CodeList::load(c_, QStringLiteral("dm_qyxz")).fill(natureFilter_);
        fillCombo(provinceFilter_, c_, QStringLiteral("SELECT 名称 FROM province ORDER BY 代码"));
        relationFilter_->addItems({QStringLiteral("中央企业"), QStringLiteral("地方企业"), QStringLiteral("其他")});
        relationFilter_->setCurrentIndex(-1);
        openList(QString(), {});
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

QAction* EnterpriseQueryWindow::action(const QString& caption) const { return tools_.action(caption); }

void EnterpriseQueryWindow::openList(const QString& where, const QVariantList& params) {
    const QList<db::Row> rows = c_.query(listSelect() + where + QStringLiteral(" ORDER BY xzqhdm"), params);
    where_ = where;
    whereParams_ = params;
    showRows(list_, rows, int(std::size(kColumns)));
    for (int col = 0; col < int(std::size(kColumns)); ++col) {
        list_->setHorizontalHeaderItem(col, new QTableWidgetItem(heading(kColumns[col])));
        list_->setColumnWidth(col, kColumns[col].width);
    }
    if (!rows.isEmpty())
        list_->setCurrentCell(0, 0);
    selected_ = rows.isEmpty() ? QString() : rows.first().text(0);
}

void EnterpriseQueryWindow::refreshList() {
    try {
        openList(where_, whereParams_);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void EnterpriseQueryWindow::search() {
    // Every field adds its clause, empty or not, and the text is matched as
    // typed; it only ever travels as a bound value.
    const QList<QPair<const char*, QString>> clauses = {
        {"qyzzjgdm", codeFilter_->text()},         {"qymc", nameFilter_->text()},
        {"qyxzmc", natureFilter_->currentText()},  {"xxdz", addressFilter_->text()},
        {"sheng", provinceFilter_->currentText()}, {"lsgx", relationFilter_->currentText()},
    };
    QString where = QStringLiteral(" WHERE 1=1");
    QVariantList params;
    for (const auto& [column, text] : clauses) {
        where += QStringLiteral(" AND %1 LIKE ?").arg(QString::fromLatin1(column));
        params << QVariant(QLatin1Char('%') + text + QLatin1Char('%'));
    }
    try {
        openList(where, params);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void EnterpriseQueryWindow::customSearch() {
    CustomSearchDialog form(QStringLiteral("tz_qiye"), this);
    connect(&form, &CustomSearchDialog::conditionChosen, this, &EnterpriseQueryWindow::applyCondition);
    form.exec();
}

void EnterpriseQueryWindow::applyCondition(const SearchCondition& condition) {
    applyCustomCondition(this, c_, QStringLiteral("tz_qiye"), condition,
                         [this](const QString& sql, const QVariantList& params) {
                             openList(QStringLiteral(" WHERE 1=1 AND ") + sql, params);
                         });
}

EnterpriseEditor* EnterpriseQueryWindow::openEditor(const QString& qyzzjgdm) {
    auto* editor = new EnterpriseEditor(qyzzjgdm, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &EnterpriseEditor::saved, this, &EnterpriseQueryWindow::refreshList);
    connect(editor, &EnterpriseEditor::closed, this, &EnterpriseQueryWindow::refreshList);
    editor_ = editor;
    editors_.removeAll(nullptr);
    editors_ << editor;
    editor->show();
    return editor;
}

bool EnterpriseQueryWindow::raise(EnterpriseEditor* editor) {
    if (!editor)
        return false;
    editor_ = editor;
    editor->show();
    editor->raise();
    editor->activateWindow();
    return true;
}

void EnterpriseQueryWindow::addEnterprise() {
    // A new enterprise is entered in one window at a time; until it is saved
    // (or loads a stored one) it has no code to tell a second one apart by.
    for (const QPointer<EnterpriseEditor>& open : std::as_const(editors_))
        if (open && open->editingCode().isEmpty() && raise(open))
            return;
    openEditor(QString());
}

void EnterpriseQueryWindow::editEnterprise() {
    if (selected_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择需要修改的数据！"));
        return;
    }
    for (const QPointer<EnterpriseEditor>& open : std::as_const(editors_))
        if (open && open->editingCode().compare(selected_, Qt::CaseInsensitive) == 0 && raise(open))
            return;
    openEditor(selected_);
}

void EnterpriseQueryWindow::deleteEnterprise() {
    // Delete works on the highlighted row, whichever way it was reached.
    const int row = list_->currentRow();
    const QString code = row >= 0 ? cellText(list_, row, 0) : QString();
    selected_ = code;
    if (!confirmDelete(
            this, code,
            {QStringLiteral("请确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为："),
             QStringLiteral("请再次确认是否删除企业信息和附带的库区、仓房、廒间、货位、油罐信息，编号为：")}))
        return;
    (void)deleteFacility(this, c_, QStringLiteral("tz_qiye"), {{QStringLiteral("qyzzjgdm"), code}});
    refreshList();
}

void EnterpriseQueryWindow::handOverOpenEditors() {
    // An editor is not modal and may hold typing not saved yet: it stays
    // open under the window that opened this one, and its save still works.
    for (const QPointer<EnterpriseEditor>& editor : std::as_const(editors_))
        if (editor) {
            editor->setParent(parentWidget(), editor->windowFlags());
            editor->show();
        }
}

void EnterpriseQueryWindow::done(int result) {
    handOverOpenEditors();
    c_.close();
    // The main window hands the settings back to every connection itself;
    // closing them here leaves no file handle open behind a closed window.
    db::Registry::closeAll();
    QDialog::done(result);
}

}  // namespace entry
