#pragma once
// The bays of one warehouse and the cargo positions of the chosen bay, side
// by side: added, renamed and deleted by their codes. A new bay gets cargo
// position "01"; a deleted bay takes its cargo positions with it, in one
// transaction.
#include <QDialog>

#include "db/Connection.h"

class QLineEdit;
class QTableWidget;

namespace entry {

class TAJHWForm : public QDialog {
    Q_OBJECT
public:
    TAJHWForm(const QString& qyzzjgdm, const QString& kdbm, const QString& cfbm, QWidget* parent = nullptr);

    QTableWidget* bays() const { return bays_; }
    QTableWidget* cargo() const { return cargo_; }
    QLineEdit* bayName() const { return bayName_; }
    QLineEdit* bayCode() const { return bayCode_; }
    QLineEdit* bayRemark() const { return bayRemark_; }
    QLineEdit* cargoName() const { return cargoName_; }
    QLineEdit* cargoCode() const { return cargoCode_; }
    QLineEdit* cargoRemark() const { return cargoRemark_; }
    const QString& selectedBay() const { return selectedBay_; }
    const QString& selectedCargo() const { return selectedCargo_; }

public slots:
    void saveBay();      // 保存廒间信息
    void deleteBay();    // 删除廒间信息
    void saveCargo();    // 保存货位信息
    void deleteCargo();  // 删除货位信息
    void bayClicked(int row);
    void cargoClicked(int row);

signals:
    void closed();

protected:
    void done(int result) override;

private:
    QVariantList warehouseKey() const;
    void listBays();
    void listCargo();
    void showBay(int row);
    void showCargo(int row);
    void clearCargoBoxes();
    bool refuse(bool failed, const char* message, QLineEdit* focus);

    db::Connection c_;
    QString e_, k_, b_;
    QString selectedBay_;
    QString selectedCargo_;
    QTableWidget* bays_ = nullptr;
    QTableWidget* cargo_ = nullptr;
    QLineEdit* bayName_ = nullptr;
    QLineEdit* bayCode_ = nullptr;
    QLineEdit* bayRemark_ = nullptr;
    QLineEdit* cargoName_ = nullptr;
    QLineEdit* cargoCode_ = nullptr;
    QLineEdit* cargoRemark_ = nullptr;
};

}  // namespace entry
