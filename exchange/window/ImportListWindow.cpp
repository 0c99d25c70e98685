/*
 * Shows the rows of a run in a modal dialog: a filter box, a sortable table with one line per
 * package, a pane with the whole text of the current row, and buttons to copy, to see changes and
 * to confirm. The rows go into an ImportListModel, which an OutcomeFilter proxy narrows by mark or
 * tick state and sorts by the model's SortRole; view rows are mapped back to model rows before any
 * call on the model. When a question is given the dialog asks to confirm the ticked packages and
 * keeps 确定 disabled while none is ticked; otherwise it only reports. Its size is fitted to the
 * free area of the parent's screen.
 */
#include "exchange/window/ImportListWindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/Messages.h"

namespace exchange {

namespace {

// Room the window frame takes beyond the geometry we set (title bar, borders).
constexpr int kFrameAllowance = 48;
// Widest the dialog is made, however wide the screen.
constexpr int kWidestUseful = 1600;
// Lines of the detail pane at first.
constexpr int kDetailLines = 5;

using Mark = ImportListRow::Mark;

// The outcomes the list can be narrowed to; -1 shows every package.
enum Shown { All = -1, NotTicked = -2 };

// Narrows the list to one outcome, or to the packages left unticked.
class OutcomeFilter : public QSortFilterProxyModel {
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // invalidateFilter makes the proxy run filterAcceptsRow again for every row.
    void show(int outcome) {
        outcome_ = outcome;
        invalidateFilter();
    }

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (outcome_ == All)
            return true;
        // Both the tick state and the mark are read from column 0, the 数据包 column.
        const QModelIndex first = sourceModel()->index(row, 0, parent);
        if (outcome_ == NotTicked) {
            // Rows without a tick box give no check state and so never count as unticked.
            const QVariant tick = first.data(Qt::CheckStateRole);
            return tick.isValid() && tick.toInt() == Qt::Unchecked;
        }
        // Any other value is a Mark as int, compared with the row's MarkRole; Shown's values are
        // negative so they cannot meet a Mark.
        return first.data(ImportListModel::MarkRole).toInt() == outcome_;
    }

  private:
    int outcome_ = All;
};

// A list with any tick box is taken as a preview; result lists made by importListRows have none.
bool isPreview(const QList<ImportListRow>& rows) {
    return std::any_of(rows.cbegin(), rows.cend(), [](const ImportListRow& r) { return r.tickable; });
}

// Each item carries the value the filter is given, a Shown or a Mark as int. In a preview unticked
// rows are found by tick state, since no row is LeftOut yet; after an import the item appears only
// when some row was left out.
void addOutcomes(QComboBox* filter, bool preview, const QList<ImportListRow>& rows) {
    filter->addItem(QStringLiteral("全部"), int(All));
    filter->addItem(preview ? QStringLiteral("不能导入") : QStringLiteral("未导入"), int(Mark::Refused));
    filter->addItem(QStringLiteral("需要注意"), int(Mark::Noted));
    filter->addItem(preview ? QStringLiteral("可以导入") : QStringLiteral("已导入"), int(Mark::Plain));
    if (preview)
        filter->addItem(QStringLiteral("未勾选"), int(NotTicked));
    else if (std::any_of(rows.cbegin(), rows.cend(), [](const ImportListRow& r) { return r.mark == Mark::LeftOut; }))
        filter->addItem(QStringLiteral("未勾选"), int(Mark::LeftOut));
}

}  // namespace

