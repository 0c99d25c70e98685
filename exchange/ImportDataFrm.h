#pragma once
// "上报数据入库": a summary office imports the data and picture packages of
// the units below it, with a preview of what the packages hold before
// anything is written.
#include <QList>

#include "db/Connection.h"
#include "exchange/PackageImport.h"
#include "exchange/PackageWindow.h"

namespace exchange {

class TImportDataForm : public PackageWindow {
    Q_OBJECT
public:
    explicit TImportDataForm(QWidget* parent = nullptr);

    // The text of the question asked before a data import.
    static QString previewText(const QList<PackageOutcome>& preview);

public slots:
    void importDataPackages();
    void importPicturePackage();

private:
    QStringList choosePackages();
    bool confirm(const QStringList& files);
    void stepProgress();
    void showClosingList(const QStringList& imported, const QStringList& refused);

    db::Connection db_;
};

}  // namespace exchange
