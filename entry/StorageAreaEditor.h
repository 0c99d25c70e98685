#pragma once
// The storage-area editor: adds a storage area of one enterprise or changes
// one row of tz_kudian, with its plan sketch and entrance photo. Its inputs
// are a view over the survey description and its checks one ordered list.
// It is given the enterprise (and the storage area) it works on; it tells
// the query window about saves and its closing, and asks for the warehouse
// and tank windows through signals.
#include <QDialog>

#include "db/Connection.h"
#include "entry/StorageAreaRef.h"
#include "fields/Photo.h"
#include "survey/Checks.h"
#include "widgets/FieldView.h"
#include "widgets/ToolActions.h"

class QAction;
class QLineEdit;
class QScrollArea;

namespace entry {

class RegionCascade;

class StorageAreaEditor : public QDialog {
    Q_OBJECT
  public:
    // Edits the storage area `kdbm` of the enterprise `qyzzjgdm`; a new one
    // when `kdbm` is empty or not stored.
    explicit StorageAreaEditor(const QString& qyzzjgdm, const QString& kdbm = QString(), QWidget* parent = nullptr);

    // The storage area this editor works on: the one it loaded or saved
    // last; empty while it is a new one.
    const QString& editingCode() const { return editingCode_; }
    const QString& editingName() const { return editingName_; }
    // The storage area as the warehouse and tank windows are given it.
    StorageAreaRef storageArea() const;

    widgets::FieldView& fields() { return fields_; }
    widgets::FieldView& indicators() { return indicators_; }
    QString regionCode() const;
    QAction* action(const QString& caption) const;
    QLineEdit* planSketchBox() const { return planBox_; }
    QLineEdit* entranceBox() const { return entranceBox_; }
    const fields::PhotoSelection& planSketch() const { return plan_; }
    const fields::PhotoSelection& entrance() const { return entrance_; }
    QScrollArea* scrollArea() const { return scroll_; }

  public slots:
    bool save();              // 保存; true when the row was written
    void openWarehouses();    // 仓房维护
    void openTanks();         // 油罐维护
    void choosePlanSketch();  // 选择 of the plan sketch
    void chooseEntrance();    // 选择 of the entrance photo
    // Rereads the totals the warehouse and tank windows roll up (capacities
    // and technique counts); the boxes the clerk types in stay as they are.
    void refreshTotals();

  signals:
    void saved();
    void closed();
    void warehousesRequested(const entry::StorageAreaRef& area);
    void tanksRequested(const entry::StorageAreaRef& area);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void openChildWindowsOnRequest();
    void buildForm();
    QWidget* buildPhotoRow(QWidget* parent, const char* caption, QLineEdit*& box, fields::PhotoSelection& selection,
                           void (StorageAreaEditor::*choose)());
    void codeTyped();
    void codeFieldLeft();
    void lookUpChangedCode();
    void loadRecord(const survey::Values& row);
    void sumParts(const char* total, std::initializer_list<const char*> parts);
    bool storedAlready(const survey::Values& values);
    survey::Values values() const;
    // Saves through the store; the photo files that could not be put in place.
    QStringList write(const survey::Values& values);
    void focusIndicator(const survey::CheckList& checks, const survey::Values& values);
    bool checkSaved();

    db::Connection c_;
    QString qyzzjgdm_;
    QString editingCode_;
    QString editingName_;
    QString storedRegion_;  // xzqhdm of the stored row
    QString kdysbm_;        // earlier code, kept hidden and stored back
    QString lookedUpCode_;  // code text the form was last loaded or looked up with
    widgets::FieldView fields_;
    widgets::FieldView indicators_;
    fields::PhotoSelection plan_{fields::kPlanSketchSlot};
    fields::PhotoSelection entrance_{fields::kEntranceSlot};
    QLineEdit* planBox_ = nullptr;
    QLineEdit* entranceBox_ = nullptr;
    RegionCascade* regions_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    widgets::ToolActions tools_;
};

}  // namespace entry
