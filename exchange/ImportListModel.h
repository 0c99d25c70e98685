#pragma once
// The list of a run of several packages, before and after the import: one
// row per package (file, enterprises with their names, what happens or
// happened, rows, reasons and notes), refused packages first, then those
// with something to look at, so neither is lost below many plain ones.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include "exchange/PackageImport.h"

namespace exchange {

enum class ImportPhase {
    Preview,        // data packages, before anything is written
    DataResult,     // data packages, imported
    PictureResult,  // picture packages, imported
};

struct ImportListRow {
    enum class Mark { Refused, Noted, Plain };
    Mark mark = Mark::Plain;
    QString package;      // file name
    QString enterprises;  // one line per enterprise: code, name, what becomes of it
    QString action;       // what happens, or happened, to the package
    QString rows;         // rows per table, photos
    QString notes;        // why it was refused, or what to look at; one line each
    QString changes;      // field by field, the enterprises it replaces (shown on demand)
};

// The rows of a run, refused packages first, then noted ones, each group in
// the order the packages were chosen.
QList<ImportListRow> importListRows(const QList<PackageOutcome>& outcomes, ImportPhase phase);

// "共 N 个数据包：..." over the list.
QString importListSummary(const QList<ImportListRow>& rows, ImportPhase phase);

class ImportListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Package, Enterprises, Action, Rows, Notes, ColumnCount };

    explicit ImportListModel(QList<ImportListRow> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const QList<ImportListRow>& listRows() const { return rows_; }
    // The whole text of a cell (the display shortens long enterprise lists).
    QString cellText(int row, int column) const;
    // Tab-separated lines, headings first, of `rows` (every row when empty);
    // the lines within a cell are joined by "；" so that each package stays
    // on one line of a spreadsheet or mail.
    QString copyText(const QList<int>& rows = {}) const;

  private:
    QList<ImportListRow> rows_;
};

}  // namespace exchange
