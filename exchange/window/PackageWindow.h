#pragma once
// The frame both package windows share: a heading, two large buttons (data
// package, picture package) and a progress bar that shows while one runs.
#include <QDialog>

class QProgressBar;
class QPushButton;

namespace exchange {

class PackageWindow : public QDialog {
    Q_OBJECT
  public:
    QPushButton* dataButton() const { return dataButton_; }
    QPushButton* pictureButton() const { return pictureButton_; }
    QProgressBar* progress() const { return progress_; }

  protected:
    PackageWindow(const QString& objectName, const QString& title, const QString& heading, const QString& dataText,
                  const QString& pictureText, QWidget* parent);

    // Both buttons off and the progress bar shown while a package runs.
    void setBusy(bool busy);

    QPushButton* dataButton_;
    QPushButton* pictureButton_;
    QProgressBar* progress_;
};

}  // namespace exchange
