/*
 * Runs a query window from its QueryDescription. The constructor builds the tool bar, the filter
 * group and the list, and start(), called by the subclass, fills the choice boxes and the first
 * list. Every fill goes through openList, which binds the parent key values before any filter
 * parameters and remembers the last condition so refreshList can replay it. Clicks and the tool
 * bar set selected_, which the add, edit and delete steps read. Editors come from the subclass's
 * makeEditor and report back through finished, which rereads the list and emits totalsChanged.
 */
#include "entry/QueryWindow.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "entry/CodeList.h"
#include "entry/ConfirmDelete.h"
#include "entry/CustomCondition.h"
#include "entry/CustomSearchDialog.h"
#include "entry/FacilityDelete.h"
#include "entry/ListFilters.h"
#include "entry/QueryList.h"
#include "settings/Glob.h"
#include "survey/Schema.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "widgets/TextTableModel.h"

namespace entry {

namespace {

const QString kAsk = QStringLiteral("操作提示");

// The statement is SELECT, the column expressions, then d.from, which already carries the parent
// key's WHERE and placeholders, then the extra condition, and last ORDER BY the order columns. So
// the condition must be empty or start with " AND".
QString selectStatement(const QueryDescription& d, const QString& where) {
    QStringList columns;
    for (const QueryColumn& c : d.columns)
        columns << QString::fromLatin1(c.select);
    return QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QLatin1Char(' ') + d.from + where +
           QStringLiteral(" ORDER BY ") + d.orderBy.join(QStringLiteral(", "));
}

QStringList headings(const QList<QueryColumn>& columns) {
    QStringList out;
    for (const QueryColumn& c : columns)
        out << c.heading;
    return out;
}

}  // namespace

// Order columns come first so the index is led by the list's order. removeDuplicates keeps each
// name's first place, so a column that is both ordered and listed stays among the leading ones.
QStringList listIndexColumns(const QueryDescription& d) {
    QStringList columns = d.orderBy;
    for (const QueryColumn& c : d.columns)
        columns << QString::fromLatin1(c.select);
    for (const QueryFilter& f : d.filters)
        columns << QString::fromLatin1(f.column);
    columns.removeDuplicates();
    return columns;
}

QueryWindow::QueryWindow(QueryDescription description, ParentKey parent, QWidget* parentWidget)
    : QDialog(parentWidget), d_(std::move(description)), parent_(std::move(parent)) {
    setWindowTitle(d_.title);
    setObjectName(d_.objectName);
    auto* layout = new QVBoxLayout(this);
    buildToolBar(layout);
    layout->addWidget(buildFilters());
    buildList();
    layout->addWidget(list_, 1);
    resize(d_.size);
}

void QueryWindow::buildToolBar(QVBoxLayout* layout) {
    QList<widgets::Tool> tools;
    for (const QueryTool& t : std::as_const(d_.tools)) {
        std::function<void()> run;
        switch (t.role) {
            case QueryTool::Add:
                run = [this] { addRecord(); };
                break;
            case QueryTool::Edit:
                run = [this] { editRecord(); };
                break;
            case QueryTool::Delete:
                run = [this] { deleteRecord(); };
                break;
            case QueryTool::Back:
                run = [this] { reject(); };
                break;
            case QueryTool::OnSelected:
                // The task is copied into the lambda and receives selected_ as it stands when the
                // action fires, not when the tool bar was built.
                run = [this, task = t.onSelected] { task(this, selected_); };
                break;
        }
        tools << widgets::Tool{t.caption, t.objectName, run};
    }
    layout->setMenuBar(tools_.build(this, tools, d_.toolBarTitle));
}

QWidget* QueryWindow::makeFilter(const QueryFilter& f, QWidget* parent) {
    const QString name = QString::fromLatin1(f.name);
    switch (f.kind) {
        case QueryFilter::Text: {
            QLineEdit* edit = filterEdit(name, parent);
            connect(edit, &QLineEdit::returnPressed, this, &QueryWindow::search);
            return edit;
        }
        case QueryFilter::Choice: {
            QComboBox* combo = filterCombo(name, parent);
            combo->addItems(f.items);
            // No item is chosen at the start, so an unused choice box begins with empty text.
            combo->setCurrentIndex(-1);
            connect(combo->lineEdit(), &QLineEdit::returnPressed, this, &QueryWindow::search);
            return combo;
        }
        case QueryFilter::Photo:
            // QList::value gives an empty string when items holds fewer than two entries.
            return photoFilterCombo(name, f.items.value(0), f.items.value(1), parent);
    }
    return nullptr;
}

QWidget* QueryWindow::buildFilters() {
    auto* box = new QGroupBox(d_.title, this);
    auto* grid = new QGridLayout(box);
    // Each box is made beside its caption, in the order Tab goes through them.
    for (const QueryFilter& f : std::as_const(d_.filters))
        filters_ << qMakePair(QString::fromUtf8(f.caption), makeFilter(f, box));
    layOutFilters(grid, filters_, box);
    auto* searchButton = filterButton(QStringLiteral("查询"), QStringLiteral("SearchButton"), box);
    // Column 6 lies right of the three caption/box pairs, which take columns 0 to 5.
    grid->addWidget(searchButton, 0, 6);
    connect(searchButton, &QPushButton::clicked, this, &QueryWindow::search);
    if (!d_.customSearchTable.isEmpty()) {
        auto* custom = filterButton(QStringLiteral("自定义查询"), QStringLiteral("CustomSearchButton"), box);
        grid->addWidget(custom, 1, 6);
        connect(custom, &QPushButton::clicked, this, &QueryWindow::customSearch);
        custom->setVisible(settings::glob().config.summaryEdition());
    }
    return box;
}

void QueryWindow::buildList() {
    rows_ = new widgets::TextTableModel(headings(d_.columns), this);
    list_ = new QTableView(this);
    list_->setModel(rows_);
    setUpList(list_);
    // Only a click picks the record 修改 works on; moving the highlight with
    // the keys or the wheel does not.
    connect(list_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { selected_ = rows_->text(index.row(), d_.codeColumn); });
    connect(list_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        selected_ = rows_->text(index.row(), d_.codeColumn);
        editRecord();
    });
}

