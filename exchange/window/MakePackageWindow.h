#pragma once
// "制作上报文件": makes the data package and the picture package an
// enterprise (or a summary office, data only) sends one level up.
#include <functional>

#include "db/Connection.h"
#include "exchange/window/PackageWindow.h"

class QLabel;
class QPushButton;

namespace exchange {

class MakePackageWindow : public PackageWindow {
    Q_OBJECT
  public:
    explicit MakePackageWindow(QWidget* parent = nullptr);

    // Shows the audit's `summary` (one line, `details` on hover) with a
    // button that calls `showList`; nothing is blocked by it.
    void showAudit(const QString& summary, const QString& details, std::function<void()> showList);
    QLabel* auditLabel() const { return auditLabel_; }
    QPushButton* auditButton() const { return auditButton_; }

  public slots:
    void makeDataPackage();
    void makePicturePackage();

  private:
    // The chosen package name, ".zip" added; empty when the user cancelled
    // or the proposal could not be made (said in a message).
    QString chooseName(const std::function<QString()>& proposal);
    // Makes a package with the buttons off and says how it went: `make`
    // returns why it stopped, or nothing when it wrote the file.
    void make(const std::function<QString()>& work);

    db::Connection db_;
    QLabel* auditLabel_ = nullptr;
    QPushButton* auditButton_ = nullptr;
};

}  // namespace exchange
