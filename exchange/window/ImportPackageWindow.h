#pragma once
// "上报数据入库": a summary office imports the data and picture packages of
// the units below it, with a preview of what the packages hold before
// anything is written. One package is answered with message boxes; a run of
// several with a list window (ImportListWindow), before and after.
#include <QList>

#include <functional>

#include "db/Connection.h"
#include "exchange/window/ImportListModel.h"
#include "exchange/PackageImport.h"
#include "exchange/window/PackageWindow.h"

namespace exchange {

class ImportPackageWindow : public PackageWindow {
    Q_OBJECT
  public:
    explicit ImportPackageWindow(QWidget* parent = nullptr);

    // The text of the question asked before importing one data package.
    static QString previewText(const PackageOutcome& preview);
    // What a picture package filed and what it could not, in words.
    static QString picturesText(const PackageOutcome& o);

  public slots:
    void importDataPackages();
    void importPicturePackage();

  private:
    // The open dialog titled `caption`; several packages may be chosen.
    QStringList choosePackages(const QString& caption);
    ImportOptions options(bool dryRun) const;
    void stepProgress();
    // Runs `importOne` on each file under the progress bar.
    // Runs `importOne(file, next file or empty)` for each file with the
    // progress bar stepping.
    void runEach(const QStringList& files, const std::function<void(const QString&, const QString&)>& importOne);
    QList<PackageOutcome> importRun(const QStringList& files, bool dryRun);
    void compact(const QList<PackageOutcome>& outcomes);

    void importOneDataPackage(const QString& file);
    void importDataRun(const QStringList& files);
    // False when the list was only shown (`ask` false) or the clerk declined.
    // `ticked` receives the files the clerk left ticked.
    bool showList(const QString& title, const QString& heading, const QList<ImportListRow>& rows, bool ask,
                  QStringList* ticked = nullptr);
    void showResultList(const QList<PackageOutcome>& outcomes, ImportPhase phase,
                        const QList<ImportListRow>& leftOut = {});
    // The message boxes after one package, or before and after one that
    // cannot be imported.
    void showOneDataOutcome(const PackageOutcome& o);
    void showOnePictureOutcome(const PackageOutcome& o);
    void showClosingMessage(const PackageOutcome& o, const QString& brought);

    db::Connection db_;
};

}  // namespace exchange
