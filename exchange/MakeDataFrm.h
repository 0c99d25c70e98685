#pragma once
// "制作上报文件": makes the data package and the picture package an
// enterprise (or a summary office, data only) sends one level up.
#include <QDialog>

#include "db/Connection.h"

class QProgressBar;
class QPushButton;

namespace exchange {

class TMakeDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TMakeDataForm(QWidget* parent = nullptr);

    QPushButton* dataButton() const { return dataButton_; }
    QPushButton* pictureButton() const { return pictureButton_; }
    QProgressBar* progress() const { return progress_; }

public slots:
    void makeDataPackage();
    void makePicturePackage();

private:
    // The chosen package name, ".zip" added; empty when the user cancelled.
    QString chooseName(const QString& proposed);
    void setBusy(bool busy);

    db::Connection db_;
    QPushButton* dataButton_;
    QPushButton* pictureButton_;
    QProgressBar* progress_;
};

}  // namespace exchange
