#pragma once
// "登录用户维护": changes the name and password of the login account.
#include <QDialog>

#include "db/Connection.h"

class QLineEdit;

namespace app {

class UserEditDialog : public QDialog {
    Q_OBJECT
  public:
    explicit UserEditDialog(QWidget* parent = nullptr);

  public slots:
    // "保存": checks, then writes the first userinfo row; true when saved.
    bool save();
    void done(int result) override;  // "返回", closing and saving all close the connection

  private:
    db::Connection conn_;
    QLineEdit* userName_;
    QLineEdit* password_;
    QLineEdit* confirm_;
};

}  // namespace app
