#pragma once
// The oil-tank editor: adds a tank to a storage area or changes one row of
// tz_youguan. Its inputs are a view over the survey description; its checks
// run as one ordered list on the inputs' values. It is given the storage
// area and the tank it edits, and tells the query window about saves
// (`saved`, QDialog::finished).
#include <QMap>

#include "entry/CodeList.h"
#include "entry/EditorFrame.h"
#include "entry/EditorPosition.h"
#include "entry/StorageAreaRef.h"
#include "widgets/FieldView.h"

class QLabel;

namespace widgets {
class PhotoBox;
}

namespace entry {

class TankEditor : public EditorFrame {
    Q_OBJECT
  public:
    // Edits tank `ygbm` of the storage area; a new tank when it is empty.
    explicit TankEditor(const StorageAreaRef& area, const QString& ygbm = QString(), QWidget* parent = nullptr);

    widgets::FieldView& fields() { return fields_; }
    QLabel* areaName() const { return areaName_; }
    const fields::PhotoSelection& photo() const;

  public slots:
    void choosePhoto();  // 选择
    void viewPhoto();    // 浏览

  protected:
    void loadRecord(const survey::Values& row) override;
    survey::Values values() const override;
    survey::CheckList checks() override;
    facilities::RowChange change(const survey::Values& values) override;

  private:
    void buildForm();
    void fillLists();
    void numberChanged();

    StorageAreaRef area_;
    widgets::FieldView fields_;
    QMap<QString, CodeList> lists_;  // name column -> its code list
    EditorPosition position_;
    widgets::PhotoBox* photo_ = nullptr;
    QLabel* areaName_ = nullptr;
};

}  // namespace entry
