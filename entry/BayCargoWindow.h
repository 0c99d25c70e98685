#pragma once
// The bays of one warehouse and the cargo positions of the chosen bay, side
// by side: added, renamed and deleted by their codes, through the facilities
// store. A new bay gets cargo position "01"; a deleted bay takes its cargo
// positions with it, in one transaction. Each delete is asked once first.
//
// The highlighted row of each list is always the row of the chosen code (the
// one the buttons act on), and no row while none is chosen.
#include <QDialog>

#include "db/Connection.h"
#include "survey/Record.h"
#include "widgets/FieldView.h"

class QLineEdit;
class QTableView;

namespace widgets {
class TextTableModel;
}

namespace entry {

class BayCargoWindow : public QDialog {
    Q_OBJECT
  public:
    BayCargoWindow(const QString& qyzzjgdm, const QString& kdbm, const QString& cfbm, QWidget* parent = nullptr);

    QTableView* bays() const { return bays_; }
    QTableView* cargo() const { return cargo_; }
    const widgets::TextTableModel* bayRows() const { return bayRows_; }
    const widgets::TextTableModel* cargoRows() const { return cargoRows_; }
    QLineEdit* bayName() const { return bayFields_.lineEdit(QStringLiteral("ajmc")); }
    QLineEdit* bayCode() const { return bayFields_.lineEdit(QStringLiteral("ajbh")); }
    QLineEdit* bayRemark() const { return bayFields_.lineEdit(QStringLiteral("remark")); }
    QLineEdit* cargoName() const { return cargoFields_.lineEdit(QStringLiteral("hwmc")); }
    QLineEdit* cargoCode() const { return cargoFields_.lineEdit(QStringLiteral("hwbh")); }
    QLineEdit* cargoRemark() const { return cargoFields_.lineEdit(QStringLiteral("remark")); }
    const QString& selectedBay() const { return selectedBay_; }
    const QString& selectedCargo() const { return selectedCargo_; }

  public slots:
    void saveBay();      // 保存廒间信息
    void deleteBay();    // 删除廒间信息
    void saveCargo();    // 保存货位信息
    void deleteCargo();  // 删除货位信息
    // A row chosen in a list, by the mouse or the arrow keys.
    void bayClicked(int row);
    void cargoClicked(int row);

  protected:
    void done(int result) override;

  private:
    survey::Values warehouseKey() const;
    survey::Values bayKey(const QString& ajbh) const;
    survey::Values cargoKey(const QString& ajbh, const QString& hwbh) const;
    void listBays();
    void listCargo();
    void showBay(int row);
    void showCargo(int row);
    void clearBay();
    void clearCargo();
    void fill(QTableView* list, widgets::TextTableModel* rows, db::Statement& statement);
    // Keeps a list's highlight on its chosen row: a row the clerk reaches
    // with the keys becomes the chosen one; losing the highlight puts it back.
    void followHighlight(QTableView* list, const widgets::TextTableModel* rows, int codeColumn, const QString& chosen,
                         void (BayCargoWindow::*choose)(int));

    db::Connection c_;
    QString e_, k_, b_;
    QString selectedBay_;
    QString selectedCargo_;
    widgets::FieldView bayFields_;
    widgets::FieldView cargoFields_;
    widgets::TextTableModel* bayRows_ = nullptr;
    widgets::TextTableModel* cargoRows_ = nullptr;
    QTableView* bays_ = nullptr;
    QTableView* cargo_ = nullptr;
    bool highlighting_ = false;  // the window moves a highlight, not the clerk
};

}  // namespace entry
