/*
 * Shows the import journal in a modal dialog of three stacked panes and lets the person undo one
 * import. Picking a row in the imports table calls showImport, which rereads that entry into
 * shown_ and fills the enterprises table. Picking an enterprise calls showEnterprise, which lists
 * its changes below. shown_ is the entry every later action uses: its id enables the undo button
 * and names the import that undoImport reverses. reload rebuilds everything from the journal and
 * runs after each undo attempt.
 */
#include "exchange/window/ImportHistoryWindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "facilities/JournalHistory.h"
#include "survey/Tables.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"

namespace exchange {

namespace {

// Joins the list parts of the file, enterprise and row texts.
const QString kListSeparator = QStringLiteral("，");

// A read-only table that selects whole rows one at a time, with one column per heading and the
// last column stretched.
QTableWidget* makeTable(QWidget* parent, const QString& name, const QStringList& headings) {
    auto* t = new QTableWidget(0, int(headings.size()), parent);
    t->setObjectName(name);
    t->setHorizontalHeaderLabels(headings);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void setRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        // The tooltip repeats the cell, so text cut off by a narrow column can still be read.
        item->setToolTip(cells[c]);
        t->setItem(row, c, item);
    }
}

QString filesText(const facilities::JournalEntry& e) {
    QStringList names;
    for (const facilities::JournalFile& f : e.files)
        names << f.name;
    return names.join(kListSeparator);
}

// One part per outcome present, counting its enterprises: two added and one replaced give two
// parts, 2 家 and 1 家, in QMap key order.
QString enterprisesText(const facilities::JournalEntry& e) {
    QMap<facilities::JournalOutcome, int> counts;
    for (const facilities::EnterpriseChange& c : e.enterprises)
        ++counts[c.outcome];
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << QStringLiteral("%1 %2 家").arg(facilities::outcomeCaption(it.key())).arg(it.value());
    return parts.join(kListSeparator);
}

QString rowsText(const facilities::RowCounts& counts) {
    QStringList parts;
    for (const auto& [table, n] : counts) {
        QString caption = table;
        // Each table name is swapped for its survey caption; a name that no survey table has is
        // shown as it is.
        for (const survey::Table& t : survey::tables())
            if (t.name == table)
                caption = t.caption;
        parts << QStringLiteral("%1 %2 行").arg(caption).arg(n);
    }
    return parts.join(kListSeparator);
}

}  // namespace

ImportHistoryWindow::ImportHistoryWindow(const QString& programFolder, QWidget* parent)
    : QDialog(parent), programFolder_(programFolder) {
    setObjectName(QStringLiteral("ImportHistoryWindow"));
    setWindowTitle(QStringLiteral("导入记录"));
    setModal(true);
    resize(1000, 680);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    imports_ = makeTable(this, QStringLiteral("imports"),
                         {QStringLiteral("编号"), QStringLiteral("导入时间"), QStringLiteral("方式"),
                          QStringLiteral("用户"), QStringLiteral("文件"), QStringLiteral("企业")});
    enterprises_ = makeTable(this, QStringLiteral("enterprises"),
                             {QStringLiteral("组织机构代码"), QStringLiteral("企业名称"), QStringLiteral("处理"),
                              QStringLiteral("改动"), QStringLiteral("行数")});
    changes_ = new QListWidget(this);
    changes_->setObjectName(QStringLiteral("changes"));

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(imports_);
    split->addWidget(enterprises_);
    split->addWidget(changes_);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 2);
    split->setStretchFactor(2, 3);

    undo_ = new QPushButton(QStringLiteral("撤销导入"), this);
    undo_->setObjectName(QStringLiteral("undoButton"));
    undo_->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    connect(undo_, &QPushButton::clicked, this, &ImportHistoryWindow::undoChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(undo_);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // Only the new current row is taken from the signal; a cleared selection gives -1, which
    // empties the lower panes.
    connect(imports_, &QTableWidget::currentCellChanged, this, [this](int row) { showImport(row); });
    connect(enterprises_, &QTableWidget::currentCellChanged, this, [this](int row) { showEnterprise(row); });
    // Runs last because selecting rows calls showImport and showEnterprise, which use the tables
    // and the button built above.
    reload();
}

void ImportHistoryWindow::reload() {
    try {
        entries_ = facilities::journalEntries(db_);
    } catch (const db::Error& e) {
        // A journal that cannot be read shows as empty after the failure message.
        entries_.clear();
        widgets::showFailure(this, e);
    }
    summary_->setText(entries_.isEmpty() ? QStringLiteral("还没有导入记录。")
                                         : QStringLiteral("共 %1 次导入，新的在前。选中一次导入查看它改动了哪些企业；"
                                                          "选中一家企业查看逐项的改动。")
                                               .arg(entries_.size()));
    imports_->clearContents();
    imports_->setRowCount(int(entries_.size()));
    for (int i = 0; i < entries_.size(); ++i) {
        const facilities::JournalEntry& e = entries_[i];
        setRow(imports_, i,
               {QString::number(e.id), e.imported, e.kind, e.user, filesText(e), enterprisesText(e)});
    }
    imports_->resizeColumnsToContents();
    // Selecting the first entry fills the lower panes through currentCellChanged; with no entries
    // they are cleared directly.
    if (!entries_.isEmpty())
        imports_->setCurrentCell(0, 0);
    else
        showImport(-1);
}

