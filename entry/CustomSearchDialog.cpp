#include "entry/CustomSearchDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "db/Connection.h"
#include "db/Schema.h"
#include "entry/SearchCatalog.h"
#include "widgets/Failure.h"
#include "widgets/InputFilters.h"
#include "widgets/Messages.h"

namespace entry {

namespace {

const QString kTitle = QStringLiteral("提示消息");

enum State { Start, AfterCondition, AfterConnector };

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Enter in the value field must not press a button behind the user's back.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

CustomSearchDialog::CustomSearchDialog(const QString& table, QWidget* parent, const QString& catalogPath)
    : QDialog(parent), table_(table) {
    setWindowTitle(QStringLiteral("自定义查询"));
    setModal(true);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ZBX"));
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("Val"));
    sqlText_ = new QPlainTextEdit(this);
    sqlText_->setObjectName(QStringLiteral("SQL"));
    sqlText_->setReadOnly(true);

    auto* operatorBox = new QGroupBox(this);
    auto* operatorLayout = new QHBoxLayout(operatorBox);
    operators_ = new QButtonGroup(this);
    for (const QString& op : SearchCondition::operators()) {
        auto* radio = new QRadioButton(op, operatorBox);
        operatorLayout->addWidget(radio);
        operators_->addButton(radio);
        operatorButtons_ << radio;
    }
    auto* connectorBox = new QGroupBox(this);
    auto* connectorLayout = new QHBoxLayout(connectorBox);
    connectors_ = new QButtonGroup(this);
    andButton_ = new QRadioButton(QStringLiteral("并且"), connectorBox);
    andButton_->setObjectName(QStringLiteral("AndButton"));
    orButton_ = new QRadioButton(QStringLiteral("或者"), connectorBox);
    orButton_->setObjectName(QStringLiteral("OrButton"));
    connectors_->addButton(andButton_);
    connectors_->addButton(orButton_);
    connectorLayout->addWidget(andButton_);
    connectorLayout->addWidget(orButton_);

