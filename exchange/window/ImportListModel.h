#pragma once
// The list of a run of several packages, before and after the import: one
// row per package (file, enterprises with their names, what happens or
// happened, rows, reasons and notes), refused packages first, then those
// with something to look at, so neither is lost below many plain ones.
//
// Before the import each package has a tick box: the clerk leaves out any
// package by unticking it. Packages that would put an older copy of an
// enterprise over the stored one, or bring enterprises from outside the
// office's region, start unticked with the reason in their 处理 cell.
//
// The columns are listed once (importListColumns): a column is one more
// member of ImportListRow and one more entry there.
#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

#include "exchange/PackageImport.h"

namespace exchange {

enum class ImportPhase {
    Preview,        // data packages, before anything is written
    DataResult,     // data packages, imported
    PictureResult,  // picture packages, imported
};

struct ImportListRow {
    enum class Mark { Refused, Noted, Plain, LeftOut };
    Mark mark = Mark::Plain;
    QString file;         // the whole path, to import the ticked ones
    int chosen = 0;       // where the clerk chose it among the run's files
    QString package;      // file name
    QString enterprises;  // one line per enterprise: code, name, what becomes of it
    QString action;       // what happens, or happened, to the package
    QString rows;         // rows per table, photos
    QString notes;        // why it was refused, or what to look at; one line each
    // Before the import: whether the package can be chosen at all, whether it
    // is, and why it starts unticked (empty when it starts ticked).
    bool tickable = false;
    bool ticked = false;
    QString untickedReason;
    QString changes;      // field by field, the enterprises it replaces (shown on demand)
};

// One column of the list: its heading, the row's text in it, and its share
// of the list's width in percent (the last column takes what is left).
struct ImportListColumn {
    QString heading;
    QString ImportListRow::*text;
    int widthPercent;
};
const QList<ImportListColumn>& importListColumns();

// The rows of a run, refused packages first, then noted ones, each group in
// the order the packages were chosen.
QList<ImportListRow> importListRows(const QList<PackageOutcome>& outcomes, ImportPhase phase);

// The rows of packages the clerk left out of the import, for the list after it.
QList<ImportListRow> leftOutRows(const QList<ImportListRow>& previewRows);

// "共 N 个数据包：..." over the list. After an import it counts the packages
// that went in (those with something to look at among them) and those that
// did not; a preview counts what can be imported and what cannot.
QString importListSummary(const QList<ImportListRow>& rows, ImportPhase phase);

// The heading and title of the list after an import: a completed import
// when any package went in, "导入失败" (title "错误") only when none did.
struct ImportResultTitle {
    QString title;
    QString heading;
};
ImportResultTitle importResultTitle(const QList<ImportListRow>& rows, ImportPhase phase);

class ImportListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Indexes of the columns of importListColumns().
    enum Column { Package, Enterprises, Action, Rows, Notes };

    explicit ImportListModel(QList<ImportListRow> rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The role of the row's mark (an int of ImportListRow::Mark), for filters.
    static constexpr int MarkRole = Qt::UserRole + 1;
    // The role a column sorts by: counts by their number, texts as shown.
    static constexpr int SortRole = Qt::UserRole + 2;

    const QList<ImportListRow>& listRows() const { return rows_; }
    // The whole text of a cell (the display shows its first line only).
    QString cellText(int row, int column) const;
    // Every column of a row with its heading, for the detail pane.
    QString detailText(int row) const;
    // Tab-separated lines, headings first, of `rows` (every row when empty);
    // the lines within a cell are joined by "；" so that each package stays
    // on one line of a spreadsheet or mail.
    QString copyText(const QList<int>& rows = {}) const;

    // The files the clerk ticked, in the order they were chosen, with those
    // that cannot be imported (they are tried again, so that the list after
    // the import names every package chosen).
    QStringList tickedFiles() const;
    int tickedCount() const;
    void setTicked(int row, bool ticked);

  signals:
    void tickedChanged();

  private:
    QList<ImportListRow> rows_;
};

}  // namespace exchange