void QueryWindow::start() {
    // A database older than the list's index gets it (and the schema's
    // other later indexes) now; the list is right without, only slower.
    survey::upgradeSchemaIfWritable(c_);
    try {
        fillChoices();
        // With an empty condition and no parameters, the first fill is limited only by the parent
        // key in d.from.
        openList(QString(), {});
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void QueryWindow::fillChoices() {
    // filters_ was appended in the same order as d_.filters, so index i names the same filter in
    // both.
    for (int i = 0; i < d_.filters.size(); ++i)
        if (!d_.filters.at(i).choices.isEmpty())
            fillCombo(qobject_cast<QComboBox*>(filters_.at(i).second), c_, d_.filters.at(i).choices);
}

QWidget* QueryWindow::filter(const QString& caption) const {
    for (const auto& f : filters_)
        if (f.first == caption)
            return f.second;
    return nullptr;
}

QVariantList QueryWindow::parentValues() const {
    QVariantList values;
    for (const auto& key : parent_)
        values << key.second;
    return values;
}

void QueryWindow::openList(const QString& where, const QVariantList& params) {
    db::Statement statement = c_.prepare(selectStatement(d_, where));
    // Parent values are bound first, because their placeholders sit in d.from, ahead of any
    // placeholder of the condition.
    statement.bindAll(parentValues() + params);
    rows_->fill(statement);
    // Stored only after the fill succeeded; when prepare or fill throws, refreshList keeps
    // replaying the last query that worked.
    where_ = where;
    whereParams_ = params;
    showColumns();
    if (rows_->rowCount() > 0)
        list_->setCurrentIndex(rows_->index(0, d_.currentColumn));
    selected_ = rows_->text(0, d_.codeColumn);
}

void QueryWindow::showColumns() {
    for (int col = 0; col < d_.columns.size(); ++col) {
        const int width = d_.columns.at(col).width;
        // A width of 0 hides the column but keeps it in the model, where codeColumn can still read
        // it. A negative width neither hides nor resizes the column.
        list_->setColumnHidden(col, width == 0);
        if (width > 0)
            list_->setColumnWidth(col, width);
    }
}

void QueryWindow::refreshList() {
    try {
        openList(where_, whereParams_);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void QueryWindow::search() {
    // Each filter adds its clause in the description's order. Text boxes and choice boxes both go
    // through contains, with the choice box's current text standing in for typed text.
    ListFilter where;
    for (int i = 0; i < d_.filters.size(); ++i) {
        const QueryFilter& f = d_.filters.at(i);
        QWidget* box = filters_.at(i).second;
        if (f.kind == QueryFilter::Photo)
            where.photo(f.column, qobject_cast<QComboBox*>(box)->currentText(), f.items.value(0), f.items.value(1));
        else if (auto* edit = qobject_cast<QLineEdit*>(box))
            where.contains(f.column, edit->text(), d_.unwrittenMatchesEmpty);
        else
            where.contains(f.column, qobject_cast<QComboBox*>(box)->currentText(), d_.unwrittenMatchesEmpty);
    }
    try {
        openList(where.where, where.params);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
}

void QueryWindow::customSearch() {
    CustomSearchDialog form(d_.customSearchTable, this);
    connect(&form, &CustomSearchDialog::conditionChosen, this, &QueryWindow::applyCondition);
    form.exec();
}

void QueryWindow::applyCondition(const SearchCondition& condition) {
    // In brackets: an "or" of the condition must not reach past the parent
    // record's own rows.
    applyCustomCondition(this, c_, d_.customSearchTable, condition,
                         [this](const QString& sql, const QVariantList& params) {
                             // The leading " AND" is needed because d.from already ends in the
                             // parent key's WHERE.
                             openList(QStringLiteral(" AND (") + sql + QStringLiteral(")"), params);
                         });
}

QDialog* QueryWindow::openEditorOf(const QString&) const { return nullptr; }

void QueryWindow::openEditor(const QString& code) {
    // An editor of this code that is already open is only raised and becomes lastEditor. No second
    // editor is made and no further finished connection is added.
    if (QDialog* open = openEditorOf(code)) {
        editor_ = open;
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    QDialog* editor = makeEditor(code);
    // Closing deletes the editor; editors_ holds QPointers, so its entry turns null instead of
    // dangling.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setWindowModality(d_.editorModality);
    // finished is emitted however the editor ends, so the list is reread even after a cancel.
    connect(editor, &QDialog::finished, this, &QueryWindow::editorFinished);
    editor_ = editor;
    // Pointers to editors deleted since the last open are pruned each time one opens, so the list
    // does not keep growing with closed editors.
    editors_.removeAll(nullptr);
    editors_ << editor;
    editor->show();
}

void QueryWindow::recordSaved() {
    refreshList();
    emit totalsChanged();
}

void QueryWindow::editorFinished() {
    refreshList();
    emit totalsChanged();
}

// Adding is refused when noParent is set and any parent key value is empty; with noParent empty
// the check never fires. For example, a key whose only pair has an empty value, with a non-empty
// noParent, shows the message and opens nothing.
void QueryWindow::addRecord() {
    for (const auto& key : std::as_const(parent_))
        if (!d_.noParent.isEmpty() && key.second.isEmpty()) {
            widgets::Messages::critical(this, kAsk, d_.noParent);
            return;
        }
    openEditor(QString());
}

void QueryWindow::editRecord() {
    if (selected_.isEmpty()) {
        widgets::Messages::critical(this, kAsk, d_.noSelection);
        return;
    }
    openEditor(selected_);
}

void QueryWindow::deleteRecord() {
    // With deleteHighlighted the code comes from the current row, which the keys and wheel move.
    // Otherwise it is the row last clicked or the first one listed.
    if (d_.deleteHighlighted)
        selected_ = rows_->text(list_->currentIndex().row(), d_.codeColumn);
    const QString code = selected_;
    if (!confirmDelete(this, code, d_.deleteQuestions))
        return;
    // The delete key is every parent key column plus codeKey with the chosen code.
    survey::Values key;
    for (const auto& k : std::as_const(parent_))
        key.insert(k.first, k.second);
    key.insert(d_.codeKey, code);
    const bool deleted = deleteFacility(this, c_, d_.table, key);
    // The list is reread whether or not the delete took place, but totalsChanged fires only after
    // a delete.
    refreshList();
    if (deleted)
        emit totalsChanged();
}

void QueryWindow::done(int result) {
    // The window's connection is closed before QDialog::done emits finished.
    c_.close();
    QDialog::done(result);
}

}  // namespace entry
