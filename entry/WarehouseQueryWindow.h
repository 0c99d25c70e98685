#pragma once
// The warehouse query window of one storage area: lists its warehouses,
// filters them, and is the gate to adding, changing and deleting one. It
// tells the storage-area editor when the warehouse totals changed.
#include <QDialog>
#include <QPointer>
#include <QVariantList>

#include "db/Connection.h"
#include "entry/WarehouseEditor.h"
#include "entry/StorageAreaRef.h"
#include "widgets/ToolActions.h"

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace entry {

class WarehouseQueryWindow : public QDialog {
    Q_OBJECT
  public:
    explicit WarehouseQueryWindow(const StorageAreaRef& area, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    QAction* action(const QString& caption) const;
    // The warehouse 修改 and 删除 work on: the clicked row, or the first listed.
    const QString& selectedCode() const { return selected_; }
    // The editor opened last by 添加/修改, while it is open.
    WarehouseEditor* editor() const { return editor_; }
    QLineEdit* codeFilter() const { return codeFilter_; }
    QLineEdit* nameFilter() const { return nameFilter_; }
    QComboBox* photoFilter() const { return photoFilter_; }

  public slots:
    void refreshList();
    void search();           // 查询
    void addWarehouse();     // 添加
    void editWarehouse();    // 修改, double click
    void deleteWarehouse();  // 删除

  signals:
    // A warehouse was saved or deleted; the totals are rolled up already.
    void totalsChanged();
    void closed();

  protected:
    void done(int result) override;

  private:
    void openList(const QString& where, const QVariantList& params);
    void openEditor(const QString& cfbm);

    db::Connection c_;
    StorageAreaRef area_;
    QString where_;
    QVariantList whereParams_;
    QTableWidget* list_ = nullptr;
    QLineEdit* codeFilter_ = nullptr;
    QLineEdit* nameFilter_ = nullptr;
    QComboBox* typeFilter_ = nullptr;
    QComboBox* useFilter_ = nullptr;
    QComboBox* statusFilter_ = nullptr;
    QComboBox* photoFilter_ = nullptr;
    widgets::ToolActions tools_;
    QString selected_;
    QPointer<WarehouseEditor> editor_;
};

}  // namespace entry
