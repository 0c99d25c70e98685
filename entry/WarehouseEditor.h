#pragma once
// The warehouse editor: adds a warehouse to one storage area or changes one
// row of tz_cangfang, with its photo and its enciphered coordinates. Its
// inputs are a view over the survey description; its checks run as one
// ordered list on the inputs' values. It is given the storage area it works
// in and tells the query window about saves (`saved`, QDialog::finished).
#include <QMap>
#include <QPointer>

#include "entry/BayCargoWindow.h"
#include "entry/CodeList.h"
#include "entry/EditorFrame.h"
#include "entry/EditorPosition.h"
#include "entry/StorageAreaRef.h"
#include "widgets/FieldView.h"

class QLabel;
class QRadioButton;

namespace widgets {
class PhotoBox;
}

namespace entry {

class WarehouseEditor : public EditorFrame {
    Q_OBJECT
  public:
    // Edits the stored warehouse `cfbm` of `area`; a new one when it is empty.
    explicit WarehouseEditor(const StorageAreaRef& area, const QString& cfbm = QString(), QWidget* parent = nullptr);

    // The warehouse last loaded or saved; empty while it is a new one.
    const QString& savedCode() const { return editingCode(); }
    widgets::FieldView& fields() { return fields_; }
    QRadioButton* bulk() const { return bulk_; }      // 散装
    QRadioButton* bagged() const { return bagged_; }  // 包装
    QLabel* areaName() const { return areaName_; }
    const fields::PhotoSelection& photo() const;
    // The bay window opened last by 廒间货位, while it is open.
    BayCargoWindow* bayWindow() const { return bayWindow_; }

  public slots:
    void choosePhoto();  // 选择
    void viewPhoto();    // 浏览
    void openBays();     // 廒间货位
    // Leaving the code box: loads the warehouse of the typed code, if stored.
    void lookUpCode() { codeBoxLeft(); }

  protected:
    void codeBoxLeft() override;
    void loadRecord(const survey::Values& row) override;
    survey::Values values() const override;
    survey::CheckList checks() override;
    facilities::RowChange change(const survey::Values& values) override;

  private:
    void buildForm();
    void fillLists();
    void codeEdited();
    bool nameDiffers(const survey::Values& v);

    StorageAreaRef area_;
    widgets::FieldView fields_;
    QMap<QString, CodeList> lists_;  // name column -> its code list
    EditorPosition position_;
    widgets::PhotoBox* photo_ = nullptr;
    QLabel* areaName_ = nullptr;
    QRadioButton* bulk_ = nullptr;
    QRadioButton* bagged_ = nullptr;
    QPointer<BayCargoWindow> bayWindow_;
};

}  // namespace entry
