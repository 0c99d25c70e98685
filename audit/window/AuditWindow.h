#pragma once
// "数据审核": the findings of the audit of the office's region (or of the
// enterprise). The audit runs on a thread of its own, so the window answers
// throughout: it shows how far the audit has come (the table read, rows,
// findings so far) with "停止", the counts per rule and region as they grow,
// and the list filling as findings come. The list is filtered by severity,
// rule, region and a text, and sorted by any column. A double-click opens
// the record's editor on the field the finding names; when that editor
// closes, its enterprise alone is audited again. "保存表格" writes what the
// list shows as a workbook.
#include <QDialog>
#include <QStringList>

#include <memory>

#include "audit/AuditRun.h"
#include "audit/AuditScope.h"
#include "db/Connection.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTableWidget;
class QThread;
class QTimer;

namespace audit {

class FindingStore;
class FindingsModel;

class AuditWindow : public QDialog {
    Q_OBJECT
  public:
    AuditWindow(const AuditScope& scope, const AuditOptions& options, QWidget* parent = nullptr);
    // The scope and options of the session.
    explicit AuditWindow(QWidget* parent = nullptr);
    ~AuditWindow() override;

    QTableView* findingsView() const { return view_; }
    QTableWidget* countsTable() const { return counts_; }
    QComboBox* severityBox() const { return severityBox_; }
    QComboBox* ruleBox() const { return ruleBox_; }
    QComboBox* regionBox() const { return regionBox_; }
    QLineEdit* textFilter() const { return textBox_; }
    QPushButton* stopButton() const { return stop_; }
    QLabel* progressLabel() const { return progressLabel_; }
    const FindingsModel* model() const { return model_; }
    FindingsModel* model() { return model_; }
    // Whether an audit (whole or of one enterprise) is running.
    bool isAuditing() const;
    // Waits, answering events, until no audit runs (tests, closing).
    void waitForAudit();

  public slots:
    // The whole scope again ("重新审核").
    void runAudit();
    // The enterprise `code` alone, its findings replacing the ones listed.
    void reauditEnterprise(const QString& code);
    void stopAudit();
    void saveWorkbook();
    // Opens the editor of the finding in row `row` of the list as shown.
    void openFinding(int row);
    void copySelection();
    void showRulesHelp();
    // Stops a running audit first.
    void reject() override;

  signals:
    void editorOpened(QDialog* editor);
    // An audit (whole or of one enterprise) ended, finished or stopped.
    void auditEnded();

  private:
    struct Job;
    void buildFilters();
    void applyFilters();
    void refreshCounts();
    void fillRegions();
    void showProgress();
    void start(std::unique_ptr<Job> job);
    void jobEnded();
    void setRunning(bool running);

    AuditScope scope_;
    AuditOptions options_;
    db::Connection db_;       // the editors' look-ups, on this thread
    db::Connection auditDb_;  // the audit's reads, on its thread
    std::shared_ptr<FindingStore> store_;
    FindingsModel* model_;
    std::unique_ptr<Job> job_;
    QThread* thread_ = nullptr;
    QTimer* poll_;
    bool columnsSized_ = false;  // to the first rows found
    QStringList pendingCodes_;  // enterprises whose editor closed during an audit
    QTableView* view_;
    QTableWidget* counts_;
    QComboBox* severityBox_;
    QComboBox* ruleBox_;
    QComboBox* regionBox_;
    QLineEdit* textBox_;
    QTimer* textDelay_;
    QProgressBar* progress_;
    QLabel* progressLabel_;
    QPushButton* stop_;
    QPushButton* again_;
    QPushButton* save_;
    QLabel* summary_;
};

}  // namespace audit
