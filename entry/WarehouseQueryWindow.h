#pragma once
// The warehouse query window of one storage area: lists its warehouses,
// filters them, and is the gate to adding, changing and deleting one. It
// tells the storage-area editor when the warehouse totals changed.
#include "entry/QueryWindow.h"
#include "entry/StorageAreaRef.h"
#include "entry/WarehouseEditor.h"

class QComboBox;
class QLineEdit;

namespace entry {

class WarehouseQueryWindow : public QueryWindow {
    Q_OBJECT
  public:
    explicit WarehouseQueryWindow(const StorageAreaRef& area, QWidget* parent = nullptr);

    // The editor opened last by 添加/修改, while it is open.
    WarehouseEditor* editor() const { return qobject_cast<WarehouseEditor*>(lastEditor()); }
    QLineEdit* codeFilter() const;
    QLineEdit* nameFilter() const;
    QComboBox* photoFilter() const;

  protected:
    QDialog* makeEditor(const QString& cfbm) override;

  private:
    StorageAreaRef area_;
};

}  // namespace entry
