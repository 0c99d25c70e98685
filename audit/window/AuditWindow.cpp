#include "audit/window/AuditWindow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "audit/Audit.h"
#include "audit/AuditOutput.h"
#include "audit/AuditSession.h"
#include "audit/Rules.h"
#include "audit/window/FindingsModel.h"
#include "audit/window/RecordEditors.h"
#include "settings/Glob.h"
#include "widgets/BusyCursor.h"
#include "widgets/Dialogs.h"
#include "widgets/Failure.h"
#include "widgets/Messages.h"
#include "xlsx/Error.h"

namespace audit {

namespace {

// Item data of the region list's "every region" entry; a region may be
// empty (an unknown county), so a null variant means "all".
QVariant allRegions() { return {}; }

QComboBox* labelled(QHBoxLayout* row, const QString& caption, const QString& objectName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(box);
    return box;
}

}  // namespace

AuditWindow::AuditWindow(QWidget* parent) : AuditWindow(sessionScope(), sessionOptions(), parent) {}

AuditWindow::AuditWindow(const AuditScope& scope, const AuditOptions& options, QWidget* parent)
    : QDialog(parent),
      scope_(scope),
      options_(options),
      model_(new FindingsModel(this)),
      filter_(new FindingsFilter(this)) {
    setObjectName(QStringLiteral("AuditForm"));
    setWindowTitle(QStringLiteral("数据审核"));
    resize(1000, 640);
    filter_->setSourceModel(model_);

    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    severityBox_ = labelled(filters, QStringLiteral("级别："), QStringLiteral("severityBox"), this);
    ruleBox_ = labelled(filters, QStringLiteral("规则："), QStringLiteral("ruleBox"), this);
    regionBox_ = labelled(filters, QStringLiteral("地区："), QStringLiteral("regionBox"), this);
    filters->addStretch();
    layout->addLayout(filters);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    view_ = new QTableView(splitter);
    view_->setObjectName(QStringLiteral("findingsView"));
    view_->setModel(filter_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    counts_ = new QTableWidget(0, 4, splitter);
    counts_->setObjectName(QStringLiteral("countsTable"));
    counts_->setHorizontalHeaderLabels(
        {QStringLiteral("规则"), QStringLiteral("级别"), QStringLiteral("说明"), QStringLiteral("条数")});
    counts_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    counts_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    counts_->verticalHeader()->hide();
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("summaryLabel"));
    bottom->addWidget(summary_, 1);
    auto* again = new QPushButton(QStringLiteral("重新审核"), this);
    again->setObjectName(QStringLiteral("auditButton"));
    auto* save = new QPushButton(QStringLiteral("保存表格"), this);
    save->setObjectName(QStringLiteral("saveButton"));
    auto* close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    bottom->addWidget(again);
    bottom->addWidget(save);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    buildFilters();
    connect(again, &QPushButton::clicked, this, &AuditWindow::runAudit);
    connect(save, &QPushButton::clicked, this, &AuditWindow::saveWorkbook);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(view_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openFinding(index.row()); });
    runAudit();
}

void AuditWindow::buildFilters() {
    severityBox_->addItem(QStringLiteral("全部"));
    severityBox_->addItem(severityText(Severity::Error), int(Severity::Error));
    severityBox_->addItem(severityText(Severity::Warning), int(Severity::Warning));
    ruleBox_->addItem(QStringLiteral("全部"), QString());
    for (const Rule& r : auditRules())
        ruleBox_->addItem(r.id + QLatin1Char(' ') + r.title, r.id);
    for (QComboBox* box : {severityBox_, ruleBox_, regionBox_})
        connect(box, &QComboBox::currentIndexChanged, this, &AuditWindow::applyFilters);
}

void AuditWindow::fillRegions() {
    const QVariant chosen = regionBox_->currentData();
    QSignalBlocker quiet(regionBox_);
    regionBox_->clear();
    regionBox_->addItem(QStringLiteral("全部"), allRegions());
    for (const QString& region : regionsOf(model_->findings()))
        regionBox_->addItem(regionCaption(region), region.isNull() ? QString(QLatin1String("")) : region);
    const int again = chosen.isNull() ? 0 : regionBox_->findData(chosen);
    regionBox_->setCurrentIndex(again < 0 ? 0 : again);
}

void AuditWindow::applyFilters() {
    const QVariant severity = severityBox_->currentData();
    filter_->setSeverity(severity.isNull() ? std::nullopt : std::optional<Severity>(Severity(severity.toInt())));
    filter_->setRule(ruleBox_->currentData().toString());
    const QVariant region = regionBox_->currentData();
    filter_->setRegion(region.isNull() ? std::nullopt : std::optional<QString>(region.toString()));
    refreshCounts();
}

// Counts per rule of the chosen region (all of them when none is chosen).
void AuditWindow::refreshCounts() {
    const QVariant region = regionBox_->currentData();
    const QMap<QString, int> counts =
        region.isNull() ? countsByRule(model_->findings()) : countsByRule(model_->findings(), region.toString());
    counts_->setRowCount(int(auditRules().size()));
    int row = 0;
    for (const Rule& r : auditRules()) {
        const QStringList cells{r.id, severityText(r.severity), r.title, QString::number(counts.value(r.id))};
        for (int c = 0; c < cells.size(); ++c)
            counts_->setItem(row, c, new QTableWidgetItem(cells[c]));
        ++row;
    }
    summary_->setText(countsText(model_->findings()).section(QLatin1Char('\n'), 0, 0) +
                      QStringLiteral("；列表中 %1 条").arg(filter_->rowCount()));
}

void AuditWindow::runAudit() {
    Findings findings;
    try {
        const widgets::BusyCursor busy;  // a national audit takes seconds
        findings = audit::runAudit(db_, scope_, options_);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    } catch (const std::exception& e) {  // a limit of the audit itself
        widgets::Messages::critical(this, QStringLiteral("错误"),
                                    QStringLiteral("数据审核失败：%1").arg(QString::fromLocal8Bit(e.what())));
    }
    model_->setFindings(findings);
    fillRegions();
    applyFilters();
    view_->resizeColumnsToContents();
}

void AuditWindow::saveWorkbook() {
    const QString path = widgets::Dialogs::saveFileName(
        this, widgets::Dialogs::SaveKind::Audit, QStringLiteral("保存表格"), settings::glob().programFolder + QStringLiteral("数据审核.xlsx"),
        QStringLiteral("Excel 工作簿 (*.xlsx)"), QStringLiteral("xlsx"));
    if (path.isEmpty() || widgets::refusedAsOwnFile(this, path))
        return;
    try {
        const widgets::BusyCursor busy;
        writeFindingsWorkbook(model_->findings(), path);
    } catch (const xlsx::Error& e) {
        widgets::Messages::critical(this, QStringLiteral("错误"), QStringLiteral("保存表格失败：%1").arg(e.message()));
        return;
    }
    widgets::Messages::information(this, QStringLiteral("提示"), QStringLiteral("文件保存成功！"));
}

void AuditWindow::openFinding(int row) {
    const QModelIndex source = filter_->mapToSource(filter_->index(row, 0));
    if (!source.isValid())
        return;
    QDialog* editor = nullptr;
    try {
        editor = openRecordEditor(db_, model_->finding(source.row()), this);
    } catch (const db::Error& e) {
        widgets::showFailure(this, e);
    }
    if (!editor)
        return;
    // What the clerk corrected shows at once.
    connect(editor, &QDialog::finished, this, &AuditWindow::runAudit);
    emit editorOpened(editor);
}

}  // namespace audit
