#pragma once
// The findings of an audit as a table (级别, 规则, 企业代码, 企业名称, 记录,
// 说明), and a filter over it by severity, rule and region.
#include <QAbstractTableModel>
#include <QSortFilterProxyModel>
#include <optional>

#include "audit/Finding.h"

namespace audit {

class FindingsModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum ColumnIndex { SeverityColumn, RuleColumn, CodeColumn, NameColumn, RecordColumn, MessageColumn, ColumnCount };

    explicit FindingsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setFindings(const Findings& findings);
    const Findings& findings() const { return findings_; }
    const Finding& finding(int row) const { return findings_.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    Findings findings_;
};

// "仓房 001/002 仓房照片": table caption, key and the column's caption.
QString recordCaption(const Finding& f);

class FindingsFilter : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    explicit FindingsFilter(QObject* parent = nullptr) : QSortFilterProxyModel(parent) {}

    // Nothing: every severity, every rule, every region.
    void setSeverity(std::optional<Severity> severity);
    void setRule(const QString& rule);
    void setRegion(std::optional<QString> region);

  protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

  private:
    std::optional<Severity> severity_;
    QString rule_;
    std::optional<QString> region_;
};

}  // namespace audit