    addButton_ = button(QStringLiteral("添加条件"), QStringLiteral("AddButton"), this);
    okButton_ = button(QStringLiteral("确定"), QStringLiteral("OkButton"), this);
    cancelButton_ = button(QStringLiteral("取消"), QStringLiteral("CancelButton"), this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("指标项"), this), 0, 0);
    layout->addWidget(list_, 1, 0, 4, 1);
    layout->addWidget(operatorBox, 1, 1);
    layout->addWidget(value_, 2, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(addButton_);
    row->addWidget(connectorBox);
    layout->addLayout(row, 3, 1);
    layout->addWidget(sqlText_, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    layout->addLayout(buttons, 5, 0, 1, 2);

    new widgets::KeyFilter(value_,
                           [this](QChar typed, const QString& current) { return acceptsValueKey(typed, current); });
    // A mouse click makes the row current before it selects it; the reaction
    // must follow the selection too, or a clicked numeric indicator would
    // still offer only "=".
    connect(list_, &QListWidget::currentRowChanged, this, &CustomSearchDialog::indicatorChosen);
    connect(list_, &QListWidget::itemSelectionChanged, this, &CustomSearchDialog::indicatorChosen);
    connect(addButton_, &QPushButton::clicked, this, &CustomSearchDialog::addCondition);
    connect(connectors_, &QButtonGroup::buttonClicked, this, &CustomSearchDialog::connectorChosen);
    connect(okButton_, &QPushButton::clicked, this, &CustomSearchDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    // The catalogue comes with the program but a deployer may edit it: only
    // real columns of the table may reach a query.
    if (!table_.isEmpty()) {
        const QList<Indicator> catalogue =
            loadSearchCatalog(catalogPath.isEmpty() ? searchCatalogPath() : catalogPath, table_);
        try {
            db::Connection c;
            // The engine answers table_info for a missing table with no
            // columns at all; a statement on the table makes it say so.
            c.prepare(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(db::quoteIdentifier(table_)));
            const QStringList columns = db::columnNames(c, table_);
            for (const Indicator& indicator : catalogue)
                if (!indicator.column.isEmpty() && columns.contains(indicator.column, Qt::CaseInsensitive))
                    indicators_ << indicator;
        } catch (const db::Error& e) {
            // The window still opens, so the user can close it as usual;
            // an empty list alone would look like a catalogue without entries.
            indicators_.clear();
            widgets::showFailure(this, e);
        }
    }
    for (const Indicator& indicator : indicators_)
        list_->addItem(indicator.displayName);
    setState(Start);
    operatorButtons_.first()->setChecked(true);
    sqlText_->clear();
}

void CustomSearchDialog::setState(int state) {
    const bool choosing = state != AfterCondition;
    list_->setEnabled(choosing);
    for (QRadioButton* b : operatorButtons_)
        b->setEnabled(choosing);
    addButton_->setEnabled(choosing);
    andButton_->setEnabled(state == AfterCondition);
    orButton_->setEnabled(state == AfterCondition);
    if (state == AfterCondition) {
        // Neither connector may look chosen before the user picks one.
        connectors_->setExclusive(false);
        andButton_->setChecked(false);
        orButton_->setChecked(false);
        connectors_->setExclusive(true);
    }
    okButton_->setEnabled(state != AfterConnector);
}

const Indicator* CustomSearchDialog::currentIndicator() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= indicators_.size() || !list_->item(row)->isSelected())
        return nullptr;
    return &indicators_.at(row);
}

void CustomSearchDialog::indicatorChosen() {
    const Indicator* indicator = currentIndicator();
    const bool numeric = indicator && indicator->isNumeric();
    for (QRadioButton* b : operatorButtons_)
        b->setEnabled(numeric);
    value_->clear();
}

bool CustomSearchDialog::acceptsValueKey(QChar typed, const QString& current) const {
    const Indicator* indicator = currentIndicator();
    if (!indicator || !indicator->isNumeric())
        return true;
    const char16_t c = typed.unicode();
    if (!(c == u'\b' || c == u'\r' || c == u'.' || (c >= u'0' && c <= u'9')))
        return false;
    if (c == u'.' && current.contains(QLatin1Char('.')))
        return false;
    // At most two decimals; where the caret stands does not matter.
    const int dot = current.indexOf(QLatin1Char('.'));
    if (c != u'\b' && dot >= 0 && current.size() - dot - 1 >= 2)
        return false;
    return true;
}

void CustomSearchDialog::addCondition() {
    const Indicator* indicator = currentIndicator();
    if (!indicator) {
        widgets::Messages::information(this, kTitle, QStringLiteral("请选择指标项！"));
        return;
    }
    const QString value = value_->text();
    bool number = true;
    if (indicator->isNumeric())
        value.trimmed().toDouble(&number);
    // A numeric indicator compared with something that is no number (".")
    // could only fail later in the query; ask for the value now instead.
    if (value.trimmed().isEmpty() || !number) {
        widgets::Messages::information(this, kTitle, QStringLiteral("请输入条件！"));
        return;
    }
    if (indicator->isNumeric()) {
        QAbstractButton* op = operators_->checkedButton();
        condition_.addNumeric(indicator->column, op ? op->text() : QStringLiteral("="), value);
    } else {
        condition_.addText(indicator->column, value);
    }
    sqlText_->setPlainText(condition_.text());
    setState(AfterCondition);
}

void CustomSearchDialog::connectorChosen(QAbstractButton* button) {
    condition_.addConnector(button == andButton_);
    sqlText_->setPlainText(condition_.text());
    setState(AfterConnector);
}

void CustomSearchDialog::confirm() {
    if (!condition_.isEmpty())
        emit conditionChosen(condition_);
    accept();
}

}  // namespace entry
