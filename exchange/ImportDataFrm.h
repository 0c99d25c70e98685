#pragma once
// "上报数据入库": a summary office imports the data and picture packages of
// the units below it, with a preview of what the packages hold before
// anything is written.
#include <QDialog>
#include <QList>

#include "db/Connection.h"
#include "exchange/PackageImport.h"

class QProgressBar;
class QPushButton;

namespace exchange {

class TImportDataForm : public QDialog {
    Q_OBJECT
public:
    explicit TImportDataForm(QWidget* parent = nullptr);

    QPushButton* dataButton() const { return dataButton_; }
    QPushButton* pictureButton() const { return pictureButton_; }
    QProgressBar* progress() const { return progress_; }

    // The text of the question asked before a data import.
    static QString previewText(const QList<PackageOutcome>& preview);

public slots:
    void importDataPackages();
    void importPicturePackage();

private:
    QStringList choosePackages();
    bool confirm(const QStringList& files);
    void setBusy(bool busy);
    void stepProgress();
    void showClosingList(const QStringList& imported, const QStringList& refused);

    db::Connection db_;
    QPushButton* dataButton_;
    QPushButton* pictureButton_;
    QProgressBar* progress_;
};

}  // namespace exchange
