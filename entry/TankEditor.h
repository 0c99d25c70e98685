#pragma once
// The oil-tank editor: adds a tank to a storage area or changes one row of
// tz_youguan. Its inputs are a view over the survey description; its checks
// run as one ordered list on the inputs' values. It is given the storage
// area and the tank it edits, and tells the query window about saves and its
// closing through signals.
#include <QDialog>
#include <QMap>

#include "db/Connection.h"
#include "entry/CodeList.h"
#include "entry/StorageAreaRef.h"
#include "facilities/Store.h"
#include "fields/Photo.h"
#include "widgets/FieldView.h"
#include "widgets/ToolActions.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace entry {

class TankEditor : public QDialog {
    Q_OBJECT
  public:
    // Edits tank `ygbm` of the storage area; a new tank when it is empty.
    explicit TankEditor(const StorageAreaRef& area, const QString& ygbm = QString(), QWidget* parent = nullptr);

    // The tank this editor works on: the one it was opened with, then
    // whichever it loaded or saved last; empty while it is a new one.
    const QString& editingCode() const { return editingCode_; }

    widgets::FieldView& fields() { return fields_; }
    QLineEdit* areaNameBox() const { return areaName_; }
    QAction* action(const QString& caption) const;
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* viewButton() const { return view_; }
    const fields::PhotoSelection& photo() const { return photo_; }

  public slots:
    bool save();         // 保存; true when the row was written
    void choosePhoto();  // 选择
    void viewPhoto();    // 浏览

  signals:
    void saved();
    void closed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

  private:
    void buildForm();
    void fillLists();
    void numberChanged();
    void numberLeft();
    // Loads tank `ygbm` of the storage area into the inputs; false when
    // there is none.
    bool loadTank(const QString& ygbm);
    void showCoordinate(const char* column, const QVariant& stored);
    survey::Values values() const;
    facilities::RowChange rowToWrite(const survey::Values& checked, const QString& photoPath) const;

    db::Connection c_;
    StorageAreaRef area_;
    QString editingCode_;
    widgets::FieldView fields_;
    QMap<QString, CodeList> lists_;  // name column -> its code list
    fields::PhotoSelection photo_{fields::kTankSlot};
    // Stored coordinates this installation's key cannot read: written back
    // as they are unless the clerk gives a new value.
    QMap<QString, QString> unreadableCipher_;
    QLineEdit* areaName_ = nullptr;
    QPushButton* choose_ = nullptr;
    QPushButton* view_ = nullptr;
    widgets::ToolActions tools_;
};

}  // namespace entry
