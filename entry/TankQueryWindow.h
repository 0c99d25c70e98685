#pragma once
// The oil-tank query window of one storage area: lists its tanks, filters
// them, and is the gate to adding, changing and deleting one. Every save or
// delete of a tank rolls the capacities up; the window then says so with
// totalsChanged(), so the storage-area editor can refresh its totals.
#include "entry/QueryWindow.h"
#include "entry/StorageAreaRef.h"
#include "entry/TankEditor.h"

namespace entry {

class TankQueryWindow : public QueryWindow {
    Q_OBJECT
  public:
    explicit TankQueryWindow(const StorageAreaRef& area, QWidget* parent = nullptr);

    // The editor opened last by 添加/修改, while it is open.
    TankEditor* editor() const { return qobject_cast<TankEditor*>(lastEditor()); }

  protected:
    QDialog* makeEditor(const QString& ygbm) override;

  private:
    StorageAreaRef area_;
};

}  // namespace entry
