/*
 * Lists the warehouses of one storage area in a read-only table and lets the user filter, add,
 * edit and delete them. The constructor builds the toolbar, the filter grid and the table, fills
 * the three code drop-downs and runs an unfiltered query. search turns the filter boxes into a
 * WHERE part and hands it to openList, which remembers it so refreshList can repeat the query
 * after an edit or delete. A row click stores that row's warehouse code in selected_, which edit
 * and delete read; the editor from openEditor reports back through saved and closed.
 */
#include "entry/CFFrm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "entry/CodeList.h"
#include "entry/ListFilters.h"
#include "entry/WarehouseStore.h"
#include "widgets/InputFilters.h"
#include "widgets/Messages.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");
const QString kError = QStringLiteral("错误");
const QString kUploaded = QStringLiteral("已上传图片");
const QString kNotUploaded = QStringLiteral("未上传图片");

// One list column: the SELECT expression, the header caption and the pixel width. openList reads
// each row's values by position, so the order of kColumns is the order of the table's columns.
struct ListColumn {
    const char* select;
    const char* heading;
    int width;
};

// Column 1 (cf.cfbm) is the warehouse code that the selection reads. The last column is queried
// but hidden by openList, so its width is 0.
const ListColumn kColumns[] = {
    {"kd.kdmc", "库区名称", 200},   {"cf.cfbm", "仓房编号", 100},     {"cf.cfmc", "仓房名称", 100},
    {"cf.cflxmc", "仓房类型", 100}, {"cf.cfsyqkmc", "使用情况", 100}, {"cf.cfztmc", "仓房状态", 100},
    {"cf.shjcr", "实际仓容", 100},  {"cf.cfzppath", "仓房照片", 100}, {"kd.xzqhdm", "xzqhdm", 0},
};

// Builds the list query from kColumns, e.g. "SELECT kd.kdmc,cf.cfbm,... FROM tz_cangfang AS cf
// ...". Its two placeholders take the area's qyzzjgdm and kdbm, and openList appends a filter's
// text after this WHERE.
QString listSelect() {
    QStringList names;
    for (const ListColumn& c : kColumns)
        names << QString::fromLatin1(c.select);
    return QStringLiteral("SELECT %1 FROM tz_cangfang AS cf LEFT JOIN tz_kudian AS kd "
                          "ON cf.qyzzjgdm = kd.qyzzjgdm AND cf.kdbm = kd.kdbm "
                          "WHERE cf.qyzzjgdm = ? AND cf.kdbm = ?")
        .arg(names.join(QLatin1Char(',')));
}

// An editable drop-down whose typed text never becomes a new item, so a filter can be typed freely
// while the item list stays the code list.
QComboBox* editableCombo(const char* name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

}  // namespace

