#pragma once
// "上报数据入库": a summary office imports the data and picture packages of
// the units below it, with a preview of what the packages hold before
// anything is written.
#include <QList>

#include <functional>

#include "db/Connection.h"
#include "exchange/PackageImport.h"
#include "exchange/PackageWindow.h"

namespace exchange {

class ImportPackageWindow : public PackageWindow {
    Q_OBJECT
  public:
    explicit ImportPackageWindow(QWidget* parent = nullptr);

    // The text of the question asked before a data import.
    static QString previewText(const QList<PackageOutcome>& preview);

  public slots:
    void importDataPackages();
    void importPicturePackage();

  private:
    // The open dialog titled `caption`; several packages may be chosen.
    QStringList choosePackages(const QString& caption);
    bool confirm(const QStringList& files);
    void stepProgress();
    // Imports the packages one after the other under the progress bar.
    QList<PackageOutcome> importEach(const QStringList& files,
                                     const std::function<PackageOutcome(const QString&)>& importOne);
    void showClosingList(const QList<PackageOutcome>& outcomes,
                         const std::function<QString(const PackageOutcome&)>& brought);

    db::Connection db_;
};

}  // namespace exchange
