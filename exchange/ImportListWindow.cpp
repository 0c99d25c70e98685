/*
 * A modal dialog that shows ImportListRow values through an ImportListModel in a table view, with
 * a heading, copy buttons, an optional button for the change details, and OK. A Cancel button and
 * the question label appear only when a question is given, so the same window can ask for
 * confirmation (accept or reject) or simply show results. The constructor builds the widgets and
 * calls fitToScreen. Row heights are measured again on showing and whenever a column is resized,
 * because wrapped text depends on the final column widths.
 */
#include "exchange/ImportListWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "widgets/Messages.h"

namespace exchange {

namespace {

// Room the window frame takes beyond the geometry we set (title bar, borders).
constexpr int kFrameAllowance = 48;
// The window never grows wider than this, even on a wide screen.
constexpr int kWidestUseful = 1400;

}  // namespace

ImportListWindow::ImportListWindow(const QString& title, const QString& heading, QList<ImportListRow> rows,
                                   const QString& question, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("ImportListWindow"));
    setWindowTitle(title);
    setModal(true);

    heading_ = new QLabel(heading, this);
    heading_->setObjectName(QStringLiteral("heading"));
    heading_->setWordWrap(true);
    heading_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    model_ = new ImportListModel(std::move(rows), this);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("list"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(true);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    // Row heights follow the wrapped texts once the columns have their widths
    // (measured earlier, the stretched last column is still narrow) and again
    // whenever the clerk widens a column.
    connect(view_->horizontalHeader(), &QHeaderView::sectionResized, view_, &QTableView::resizeRowsToContents);
    // The shortcut sits on the view with WidgetWithChildrenShortcut, so Ctrl+C copies the selected
    // rows only while the list has focus.
    auto* copyShortcut = new QShortcut(QKeySequence::Copy, view_);
    copyShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyShortcut, &QShortcut::activated, this, &ImportListWindow::copySelection);

    copy_ = new QPushButton(QStringLiteral("复制"), this);
    copy_->setObjectName(QStringLiteral("copyButton"));
    copy_->setToolTip(QStringLiteral("复制整个列表（选中几行后按 Ctrl+C 只复制这几行）"));
    // With autoDefault off, Enter reaches the default OK button rather than Copy.
    copy_->setAutoDefault(false);
    connect(copy_, &QPushButton::clicked, this, &ImportListWindow::copyAll);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // The "查看改动" button is built only when at least one row has change details, and changes_ stays
    // null otherwise.
    const bool anyChanges = std::any_of(model_->listRows().cbegin(), model_->listRows().cend(),
                                        [](const ImportListRow& r) { return !r.changes.isEmpty(); });
    if (anyChanges) {
        changes_ = new QPushButton(QStringLiteral("查看改动"), this);
        changes_->setObjectName(QStringLiteral("changesButton"));
        changes_->setToolTip(QStringLiteral("选中的数据包将覆盖的企业逐项改动了什么"));
        changes_->setAutoDefault(false);
        connect(changes_, &QPushButton::clicked, this, &ImportListWindow::showChanges);
    }

    auto* buttons = new QHBoxLayout;
    if (!question.isEmpty()) {
        auto* asked = new QLabel(question, this);
        asked->setObjectName(QStringLiteral("question"));
        buttons->addWidget(asked);
    }
    buttons->addStretch();
    if (changes_)
        buttons->addWidget(changes_);
    buttons->addWidget(copy_);
    buttons->addWidget(ok_);
    // Without a question there is no Cancel button; closing the window still rejects it.
    if (!question.isEmpty()) {
        cancel_ = new QPushButton(QStringLiteral("取消"), this);
        cancel_->setObjectName(QStringLiteral("cancelButton"));
        cancel_->setAutoDefault(false);
        connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(cancel_);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading_);
    layout->addWidget(view_, 1);
    layout->addLayout(buttons);
    fitToScreen();
}

// As large as useful but never beyond the screen's free area: the list
// scrolls inside, so the buttons below it are always in view.
void ImportListWindow::fitToScreen() {
    // Uses the parent's screen, then the primary screen, and falls back to 1024×768 when neither
    // is available.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Example: a free area of 1920×1040 gives width 1400, height 992 and a position of (260, 24);
    // listWidth 1320 gives columns of 224, 356, 184 and 224, and the stretched notes column takes
    // the rest.
    const int width = std::min(free.width() - kFrameAllowance / 2, kWidestUseful);
    const int height = free.height() - kFrameAllowance;
    // The maximum size keeps the window from growing past the free area later.
    setMaximumSize(free.width(), height);
    resize(width, height);
    move(free.x() + (free.width() - width) / 2, free.y() + kFrameAllowance / 2);
    const int listWidth = width - 80;
    view_->setColumnWidth(ImportListModel::Package, listWidth * 17 / 100);
    view_->setColumnWidth(ImportListModel::Enterprises, listWidth * 27 / 100);
    view_->setColumnWidth(ImportListModel::Action, listWidth * 14 / 100);
    view_->setColumnWidth(ImportListModel::Rows, listWidth * 17 / 100);
}

void ImportListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The rows are measured only after showing, when the stretched last column has its final
    // width.
    view_->resizeRowsToContents();
}

void ImportListWindow::copyAll() { QGuiApplication::clipboard()->setText(model_->copyText()); }

void ImportListWindow::copySelection() {
    QList<int> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        rows << index.row();
    // With nothing selected, Ctrl+C copies the whole list, just like the copy button.
    QGuiApplication::clipboard()->setText(rows.isEmpty() ? model_->copyText() : model_->copyText(rows));
}

void ImportListWindow::showChanges() {
    const QList<ImportListRow>& rows = model_->listRows();
    const QModelIndexList chosen = view_->selectionModel()->selectedRows();
    // Uses the first entry of the selection; with no selection it falls back to the first row that
    // has change details.
    int row = chosen.isEmpty() ? -1 : chosen.first().row();
    for (int i = 0; i < rows.size() && row < 0; ++i)
        if (!rows[i].changes.isEmpty())
            row = i;
    if (row < 0 || row >= rows.size())
        return;
    if (rows[row].changes.isEmpty()) {
        widgets::Messages::information(this, QStringLiteral("提示"),
                                       rows[row].package + QStringLiteral(" 不覆盖库中已有的企业。"));
        return;
    }
    // The dialog lives on the stack and exec() blocks; its child widgets are parented to it, so
    // they go away when it returns.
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
