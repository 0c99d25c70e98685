#pragma once
// The warehouse editor: adds a warehouse to one storage area or changes one
// row of tz_cangfang, with its photo and its enciphered coordinates. Its
// inputs are a view over the survey description; its checks run as one
// ordered list on the inputs' values. It is given the storage area it works
// in and tells the query window about saves and its closing through signals.
#include <QDialog>
#include <QMap>
#include <QPointer>

#include "db/Connection.h"
#include "entry/BayCargoWindow.h"
#include "entry/CodeList.h"
#include "entry/StorageAreaRef.h"
#include "fields/Photo.h"
#include "widgets/FieldView.h"
#include "widgets/ToolActions.h"

class QAction;
class QLabel;
class QRadioButton;
class QScrollArea;

namespace entry {

class WarehouseEditor : public QDialog {
    Q_OBJECT
  public:
    // Edits the stored warehouse `cfbm` of `area`; a new one when it is empty.
    explicit WarehouseEditor(const StorageAreaRef& area, const QString& cfbm = QString(), QWidget* parent = nullptr);

    // The warehouse last loaded or saved; empty while it is a new one.
    const QString& savedCode() const { return savedCode_; }
    widgets::FieldView& fields() { return fields_; }
    QAction* action(const QString& caption) const;
    QRadioButton* bulk() const { return bulk_; }      // 散装
    QRadioButton* bagged() const { return bagged_; }  // 包装
    QLabel* areaName() const { return areaName_; }
    const fields::PhotoSelection& photo() const { return photo_; }
    // The bay window opened last by 廒间货位, while it is open.
    BayCargoWindow* bayWindow() const { return bayWindow_; }

  public slots:
    bool save();         // 保存; true when the row was written
    void choosePhoto();  // 选择
    void viewPhoto();    // 浏览
    void openBays();     // 廒间货位
    // Leaving the code box: loads the warehouse of the typed code, if stored.
    void lookUpCode();

  signals:
    void saved();
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildForm();
    void fillLists();
    void loadRecord(const survey::Values& row);
    void loadCoordinate(const survey::Values& row, const QString& column);
    void codeEdited();
    survey::Values values() const;
    survey::Values storedValues(const survey::Values& typed, const QString& photoPath) const;
    bool nameDiffers(const survey::Values& v);
    survey::Values readWarehouse(const QString& cfbm);
    CodeList& list(const QString& nameColumn);

    db::Connection c_;
    StorageAreaRef area_;
    QString savedCode_;
    widgets::FieldView fields_;
    QMap<QString, CodeList> lists_;  // name column -> its code list
    // Stored cipher of a coordinate this installation's key cannot read:
    // written back as it was unless the clerk types a new value.
    QMap<QString, QString> unreadCipher_;
    fields::PhotoSelection photo_{fields::kWarehouseSlot};
    QLabel* areaName_ = nullptr;
    QRadioButton* bulk_ = nullptr;
    QRadioButton* bagged_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    widgets::ToolActions tools_;
    QPointer<BayCargoWindow> bayWindow_;
};

}  // namespace entry