void ImportHistoryWindow::showImport(int row) {
    // Reset first, so an unreadable or out-of-range row leaves id 0 and the undo button disabled.
    shown_ = facilities::JournalEntry();
    if (row >= 0 && row < entries_.size()) {
        try {
            // When journalEntry returns no value, the entry from the list is shown instead.
            shown_ = facilities::journalEntry(db_, entries_[row].id).value_or(entries_[row]);
        } catch (const db::Error& e) {
            widgets::showFailure(this, e);
        }
    }
    undo_->setEnabled(shown_.id != 0);
    enterprises_->clearContents();
    enterprises_->setRowCount(int(shown_.enterprises.size()));
    for (int i = 0; i < shown_.enterprises.size(); ++i) {
        const facilities::EnterpriseChange& c = shown_.enterprises[i];
        setRow(enterprises_, i,
               {c.code, c.name, facilities::outcomeCaption(c.outcome), c.summary(), rowsText(c.rows)});
    }
    enterprises_->resizeColumnsToContents();
    if (!shown_.enterprises.isEmpty())
        enterprises_->setCurrentCell(0, 0);
    else
        showEnterprise(-1);
}

void ImportHistoryWindow::showEnterprise(int row) {
    changes_->clear();
    if (row < 0 || row >= shown_.enterprises.size())
        return;
    const facilities::EnterpriseChange& c = shown_.enterprises[row];
    // Every outcome but Replaced gets one fixed line and no field list.
    switch (c.outcome) {
        case facilities::JournalOutcome::Added:
            changes_->addItem(QStringLiteral("新增企业，共 %1").arg(rowsText(c.rows)));
            return;
        case facilities::JournalOutcome::Unchanged:
            changes_->addItem(QStringLiteral("导入的数据与库中已有的完全相同"));
            return;
        case facilities::JournalOutcome::Kept:
            changes_->addItem(QStringLiteral("库中已有，保留原有数据，没有导入"));
            return;
        case facilities::JournalOutcome::Skipped:
            changes_->addItem(QStringLiteral("同批其他数据包中有更新的一份，这一份没有导入"));
            return;
        case facilities::JournalOutcome::Replaced:
            break;
    }
    // A replaced enterprise with no field change still gets one line, so the pane is never blank
    // for it.
    if (c.changes.isEmpty())
        changes_->addItem(QStringLiteral("只有行号不同，各项数据没有改动"));
    for (const facilities::FieldChange& f : c.changes)
        changes_->addItem(f.text());
}

// Builds the confirmation text: a heading with the import's id, time and files, then replaced
// enterprises under the restore heading and added ones under the delete heading; kept, skipped and
// unchanged enterprises are not listed.
QString ImportHistoryWindow::undoQuestion(const facilities::JournalEntry& entry) {
    QStringList lines;
    lines << QStringLiteral("是否撤销第 %1 次导入（%2，%3）？").arg(entry.id).arg(entry.imported, filesText(entry));
    QStringList restored, removed;
    for (const facilities::EnterpriseChange& c : entry.enterprises) {
        // The code alone when the journal has no name.
        const QString name = c.name.isEmpty() ? c.code : c.code + u' ' + c.name;
        if (c.outcome == facilities::JournalOutcome::Added)
            removed << QStringLiteral("  ") + name;
        else if (c.outcome == facilities::JournalOutcome::Replaced)
            restored << QStringLiteral("  ") + name;
    }
    if (!restored.isEmpty())
        lines << QString() << QStringLiteral("恢复为导入前的样子：") << restored;
    if (!removed.isEmpty())
        lines << QString() << QStringLiteral("删除这次导入新增的企业：") << removed;
    if (restored.isEmpty() && removed.isEmpty())
        lines << QString() << QStringLiteral("这次导入没有改动任何企业。");
    return lines.join(u'\n');
}

void ImportHistoryWindow::undoChosen() {
    // Id 0 means no import is shown.
    if (shown_.id == 0)
        return;
    if (!widgets::Messages::question(this, QStringLiteral("操作提示"), undoQuestion(shown_)))
        return;
    try {
        const facilities::UndoResult result = facilities::undoImport(db_, programFolder_, shown_.id);
        QString text = QStringLiteral("已撤销第 %1 次导入。").arg(shown_.id);
        // Photo files that undoImport could not restore or delete are listed after the success
        // text.
        if (!result.unplaced.isEmpty())
            text += QStringLiteral("\n\n下列照片文件未能恢复或删除：\n") + result.unplaced.join(u'\n');
        widgets::Messages::information(this, QStringLiteral("提示"), text);
    } catch (const facilities::UndoRefused& e) {
        widgets::Messages::warning(this, QStringLiteral("提示"), e.message());
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
    // Reloads whatever the outcome, so the panes show the journal as it now is and the first row
    // is selected again.
    reload();
}

}  // namespace exchange