ImportListWindow::ImportListWindow(const QString& title, const QString& heading, QList<ImportListRow> rows,
                                   const QString& question, QWidget* parent)
    : QDialog(parent), questionText_(question) {
    setObjectName(QStringLiteral("ImportListWindow"));
    setWindowTitle(title);
    setModal(true);

    heading_ = new QLabel(heading, this);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setWordWrap(true);
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    filter_ = new QComboBox(this);
    filter_->setObjectName(QStringLiteral("filter"));
    // The rows are read here before they are moved into the model below, so this must stay ahead
    // of that move.
    addOutcomes(filter_, isPreview(rows), rows);
    auto* filterCaption = new QLabel(QStringLiteral("显示："), this);
    filterCaption->setBuddy(filter_);

    model_ = new ImportListModel(std::move(rows), this);
    // The local keeps the OutcomeFilter type so the combo box handler can call show().
    auto* shown = new OutcomeFilter(this);
    shown_ = shown;
    shown_->setSourceModel(model_);
    shown_->setSortRole(ImportListModel::SortRole);
    // Texts sort in the locale's order; the 行数 column sorts by the numbers SortRole gives.
    shown_->setSortLocaleAware(true);
    connect(filter_, &QComboBox::currentIndexChanged, this,
            [this, shown] { shown->show(filter_->currentData().toInt()); });

    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("list"));
    view_->setModel(shown_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the tick box can change a row; clicking it works through the item flags, not through
    // edit triggers.
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line a package, however much its cells say: the rest is in the
    // tooltip and the pane below, and forty packages show at once.
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideRight);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of one text line plus a margin.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    // As chosen (refused first) until the clerk clicks a heading.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, view_);
    // Ctrl+C copies only while focus is in the table.
    copyShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyShortcut, &QShortcut::activated, this, &ImportListWindow::copySelection);

    detail_ = new QPlainTextEdit(this);
    detail_->setObjectName(QStringLiteral("detail"));
    detail_->setReadOnly(true);
    detail_->setPlaceholderText(QStringLiteral("选中一个数据包，这里显示它的全部内容。"));
    // The view's selection model is the one set up by setModel, so this connection must follow
    // setModel.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ImportListWindow::showCurrentDetail);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(view_);
    split->addWidget(detail_);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setChildrenCollapsible(false);
    // The pane keeps at least two lines and starts with kDetailLines; the list takes the rest and
    // all later growth.
    detail_->setMinimumHeight(detail_->fontMetrics().lineSpacing() * 2 + 12);
    split->setSizes({1000, detail_->fontMetrics().lineSpacing() * kDetailLines + 12});

    copy_ = new QPushButton(QStringLiteral("复制"), this);
    copy_->setObjectName(QStringLiteral("copyButton"));
    copy_->setToolTip(QStringLiteral("复制整个列表（选中几行后按 Ctrl+C 只复制这几行）"));
    // Not auto-default, so Enter goes to 确定.
    copy_->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, &ImportListWindow::copyAll);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(heading_, 1);
    top->addWidget(filterCaption);
    top->addWidget(filter_);
    const bool anyChanges = std::any_of(model_->listRows().cbegin(), model_->listRows().cend(),
                                        [](const ImportListRow& r) { return !r.changes.isEmpty(); });
    // The button exists only when some row has changes; changes_ stays null otherwise, which the
    // button row checks.
    if (anyChanges) {
        changes_ = new QPushButton(QStringLiteral("查看改动"), this);
        changes_->setObjectName(QStringLiteral("changesButton"));
        changes_->setToolTip(QStringLiteral("选中的数据包将覆盖的企业逐项改动了什么"));
        changes_->setAutoDefault(false);
        connect(changes_, &QPushButton::clicked, this, &ImportListWindow::showChanges);
    }

    auto* buttons = new QHBoxLayout;
    // With a question the dialog asks to confirm the ticked packages and gets a 取消 button; without
    // one it only reports.
    if (!question.isEmpty()) {
        question_ = new QLabel(this);
        question_->setObjectName(QStringLiteral("question"));
        buttons->addWidget(question_);
        connect(model_, &ImportListModel::tickedChanged, this, &ImportListWindow::updateQuestion);
        // Called once here so the label and the state of 确定 are right before any tick changes.
        updateQuestion();
    }
    buttons->addStretch();
    if (changes_)
        buttons->addWidget(changes_);
    buttons->addWidget(copy_);
    buttons->addWidget(ok_);
    if (!question.isEmpty()) {
        cancel_ = new QPushButton(QStringLiteral("取消"), this);
        cancel_->setObjectName(QStringLiteral("cancelButton"));
        cancel_->setAutoDefault(false);
        connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel_);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Without any screen a 1024×768 area is assumed.
    fitTo(screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768));
}

