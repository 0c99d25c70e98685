#pragma once
// The enterprise editor: adds an enterprise or changes one row of tz_qiye.
// Its inputs are a view over the survey description; its checks run as one
// ordered list on the inputs' values. It is given the enterprise it edits
// and keeps it to itself, so two editors side by side never mix records.
// It tells the query window about saves and its closing through signals.
#include <QDialog>

#include "db/Connection.h"
#include "entry/CodeList.h"
#include "widgets/FieldView.h"
#include "widgets/ToolActions.h"

class QAction;
class QScrollArea;

namespace entry {

class RegionCascade;

class EnterpriseEditor : public QDialog {
    Q_OBJECT
  public:
    // Edits the stored enterprise `qyzzjgdm`; a new one when it is empty.
    explicit EnterpriseEditor(const QString& qyzzjgdm = QString(), QWidget* parent = nullptr);

    // The enterprise this editor works on: the one it was opened with, then
    // whichever it loaded or saved last; empty while it is a new one.
    const QString& editingCode() const { return editingCode_; }

    widgets::FieldView& fields() { return fields_; }
    widgets::FieldView& indicators() { return indicators_; }
    QString regionCode() const;
    QAction* action(const QString& caption) const;
    QScrollArea* scrollArea() const { return scroll_; }

  public slots:
    bool save();              // 保存; true when a row was written
    void openStorageAreas();  // 库区维护
    // Rereads the stored totals of this editor's enterprise into the
    // indicator panel, after a storage-area, warehouse or tank editor has
    // rolled them up.
    void refreshIndicators();

  signals:
    void saved();
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildForm();
    void codeFieldLeft();
    void loadRecord(const survey::Values& row);
    void relationChanged();
    void companyChanged();
    void fillBranches();
    survey::Values values() const;
    void write(const survey::Values& values);

    db::Connection c_;
    QString editingCode_;
    widgets::FieldView fields_;
    widgets::FieldView indicators_;
    CodeList natures_;     // dm_qyxz beside "单位性质："
    CodeList businesses_;  // dm_jyywlx beside "经营业务类型："
    RegionCascade* regions_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    widgets::ToolActions tools_;
};

}  // namespace entry