TCFForm::TCFForm(const StorageAreaRef& area, QWidget* parent) : QDialog(parent), area_(area) {
    setWindowTitle(QStringLiteral("仓房信息查询"));
    setObjectName(QStringLiteral("CFForm"));
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    // Toolbar entries with their handlers; 返回 has none here and is wired to reject below, once its
    // action exists.
    const struct {
        const char* caption;
        void (TCFForm::*slot)();
    } tools[] = {{"添加", &TCFForm::addWarehouse},
                 {"修改", &TCFForm::editWarehouse},
                 {"删除", &TCFForm::deleteWarehouse},
                 {"返回", nullptr}};
    for (const auto& t : tools) {
        QAction* a = toolBar->addAction(QString::fromUtf8(t.caption));
        if (t.slot)
            connect(a, &QAction::triggered, this, t.slot);
        // actions_ keeps every action so action() can find one by its caption.
        actions_ << a;
    }
    // This lookup depends on 返回 being among the captions above; action() returns nullptr for a
    // caption that is not there.
    connect(action(QStringLiteral("返回")), &QAction::triggered, this, &QDialog::reject);

    auto* filters = new QGroupBox(QStringLiteral("仓房信息查询"), this);
    auto* grid = new QGridLayout(filters);
    codeFilter_ = new QLineEdit(filters);
    codeFilter_->setObjectName(QStringLiteral("CodeFilter"));
    nameFilter_ = new QLineEdit(filters);
    nameFilter_->setObjectName(QStringLiteral("NameFilter"));
    typeFilter_ = editableCombo("TypeFilter", filters);
    useFilter_ = editableCombo("UseFilter", filters);
    statusFilter_ = editableCombo("StatusFilter", filters);
    photoFilter_ = new QComboBox(filters);
    photoFilter_->setObjectName(QStringLiteral("PhotoFilter"));
    photoFilter_->addItems({QString(), kUploaded, kNotUploaded});
    const QList<QPair<QString, QWidget*>> fields = {
        {QStringLiteral("仓房编号："), codeFilter_}, {QStringLiteral("仓房名称："), nameFilter_},
        {QStringLiteral("仓房类型："), typeFilter_}, {QStringLiteral("使用情况："), useFilter_},
        {QStringLiteral("仓房状态："), statusFilter_}, {QStringLiteral("仓房照片："), photoFilter_},
    };
    // Two rows of three label/field pairs: entry i goes to row i / 3, with its label in column (i
    // % 3) * 2 and the field beside it. For example, i = 4 gives row 1, label column 2, field
    // column 3; the 查询 button takes column 6 of row 0.
    for (int i = 0; i < fields.size(); ++i) {
        grid->addWidget(new QLabel(fields.at(i).first, filters), i / 3, (i % 3) * 2);
        grid->addWidget(fields.at(i).second, i / 3, (i % 3) * 2 + 1);
    }
    auto* searchButton = new QPushButton(QStringLiteral("查询"), filters);
    searchButton->setObjectName(QStringLiteral("SearchButton"));
    // Not auto-default, so Enter in a filter field is not also taken as a press of this button;
    // returnPressed already runs search.
    searchButton->setAutoDefault(false);
    grid->addWidget(searchButton, 0, 6);
    connect(searchButton, &QPushButton::clicked, this, &TCFForm::search);
    // Enter in a filter field runs the query.
    for (QLineEdit* edit : {codeFilter_, nameFilter_, typeFilter_->lineEdit(), useFilter_->lineEdit(),
                            statusFilter_->lineEdit()})
        connect(edit, &QLineEdit::returnPressed, this, &TCFForm::search);

    list_ = new QTableWidget(this);
    list_->setObjectName(QStringLiteral("DBGrid1"));
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->hide();
    // A row with no item in the code column leaves selected_ empty, which edit and delete treat as
    // no selection.
    connect(list_, &QTableWidget::cellClicked, this, [this](int row, int) {
        selected_ = list_->item(row, 1) ? list_->item(row, 1)->text() : QString();
    });
    // Stores the row's code first, so the editor opens on the double-clicked warehouse.
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        selected_ = list_->item(row, 1) ? list_->item(row, 1)->text() : QString();
        editWarehouse();
    });
    new widgets::WheelToKeys(list_);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar);
    layout->addWidget(filters);
    layout->addWidget(list_, 1);
    resize(1000, 600);

    // A database error while filling the drop-downs skips the remaining lists and the first query.
    // The window still opens, after a message.
    try {
        // dm_cflx is ordered by its TAB column; the other two lists use the default bh.
        CodeList::load(c_, QStringLiteral("dm_cflx"), QStringLiteral("TAB")).fill(typeFilter_);
        CodeList::load(c_, QStringLiteral("dm_cfsyqk")).fill(useFilter_);
        CodeList::load(c_, QStringLiteral("dm_cfzt")).fill(statusFilter_);
        openList(QString(), {});
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

// Linear search over the toolbar actions by caption; nullptr when none matches.
QAction* TCFForm::action(const QString& caption) const {
    for (QAction* a : actions_)
        if (a->text() == caption)
            return a;
    return nullptr;
}

// Binds the area's qyzzjgdm and kdbm first and the filter's params after them, matching the
// placeholder order of listSelect followed by where. The filter is remembered only after the query
// succeeded, so a failing search keeps the previous filter for refreshList.
void TCFForm::openList(const QString& where, const QVariantList& params) {
    const QList<db::Row> rows =
        c_.query(listSelect() + where + QStringLiteral(" ORDER BY cf.qyzzjgdm, cf.kdbm, cf.cfbm"),
                 QVariantList{area_.qyzzjgdm, area_.kdbm} + params);
    where_ = where;
    whereParams_ = params;
    const int columns = int(std::size(kColumns));
    // clear() also drops the header items, so they are rebuilt below on every load.
    list_->clear();
    list_->setColumnCount(columns);
    list_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int col = 0; col < columns; ++col)
            list_->setItem(r, col, new QTableWidgetItem(rows.at(r).text(col)));
    for (int col = 0; col < columns; ++col) {
        list_->setHorizontalHeaderItem(col, new QTableWidgetItem(QString::fromUtf8(kColumns[col].heading)));
        list_->setColumnWidth(col, kColumns[col].width);
    }
    list_->setColumnHidden(columns - 1, true);
    // The first row becomes current and its code the selection, so edit and delete act on it
    // without a click; an empty result clears the selection.
    if (!rows.isEmpty())
        list_->setCurrentCell(0, 1);
    selected_ = rows.isEmpty() ? QString() : rows.first().text(1);
}