// As large as useful but never beyond the screen's free area: the list
// scrolls inside, so the buttons below it are always in view.
void ImportListWindow::fitTo(const QRect& free) {
    // Example on a free area of 1920×1040: width is min(1896, 1600) = 1600, height 992, the dialog
    // sits 160 in from the left and 24 down; the list width is 1520, so the 数据包 column gets 304.
    const int width = std::min(free.width() - kFrameAllowance / 2, kWidestUseful);
    const int height = free.height() - kFrameAllowance;
    setMaximumSize(free.width(), height);
    resize(width, height);
    move(free.x() + (free.width() - width) / 2, free.y() + kFrameAllowance / 2);
    const int listWidth = width - 80;
    const QList<ImportListColumn>& columns = importListColumns();
    // The last column is skipped; setStretchLastSection gives it what is left.
    for (int c = 0; c + 1 < columns.size(); ++c)
        view_->setColumnWidth(c, listWidth * columns[c].widthPercent / 100);
    // Activating the layout applies the new sizes at once.
    if (layout())
        layout()->activate();
}

int ImportListWindow::visibleRows() const {
    const int rowHeight = view_->verticalHeader()->defaultSectionSize();
    // Whole rows that fit in the viewport; 0 when the row height is 0.
    return rowHeight > 0 ? view_->viewport()->height() / rowHeight : 0;
}

// Maps a row of the sorted and filtered view to the model's row, through column 0.
int ImportListWindow::sourceRow(int viewRow) const { return shown_->mapToSource(shown_->index(viewRow, 0)).row(); }

void ImportListWindow::showCurrentDetail() {
    const QModelIndex current = view_->currentIndex();
    // The pane empties when there is no current row.
    detail_->setPlainText(current.isValid() ? model_->detailText(sourceRow(current.row())) : QString());
}

void ImportListWindow::updateQuestion() {
    question_->setText(QStringLiteral("已勾选 %1 个数据包。").arg(model_->tickedCount()) + questionText_);
    // 确定 stays disabled while nothing is ticked.
    ok_->setEnabled(model_->tickedCount() > 0);
}

void ImportListWindow::copyAll() { QGuiApplication::clipboard()->setText(model_->copyText()); }

void ImportListWindow::copySelection() {
    QList<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        rows << sourceRow(index.row());
    // With nothing selected the whole list is copied.
    QGuiApplication::clipboard()->setText(rows.isEmpty() ? model_->copyText() : model_->copyText(rows));
}

void ImportListWindow::showChanges() {
    const QList<ImportListRow>& rows = model_->listRows();
    const QModelIndexList chosen = view_->selectionModel()->selectedRows();
    int row = chosen.isEmpty() ? -1 : sourceRow(chosen.first().row());  // the view sorts and filters
    // When nothing is selected, the first row in model order with changes is shown.
    for (int i = 0; i < rows.size() && row < 0; ++i)
        if (!rows[i].changes.isEmpty())
            row = i;
    if (row < 0 || row >= rows.size())
        return;
    // A chosen row with no changes gets a message instead of an empty window.
    if (rows[row].changes.isEmpty()) {
        widgets::Messages::information(this, QStringLiteral("提示"),
                                       rows[row].package + QStringLiteral(" 不覆盖库中已有的企业。"));
        return;
    }
    // A local modal dialog: its child widgets belong to it and go with it when exec returns.
    QDialog shown(this);
    shown.setObjectName(QStringLiteral("changesWindow"));
    shown.setWindowTitle(QStringLiteral("改动：") + rows[row].package);
    auto* text = new QPlainTextEdit(rows[row].changes, &shown);
    text->setObjectName(QStringLiteral("changes"));
    text->setReadOnly(true);
    auto* close = new QPushButton(QStringLiteral("关闭"), &shown);
    connect(close, &QPushButton::clicked, &shown, &QDialog::accept);
    auto* layout = new QVBoxLayout(&shown);
    layout->addWidget(text, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    shown.resize(760, 520);
    shown.exec();
}

}  // namespace exchange
