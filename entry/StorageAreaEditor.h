#pragma once
// The storage-area editor: adds a storage area of one enterprise or changes
// one row of tz_kudian, with its plan sketch and entrance photo. Its inputs
// are a view over the survey description and its checks one ordered list.
// It is given the enterprise (and the storage area) it works on; it tells
// the query window about saves (`saved`, QDialog::finished) and asks for
// the warehouse and tank windows through signals.
#include "entry/EditorFrame.h"
#include "entry/StorageAreaRef.h"
#include "widgets/FieldView.h"

class QLineEdit;

namespace widgets {
class PhotoBox;
}

namespace entry {

class RegionCascade;

class StorageAreaEditor : public EditorFrame {
    Q_OBJECT
  public:
    // Edits the storage area `kdbm` of the enterprise `qyzzjgdm`; a new one
    // when `kdbm` is empty or not stored.
    explicit StorageAreaEditor(const QString& qyzzjgdm, const QString& kdbm = QString(), QWidget* parent = nullptr);

    // The name of the storage area this editor works on.
    const QString& editingName() const { return editingName_; }
    // The storage area as the warehouse and tank windows are given it.
    StorageAreaRef storageArea() const;

    widgets::FieldView& fields() { return fields_; }
    widgets::FieldView& indicators() { return indicators_; }
    QString regionCode() const;
    QLineEdit* planSketchBox() const;
    QLineEdit* entranceBox() const;
    const fields::PhotoSelection& planSketch() const;
    const fields::PhotoSelection& entrance() const;

  public slots:
    void openWarehouses();    // 仓房维护
    void openTanks();         // 油罐维护
    void choosePlanSketch();  // 选择 of the plan sketch
    void chooseEntrance();    // 选择 of the entrance photo
    // Rereads the totals the warehouse and tank windows roll up (capacities
    // and technique counts); the boxes the clerk types in stay as they are.
    void refreshTotals();

  signals:
    void warehousesRequested(const entry::StorageAreaRef& area);
    void tanksRequested(const entry::StorageAreaRef& area);

  protected:
    void codeBoxLeft() override;
    void loadRecord(const survey::Values& row) override;
    void beforeSave() override { lookUpChangedCode(); }
    survey::Values values() const override;
    survey::CheckList checks() override;
    facilities::RowChange change(const survey::Values& values) override;
    void afterSave() override;

  private:
    void openChildWindowsOnRequest();
    void buildForm();
    void limitInputs();
    void sumPartsAsTyped();
    void codeTyped();
    void lookUpChangedCode();
    void rememberCoordinates();
    void sumParts(const char* total, std::initializer_list<const char*> parts);
    bool checkSaved();

    QString qyzzjgdm_;
    QString editingName_;
    QString storedRegion_;  // xzqhdm of the stored row
    QString kdysbm_;        // earlier code, kept hidden and stored back
    QString lookedUpCode_;  // code text the form was last loaded or looked up with
    widgets::FieldView fields_;
    widgets::FieldView indicators_;
    widgets::PhotoBox* plan_ = nullptr;
    widgets::PhotoBox* entrance_ = nullptr;
    RegionCascade* regions_ = nullptr;
};

}  // namespace entry
