#pragma once
// "数据审核": the findings of the audit of the office's region (or of the
// enterprise), filtered by severity, rule and region, with the count of each
// rule; a double-click opens the record's editor, and the audit runs again
// when that editor closes. "保存表格" writes the findings as a workbook.
#include <QDialog>

#include "audit/AuditRun.h"
#include "audit/AuditScope.h"
#include "db/Connection.h"

class QComboBox;
class QLabel;
class QTableView;
class QTableWidget;
class QPushButton;

namespace audit {

class FindingsModel;
class FindingsFilter;

class AuditWindow : public QDialog {
    Q_OBJECT
  public:
    AuditWindow(const AuditScope& scope, const AuditOptions& options, QWidget* parent = nullptr);
    // The scope and options of the session.
    explicit AuditWindow(QWidget* parent = nullptr);

    QTableView* findingsView() const { return view_; }
    QTableWidget* countsTable() const { return counts_; }
    QComboBox* severityBox() const { return severityBox_; }
    QComboBox* ruleBox() const { return ruleBox_; }
    QComboBox* regionBox() const { return regionBox_; }
    const FindingsModel* model() const { return model_; }

  public slots:
    void runAudit();
    void saveWorkbook();
    // Opens the editor of the finding in row `row` of the list as shown.
    void openFinding(int row);

  signals:
    void editorOpened(QDialog* editor);

  private:
    void buildFilters();
    void applyFilters();
    void refreshCounts();
    void fillRegions();

    AuditScope scope_;
    AuditOptions options_;
    db::Connection db_;
    FindingsModel* model_;
    FindingsFilter* filter_;
    QTableView* view_;
    QTableWidget* counts_;
    QComboBox* severityBox_;
    QComboBox* ruleBox_;
    QComboBox* regionBox_;
    QLabel* summary_;
};

}  // namespace audit
