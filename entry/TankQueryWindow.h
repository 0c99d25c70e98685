#pragma once
// The oil-tank query window of one storage area: lists its tanks, filters
// them, and is the gate to adding, changing and deleting one. Every save or
// delete of a tank rolls the capacities up; the window then says so with
// totalsChanged(), so the storage-area editor can refresh its totals.
#include <QDialog>
#include <QPointer>
#include <QVariantList>

#include "db/Connection.h"
#include "entry/StorageAreaRef.h"
#include "entry/TankEditor.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace entry {

class TankQueryWindow : public QDialog {
    Q_OBJECT
  public:
    explicit TankQueryWindow(const StorageAreaRef& area, QWidget* parent = nullptr);

    QTableWidget* list() const { return list_; }
    // Buttons by caption ("查询", "添加", ...).
    QPushButton* button(const QString& caption) const;
    // The filter inputs by caption ("油罐编号：", ...).
    QWidget* filter(const QString& caption) const;
    // The editor opened last by 添加/修改, while it is open.
    TankEditor* editor() const { return editor_; }
    // The tank 修改 works on: the clicked row, or the first listed.
    const QString& selectedCode() const { return selected_; }

  public slots:
    void refreshList();  // the list again, with the query that ran last
    void search();       // 查询
    void addTank();      // 添加
    void editTank();     // 修改, double click
    void deleteTank();   // 删除

  signals:
    // A tank was saved or deleted; the roll-up into the storage area and
    // the enterprise has run.
    void totalsChanged();
    void closed();

  protected:
    void done(int result) override;

  private:
    void buildFilters(QWidget* parent);
    void openList(const QString& where, const QVariantList& params);
    void openEditor(const QString& ygbm);
    void tankSaved();

    db::Connection c_;
    StorageAreaRef area_;
    QString where_;
    QVariantList whereParams_;

    QTableWidget* list_ = nullptr;
    QLineEdit* numberFilter_ = nullptr;
    QLineEdit* nameFilter_ = nullptr;
    QComboBox* sizeFilter_ = nullptr;
    QComboBox* useFilter_ = nullptr;
    QComboBox* stateFilter_ = nullptr;
    QComboBox* photoFilter_ = nullptr;
    QList<QPair<QString, QWidget*>> filters_;
    QList<QPushButton*> buttons_;
    QString selected_;
    QPointer<TankEditor> editor_;
};

}  // namespace entry