// Repeats the last successful query with its remembered filter, e.g. after the editor saved or
// closed.
void TCFForm::refreshList() {
    try {
        openList(where_, whereParams_);
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
    }
}

void TCFForm::search() {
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
        widgets::Messages::critical(this, kError, e.message());
    }
}

// The editor deletes itself when closed. A save refreshes the list and announces changed totals,
// and closing refreshes the list again; open() shows it window-modal and returns at once.
void TCFForm::openEditor(const QString& cfbm) {
    auto* editor = new TCFEditForm(area_, cfbm, this);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor, &TCFEditForm::saved, this, [this] {
        refreshList();
        emit totalsChanged();
    });
    connect(editor, &TCFEditForm::closed, this, &TCFForm::refreshList);
    editor_ = editor;
    editor->open();
}

void TCFForm::addWarehouse() { openEditor(QString()); }

// Editing needs a selected code; with none, only a message is shown.
void TCFForm::editWarehouse() {
    if (selected_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, QStringLiteral("请选择仓房！"));
        return;
    }
    openEditor(selected_);
}

void TCFForm::deleteWarehouse() {
    if (selected_.isEmpty()) {
        widgets::Messages::warning(this, kAsk, QStringLiteral("请选择要删除的记录！"));
        return;
    }
    // Copied so the code named in both questions is the one that gets deleted.
    const QString code = selected_;
    // Two confirmations in a row; declining either one ends without deleting.
    if (!widgets::Messages::question(this, kAsk,
                                     QStringLiteral("请确认是否删除仓房信息和附带的廒间、货位信息，编号为：") + code +
                                         QStringLiteral("！")) ||
        !widgets::Messages::question(this, kAsk,
                                     QStringLiteral("请再次确认是否删除仓房信息和附带的廒间、货位信息，编号为：") +
                                         code + QStringLiteral("！")))
        return;
    // On a database error nothing is emitted and the list stays as it was.
    try {
        entry::deleteWarehouse(c_, area_.qyzzjgdm, area_.kdbm, code);
    } catch (const db::Error& e) {
        widgets::Messages::critical(this, kError, e.message());
        return;
    }
    // Totals are announced first, then the list reloads with the remembered filter.
    emit totalsChanged();
    refreshList();
}

// Both ways the dialog ends here, reject from 返回 and accept, pass through this method: listeners
// hear closed, then the window's connection is closed before the dialog finishes.
void TCFForm::done(int result) {
    emit closed();
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
