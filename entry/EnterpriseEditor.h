#pragma once
// The enterprise editor: adds an enterprise or changes one row of tz_qiye.
// Its inputs are a view over the survey description; its checks run as one
// ordered list on the inputs' values. It is given the enterprise it edits
// and keeps it to itself, so two editors side by side never mix records.
// It tells the query window about saves through `saved` and QDialog::finished.
#include "entry/CodeList.h"
#include "entry/EditorFrame.h"
#include "widgets/FieldView.h"

namespace entry {

class RegionCascade;

class EnterpriseEditor : public EditorFrame {
    Q_OBJECT
  public:
    // Edits the stored enterprise `qyzzjgdm`; a new one when it is empty.
    explicit EnterpriseEditor(const QString& qyzzjgdm = QString(), QWidget* parent = nullptr);

    widgets::FieldView& fields() { return fields_; }
    widgets::FieldView& indicators() { return indicators_; }
    QString regionCode() const;

  public slots:
    void openStorageAreas();  // 库区维护
    // Rereads the stored totals of this editor's enterprise into the
    // indicator panel, after a storage-area, warehouse or tank editor has
    // rolled them up.
    void refreshIndicators();

  protected:
    void loadRecord(const survey::Values& row) override;
    survey::Values values() const override;
    survey::CheckList checks() override;
    facilities::RowChange change(const survey::Values& values) override;

  private:
    void buildForm();
    void relationChanged();
    void companyChanged();
    void fillBranches();

    widgets::FieldView fields_;
    widgets::FieldView indicators_;
    CodeList natures_;     // dm_qyxz beside "单位性质："
    CodeList businesses_;  // dm_jyywlx beside "经营业务类型："
    RegionCascade* regions_ = nullptr;
};

}  // namespace entry
