/*
 * A dialog that runs the data audit on a worker thread and shows its findings: counts per rule and
 * region above a filtered, sortable list. Each piece of work is a Job, which is a whole audit, one
 * enterprise's re-audit, or writing the shown rows to an xlsx workbook. start() hands the Job to a
 * QThread. While a whole audit runs, a 150 ms timer draws progress and pulls new findings into the
 * model. jobEnded(), on the GUI thread, merges the results, reports any failure and starts the
 * next queued re-audit. Only one job runs at a time: thread_ being set means busy, and re-audits
 * asked for meanwhile wait in pendingCodes_.
 */
#include "audit/window/AuditWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

#include "audit/Audit.h"
#include "audit/AuditOutput.h"
#include "audit/AuditSession.h"
#include "audit/FindingStore.h"
#include "audit/Rules.h"
#include "audit/window/FindingsModel.h"
#include "audit/window/RecordEditors.h"
#include "settings/Glob.h"
#include "survey/Tables.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "xlsx/Error.h"

namespace audit {

// One piece of work on the audit's thread: the whole audit, one
// enterprise's, or the workbook of the list.
struct AuditWindow::Job {
    // The kind picks the branch the thread runs and how jobEnded merges the result.
    enum Kind { Whole, Enterprise, Workbook } kind = Whole;
    QString code;                         // Enterprise
    // For Whole this is the window's own store, filled while the list polls it; for Enterprise it
    // is a fresh store merged later by replaceEnterprise; for Workbook it is the window's store,
    // only read.
    std::shared_ptr<FindingStore> store;  // where the findings go
    std::vector<quint32> rows;            // Workbook: the rows shown
    std::vector<quint32> textRanks;       // Whole: the texts' order, for the list's sorts
    QString path;                         // Workbook
    // Filled by the audit thread and read by showProgress on each tick; its stop flag is set from
    // the GUI thread to ask the audit to end.
    AuditProgress progress;
    // Set when the thread catches AuditStopped, which counts as no failure.
    bool stopped = false;
    // The message jobEnded shows in an error box once the thread is done.
    std::optional<QString> failure;
};

namespace {

// Adds a caption label and then an empty combo box to the row, and returns the box for the caller
// to fill.
QComboBox* labelled(QHBoxLayout* row, const QString& caption, const QString& objectName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(box);
    return box;
}

// 1234567 as "1,234,567", the same on every machine.
QString grouped(qint64 n) {
    // Groups the magnitude and puts the sign back afterwards; for 1234567 the digits are
    // "1234567", commas go in at 4 and then at 1, giving "1,234,567", and the loop stops when at
    // reaches -2.
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return n < 0 ? QLatin1Char('-') + digits : digits;
}

// The fixed columns of the counts table; one column per region follows them, added in
// refreshCounts.
constexpr int kFixedCountColumns = 4;  // 规则, 级别, 说明, 条数

}  // namespace

// Uses the scope and options of the current session.
AuditWindow::AuditWindow(QWidget* parent) : AuditWindow(sessionScope(), sessionOptions(), parent) {}

AuditWindow::AuditWindow(const AuditScope& scope, const AuditOptions& options, QWidget* parent)
    : QDialog(parent),
      scope_(scope),
      options_(options),
      store_(std::make_shared<FindingStore>()),
      model_(new FindingsModel(this)),
      poll_(new QTimer(this)),
      textDelay_(new QTimer(this)) {
    setObjectName(QStringLiteral("AuditForm"));
    setWindowTitle(QStringLiteral("数据审核"));
    resize(1100, 700);

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    severityBox_ = labelled(filters, QStringLiteral("级别："), QStringLiteral("severityBox"), this);
    ruleBox_ = labelled(filters, QStringLiteral("规则："), QStringLiteral("ruleBox"), this);
    regionBox_ = labelled(filters, QStringLiteral("地区："), QStringLiteral("regionBox"), this);
    filters->addWidget(new QLabel(QStringLiteral("查找："), this));
    textBox_ = new QLineEdit(this);
    textBox_->setObjectName(QStringLiteral("textFilter"));
    textBox_->setPlaceholderText(QStringLiteral("记录、企业代码或名称"));
    textBox_->setClearButtonEnabled(true);
    filters->addWidget(textBox_, 1);
    layout->addLayout(filters);

    auto* progressRow = new QHBoxLayout;
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressBar"));
    progress_->setMaximumWidth(220);
    // A first range; showProgress resets it on every tick, since Enterprise and Workbook jobs
    // switch the bar to busy.
    progress_->setRange(0, int(survey::tables().size()));
    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName(QStringLiteral("progressLabel"));
    stop_ = new QPushButton(QStringLiteral("停止"), this);
    stop_->setObjectName(QStringLiteral("stopButton"));
    progressRow->addWidget(progress_);
    progressRow->addWidget(progressLabel_, 1);
    progressRow->addWidget(stop_);
    layout->addLayout(progressRow);

    // The counts come first: they are whole long before the list is.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // Rows and region columns are added later by refreshCounts, once the rules and regions are
    // known.
    counts_ = new QTableWidget(0, kFixedCountColumns, splitter);
    counts_->setObjectName(QStringLiteral("countsTable"));
    counts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    counts_->verticalHeader()->hide();
    view_ = new QTableView(splitter);
    view_->setObjectName(QStringLiteral("findingsView"));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->setTextElideMode(Qt::ElideNone);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->horizontalHeader()->setSortIndicatorClearable(true);
    // Sorting is on but no column is marked, so the list starts in the store's order until a
    // header is clicked; a clearable indicator lets the user go back to that order.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSortingEnabled(true);
    view_->verticalHeader()->hide();
    // Millions of rows: every row as high as the first, nothing measured.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The context menu is built on request so that it can offer copy only over a row.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* copy = new QAction(QStringLiteral("复制"), view_);
    copy->setObjectName(QStringLiteral("copyAction"));
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut makes Ctrl+C copy only while the list has focus.
    copy->setShortcutContext(Qt::WidgetShortcut);
    view_->addAction(copy);
    connect(copy, &QAction::triggered, this, &AuditWindow::copySelection);
    connect(view_, &QWidget::customContextMenuRequested, this, [this, copy](const QPoint& at) {
        // A right click on empty space below the rows opens no menu.
        if (!view_->indexAt(at).isValid())
            return;
        QMenu menu(this);
        menu.addAction(copy);
        menu.exec(view_->viewport()->mapToGlobal(at));
    });
    // Stretch factors 1 and 3 give the counts a quarter of the height and the list three quarters.
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summaryLabel"));
    bottom->addWidget(summary_, 1);
    auto* help = new QPushButton(QStringLiteral("数据审核规则"), this);
    help->setObjectName(QStringLiteral("helpButton"));
    again_ = new QPushButton(QStringLiteral("重新审核"), this);
    again_->setObjectName(QStringLiteral("auditButton"));
    save_ = new QPushButton(QStringLiteral("保存表格"), this);
    save_->setObjectName(QStringLiteral("saveButton"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    bottom->addWidget(help);
    bottom->addWidget(again_);
    bottom->addWidget(save_);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    // buildFilters connects the combo boxes to applyFilters, so it must run after every widget
    // exists.
    buildFilters();
    poll_->setInterval(150);
    connect(poll_, &QTimer::timeout, this, &AuditWindow::showProgress);
    textDelay_->setSingleShot(true);
    textDelay_->setInterval(300);
    connect(textDelay_, &QTimer::timeout, this, &AuditWindow::applyFilters);
    // Each keystroke restarts the 300 ms single shot, so typing filters once after a pause; Enter
    // applies at once, and applyFilters stops the pending shot.
    connect(textBox_, &QLineEdit::textChanged, textDelay_, qOverload<>(&QTimer::start));
    connect(textBox_, &QLineEdit::returnPressed, this, &AuditWindow::applyFilters);
    connect(stop_, &QPushButton::clicked, this, &AuditWindow::stopAudit);
    connect(help, &QPushButton::clicked, this, &AuditWindow::showRulesHelp);
    connect(again_, &QPushButton::clicked, this, &AuditWindow::runAudit);
    connect(save_, &QPushButton::clicked, this, &AuditWindow::saveWorkbook);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openFinding(index.row()); });
    // The counts table is drawn, still empty, before the whole audit starts right away.
    refreshCounts();
    runAudit();
}

AuditWindow::~AuditWindow() {
    // The thread's lambda uses this window and job_, so the job is asked to stop and the
    // destructor blocks until the thread has returned.
    if (thread_) {
        job_->progress.stop = true;
        thread_->wait();
        delete thread_;
    }
}

void AuditWindow::buildFilters() {
    // Both severity and region use an "all" entry with no data, so a null currentData means no
    // filter; the rule box stores -1 for the same purpose.
    severityBox_->addItem(QStringLiteral("全部"));
    severityBox_->addItem(severityText(Severity::Error), int(Severity::Error));
    severityBox_->addItem(severityText(Severity::Warning), int(Severity::Warning));
    ruleBox_->addItem(QStringLiteral("全部"), -1);
    for (int i = 0; i < auditRules().size(); ++i)
        ruleBox_->addItem(auditRules()[i].id + QLatin1Char(' ') + auditRules()[i].title, i);
    regionBox_->addItem(QStringLiteral("全部"));
    for (QComboBox* box : {severityBox_, ruleBox_, regionBox_})
        connect(box, &QComboBox::currentIndexChanged, this, &AuditWindow::applyFilters);
}

// The regions found so far, in region-code order; the choice stays.
void AuditWindow::fillRegions() {
    const QList<int> regions = store_->regionsInOrder();
    // If the regions are the same, in the same order, the box is left untouched so the open choice
    // is not disturbed on every poll.
    if (regionBox_->count() == regions.size() + 1) {
        bool same = true;
        for (int i = 0; i < regions.size() && same; ++i)
            same = regionBox_->itemData(i + 1).toInt() == regions[i];
        if (same)
            return;
    }
    const QVariant chosen = regionBox_->currentData();
    // Blocked so that clearing and refilling do not fire applyFilters once per change.
    QSignalBlocker quiet(regionBox_);
    regionBox_->clear();
    regionBox_->addItem(QStringLiteral("全部"));
    for (const int id : regions)
        regionBox_->addItem(regionCaption(store_->region(id).name), id);
    // findData gives -1 when the chosen region is gone, and the box then falls back to "all".
    const int again = chosen.isNull() ? 0 : regionBox_->findData(chosen);
    regionBox_->setCurrentIndex(again < 0 ? 0 : again);
}

void AuditWindow::applyFilters() {
    // Stopped so a pending typed change does not filter a second time.
    textDelay_->stop();
    FindingsFilter f;
    const QVariant severity = severityBox_->currentData();
    if (!severity.isNull())
        f.severity = Severity(severity.toInt());
    // -1 when "all" is chosen.
    f.rule = ruleBox_->currentData().toInt();
    const QVariant region = regionBox_->currentData();
    if (!region.isNull())
        f.region = region.toInt();
    f.text = textBox_->text().trimmed();
    model_->setFilter(f);
    refreshCounts();
}

// Rules down: the count in the chosen region (all of them when none is
// chosen), then one column per region in region-code order.
void AuditWindow::refreshCounts() {
    const QList<Rule>& rules = auditRules();
    const QList<int> regions = store_->regionsInOrder();
    const int columns = kFixedCountColumns + int(regions.size());
    // Resized only when the shape changes, so existing cells keep their items.
    if (counts_->columnCount() != columns || counts_->rowCount() != rules.size()) {
        counts_->setColumnCount(columns);
        counts_->setRowCount(int(rules.size()));
    }
    QStringList headings{QStringLiteral("规则"), QStringLiteral("级别"), QStringLiteral("说明"),
                         QStringLiteral("条数")};
    for (const int id : regions)
        headings << regionCaption(store_->region(id).name);
    counts_->setHorizontalHeaderLabels(headings);
    const QVariant chosen = regionBox_->currentData();
    // Writes only changed texts, so the polls every 150 ms leave unchanged cells alone.
    const auto set = [this](int row, int column, const QString& text) {
        if (QTableWidgetItem* item = counts_->item(row, column)) {
            if (item->text() != text)
                item->setText(text);
        } else {
            counts_->setItem(row, column, new QTableWidgetItem(text));
        }
    };
    for (int r = 0; r < rules.size(); ++r) {
        set(r, 0, rules[r].id);
        set(r, 1, severityText(rules[r].severity));
        set(r, 2, rules[r].title);
        set(r, 3, grouped(chosen.isNull() ? store_->count(r) : store_->count(r, chosen.toInt())));
        for (int i = 0; i < regions.size(); ++i)
            set(r, kFixedCountColumns + i, grouped(store_->count(r, regions[i])));
    }
    // The summary counts every region whatever the filters; warnings are taken as everything that
    // is not an error.
    qint64 errors = 0, all = 0;
    for (int r = 0; r < rules.size(); ++r) {
        const qint64 n = store_->count(r);
        all += n;
        errors += rules[r].severity == Severity::Error ? n : 0;
    }
    summary_->setText(QStringLiteral("错误 %1 条，警告 %2 条；列表中 %3 条")
                          .arg(grouped(errors), grouped(all - errors), grouped(model_->shownCount())));
}

bool AuditWindow::isAuditing() const { return thread_ != nullptr; }

// Keeps waiting across chained jobs: jobEnded starts the next queued re-audit before it emits
// auditEnded, so isAuditing can be true again when the loop quits.
void AuditWindow::waitForAudit() {
    while (isAuditing()) {
        QEventLoop loop;
        connect(this, &AuditWindow::auditEnded, &loop, &QEventLoop::quit);
        if (isAuditing())
            loop.exec();
    }
}

void AuditWindow::setRunning(bool running) {
    stop_->setVisible(running);
    // Only a whole audit can be stopped.
    stop_->setEnabled(running && job_ && job_->kind == Job::Whole);
    progress_->setVisible(running);
    again_->setEnabled(!running);
    // Another audit or a save is refused while any job runs, which keeps to one thread at a time.
    save_->setEnabled(!running);
    if (running)
        poll_->start();
    else
        poll_->stop();
}

void AuditWindow::start(std::unique_ptr<Job> job) {
    job_ = std::move(job);
    // A raw pointer is enough, because job_ lives until jobEnded moves it out, after the thread
    // has been waited on.
    Job* work = job_.get();
    thread_ = QThread::create([this, work] {
        try {
            switch (work->kind) {
                case Job::Whole:
                    prepareEnterpriseAudits(auditDb_);  // for the editors opened from the list
                    audit::runAudit(auditDb_, scope_, options_, *work->store, &work->progress);
                    // The ranks for the list's text sorts are computed here, off the GUI thread,
                    // and handed over in jobEnded.
                    work->textRanks = FindingsModel::textRanks(work->store->read());
                    break;
                case Job::Enterprise:
                    auditEnterprise(auditDb_, scope_, work->code, options_, *work->store);
                    break;
                case Job::Workbook:
                    writeFindingsWorkbook(*work->store, work->rows, work->path);
                    break;
            }
        } catch (const AuditStopped&) {
            work->stopped = true;
        } catch (const xlsx::Error& e) {
            work->failure = QStringLiteral("保存表格失败：%1").arg(e.message());
        } catch (const db::Error& e) {
            work->failure = QStringLiteral("数据库错误：%1").arg(e.message());
        } catch (const std::exception& e) {  // a limit of the audit itself
            work->failure = QStringLiteral("数据审核失败：%1").arg(QString::fromLocal8Bit(e.what()));
        }
    });
    // Queued, so jobEnded runs on the GUI thread after the thread has finished.
    connect(thread_, &QThread::finished, this, &AuditWindow::jobEnded, Qt::QueuedConnection);
    setRunning(true);
    // Drawn at once rather than on the first tick, 150 ms later.
    showProgress();
    thread_->start();
}

void AuditWindow::showProgress() {
    if (!job_)
        return;
    switch (job_->kind) {
        case Job::Whole: {
            // takeNew pulls in the findings stored since the last tick.
            model_->takeNew();
            // Columns are sized once per audit, from the first rows that arrive; runAudit clears
            // the flag.
            if (!columnsSized_ && model_->rowCount() > 0) {
                columnsSized_ = true;
                view_->resizeColumnsToContents();
            }
            fillRegions();
            refreshCounts();
            const int table = job_->progress.table;
            const QList<survey::Table>& tables = survey::tables();
            progress_->setRange(0, int(tables.size()));
            progress_->setValue(job_->progress.tablesRead);
            // Before any table is read the index is out of range, and the label shows that the
            // audit is preparing.
            const QString reading =
                table >= 0 && table < tables.size()
                    ? QStringLiteral("正在读取%1表，已读 %2 行").arg(tables[table].caption, grouped(job_->progress.rows))
                    : QStringLiteral("正在准备");
            progressLabel_->setText(QStringLiteral("正在审核：%1；已发现 %2 条")
                                        .arg(reading, grouped(store_->liveCount())));
            break;
        }
        case Job::Enterprise:
            // A range of 0 to 0 turns the bar into a busy indicator, since these jobs report no
            // progress.
            progress_->setRange(0, 0);
            progressLabel_->setText(QStringLiteral("正在重新审核企业 %1").arg(job_->code));
            break;
        case Job::Workbook:
            progress_->setRange(0, 0);
            progressLabel_->setText(QStringLiteral("正在保存表格（%1 条）").arg(grouped(qint64(job_->rows.size()))));
            break;
    }
}

void AuditWindow::jobEnded() {
    if (!thread_)
        return;
    // Waits so that the thread's run has surely returned before the object is deleted.
    thread_->wait();
    delete thread_;
    thread_ = nullptr;
    // Moved out so that job_ is null while the result is handled, and a queued re-audit started
    // below can set it again.
    const std::unique_ptr<Job> job = std::move(job_);
    setRunning(false);
    switch (job->kind) {
        case Job::Whole:
            // The ranks are empty when the audit was stopped or failed before computing them.
            if (!job->textRanks.empty())
                model_->takeTextRanks(std::move(job->textRanks));
            // The list is refreshed once here, rather than on each tick, so the chosen sort is
            // applied after all findings are in.
            model_->refresh();  // in the order chosen, now that every finding is in
            fillRegions();
            refreshCounts();
            progressLabel_->setText(job->stopped ? QStringLiteral("审核已停止，列出的是停止前发现的 %1 条")
                                                       .arg(grouped(store_->liveCount()))
                                                 : QStringLiteral("审核完成"));
            view_->resizeColumnToContents(FindingsModel::RecordColumn);
            break;
        case Job::Enterprise: {
            std::vector<quint32> removed;
            // Swaps that enterprise's findings for the fresh ones and reports the removed rows so
            // the model can drop them.
            store_->replaceEnterprise(job->code, *job->store, &removed);
            model_->replaced(removed);
            fillRegions();
            refreshCounts();
            progressLabel_->setText(QStringLiteral("已重新审核企业 %1").arg(job->code));
            break;
        }
        case Job::Workbook:
            progressLabel_->clear();
            if (!job->failure)
                widgets::Messages::information(
                    this, QStringLiteral("提示"),
                    QStringLiteral("文件保存成功！共 %1 条。").arg(grouped(qint64(job->rows.size()))));
            break;
    }
    if (job->failure)
        widgets::Messages::critical(this, QStringLiteral("错误"), *job->failure);
    // Queued re-audits run one after another: each jobEnded starts the next one in the order they
    // were asked for.
    if (!pendingCodes_.isEmpty())
        reauditEnterprise(pendingCodes_.takeFirst());
    emit auditEnded();
}

void AuditWindow::runAudit() {
    if (isAuditing())
        return;
    auto job = std::make_unique<Job>();
    job->kind = Job::Whole;
    // A fresh store, so findings from the last audit are dropped; the model is pointed at it
    // before the thread starts writing.
    store_ = std::make_shared<FindingStore>();
    job->store = store_;
    model_->setStore(store_);
    pendingCodes_.clear();  // the whole audit covers them
    columnsSized_ = false;
    fillRegions();
    refreshCounts();
    start(std::move(job));
}

void AuditWindow::reauditEnterprise(const QString& code) {
    if (isAuditing()) {
        // The same enterprise is queued only once, however many of its editors close meanwhile.
        if (!pendingCodes_.contains(code))
            pendingCodes_ << code;
        return;
    }
    auto job = std::make_unique<Job>();
    job->kind = Job::Enterprise;
    job->code = code;
    job->store = std::make_shared<FindingStore>();
    start(std::move(job));
}

void AuditWindow::stopAudit() {
    if (job_ && job_->kind == Job::Whole) {
        // The audit thread sees this flag and ends with AuditStopped; the button stays disabled
        // until setRunning runs again.
        job_->progress.stop = true;
        stop_->setEnabled(false);
        progressLabel_->setText(QStringLiteral("正在停止…"));
    }
}

void AuditWindow::reject() {
    // Closing during any job stops a whole audit and waits, so the thread never outlives the
    // window.
    if (thread_) {
        stopAudit();
        waitForAudit();
    }
    QDialog::reject();
}

void AuditWindow::saveWorkbook() {
    if (isAuditing())
        return;
    const QString path = widgets::Dialogs::saveFileName(
        this, widgets::Dialogs::SaveKind::Audit, QStringLiteral("保存表格"), settings::glob().programFolder + QStringLiteral("数据审核.xlsx"),
        QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty() || widgets::refusedAsOwnFile(this, path))
        return;
    auto job = std::make_unique<Job>();
    job->kind = Job::Workbook;
    job->store = store_;
    job->rows = model_->shown();  // what the list shows, in its order
    job->path = path;
    start(std::move(job));
}

void AuditWindow::openFinding(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const Finding finding = model_->finding(row);
    QDialog* editor = nullptr;
    try {
        // A database error shows a failure and leaves editor null, so nothing more happens.
        editor = openRecordEditor(db_, finding, this);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
    if (!editor)
        return;
    // What the clerk corrected shows at once: that enterprise is audited
    // again, saved or not (another editor may have saved it meanwhile).
    const QString code = finding.qyzzjgdm;
    connect(editor, &QDialog::finished, this, [this, code] { reauditEnterprise(code); });
    // Whoever receives this signal shows the editor; this window only re-audits the enterprise
    // when the editor closes.
    emit editorOpened(editor);
}

void AuditWindow::copySelection() {
    // Guards against a view with no selection model; with single selection there is at most one
    // line.
    const QModelIndexList rows = view_->selectionModel() ? view_->selectionModel()->selectedRows() : QModelIndexList();
    QStringList lines;
    for (const QModelIndex& index : rows)
        lines << model_->rowText(index.row());
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void AuditWindow::showRulesHelp() {
    // If the help file cannot be opened by the desktop, its path is shown so the user can find it.
    const QString path = settings::glob().docFolder() + QStringLiteral("数据审核规则.html");
    if (!widgets::Dialogs::openWithDesktop(path))
        widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("无法打开帮助文件：") + path);
}

}  // namespace audit
