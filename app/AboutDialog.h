#pragma once
#include <QDialog>

namespace app {

// "关于": title, edition and update date of the edition in use.
class AboutDialog : public QDialog {
    Q_OBJECT
  public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace app
